#pragma once
// What the readers of picture files share: the format a file's extension names, and the errors of loading.
#include <QString>

namespace picture {

enum class Format { Jpeg, Bmp, Icon, Png, Gif, Webp, Tiff, Heif, Wmf, Emf };

// The format of a picture file by its extension in any letter case. Throws PictureError for an
// extension that LoadPicture does not read: "Unknown picture file extension (.xyz)".
Format FormatOf(const QString& path);

// Throws PictureError 'Cannot load the picture "<path>": <cause>'.
[[noreturn]] void Fail(const QString& path, const QString& cause);
// The same, the cause the description of an errno value ("File not found").
[[noreturn]] void FailWithErrno(const QString& path, int err);

}  // namespace picture
