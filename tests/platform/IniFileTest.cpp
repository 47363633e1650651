// The INI class against real Windows-1251 fixtures (tests/data/ini, made by make_fixtures.py).
#include "platform/IniFile.h"

#include "DecimalSeparatorFixture.h"
#include "platform/SafeFile.h"
#include "platform/Win1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>

namespace inifiletest {

using namespace Qt::StringLiterals;

namespace {

QString Fixture(const QString& name) { return QStringLiteral(ZOV_TEST_DATA "/ini/") + name; }

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray Bytes(const TMemIniFile& ini) {
  QByteArray bytes;
  QString error;
  EXPECT_TRUE(ini.SaveToBytes(bytes, &error)) << error.toStdString();
  return bytes;
}

TMemIniFile FromText(const QString& text) {
  TMemIniFile ini{QString()};
  ini.LoadFromBytes(EncodeWin1251(text));
  return ini;
}

class IniFileTest : public ::testing::Test {
protected:
  void TearDown() override { TSafeFile::SetTempOpenerForTests(nullptr); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST_F(IniFileTest, CanonicalFileIsWrittenBackByteForByte) {
  const QString path = Path("canonical.ini");
  ASSERT_TRUE(QFile::copy(Fixture("canonical.ini"), path));
  TMemIniFile ini(path);
  ASSERT_TRUE(ini.UpdateFile()) << ini.LastError().toStdString();
  EXPECT_EQ(Read(path), Read(Fixture("canonical.ini")));
}

TEST_F(IniFileTest, ToleratedLayoutIsWrittenInCanonicalForm) {
  TMemIniFile ini(Fixture("messy.ini"));
  EXPECT_EQ(Bytes(ini), Read(Fixture("messy_canonical.ini")));
}

TEST_F(IniFileTest, ReadsValuesVerbatimWithoutCaseInNames) {
  const TMemIniFile ini(Fixture("canonical.ini"));
  struct TCase {
    QString section, key, expected;
  };
  const TCase cases[] = {
      {u"Настройки"_s, u"Порт"_s, u"COM3"_s},
      {u"НАСТРОЙКИ"_s, u"порт"_s, u"COM3"_s},  // Cyrillic compared without case
      {u"нАСТРОЙКИ"_s, u"ИМЯ"_s, u"Счётчик №1 «Ввод»"_s},
      {u"Настройки"_s, u"Цена"_s, u"12,50 €"_s},
      {u"Настройки"_s, u"Кавычки"_s, u"\"в кавычках\""_s},
      {u"Настройки"_s, u"Выражение"_s, u"a=b;c"_s},
      {u"Настройки"_s, u"Байт98"_s, u"x\u0098y"_s},
      {u"Настройки"_s, u"Пусто"_s, QString()},  // an empty value, not the default
      {u"connection"_s, u"HOST"_s, u"192.168.0.10"_s},
      {u"Connection"_s, u"Missing"_s, u"default"_s},
      {u"Missing"_s, u"Host"_s, u"default"_s},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, u"default"_s), c.expected)
        << c.section.toStdString() << "/" << c.key.toStdString();
  }
  EXPECT_TRUE(ini.ValueExists(u"настройки"_s, u"пусто"_s));
  EXPECT_FALSE(ini.ValueExists(u"Connection"_s, u"Порт"_s));
  EXPECT_TRUE(ini.SectionExists(u"EMPTY"_s));
  EXPECT_FALSE(ini.SectionExists(u"Empt"_s));
}

TEST_F(IniFileTest, FirstRepeatedSectionAndKeyHold) {
  const TMemIniFile ini(Fixture("messy.ini"));
  EXPECT_EQ(ini.ReadString(u"Настройки"_s, u"Порт"_s, {}), u"COM3"_s);
  EXPECT_EQ(ini.ReadString(u"Connection"_s, u"Host"_s, {}), u"192.168.0.10"_s);
  EXPECT_FALSE(ini.ValueExists(u"Настройки"_s, u"Новый"_s));  // only in the repeated section
  QStringList names;
  ini.ReadSections(names);
  EXPECT_EQ(names, (QStringList{u"Настройки"_s, u"Connection"_s}));
  ini.ReadSection(u"настройки"_s, names);
  EXPECT_EQ(names, (QStringList{u"Порт"_s, u"Скорость"_s, u"[open"_s}));
  ini.ReadSectionValues(u"Connection"_s, names);
  EXPECT_EQ(names, (QStringList{u"host=192.168.0.10"_s, u"Пусто="_s}));
  ini.ReadSection(u"Missing"_s, names);
  EXPECT_TRUE(names.isEmpty());
}

TEST_F(IniFileTest, IntegersAndBooleans) {
  struct TCase {
    const char* value;
    int integer;       // ReadInteger with default 77
    bool boolean;      // ReadBool with default true
  };
  const TCase cases[] = {
      {"0", 0, false},          {"42", 42, true},          {"-17", -17, true},
      {"+5", 5, true},          {"0x1F", 31, true},        {"0X1f", 31, true},
      {"$ff", 255, true},       {"-$10", -16, true},       {"$FFFFFFFF", -1, true},
      {"2147483647", 2147483647, true},                    {"-2147483648", -2147483647 - 1, true},
      {"2147483648", 77, true},  // out of range: not an integer
      {"$100000000", 77, true},  {"0x", 77, true},          {"$", 77, true},
      {"12a", 77, true},        {"1.5", 77, true},         {"", 77, true},
      {"true", 77, true},       {"00000000000000000000012", 12, true},
  };
  for (const TCase& c : cases) {
    TMemIniFile ini = FromText(u"[S]\r\nK="_s + QString::fromLatin1(c.value) + u"\r\n"_s);
    EXPECT_EQ(ini.ReadInteger(u"S"_s, u"K"_s, 77), c.integer) << c.value;
    EXPECT_EQ(ini.ReadBool(u"S"_s, u"K"_s, true), c.boolean) << c.value;
  }
  TMemIniFile ini{QString()};
  EXPECT_FALSE(ini.ReadBool(u"S"_s, u"K"_s, false));
  ini.WriteBool(u"S"_s, u"On"_s, true);
  ini.WriteBool(u"S"_s, u"Off"_s, false);
  ini.WriteInteger(u"S"_s, u"N"_s, -2147483647 - 1);
  EXPECT_EQ(Bytes(ini), "[S]\r\nOn=1\r\nOff=0\r\nN=-2147483648\r\n\r\n");
}

TEST_F(IniFileTest, ChangesKeepFileOrder) {
  TMemIniFile ini = FromText(u"[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n\r\n"_s);
  ini.WriteString(u"a"_s, u"X"_s, u"10"_s);        // replaced in place, spelling kept
  ini.WriteString(u"A"_s, u"Новый"_s, u"Значение"_s);  // new key at the end of its section
  ini.WriteString(u"C"_s, u"w"_s, QString());       // new section at the end
  ini.DeleteKey(u"B"_s, u"Z"_s);                    // the section stays, empty
  ini.DeleteKey(u"B"_s, u"missing"_s);
  ini.DeleteKey(u"missing"_s, u"z"_s);
  EXPECT_EQ(Bytes(ini),
            EncodeWin1251(u"[A]\r\nx=10\r\ny=2\r\nНовый=Значение\r\n\r\n[B]\r\n\r\n[C]\r\nw=\r\n\r\n"_s));

  ini.EraseSection(u"a"_s);
  ini.EraseSection(u"missing"_s);
  EXPECT_EQ(Bytes(ini), "[B]\r\n\r\n[C]\r\nw=\r\n\r\n");
  QStringList lines;
  ini.GetStrings(lines);
  EXPECT_EQ(lines, (QStringList{u"[B]"_s, QString(), u"[C]"_s, u"w="_s, QString()}));
  ini.SetStrings(QStringList{u"[D]"_s, u" k = v "_s});
  EXPECT_EQ(Bytes(ini), "[D]\r\nk=v\r\n\r\n");
  ini.Clear();
  EXPECT_EQ(Bytes(ini), "");
}

TEST_F(IniFileTest, TextThatWouldReadBackDifferentlyIsRefused) {
  struct TCase {
    QString section, key, value;
  };
  const TCase cases[] = {
      {u"S"_s, u"K"_s, u"line\r\nInjected=1"_s},
      {u"S"_s, u"K"_s, u"lone\rCR"_s},
      {u"S\nT"_s, u"K"_s, u"v"_s},
      {u" S"_s, u"K"_s, u"v"_s},
      {u"S"_s, u"K=L"_s, u"v"_s},
      {u"S"_s, u"K "_s, u"v"_s},
      {u"S"_s, QString(), u"v"_s},
      {u"S"_s, u";K"_s, u"v"_s},
      {u"S"_s, u"[K"_s, u"v]"_s},  // the line "[K=v]" would read as a section
  };
  for (const TCase& c : cases) {
    TMemIniFile ini{Path("refused.ini")};
    ini.WriteString(c.section, c.key, c.value);
    QByteArray bytes;
    QString error;
    EXPECT_FALSE(ini.SaveToBytes(bytes, &error)) << c.key.toStdString() << "=" << c.value.toStdString();
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(ini.LastError(), error);
    EXPECT_FALSE(QFile::exists(Path("refused.ini")));
  }
  // Characters outside the code page become "?", as the class library writes them.
  TMemIniFile ini{QString()};
  ini.WriteString(u"S"_s, u"K"_s, u"a\u4E2Db\u00FF"_s);
  EXPECT_EQ(Bytes(ini), "[S]\r\nK=a?b?\r\n\r\n");
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreated) {
  const QString path = Path("new/folder/settings.ini");
  TMemIniFile ini(path);
  EXPECT_EQ(ini.FileName(), path);
  EXPECT_TRUE(ini.LastError().isEmpty());
  QStringList sections;
  ini.ReadSections(sections);
  EXPECT_TRUE(sections.isEmpty());
  ini.WriteString(u"Порт"_s, u"Имя"_s, u"COM1"_s);
  ASSERT_TRUE(ini.UpdateFile()) << ini.LastError().toStdString();
  EXPECT_EQ(Read(path), EncodeWin1251(u"[Порт]\r\nИмя=COM1\r\n\r\n"_s));
  EXPECT_EQ(TMemIniFile(path).ReadString(u"порт"_s, u"имя"_s, {}), u"COM1"_s);
}

TEST_F(IniFileTest, FailedWriteKeepsTheOldFileAndSaysWhy) {
  const QString path = Path("settings.ini");
  ASSERT_TRUE(QFile::copy(Fixture("canonical.ini"), path));
  TMemIniFile ini(path);
  ini.WriteString(u"Настройки"_s, u"Порт"_s, u"COM4"_s);
  TSafeFile::SetTempOpenerForTests([](const QString&) { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); });
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_TRUE(ini.LastError().contains("No space left on device")) << ini.LastError().toStdString();
  EXPECT_EQ(Read(path), Read(Fixture("canonical.ini")));

