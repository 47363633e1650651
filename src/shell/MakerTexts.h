#pragma once
// The texts that name the program's maker: its name, web address, support mail, copyright line,
// the development team and the support text built into the program. They are neutral texts of
// ours; where the build sets a web site or a support mail (VersionValues.h), that value is used.

#include <QString>
#include <QStringList>

/// The maker's name, as the support window's caption ends.
QString MakerName();
/// The maker's web address: the build's web site, or the neutral address under example.org.
QString MakerWebAddress();
/// The maker's support mail: the build's value, or the neutral address under example.org.
QString MakerSupportMail();
/// The copyright line the About box shows until a version resource replaces it.
QString MakerCopyrightLine();
/// The development team with its years, one entry a line.
QStringList DevelopersList();
/// The support text shown when no "SUPPORT.RTF" can be read.
QString BuiltInSupportText();
