#pragma once
// The program's own pictures for the About box: the icon of the program file and the maker's logo.
// Both are drawn in code, so they need no image files beside the program.

#include <QPixmap>
#include <QString>
#include <optional>

/// The program's icon at its own size (32 x 32).
QPixmap ProgramIconPixmap();
/// The icon a program file carries: only the running program's file has one.
std::optional<QPixmap> FileMainIcon(const QString& fileName);
/// The maker's logo, a tall banner for the left edge of the About box.
QPixmap MakerLogoPixmap();
