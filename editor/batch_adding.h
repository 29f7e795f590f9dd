#pragma once
// Storing many pictures in the photo folder at once, on worker threads, while the editor stays responsive.
#include <QSize>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "data/MSubory.h"

class QWidget;

struct BatchPicture {
  QString source;
  QString name;     // the person's name, trimmed and checked
  QSize scaledTo;   // valid: stored scaled to this size; otherwise the file is copied as it is
};

struct BatchResult {
  bool stored = false;  // the picture is in the photo folder: written now, or found there with the same bytes
  QString entry;        // its game entry, when stored
  QString error;        // why it was not stored; empty when it was, or when the batch was stopped first
};

// Stores one picture as "<name>.<extension>" in folder, never replacing another file there.
// Runs on any thread; errors come back in the result.
BatchResult StorePicture(const BatchPicture& picture, const std::string& folder, const StopRequest& stop);

// Stores the pictures in folder on worker threads, at most one per core, with the progress dialog
// "Pridávam fotografie…" ("k z N", "Zrušiť") shown over owner; the event loop runs meanwhile. "Zrušiť"
// stops the pictures not yet stored, leaving no partial file. One result per picture, in order.
std::vector<BatchResult> StorePictures(QWidget* owner, const std::vector<BatchPicture>& pictures,
                                       const std::string& folder);

// Why a picture is not stored when another file has its name in the photo folder.
QString OtherFileMessage(const QString& fileName);

// The picture files among dropped or pasted paths, in their order; a folder gives the files directly in it
// (not its subfolders) sorted by name as the guess list sorts, numbers by value. What is no picture (by
// its extension) goes into *notPictures by file name.
QStringList PictureFilesOf(const QStringList& paths, QStringList* notPictures);
