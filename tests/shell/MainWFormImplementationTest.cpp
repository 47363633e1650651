// The execution-code table at start-up: execution-code files (Windows-1251) beside the program, read
// only in the reprogramming mode and used whole or not at all, checked through the meter identity
// that consults the table; the file named in the settings; a flag that is not a decimal integer.

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "MainWFormModesKit.h"
#include "driver/DevInfo.h"
#include "platform/ConvertError.h"

namespace shelltest {
namespace mainwformimplementationtest {

namespace {

struct TRow {
  const char* code;
  std::uint8_t options;
  const char* designation;
};

struct TCsvCase {
  const char* name;
  /// The file's text (UTF-8 here, Windows-1251 on disk); null: no file.
  const char* text;
  bool reprogramming;
  /// The rows the table must hold; empty: the built-in rows.
  std::vector<TRow> rows;
  /// A code the meter identity must then not know (the file was not used).
  const char* unknown = nullptr;
};

const TCsvCase UsedFiles[] = {
    {"eight fields: the ninth is 1", "A00001;1;0;0;1;0;0;1\r\n", true, {{"A00001", 0x89, "1"}}},
    {"nine fields, text after a ninth ';' dropped",
     "A00002;0;1;1;0;0;1;0;Q92 Тест;лишнее;ещё\r\n",
     true,
     {{"A00002", 0x46, "Q92 Тест"}}},
    {"header lines anywhere",
     "Код_исполнения;U;I;Реле;RS485;ZigBee;PLC;Профиль;Обозначение\r\nA00003;0;0;0;0;1;0;0;Z\r\n"
     "№;Код_исполнения\r\nA00004;1;1;1;1;1;1;1;Все\r\n",
     true,
     {{"A00003", 0x10, "Z"}, {"A00004", 0xDF, "Все"}}},
    {"flag 2 sets no bit, ZigBee 3 sets both", "A00005;2;2;2;2;3;2;2;Два\n", true, {{"A00005", 0x30, "Два"}}},
    {"ZigBee 2 alone", "A00006;0;0;0;0;2;0;0;Z2", true, {{"A00006", 0x20, "Z2"}}},
    {"signed flags", "A00007;-1;+1;0;0;-2;0;0;Знаки", true, {{"A00007", 0x23, "Знаки"}}},
    {"duplicate codes",
     "A00008;1;0;0;1;0;0;0;Первый\r\nA00008;0;1;1;1;0;1;0;Второй\r\n",
     true,
     {{"A00008", 0x09, "Первый"}, {"A00008", 0x4E, "Второй"}}},
    {"LF and CR breaks, no final break",
     "A00009;0;0;0;0;0;0;0;X\nA00010;1;1;0;0;0;0;0;Y\rA00011;0;0;1;0;0;0;0;W",
     true,
     {{"A00009", 0x00, "X"}, {"A00010", 0x03, "Y"}, {"A00011", 0x04, "W"}}},
    {"a code longer than six characters is kept whole",
     "A000121;1;1;1;1;1;1;1;Длинный\r\n",
     true,
     {{"A000121", 0xDF, "Длинный"}}},
};

const TCsvCase RefusedFiles[] = {
    {"the mode off: a valid file is not read", "B00001;1;0;0;1;0;0;1;X\r\n", false, {}, "B00001"},
    {"the mode off: not even a bad flag is seen", "B00001;x;0;0;1;0;0;1;X\r\n", false, {}, "B00001"},
    {"no file", nullptr, true, {}},
    {"an empty file", "", true, {}},
    {"header lines only", "Код_исполнения;1\r\nКод_исполнения\r\n", true, {}},
    {"an empty line between rows",
     "B00001;1;0;0;1;0;0;1;X\r\n\r\nB00002;1;0;0;1;0;0;1;Y\r\n",
     true,
     {},
     "B00001"},
    {"seven fields", "B00001;1;0;0;1;0;0;1;X\r\nB00002;1;0;0;1;0;0\r\n", true, {}, "B00001"},
    {"an empty flag", "B00001;1;;0;1;0;0;1;X\r\n", true, {}, "B00001"},
    {"an empty designation", "B00001;1;0;0;1;0;0;1;\r\n", true, {}, "B00001"},
    {"an empty code", ";1;0;0;1;0;0;1;X\r\nB00001;1;0;0;1;0;0;1;X\r\n", true, {}, "B00001"},
    {"a short line before a bad flag refuses the file first",
     "B00001;1;0\r\nB00002;x;0;0;1;0;0;1;X\r\n",
     true,
     {},
     "B00002"},
};

/// A meter whose factory number starts with the code, identified as family 2.
TDevInfo MeterWithCode(const QString& code) {
  TDevInfo info;
  info.Build(0, (code + QStringLiteral("1234567")).left(13), 2, 0);
  return info;
}

class TExecutionCodes : public TModesTest {
 protected:
  void StartWith(const TCsvCase& c) {
    if (c.reprogramming) WriteFile(ReprogrammingKey(), TestReprogrammingCode);
    if (c.text != nullptr)
      WriteFile(home_.File("Implementation/implementation_Q92.csv"),
                EncodeWin1251(QString::fromUtf8(c.text)));
    StartWithCodes();
    ASSERT_EQ(List().ReprogrammingMode, c.reprogramming);
  }

