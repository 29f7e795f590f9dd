#pragma once
// The about window: the product's name and version, the program's icon and the author's contacts.
#include "kit/dialog.h"

class TOPrograme : public kit::Dialog {
  Q_OBJECT
public:
  TOPrograme();
};

extern TOPrograme* OPrograme;
