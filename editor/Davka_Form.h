#pragma once
// The batch window: many pictures at once, each with a thumbnail and the person's name to give it.
#include <QStringList>
#include <QThreadPool>
#include <optional>
#include <vector>

#include "kit/dialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TDavka : public kit::Dialog {
  Q_OBJECT
public:
  TDavka();
  // Waits for the thumbnails still being made: no worker outlives the window.
  ~TDavka() override;

  struct Row {
    QString path;
    QString name;  // trimmed, checked
  };

  // Shows the window for these picture files, in this order; `taken` are the names already in the game.
  // The rows as the user left them after "Pridať …", nothing after "Zrušiť" (or Escape, or the close box).
  std::optional<std::vector<Row>> Execute(const QStringList& paths, const QStringList& taken);

  // One row per picture: its thumbnail, its file's name, the name box and the reason under it.
  QListWidget* DavkaZoznam;
  QPushButton* DavkaOK;
  QPushButton* DavkaVynechat;
  QPushButton* DavkaZrusit;

  int RowCount() const;
  QLineEdit* NameBox(int row) const;
  QLabel* Reason(int row) const;
  QLabel* Thumbnail(int row) const;

  void DavkaVynechatClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

private:
  void AddRow(const QString& path);
  // Checks every name, shows each reason and sets "Pridať N fotografií".
  void CheckNames();
  int RowOf(const QObject* box) const;

  QStringList taken_;
  QThreadPool thumbnails_;
};
