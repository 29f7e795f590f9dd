#pragma once
// Windows Metafiles (WMF) and Enhanced Metafiles (EMF), drawn by our own player onto a QImage.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace picture {

enum class MetafileFormat { Wmf, Emf };

// Draws the metafile at its own size in pixels at 96 dpi onto a transparent picture. On failure returns
// a null image and sets *cause: "The metafile has no size", "The metafile is damaged (record N)" or the
// loader's text for a picture over the size limit, which is checked before any pixel is allocated.
QImage DecodeMetafile(const QByteArray& bytes, MetafileFormat format, QString* cause);

// The size DecodeMetafile would draw the metafile at, from its header (and, for a WMF without a placeable
// header, its first window extent), without drawing it. On failure an invalid size and *cause, as there.
QSize MetafileSize(const QByteArray& bytes, MetafileFormat format, QString* cause);

}  // namespace picture
