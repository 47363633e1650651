// The settings store: the reading rules on hand-made Windows-1251 files, the fixed date form, the
// multi-line texts, the line-break rule and the safe, owner-only write.

#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>

#include "SettingsKit.h"
#include "platform/DateTime.h"
#include "shell/SettingsExchange.h"
#include "shell/SettingsFile.h"

namespace settingstest {
namespace settingsfiletest {

namespace {

const QString Sec = QStringLiteral("Sec");

class SettingsStore : public ::testing::Test {
 protected:
  QString Path(const QString& name = QStringLiteral("zovconf.ini")) const { return dir_.filePath(name); }
  TSettingsFile Loaded(const QStringList& lines) {
    WriteBytes(Path(), Cp1251(lines));
    return TSettingsFile::Load(Path());
  }
  QTemporaryDir dir_;
};

// ---- Reading rules. ----

struct TIntegerCase {
  const char* line;
  int expected;
};

TEST_F(SettingsStore, IntegersAreDecimalOrHexadecimalElseTheDefault) {
  const TIntegerCase cases[] = {
      {"K=0x100", 256}, {"K=0X1f", 31},  {"K=$FF", 255}, {"K=-12", -12}, {"K=  42  ", 42},
      {"K=", -7},       {"K=12abc", -7}, {"K=true", -7}, {"K=1.5", -7},  {"K=99999999999", -7},
  };
  for (const TIntegerCase& c : cases) {
    SCOPED_TRACE(c.line);
    const TSettingsFile file = Loaded({"[Sec]", QString::fromUtf8(c.line)});
    EXPECT_EQ(file.ReadInteger(Sec, "K", -7), c.expected);
  }
  EXPECT_EQ(Loaded({"[Sec]"}).ReadInteger(Sec, "K", -7), -7) << "missing key";
}

struct TFlagCase {
  const char* line;
  bool defaultValue;
  bool expected;
};

TEST_F(SettingsStore, FlagsAreReadAsIntegers) {
  const TFlagCase cases[] = {
      {"F=1", false, true},   {"F=0", true, false},     {"F=5", false, true},   {"F=-1", false, true},
      {"F=$10", false, true}, {"F=true", false, false}, {"F=true", true, true}, {"F=yes", true, true},
      {"F=", true, true},     {"F=", false, false},
  };
  for (const TFlagCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Loaded({"[Sec]", QString::fromUtf8(c.line)}).ReadBool(Sec, "F", c.defaultValue), c.expected);
  }
}

TEST_F(SettingsStore, TheFileLayoutRules) {
  const TSettingsFile file = Loaded({
      "Before=ignored",
      "[Sec]",
      "; Comment=ignored",
      "  Spaced   =   value with blanks inside   ",
      "Empty=",
      "Dup=first",
      "DUP=second",
      "Eq=a=b",
      "Путь=C:\\Папка\\файл.txt",
      "[sec]",
      "Dup=from the repeated section",
      "Late=also dropped",
      "[Other]",
      "Before=other",
  });
  EXPECT_FALSE(file.KeyExists(Sec, "Before"));
  EXPECT_FALSE(file.KeyExists(Sec, "; Comment"));
  EXPECT_EQ(file.ReadString(Sec, "spaced", "x"), "value with blanks inside");
  EXPECT_TRUE(file.KeyExists(Sec, "Empty"));
  EXPECT_EQ(file.ReadString(Sec, "Empty", "default"), "") << "present and empty is not missing";
  EXPECT_EQ(file.ReadString(Sec, "Missing", "default"), "default");
  EXPECT_EQ(file.ReadString("SEC", "dup", "x"), "first");
  EXPECT_EQ(file.ReadString(Sec, "Eq", "x"), "a=b");
  EXPECT_EQ(file.ReadString(Sec, "Путь", "x"), "C:\\Папка\\файл.txt");
  EXPECT_FALSE(file.KeyExists(Sec, "Late")) << "the first of two same-named sections holds";
  EXPECT_EQ(file.ReadString("Other", "Before", "x"), "other");
}

TEST_F(SettingsStore, AFileThatExistsButCannotBeReadStopsTheLoad) {
  ASSERT_TRUE(QDir().mkpath(Path()));
  try {
    TSettingsFile::Load(Path());
    FAIL() << "a folder at the settings path was read";
  } catch (const ESettingsFileError& error) {
    EXPECT_TRUE(error.Message().startsWith("Не удалось прочитать файл настроек " + Path() + ": "))
        << error.Message().toStdString();
  }
  EXPECT_FALSE(TSettingsFile::Load(Path("missing.ini")).SectionExists(Sec)) << "a missing file is empty";
}

// ---- Dates. ----

struct TDateCase {
  const char* text;
  int y, mo, d, h, mi, s;
};

TDateTime At(const TDateCase& c) {
  return EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, 0);
}

TEST_F(SettingsStore, DatesAreReadInTheFixedFormWhateverTheLocale) {
  const TDateCase cases[] = {
      {"17.11.2007", 2007, 11, 17, 0, 0, 0},       {"01.02.2020 13:45:10", 2020, 2, 1, 13, 45, 10},
      {"01.02.2020 3:04:05", 2020, 2, 1, 3, 4, 5}, {"01.02.2020 03:04:05", 2020, 2, 1, 3, 4, 5},
      {"1.2.2020", 2020, 2, 1, 0, 0, 0},           {"29.02.2024 23:59:59", 2024, 2, 29, 23, 59, 59},
  };
  for (const TDateCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TSettingsFile file = Loaded({"[Sec]", "D=" + QString::fromUtf8(c.text)});
    EXPECT_DOUBLE_EQ(file.ReadDate(Sec, "D", -1), At(c));
  }
  EXPECT_DOUBLE_EQ(Loaded({"[Sec]", "D=30.12.1899"}).ReadDate(Sec, "D", -1), 0.0);
}

TEST_F(SettingsStore, ADateThatDoesNotParseGivesTheDefault) {
  for (const char* text : {"", "31.02.2020", "17.11.07", "2007-11-17x", "17.11.2007 25:00:00",
                           "17.11.2007 12:60:00", "сегодня"}) {
    SCOPED_TRACE(text);
    const TSettingsFile file = Loaded({"[Sec]", "D=" + QString::fromUtf8(text)});
    EXPECT_DOUBLE_EQ(file.ReadDate(Sec, "D", 12345.5), 12345.5);
  }
}

TEST_F(SettingsStore, DatesAreWrittenInTheFixedFormAndReadBack) {
  const TDateCase cases[] = {
      {"30.12.1899", 1899, 12, 30, 0, 0, 0},
      {"17.11.2007", 2007, 11, 17, 0, 0, 0},
      {"01.02.2020 13:45:10", 2020, 2, 1, 13, 45, 10},
      {"01.02.2020 3:04:05", 2020, 2, 1, 3, 4, 5},
      {"05.06.0100", 100, 6, 5, 0, 0, 0},
      {"31.12.9999 23:59:59", 9999, 12, 31, 23, 59, 59},
  };
  TSettingsFile file = TSettingsFile::Fresh(Path());
  for (const TDateCase& c : cases) file.WriteDate(Sec, QString::fromUtf8(c.text), At(c));
  ASSERT_TRUE(file.Save());
  const QStringList lines = IconvLines(Path());
  const TSettingsFile back = TSettingsFile::Load(Path());
  for (const TDateCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(lines.contains(QString::fromUtf8(c.text) + u'=' + QString::fromUtf8(c.text)));
    EXPECT_DOUBLE_EQ(back.ReadDate(Sec, QString::fromUtf8(c.text), -1), At(c));
  }
}

// Every date case of this file again, in a process whose locale is C and in one whose locale is
// Russian: the fixed form does not depend on the locale.
TEST_F(SettingsStore, DatesDoNotDependOnTheLocale) {
  const QString child = qEnvironmentVariable("ZOV_SETTINGS_LOCALE_CHILD");
  if (!child.isEmpty()) {
    // In the child: the locale asked for is the one in force.
    EXPECT_EQ(QLocale::system().name(), child);
    return;
  }
  const struct {
    const char* locale;
    const char* name;
  } locales[] = {{"C", "C"}, {"ru_RU.UTF-8", "ru_RU"}};
  for (const auto& l : locales) {
    SCOPED_TRACE(l.locale);
    locale_t installed = ::newlocale(LC_ALL_MASK, l.locale, locale_t(nullptr));
    if (installed == locale_t(nullptr)) {
      ADD_FAILURE() << "locale " << l.locale << " is not installed (Debian package locales-all)";
      continue;
    }
    ::freelocale(installed);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", l.locale);
    environment.insert("LANG", l.locale);
    environment.insert("ZOV_SETTINGS_LOCALE_CHILD", l.name);
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SettingsStore.*Date*"});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 4 tests.")) << output.toStdString();
  }
}

