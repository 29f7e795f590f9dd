#pragma once
// The program's icon, drawn in program_icon.xpm: the picture of the about window and every window's icon.
#include <QIcon>
#include <QImage>

// The 32 x 32 picture in true colour.
QImage ProgramIconPicture();

// The picture at 32 x 32 and at the other sizes that window decorations ask for, scaled pixel by pixel
// so that it stays sharp.
QIcon ProgramWindowIcon();
