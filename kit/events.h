#pragma once
// Connects the windows' handlers to Qt's signals, each under the handler guard.
#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <functional>

#include "kit/guard.h"

namespace kit {

inline void OnClick(QAbstractButton* button, std::function<void()> handler) {
  QObject::connect(button, &QAbstractButton::clicked, button, Guarded([handler](bool) { handler(); }));
}

inline void OnClick(QAction* item, std::function<void()> handler) {
  QObject::connect(item, &QAction::triggered, item, Guarded([handler](bool) { handler(); }));
}

// QLineEdit signals only real changes of its text, which is the rule the windows want.
inline void OnChange(QLineEdit* edit, std::function<void()> handler) {
  QObject::connect(edit, &QLineEdit::textChanged, edit, Guarded([handler](const QString&) { handler(); }));
}

}  // namespace kit
