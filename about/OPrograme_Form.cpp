#include "about/OPrograme_Form.h"

TOPrograme* OPrograme = nullptr;

TOPrograme::TOPrograme() : kit::Dialog(QStringLiteral("OPrograme"), QStringLiteral("O programe"), 241, 253) {}
