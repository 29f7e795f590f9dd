// Build tool: writes the program's icon as a square PNG of the given size, scaled pixel by pixel.
// Usage: portrix_icon_png <icon.xpm> <size> <out.png>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <icon.xpm> <size> <out.png>\n", argv[0]);
    return 2;
  }
  const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
  bool number = false;
  const int size = QString::fromLocal8Bit(argv[2]).toInt(&number);
  if (icon.isNull() || !number || size < 1) {
    std::fprintf(stderr, "%s: cannot read %s or bad size %s\n", argv[0], argv[1], argv[2]);
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[3]);
  QDir().mkpath(QFileInfo(out).path());
  if (!icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(out, "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
    return 1;
  }
  return 0;
}