  /// The table of the window is the one in force for every meter identity.
  void ExpectInForce() {
    const auto inForce = ExecutionCodeTable();
    ASSERT_EQ(inForce.size(), form_->ImplementationTable.size());
    for (std::size_t i = 0; i < inForce.size(); ++i) {
      EXPECT_EQ(inForce[i].Code, form_->ImplementationTable[i].Code);
      EXPECT_EQ(inForce[i].Options, form_->ImplementationTable[i].Options);
      EXPECT_EQ(inForce[i].Designation, form_->ImplementationTable[i].Designation);
    }
  }

  void ExpectRows(const std::vector<TRow>& rows) {
    ASSERT_EQ(form_->ImplementationTable.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(form_->ImplementationTable[i].Code, QString::fromUtf8(rows[i].code));
      EXPECT_EQ(int(form_->ImplementationTable[i].Options), int(rows[i].options));
      EXPECT_EQ(form_->ImplementationTable[i].Designation, QString::fromUtf8(rows[i].designation));
    }
  }

  void ExpectBuiltInRows() {
    const auto& builtIn = ImplementationsQ92();
    ASSERT_EQ(form_->ImplementationTable.size(), builtIn.size());
    for (std::size_t i = 0; i < builtIn.size(); ++i) {
      EXPECT_EQ(form_->ImplementationTable[i].Code, builtIn[i].Code);
      EXPECT_EQ(form_->ImplementationTable[i].Options, builtIn[i].Options);
      EXPECT_EQ(form_->ImplementationTable[i].Designation, builtIn[i].Designation);
    }
  }

