/*
 * Builds the name prompt in fixed pixels, with OK and Cancel as its modal results. OK is enabled
 * only while the box is not blank. ShowModalWith stores a prefill; FormShow puts it in the box,
 * selects it and clears it.
 */
#include "kit/Nazov_Form.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include "kit/controls.h"
#include "kit/events.h"

TNazov* Nazov = nullptr;

TNazov::TNazov() : kit::Dialog(QStringLiteral("Nazov"), QStringLiteral("Názov"), 313, 111) {
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 297, 57);
  Label1 = new kit::Label(this, QStringLiteral("Label1"), QStringLiteral("Názov:"), {16, 16});
  Edit1 = kit::MakeEdit(this, QStringLiteral("Edit1"), {16, 32, 257, 21});
  OKBtn = kit::MakeButton(this, QStringLiteral("OKBtn"), QStringLiteral("OK"), {79, 76, 75, 25});
  CancelBtn = kit::MakeButton(this, QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), {159, 76, 75, 25});
  SetModalResult(OKBtn, kit::ResultOk);
  SetModalResult(CancelBtn, kit::ResultCancel);
  SetDefaultButton(OKBtn);
  SetCancelButton(CancelBtn);
  // Tab goes from OK to Cancel to Edit1.
  setTabOrder(OKBtn, CancelBtn);
  setTabOrder(CancelBtn, Edit1);
  kit::OnChange(Edit1, [this] { Edit1Change(); });
}

void TNazov::FormShow() {
  Edit1->setFocus();
  Edit1->setText(prefill_);
  Edit1->selectAll();
  // Cleared so a later plain ShowModal opens with an empty box.
  prefill_.clear();
  // Run once here so OK matches the prefilled text: an empty or all-blank name leaves it disabled.
  Edit1Change();
}

int TNazov::ShowModalWith(const QString& name) {
  prefill_ = name;
  return ShowModal();
}

// IsBlank treats codes 0 to 32 as blank, so "  " keeps OK disabled.
void TNazov::Edit1Change() { OKBtn->setEnabled(!kit::IsBlank(Edit1->text())); }