  TSafeFile::SetTempOpenerForTests(nullptr);
  ASSERT_TRUE(ini.UpdateFile()) << ini.LastError().toStdString();
  EXPECT_TRUE(ini.LastError().isEmpty());
  EXPECT_EQ(TMemIniFile(path).ReadString(u"Настройки"_s, u"Порт"_s, {}), u"COM4"_s);
}

TEST_F(IniFileTest, FolderReplacedByAFileFailsCleanly) {
  Put(Path("Settings"), "a file where the folder should be");
  TMemIniFile ini(Path("Settings/zov.ini"));
  EXPECT_TRUE(ini.LastError().isEmpty());
  ini.WriteString(u"S"_s, u"K"_s, u"v"_s);
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_TRUE(ini.LastError().contains("Not a directory")) << ini.LastError().toStdString();
  EXPECT_EQ(Read(Path("Settings")), "a file where the folder should be");
}

TEST_F(IniFileTest, UnreadableFileIsNeverOverwrittenWithNothing) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("zov.ini"));  // a folder where the file should be
  TMemIniFile ini(Path("zov.ini"));
  EXPECT_FALSE(ini.LastError().isEmpty());
  ini.WriteString(u"S"_s, u"K"_s, u"v"_s);
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_TRUE(QFileInfo(Path("zov.ini")).isDir());
}