  /// What the meter identity makes of a meter of each six-character code of the rows: family 7, the
  /// designation of the last row of the code, voltage and current of the first, an interface item for
  /// every row of the code that has its bit.
  static void ExpectReaders(const std::vector<TRow>& rows) {
    std::map<QString, std::vector<TRow>> byCode;
    for (const TRow& row : rows) byCode[QString::fromUtf8(row.code)].push_back(row);
    for (const auto& [code, rowsOfCode] : byCode) {
      const std::vector<TRow>& same = rowsOfCode;
      SCOPED_TRACE(code.toStdString());
      const TDevInfo meter = MeterWithCode(code);
      EXPECT_EQ(meter.GetFamily(), 7);
      if (code.size() != 6) continue;
      EXPECT_EQ(meter.GetModelName(), QString::fromUtf8(same.back().designation));
      EXPECT_DOUBLE_EQ(meter.GetNominalVoltage(), (same.front().options & 0x01) ? 57 : 220);
      EXPECT_DOUBLE_EQ(meter.GetNominalCurrent(), (same.front().options & 0x02) ? 5 : 1);
      const QString features = meter.GetFeatureList();
      auto rowsWith = [&](std::uint8_t mask) {
        return qsizetype(
            std::count_if(same.begin(), same.end(), [&](const TRow& r) { return r.options & mask; }));
      };
      EXPECT_EQ(features.count(QStringLiteral(",RELAY")), rowsWith(0x04)) << features.toStdString();
      EXPECT_EQ(features.count(QStringLiteral("RS485")), rowsWith(0x08)) << features.toStdString();
      EXPECT_EQ(features.count(QStringLiteral(",ZIGBEE")), rowsWith(0x30)) << features.toStdString();
      EXPECT_EQ(features.count(QStringLiteral(",PLC")), rowsWith(0x40)) << features.toStdString();
    }
  }
};

class TUsedFiles : public TExecutionCodes, public ::testing::WithParamInterface<TCsvCase> {};

TEST_P(TUsedFiles, TheFileIsTheTableForEveryMeterIdentity) {
  const TCsvCase& c = GetParam();
  SCOPED_TRACE(c.name);
  StartWith(c);
  ExpectRows(c.rows);
  ExpectInForce();
  ExpectReaders(c.rows);
  // The built-in rows are gone: a meter of a built-in code alone is no longer family 7.
  const QString builtInCode = ImplementationsQ92()[0].Code;
  EXPECT_NE(MeterWithCode(builtInCode).GetFamily(), 7);
}

INSTANTIATE_TEST_SUITE_P(Files, TUsedFiles, ::testing::ValuesIn(UsedFiles));

class TRefusedFiles : public TExecutionCodes, public ::testing::WithParamInterface<TCsvCase> {};

TEST_P(TRefusedFiles, TheBuiltInRowsServeInstead) {
  const TCsvCase& c = GetParam();
  SCOPED_TRACE(c.name);
  StartWith(c);
  ExpectBuiltInRows();
  ExpectInForce();
  if (c.unknown != nullptr) {
    EXPECT_EQ(MeterWithCode(QString::fromUtf8(c.unknown)).GetFamily(), 2);
  }
  const ImplementationQ92& first = ImplementationsQ92()[0];
  EXPECT_EQ(MeterWithCode(first.Code).GetFamily(), 7);
  EXPECT_EQ(MeterWithCode(first.Code).GetModelName(), first.Designation);
}

INSTANTIATE_TEST_SUITE_P(Files, TRefusedFiles, ::testing::ValuesIn(RefusedFiles));

class TUnusableFile : public TExecutionCodes, public ::testing::WithParamInterface<bool> {};

// true: a folder stands at the file's path; false: the file is there but cannot be read (through the
// file seam: CI runs as root).
TEST_P(TUnusableFile, GivesTheBuiltInRowsSilently) {
  const QString path = home_.File("Implementation/implementation_Q92.csv");
  if (GetParam()) {
    ASSERT_TRUE(QDir().mkpath(path));
  } else {
    WriteFile(path, "D00001;1;0;0;1;0;0;1;X\r\n");
    const auto read = form_->ModeSystem.ReadFile;
    form_->ModeSystem.ReadFile = [path, read](const QString& file, qint64 limit, QByteArray& bytes,
                                              QString& error) {
      if (file != path) return read(file, limit, bytes, error);
      error = QStringLiteral("Ошибка ввода-вывода");
      return false;
    };
  }
  StartWith({"", nullptr, true, {}});
  ExpectBuiltInRows();
  ExpectInForce();
  EXPECT_EQ(MeterWithCode(QStringLiteral("D00001")).GetFamily(), 2);
}

INSTANTIATE_TEST_SUITE_P(FolderOrUnreadable, TUnusableFile, ::testing::Bool());

TEST_F(TExecutionCodes, TheSettingsNameTheFileBesideTheProgramWithItsCaseKept) {
  WriteFile(ReprogrammingKey(), TestReprogrammingCode);
  WriteFile(home_.File("Таблицы/Коды_Q92.CSV"),
            EncodeWin1251(QStringLiteral("E00001;0;1;0;0;0;0;0;Своя\r\n")));
  // The same name in lower case is another file, which must not be read.
  WriteFile(home_.File("Таблицы/коды_q92.csv"),
            EncodeWin1251(QStringLiteral("E00002;0;1;0;0;0;0;0;Чужая\r\n")));
  StartWithCodes(
      QStringLiteral("[BaseImplementation]\r\nBaseImplementation_Q92_FileName=\\Таблицы\\Коды_Q92.CSV\r\n"));
  ExpectRows({{"E00001", 0x02, "Своя"}});
  EXPECT_EQ(MeterWithCode(QStringLiteral("E00001")).GetModelName(), QStringLiteral("Своя"));
}

class TBadFlags : public TExecutionCodes, public ::testing::WithParamInterface<const char*> {};

TEST_P(TBadFlags, AFlagThatIsNotADecimalIntegerStopsTheStartUp) {
  const QString flag = QString::fromUtf8(GetParam());
  WriteFile(ReprogrammingKey(), TestReprogrammingCode);
  WriteFile(home_.File("Implementation/implementation_Q92.csv"),
            EncodeWin1251(QStringLiteral("C00001;1;0;0;1;0;0;1;X\r\nC00002;0;0;") + flag +
                          QStringLiteral(";;0;0;1;Y\r\n")));
  WriteSettings();
  form_->SetHostedPanels(HostedWithGroup());
  EXPECT_THROW(form_->StartUp(), EConvertError);
}

// A blank is not trimmed, and hexadecimal is no decimal integer; the bad flag comes before an empty
// field of the same line and is met first.
INSTANTIATE_TEST_SUITE_P(Flags, TBadFlags,
                         ::testing::Values("1a", " 1", "1 ", "$1", "0x1", "1.0", "-", "99999999999"));

}  // namespace

}  // namespace mainwformimplementationtest
}  // namespace shelltest