// ---- Texts. ----

TEST_F(SettingsStore, MultiLineTextsKeepEveryLineUnderNumberedKeys) {
  const QString text = QStringLiteral("ООО «Энергия»\r\nг. Москва\nул. Ленина, 1\r\n\r\nC:\\Путь");
  TSettingsFile file = TSettingsFile::Fresh(Path());
  file.WriteMultiLineText(Sec, "Doer", text);
  file.WriteMultiLineText(Sec, "Customer", "C:\\один\\без переносов");
  file.WriteString(Sec, "After", "x");
  ASSERT_TRUE(file.Save());
  EXPECT_EQ(IconvLines(Path()), (QStringList{"[Sec]", "Doer=ООО «Энергия»", "DoerLine2=г. Москва",
                                             "DoerLine3=ул. Ленина, 1", "DoerLine4=", "DoerLine5=C:\\Путь",
                                             "Customer=C:\\один\\без переносов", "After=x", ""}));
  const TSettingsFile back = TSettingsFile::Load(Path());
  EXPECT_EQ(back.ReadMultiLineText(Sec, "Doer", "d"),
            QStringLiteral("ООО «Энергия»\r\nг. Москва\r\nул. Ленина, 1\r\n\r\nC:\\Путь"));
  EXPECT_EQ(back.ReadMultiLineText(Sec, "Customer", "d"), "C:\\один\\без переносов");
  EXPECT_EQ(back.ReadMultiLineText(Sec, "Missing", "d"), "d");
}

