// The meter identity: one table of identities, each checked for every derived value, run with the
// shipped catalogue file and with a small catalogue of the tests' own; then the record's own rules
// (construction, clearing, the family-7 promotion, the byte layout) and the interface display text.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "CatalogueTestKit.h"
#include "driver/DevInfo.h"
#include "driver/DeviceCatalogueFile.h"
#include "driver/ExecutionCodeTable.h"
#include "support/TestEnvironment.h"

namespace devinfotest {

using namespace catalogue_test;

namespace {

enum class TTable { BuiltIn, Custom, Empty };

// Rows of the custom execution-code table: letters in a code, a code given twice, a code longer
// than six characters.
std::vector<ImplementationQ92> CustomTable() {
  return {
      {QStringLiteral("abc123"), 0x0B, QStringLiteral("ТЕСТ-БУКВЫ")},
      {QStringLiteral("777777"), 0x08, QStringLiteral("ТЕСТ-ПЕРВАЯ")},
      {QStringLiteral("777777"), 0x4D, QStringLiteral("ТЕСТ-ВТОРАЯ")},
      {QStringLiteral("5555551"), 0x32, QStringLiteral("ТЕСТ-ДЛИННЫЙ")},
  };
}

enum TGroup { Q48 = 0, Q56 = 1, Q64 = 2, NoRow = -1 };

struct TInput {
  std::uint8_t byte0;  // family code as delivered
  std::uint8_t type;   // byte 1
  // Bytes 6..18. "{X:n}" stands for the code of row n of the built-in execution-code table,
  // "{F:n}" for the family-2 fixed code n.
  const char* factory;
  std::array<std::uint8_t, 7> tail;  // bytes 19..25
};

struct TKind {
  int family;
  TGroup group;  // the table of the expected type row
  int known;
  int optionCoded;
};

struct TRatings {
  double active, reactive, volts, amperes;
};

struct TCounts {
  int pulse, verification, verificationWorkMode0, ts, tu;
};

struct TFlags {
  int profile, modQ, modT;
};

struct TIdentityCase {
  const char* name;
  TTable table;
  TInput in;
  TKind kind;
  // "{ROW}" the expected row's designation, "{P64}" the Q64 prefix, "{Q92}" the series name,
  // "{X:n}" the designation of built-in execution row n, "{F:n}" that of family-2 code n.
  const char* model;
  const char* features;
  const char* display;
  TRatings ratings;
  TCounts counts;
  TFlags flags;
};

constexpr std::array<std::uint8_t, 7> Zeros{};
constexpr std::array<std::uint8_t, 7> ZeroChars{'0', '0', '0', '0', '0', '0', '0'};
constexpr std::array<std::uint8_t, 7> Tail(std::uint8_t b22, std::uint8_t b23, std::uint8_t b25) {
  return {0, 0, 0, b22, b23, 0, b25};
}

// Each case: name, execution-code table;
//   {byte 0, byte 1, bytes 6..18, bytes 19..25}, {family, table of the type row, known type, option-coded};
//   model name, feature list, display text;
//   {active class, reactive class, U, I}, {pulse const., verification const., the same in work mode 0, TS,
//   TU}, {load profile, modification Q, modification T}.
// clang-format off
const TIdentityCase Cases[] = {
    // Family 0: the feature list is always assembled; the type row gives designation, classes and U.
    {"Q48 row 0 with all-'0' tail (0x30 in byte 23 reads as a second port)", TTable::BuiltIn,
     {0, 0, "1234567890123", ZeroChars}, {0, Q48, 1, 0},
     "{ROW}", "2*RS485,TransInit,POROGS,TSTU,INDI,TIME", "2*RS485",
     {0.2, 0.5, 220, 5}, {5000, 500000, 100000, 1, 1}, {0, 0, 0}},
    {"Q48 row 5: class 0.5, 220 V, no TU output", TTable::BuiltIn,
     {0, 5, "1234567890123", Zeros}, {0, Q48, 1, 0},
     "{ROW}", "RS485,TransInit,POROGS,TSTU,INDI,TIME", "RS485",
     {0.5, 1, 220, 5}, {5000, 500000, 100000, 1, 0}, {0, 0, 0}},
    {"Q48 row 11: last 220-V row with TU", TTable::BuiltIn,
     {0, 11, "1234567890123", Zeros}, {0, Q48, 1, 0},
     "{ROW}", "RS485,TransInit,POROGS,TSTU,INDI,TIME", "RS485",
     {0.5, 1, 220, 5}, {5000, 500000, 100000, 1, 1}, {0, 0, 0}},
    {"Q48 row 12: 57.7 V class 0.2", TTable::BuiltIn,
     {0, 12, "1234567890123", Zeros}, {0, Q48, 1, 0},
     "{ROW}", "RS485,TransInit,POROGS,TSTU,INDI,TIME", "RS485",
     {0.2, 0.5, 57.7, 5}, {5000, 500000, 100000, 1, 0}, {0, 0, 0}},
    {"Q48 row 17 with CAN, GSM, ZigBee bits", TTable::BuiltIn,
     {0, 17, "1234567890123", Tail(0, 0xC4, 0)}, {0, Q48, 1, 0},
     "{ROW}", "RS485,CAN,GSM,ZIGBEE,TransInit,POROGS,TSTU,INDI,TIME", "RS485, CAN, GSM, ZIGBEE",
     {0.5, 1, 57.7, 5}, {5000, 500000, 100000, 1, 0}, {0, 0, 0}},
    {"Q48 row 31: last row", TTable::BuiltIn,
     {0, 31, "1234567890123", Zeros}, {0, Q48, 1, 0},
     "{ROW}", "RS485,TransInit,POROGS,TSTU,INDI,TIME", "RS485",
     {0.5, 1, 57.7, 5}, {5000, 500000, 100000, 1, 0}, {0, 0, 0}},
    {"family 0, type 32: no row", TTable::BuiltIn,
     {0, 32, "1234567890123", Zeros}, {0, NoRow, 0, 0},
     "", "RS485,TransInit,POROGS,TSTU,INDI,TIME", "RS485",
     {0.2, 0.5, 57.7, 5}, {5000, 500000, 100000, 1, 0}, {0, 0, 0}},
    {"family 0, type 40: no row", TTable::BuiltIn,
     {0, 40, "1234567890123", Zeros}, {0, NoRow, 0, 0},
     "", "RS485,TransInit,POROGS,TSTU,INDI,TIME", "RS485",
     {0.2, 0.5, 57.7, 5}, {5000, 500000, 100000, 1, 0}, {0, 0, 0}},
    // An unknown family code reads the Q48 table but is never a known type; its list is the row's.
    {"family 5 reads Q48 row 2", TTable::BuiltIn,
     {5, 2, "1234567890123", Zeros}, {5, Q48, 0, 0},
     "{ROW}", "RS485, CAN", "RS485, CAN",
     {0.2, 0.5, 220, 5}, {5000, 500000, 100000, 1, 0}, {0, 0, 0}},
    {"family 3 option-coded: TS/TU from the variant tables", TTable::BuiltIn,
     {3, 24, "1234567890123", Tail(3 << 3, 0x10, 0)}, {3, Q48, 0, 1},
     "{ROW}", "2*RS485", "2*RS485",
     {0.2, 0.5, 220, 5}, {5000, 500000, 100000, 2, 2}, {0, 0, 0}},
    // Family 1.
    {"Q56 row 5: last row", TTable::BuiltIn,
     {1, 5, "1234567890123", Zeros}, {1, Q56, 1, 0},
     "{ROW}", "RS485, CAN", "RS485, CAN",
     {1, 1, 230, 5}, {900, 10000, 10000, 1, 0}, {0, 0, 0}},
    {"family 1, type 6: no row", TTable::BuiltIn,
     {1, 6, "1234567890123", Zeros}, {1, NoRow, 0, 0},
     "", "", "",
     {1, 1, 230, 5}, {900, 10000, 10000, 1, 0}, {0, 0, 0}},
    // Family 2 taken from the table.
    {"Q64 row 159, all-'0' tail: not option-coded", TTable::BuiltIn,
     {2, 159, "1234567890123", ZeroChars}, {2, Q64, 1, 0},
     "{ROW}", "RS485, ZIGBEE", "RS485, ZIGBEE",
     {0.2, 0.5, 57, 1}, {5000, 500000, 500000, 1, 0}, {0, 0, 0}},
    {"Q64 row 2, option bit clear", TTable::BuiltIn,
     {2, 2, "1234567890123", Tail(0x21, 0x42, 0x68)}, {2, Q64, 1, 0},
     "{ROW}", "RS485, CAN", "RS485, CAN",
     {0.2, 0.5, 57, 1}, {5000, 500000, 500000, 1, 0}, {0, 0, 0}},
    {"family 2, type 160, not option-coded: no row", TTable::BuiltIn,
     {2, 160, "1234567890123", ZeroChars}, {2, NoRow, 0, 0},
     "", "", "",
     {0.2, 0.5, 57, 1}, {5000, 500000, 500000, 1, 0}, {0, 0, 0}},
    // Family 2 option-coded: the designation and list come from the bits.
    {"option-coded: 0.5, 220 V, E, Q and L, GSM, variant 4", TTable::BuiltIn,
     {2, 200, "1234567890123", Tail(0x01 | (4 << 3), 0x52, 0x68)}, {2, NoRow, 1, 1},
     "{P64}05D-EQL-RG-2TC", "RS485,GSM,TransInit,POROGS,TSTU,INDI,TIME,LOSS", "RS485, GSM",
     {0.5, 1, 220, 1}, {5000, 500000, 500000, 4, 2}, {0, 1, 0}},
    {"option-coded: every letter, every interface, variant 1, -L -H", TTable::BuiltIn,
     {2, 3, "1234567890123", Tail(0x0E, 0xBC, 0x3F)}, {2, Q64, 1, 1},
     "{P64}02T-AQTLBMN-RRCEZ-1T-L-H", "2*RS485,CAN,ETHERNET,ZIGBEE,TransInit,POROGS,TSTU,INDI,TIME,LOSS", "2*RS485, CAN, ETHERNET, ZIGBEE",
     {0.2, 0.5, 57, 1}, {5000, 500000, 500000, 1, 0}, {0, 1, 1}},
    {"option-coded, variant 5", TTable::BuiltIn,
     {2, 0, "1234567890123", Tail(5 << 3, 0x12, 0)}, {2, Q64, 1, 1},
     "{P64}02D-A-R-1T", "RS485,TransInit,POROGS,TSTU,INDI,TIME", "RS485",
     {0.2, 0.5, 220, 1}, {5000, 500000, 500000, 2, 0}, {0, 0, 0}},
    {"option-coded, variant 6 has no table entry", TTable::BuiltIn,
     {2, 0, "1234567890123", Tail(6 << 3, 0x10, 0)}, {2, Q64, 1, 1},
     "{P64}02T-A-R", "RS485,TransInit,POROGS,TSTU,INDI,TIME", "RS485",
     {0.2, 0.5, 57, 1}, {5000, 500000, 500000, 0, 0}, {0, 0, 0}},
    {"option-coded, variant 7 has no table entry", TTable::BuiltIn,
     {2, 0, "1234567890123", Tail(7 << 3, 0x10, 0)}, {2, Q64, 1, 1},
     "{P64}02T-A-R", "RS485,TransInit,POROGS,TSTU,INDI,TIME", "RS485",
     {0.2, 0.5, 57, 1}, {5000, 500000, 500000, 0, 0}, {0, 0, 0}},
    // The six fixed codes come before every other rule of family 2.
    {"fixed code 0, option-coded", TTable::BuiltIn,
     {2, 0, "{F:0}1234567", Tail(0x01, 0x52, 0)}, {2, Q64, 1, 1},
     "{F:0}", "RS485,GSM,TransInit,POROGS,TSTU,INDI,TIME", "RS485, GSM",
     {0.5, 1, 220, 1}, {5000, 500000, 500000, 0, 0}, {0, 0, 0}},
    {"fixed code 5, from the table", TTable::BuiltIn,
     {2, 9, "{F:5}1234567", ZeroChars}, {2, Q64, 1, 0},
     "{F:5}", "RS485, ZIGBEE", "RS485, ZIGBEE",
     {0.2, 0.5, 57, 1}, {5000, 500000, 500000, 1, 0}, {0, 0, 0}},
    {"fixed code of a family-0 meter has no effect", TTable::BuiltIn,
     {0, 0, "{F:1}1234567", Zeros}, {0, Q48, 1, 0},
     "{ROW}", "RS485,TransInit,POROGS,TSTU,INDI,TIME", "RS485",
     {0.2, 0.5, 220, 5}, {5000, 500000, 100000, 1, 1}, {0, 0, 0}},
    // Family 7 by promotion: the execution code is in the table.
    {"family 2 with code of row 3 (0x8E): no profile", TTable::BuiltIn,
     {2, 150, "{X:3}1234567", Zeros}, {7, Q64, 1, 1},
     "{X:3}", ",RS485,RELAY,TransInit,TIME", "RS485, RELAY",
     {0.5, 1, 220, 5}, {5000, 500000, 500000, 0, 0}, {0, 0, 1}},
    {"family 0 with code of row 21 (0x0B), ZigBee bit", TTable::BuiltIn,
     {0, 7, "{X:21}1234567", Tail(0, 0x04, 0)}, {7, Q64, 1, 1},
     "{X:21}", ",RS485,ZIGBEE,TransInit,TIME", "RS485, ZIGBEE",
     {0.5, 1, 57, 5}, {5000, 500000, 500000, 0, 0}, {0, 0, 1}},
    {"family 0 with code of row 21 (0x0B), no ZigBee bit", TTable::BuiltIn,
     {0, 7, "{X:21}1234567", Zeros}, {7, Q64, 1, 1},
     "{X:21}", ",RS485,TransInit,TIME", "RS485",
     {0.5, 1, 57, 5}, {5000, 500000, 500000, 0, 0}, {0, 0, 1}},
    {"row 9 (0x88) with a second port: the mark goes on RS485", TTable::BuiltIn,
     {7, 0, "{X:9}1234567", Tail(3 << 3, 0x20, 0)}, {7, Q64, 1, 1},
     "{X:9}", ",2*RS485,TransInit,TIME", "2*RS485",
     {0.5, 1, 220, 1}, {5000, 500000, 500000, 2, 2}, {1, 0, 1}},
    {"row 13 (0xC2) with a second port but no RS485 item", TTable::BuiltIn,
     {7, 0, "{X:13}1234567", Tail(0, 0x20, 0)}, {7, Q64, 1, 1},
     "{X:13}", ",PLC,TransInit,TIME", "PLC",
     {0.5, 1, 220, 5}, {5000, 500000, 500000, 0, 0}, {1, 0, 1}},
    {"row 14 (0x92): ZigBee variant 1", TTable::BuiltIn,
     {7, 0, "{X:14}1234567", Zeros}, {7, Q64, 1, 1},
     "{X:14}", ",ZIGBEE,TransInit,TIME", "ZIGBEE",
     {0.5, 1, 220, 5}, {5000, 500000, 500000, 0, 0}, {1, 0, 1}},
    {"row 31 (0xE2): last profile row", TTable::BuiltIn,
     {2, 0, "{X:31}1234567", Zeros}, {7, Q64, 1, 1},
     "{X:31}", ",ZIGBEE,PLC,TransInit,TIME", "ZIGBEE, PLC",
     {0.5, 1, 220, 5}, {5000, 500000, 500000, 0, 0}, {1, 0, 1}},
    {"family 1 with the code of row 23 becomes family 7", TTable::BuiltIn,
     {1, 0, "{X:23}1234567", Zeros}, {7, Q64, 1, 1},
     "{X:23}", ",RS485,TransInit,TIME", "RS485",
     {0.5, 1, 220, 1}, {5000, 500000, 500000, 0, 0}, {1, 0, 1}},
    {"family 7 with an unknown code", TTable::BuiltIn,
     {7, 0, "0000001234567", Zeros}, {7, Q64, 1, 1},
     "{Q92}", ",TransInit,TIME", "",
     {0.5, 1, 57.7, 5}, {5000, 500000, 500000, 0, 0}, {0, 0, 1}},
    {"family 7 with an unknown code, row 160", TTable::BuiltIn,
     {7, 160, "0000001234567", Zeros}, {7, NoRow, 1, 1},
     "{Q92}", ",TransInit,TIME", "",
     {0.5, 1, 57.7, 5}, {5000, 500000, 500000, 0, 0}, {0, 0, 1}},
    // The execution-code table varies.
    {"code with letters matches without case", TTable::Custom,
     {2, 0, "ABC1231234567", Zeros}, {7, Q64, 1, 1},
     "ТЕСТ-БУКВЫ", ",RS485,TransInit,TIME", "RS485",
     {0.5, 1, 57, 5}, {5000, 500000, 500000, 0, 0}, {0, 0, 1}},
    {"a code given twice: last designation, first U and I, both lists", TTable::Custom,
     {0, 0, "7777771234567", Tail(0, 0x20, 0)}, {7, Q64, 1, 1},
     "ТЕСТ-ВТОРАЯ", ",2*RS485,RS485,PLC,RELAY,TransInit,TIME", "2*RS485, PLC, RELAY",
     {0.5, 1, 220, 1}, {5000, 500000, 500000, 0, 0}, {0, 0, 1}},
    {"a longer code matches by its first six characters", TTable::Custom,
     {2, 0, "5555559999999", Zeros}, {7, Q64, 1, 1},
     "ТЕСТ-ДЛИННЫЙ", ",ZIGBEE,TransInit,TIME", "ZIGBEE",
     {0.5, 1, 220, 5}, {5000, 500000, 500000, 0, 0}, {0, 0, 1}},
    {"built-in code is not family 7 with another table", TTable::Custom,
     {2, 159, "{X:3}1234567", ZeroChars}, {2, Q64, 1, 0},
     "{ROW}", "RS485, ZIGBEE", "RS485, ZIGBEE",
     {0.2, 0.5, 57, 1}, {5000, 500000, 500000, 1, 0}, {0, 0, 0}},
    {"empty table: nothing is promoted", TTable::Empty,
     {0, 3, "{X:9}1234567", Zeros}, {0, Q48, 1, 0},
     "{ROW}", "RS485,TransInit,POROGS,TSTU,INDI,TIME", "RS485",
     {0.2, 0.5, 220, 5}, {5000, 500000, 100000, 1, 1}, {0, 0, 0}},
};
// clang-format on

const TTypeSch* ExpectedRow(TGroup group, std::size_t type) {
  switch (group) {
    case Q48:
      return &MeterTypesQ48().at(type);
    case Q56:
      return &MeterTypesQ56().at(type);
    case Q64:
      return &MeterTypesQ64().at(type);
    default:
      return nullptr;
  }
}

// Replaces "{X:n}" and "{F:n}" by the code (codes set) or the designation of that row, "{ROW}" by
// the designation of the given row, "{P64}" and "{Q92}" by the series texts.
QString Expand(QString text, bool codes, const TTypeSch* row = nullptr) {
  static const QRegularExpression token(QStringLiteral("\\{([XF]):(\\d+)\\}"));
  for (auto m = token.match(text); m.hasMatch(); m = token.match(text)) {
    const auto n = static_cast<std::size_t>(m.captured(2).toInt());
    const bool execution = m.captured(1) == QLatin1String("X");
    const QString value =
        execution ? (codes ? ImplementationsQ92()[n].Code : ImplementationsQ92()[n].Designation)
                  : (codes ? Family2FixedDesignations()[n].Code : Family2FixedDesignations()[n].Designation);
    text.replace(m.capturedStart(), m.capturedLength(), value);
  }
  if (row) text.replace(QStringLiteral("{ROW}"), row->Designation);
  text.replace(QStringLiteral("{P64}"), Q64SeriesPrefix());
  text.replace(QStringLiteral("{Q92}"), Q92SeriesName());
  return text;
}

void CheckIdentity(const TIdentityCase& c) {
  SCOPED_TRACE(c.name);
  std::optional<TExecutionCodeTableScope> table;
  if (c.table == TTable::Custom) table.emplace(CustomTable());
  if (c.table == TTable::Empty) table.emplace(std::vector<ImplementationQ92>{});

  TDevInfo info;
  const QString factory = Expand(QString::fromUtf8(c.in.factory), true);
  ASSERT_EQ(factory.size(), 13);
  info.Build(0x04030201, factory, c.in.byte0, c.in.type);
  for (int i = 0; i < 7; ++i) info.SetByte(19 + i, c.in.tail[static_cast<std::size_t>(i)]);

  EXPECT_EQ(info.IsKnownType(), c.kind.known != 0);
  EXPECT_EQ(info.GetFamily(), c.kind.family);
  EXPECT_EQ(info.Bytes()[0], c.kind.family) << "the family-7 promotion stays in byte 0";
  const TTypeSch* row = ExpectedRow(c.kind.group, c.in.type);
  EXPECT_EQ(info.GetTypeRow(), row);
  EXPECT_EQ(info.IsOptionCoded(), c.kind.optionCoded != 0);
  EXPECT_EQ(info.GetModelName().toStdString(), Expand(QString::fromUtf8(c.model), false, row).toStdString());
  EXPECT_EQ(info.GetFeatureList().toStdString(), c.features);
  EXPECT_EQ(InterfaceListToText(info.GetFeatureList()).toStdString(), c.display);
  EXPECT_DOUBLE_EQ(info.GetActiveAccuracyClass(), c.ratings.active);
  EXPECT_DOUBLE_EQ(info.GetReactiveAccuracyClass(), c.ratings.reactive);
  EXPECT_DOUBLE_EQ(info.GetNominalVoltage(), c.ratings.volts);
  EXPECT_DOUBLE_EQ(info.GetNominalCurrent(), c.ratings.amperes);
  EXPECT_EQ(info.GetPulseConstant(), c.counts.pulse);
  EXPECT_EQ(info.GetVerificationConstant(false), c.counts.verification);
  EXPECT_EQ(info.GetVerificationConstant(true), c.counts.verificationWorkMode0);
  EXPECT_EQ(info.GetTsInputCount(), c.counts.ts);
  EXPECT_EQ(info.GetTuOutputCount(), c.counts.tu);
  EXPECT_EQ(info.HasLoadProfile(), c.flags.profile != 0);
  EXPECT_EQ(info.HasModificationQ(), c.flags.modQ != 0);
  EXPECT_EQ(info.HasModificationT(), c.flags.modT != 0);
  EXPECT_EQ(info.GetExecutionCode().toStdString(), factory.left(6).toStdString());
}

// true: the small catalogue file of the tests; false: the shipped data file.
class DevInfoIdentities : public ::testing::TestWithParam<bool> {};

TEST_P(DevInfoIdentities, EveryDerivedValue) {
  zovtest::TFreshHome home;
  TBuiltInCatalogueAfter restore;
  PutCatalogueFile(GetParam() ? CatalogueBytes(SmallTestIdentifiers()) : ShippedBytes());
  ASSERT_EQ(LoadDeviceCatalogue(), TCatalogueSource::File);
  for (const TIdentityCase& c : Cases) CheckIdentity(c);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, DevInfoIdentities, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "SmallTestFile" : "ShippedFile"; });

TEST(DevInfo, NewRecordIsEmptyWithZeroBytes) {
  const TDevInfo info;
  EXPECT_TRUE(info.IsEmpty());
  EXPECT_EQ(info.Bytes()[0], 0xFF);
  EXPECT_EQ(info.Bytes()[1], 0xFF);
  for (int i = 2; i < TDevInfo::Size; ++i) EXPECT_EQ(info.Bytes()[static_cast<std::size_t>(i)], 0) << i;
  EXPECT_EQ(info.GetFamily(), 255);
  EXPECT_FALSE(info.IsKnownType());
  EXPECT_EQ(info.GetTypeRow(), nullptr);
  EXPECT_EQ(info.GetModelName(), QString());
  EXPECT_EQ(info.GetFeatureList(), QString());
  EXPECT_EQ(info.GetFactoryNumber(), QString());
  EXPECT_EQ(info.GetExecutionCode(), QString());
}

TEST(DevInfo, EmptyTableRowNeverMatchesAnEmptyCode) {
  TExecutionCodeTableScope table({{QString(), 0x08, QStringLiteral("ПУСТОЙ")}});
  TDevInfo info;
  info.Build(0, QString(), 2, 0);
  EXPECT_FALSE(TDevInfo::IsInExecutionTable(QString()));
  EXPECT_EQ(info.GetFamily(), 2);
}

TEST(DevInfo, ClearedRecordStaysEmptyWhenItsCodeIsKnown) {
  TDevInfo info;
  info.Build(0, ImplementationsQ92()[3].Code + QStringLiteral("1234567"), 7, 10);
  ASSERT_EQ(info.GetFamily(), 7);
  info.Clear();
  EXPECT_TRUE(info.IsEmpty());
  EXPECT_EQ(info.GetFamily(), 255);
  EXPECT_TRUE(info.IsEmpty());
  EXPECT_FALSE(info.IsKnownType());
  EXPECT_EQ(info.GetTypeRow(), nullptr);
  // Clear keeps the other bytes.
  EXPECT_EQ(info.GetExecutionCode(), ImplementationsQ92()[3].Code);
}

TEST(DevInfo, PromotionToFamily7Stays) {
  TDevInfo info;
  info.Build(0, QStringLiteral("7777771234567"), 2, 5);
  {
    TExecutionCodeTableScope table(CustomTable());
    EXPECT_EQ(info.GetFamilyByte(), 7);
  }
  // The table no longer knows the code; the record keeps its family.
  EXPECT_EQ(info.GetFamily(), 7);
  EXPECT_EQ(info.Bytes()[0], 7);
}

TEST(DevInfo, IsKnownTypeJudgesByTheStoredFamilyByte) {
  struct TCase {
    std::uint8_t family, type;
    bool known;
  };
  for (const TCase& c :
       {TCase{0, 31, true}, TCase{0, 32, false}, TCase{1, 5, true}, TCase{1, 6, false}, TCase{2, 159, true},
        TCase{2, 160, false}, TCase{7, 255, true}, TCase{3, 0, false}, TCase{0xFF, 0, false}}) {
    TDevInfo info;
    info.Build(0, QStringLiteral("0000000000000"), c.family, c.type);
    for (int i = 19; i < TDevInfo::Size; ++i) info.SetByte(i, '0');
    EXPECT_EQ(info.IsKnownType(), c.known) << int(c.family) << "/" << int(c.type);
  }
}

TEST(DevInfo, BuildAndTheFactoryNumber) {
  TDevInfo info;
  info.SetByte(25, 0x77);
  info.Build(0x04030201, QStringLiteral("12345678901234567"), 2, 9);
  const std::array<std::uint8_t, 6> head{2, 9, 0x01, 0x02, 0x03, 0x04};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), info.Bytes().begin()));
  EXPECT_EQ(info.GetFactoryNumber(), QStringLiteral("1234567890123")) << "13 characters at most";
  for (int i = 19; i < TDevInfo::Size; ++i) EXPECT_EQ(info.Bytes()[static_cast<std::size_t>(i)], 0) << i;

  info.SetByte(19, '4');
  EXPECT_EQ(info.GetFactoryNumber(), QStringLiteral("12345678901234"));
  EXPECT_EQ(info.GetExecutionCode(), QStringLiteral("123456"));
  EXPECT_EQ(info.GetSerialWithoutCode(), QStringLiteral("78901234"));

  info.Build(0, QStringLiteral("1234"), 0, 0);
  EXPECT_EQ(info.GetFactoryNumber(), QStringLiteral("1234")) << "the number ends at the first zero byte";
  EXPECT_EQ(info.GetExecutionCode(), QStringLiteral("1234"));
  EXPECT_EQ(info.GetSerialWithoutCode(), QString());
}