TEST_F(IniFileTest, NoFileNameCannotBeWritten) {
  TMemIniFile ini{QString()};
  EXPECT_FALSE(ini.UpdateFile());
  EXPECT_FALSE(ini.LastError().isEmpty());
}

// Files written under either decimal separator read the same, whatever the separator in force.
class IniFloatTest : public TDecimalSeparatorTest {};

TEST_P(IniFloatTest, ReadsEitherSeparatorAndWritesTheOneInForce) {
  struct TCase {
    const char* value;
    double expected;  // ReadFloat with default -1
  };
  const TCase cases[] = {
      {"12.5", 12.5}, {"12,5", 12.5}, {"-0.25", -0.25}, {"1e3", 1000.0}, {"7", 7.0},
      {"", -1.0},     {"abc", -1.0},  {"1.2.3", -1.0},  {"1,2.3", -1.0}, {"inf", -1.0},
      {"nan", -1.0},  {"1e999", -1.0},
  };
  for (const TCase& c : cases) {
    TMemIniFile ini = FromText(u"[S]\r\nK="_s + QString::fromLatin1(c.value) + u"\r\n"_s);
    EXPECT_EQ(ini.ReadFloat(u"S"_s, u"K"_s, -1.0), c.expected) << c.value;
  }
  TMemIniFile ini{QString()};
  ini.WriteFloat(u"S"_s, u"K"_s, 2.675);
  EXPECT_EQ(ini.ReadString(u"S"_s, u"K"_s, {}), Localized("2.675"));
  EXPECT_EQ(ini.ReadFloat(u"S"_s, u"K"_s, 0.0), 2.675);
}
ZOV_ON_BOTH_SEPARATORS(IniFloatTest);

}  // namespace

}  // namespace inifiletest