TEST_F(SettingsStore, MultiLineReadingStopsAtTheFirstMissingNumber) {
  const TSettingsFile file = Loaded(
      {"[Sec]", "Doer=one", "DoerLine2=two", "DoerLine4=four", "Conclusion=", "ConclusionLine2=second"});
  EXPECT_EQ(file.ReadMultiLineText(Sec, "Doer", ""), "one\r\ntwo");
  EXPECT_EQ(file.ReadMultiLineText(Sec, "Conclusion", "d"), "\r\nsecond");
}

TEST_F(SettingsStore, NoValueIsEverWrittenWithARawLineBreak) {
  TSettingsFile file = TSettingsFile::Fresh(Path());
  file.WriteString(Sec, "Crlf", "a\r\nb");
  file.WriteString(Sec, "Lf", "a\nInjected=1");
  file.WriteString(Sec, "Cr", "a\r[Other]");
  ASSERT_TRUE(file.Save());
  EXPECT_EQ(IconvLines(Path()), (QStringList{"[Sec]", "Crlf=a b", "Lf=a Injected=1", "Cr=a [Other]", ""}));
}

TEST_F(SettingsStore, SixteenBitValuesKeepTheLow16BitsOfWhatIsStored) {
  const struct {
    const char* line;
    std::uint16_t expected;
  } cases[] = {{"W=65537", 1},       {"W=70000", 4464},   {"W=-1", 65535}, {"W=65535", 65535},
               {"W=0x400", 1024},    {"W=-2147483648", 0}, {"W=", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const TSettingsFile file = Loaded({"[Sec]", QString::fromUtf8(c.line)});
    std::uint16_t value = 7;
    auto reading = TSettingsExchange::Reading(file);
    reading.Word(Sec, "W", value, 0);
    EXPECT_EQ(value, c.expected);
  }
}

// ---- Writing. ----

unsigned Mode(const QString& path) {
  struct stat info;
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0xFFFFu;
}

TEST_F(SettingsStore, TheFileIsWrittenInWindows1251WithCrLfAndIsOwnerOnly) {
  WriteBytes(Path(), "[Old]\r\nA=1\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), 0644), 0);
  TSettingsFile file = TSettingsFile::Fresh(Path());
  file.WriteString("Раздел", "Ключ", "Значение №1");
  file.WriteInteger("Раздел", "Число", -5);
  file.WriteBool("Второй", "Флаг", true);
  QString error;
  ASSERT_TRUE(file.Save(&error)) << error.toStdString();
  EXPECT_EQ(ReadBytes(Path()),
            Cp1251({"[Раздел]", "Ключ=Значение №1", "Число=-5", "", "[Второй]", "Флаг=1", ""}));
  EXPECT_EQ(IconvLines(Path()),
            (QStringList{"[Раздел]", "Ключ=Значение №1", "Число=-5", "", "[Второй]", "Флаг=1", ""}));
  EXPECT_EQ(Mode(Path()), 0600u) << "an old file readable by others is narrowed";

  const QString fresh = Path("new.ini");
  ASSERT_TRUE(TSettingsFile::Fresh(fresh).Save());
  EXPECT_EQ(Mode(fresh), 0600u);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
}

TEST_F(SettingsStore, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  const QByteArray old = "[Old]\r\nA=1\r\n";
  WriteBytes(Path(), old);
  TSettingsFile file = TSettingsFile::Fresh(Path());
  file.WriteString(Sec, "K", "v");
  // The target's folder is replaced by a file, so nothing can be created beside it.
  const QString inside = Path("file/zovconf.ini");
  WriteBytes(Path("file"), "not a folder");
  TSettingsFile blocked = TSettingsFile::Fresh(inside);
  blocked.WriteString(Sec, "K", "v");
  QString error;
  EXPECT_FALSE(blocked.Save(&error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadBytes(Path("file")), "not a folder");
  EXPECT_EQ(ReadBytes(Path()), old);
}

}  // namespace

}  // namespace settingsfiletest
}  // namespace settingstest
