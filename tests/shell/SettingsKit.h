#pragma once
// Helpers of the settings-file tests: files built from lines as the program's Windows-1251 with
// CR LF, read back through glibc's iconv (an encoder that is not ours), and the started main window
// over a settings file of the test's own.

#include <gtest/gtest.h>
#include <iconv.h>

#include <QFile>
#include <QStringList>
#include <optional>

#include "MainWFormKit.h"
#include "SettingsFileKit.h"
#include "platform/Win1251.h"
#include "shell/ServiceAccess.h"

namespace settingstest {

/// The bytes converted from CP1251 by glibc's iconv; nullopt when iconv refuses them.
inline std::optional<QString> IconvFromCp1251(const QByteArray& bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  QByteArray in = bytes;
  QByteArray out(bytes.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = static_cast<size_t>(in.size());
  size_t outLeft = static_cast<size_t>(out.size());
  const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return std::nullopt;
  return QString::fromUtf8(out.constData(), out.size() - static_cast<qsizetype>(outLeft));
}

/// The lines of a written settings file as iconv reads them (CR LF split off).
inline QStringList IconvLines(const QString& path) {
  const std::optional<QString> text = IconvFromCp1251(ReadBytes(path));
  EXPECT_TRUE(text.has_value()) << "iconv refused " << path.toStdString();
  if (!text) return {};
  QStringList lines = text->split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.back(), QString()) << "the file ends with CR LF";
  lines.removeLast();
  return lines;
}

/// The section names of a file's lines, in order.
inline QStringList SectionsOf(const QStringList& lines) {
  QStringList sections;
  for (const QString& line : lines)
    if (line.startsWith(u'[')) sections << line.mid(1, line.size() - 2);
  return sections;
}

/// The "key=value" lines of one section.
inline QStringList SectionLines(const QStringList& lines, const QString& section) {
  QStringList found;
  bool inside = false;
  for (const QString& line : lines) {
    if (line.startsWith(u'[')) {
      inside = line == u'[' + section + u']';
      continue;
    }
    if (inside && !line.isEmpty()) found << line;
  }
  return found;
}

/// The main window over a settings file that the test writes first (or leaves missing).
class TSettingsWindowTest : public shelltest::TMainFormTest {
 protected:
  TSettingsWindowTest() { ResetServiceAccess(); }
  ~TSettingsWindowTest() override { ResetServiceAccess(); }

  QString IniPath() const { return form_->SettingsFileName; }
  void WriteIni(const QStringList& lines) { WriteBytes(IniPath(), Cp1251(lines)); }
  /// Closes the window as the user does: channels closed, the file written.
  void CloseWindow() { form_->close(); }
  /// A second window over the same file, as the next start of the program.
  void Restart() {
    CloseWindow();
    form_.reset();
    form_ = std::make_unique<TMainForm>();
    MainForm = form_.get();
    Start();
  }
  /// A fresh window started over `lines`, with nothing kept in memory from the earlier one.
  void StartOver(const QStringList& lines) {
    ResetServiceAccess();
    form_.reset();
    form_ = std::make_unique<TMainForm>();
    MainForm = form_.get();
    WriteIni(lines);
    Start();
  }
  QStringList WrittenLines() const { return IconvLines(IniPath()); }
};

}  // namespace settingstest