TEST(DevInfo, AssignTakesExactlyTheRecordLength) {
  TDevInfo info;
  QByteArray bytes(TDevInfo::Size, '\0');
  bytes[0] = 1;
  bytes[1] = 4;
  EXPECT_FALSE(info.Assign(bytes.left(25)));
  EXPECT_TRUE(info.IsEmpty());
  EXPECT_FALSE(info.Assign(bytes + '\0'));
  EXPECT_TRUE(info.Assign(bytes));
  EXPECT_EQ(info.GetFamily(), 1);
  EXPECT_EQ(info.GetTypeIndex(), 4);
}

TEST(DevInfo, InterfaceListToText) {
  struct TCase {
    const char* list;
    const char* text;
  };
  for (const TCase& c : {
           TCase{"2*RS485, CAN", "2*RS485, CAN"},
           TCase{"RS485,CAN,GSM,TransInit,POROGS,TSTU,INDI,TIME", "RS485, CAN, GSM"},
           TCase{",2*RS485,RS485,ZIGBEE,PLC,RELAY,TransInit,TIME", "2*RS485, ZIGBEE, PLC, RELAY"},
           TCase{"RS485, ETHERNET, ZIGBEE", "RS485, ETHERNET, ZIGBEE"},
           TCase{",TransInit,TIME,LOSS", ""},
           TCase{"", ""},
       })
    EXPECT_EQ(InterfaceListToText(QString::fromUtf8(c.list)).toStdString(), c.text) << c.list;
}

TEST(DevInfo, ProfileCodesAreTheCodesOfRows9To17And23To31) {
  std::vector<QString> expected;
  for (std::size_t row : {9, 10, 11, 12, 13, 14, 15, 16, 17, 23, 24, 25, 26, 27, 28, 29, 30, 31})
    expected.push_back(ImplementationsQ92()[row].Code);
  EXPECT_EQ(std::vector<QString>(ProfileExecutionCodes().begin(), ProfileExecutionCodes().end()), expected);
  // Row 3 carries the profile bit but is not listed.
  EXPECT_TRUE(ImplementationsQ92()[3].Options & ImplementationOption::Profile);
}

}  // namespace

}  // namespace devinfotest
