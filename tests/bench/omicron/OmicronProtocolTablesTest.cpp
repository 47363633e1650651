// The OMICRON protocol's tables read back with openpyxl: the device rows, the measurement rows
// numbered 1..n in copies of the template's key row with their comma and point layouts, the
// frequency row's fifth cell kept, dashes for empty tables, and the verdict: which result cell says
// what, on which fill, and when the meter is "НЕ ГОДЕН". A table whose section ran in the script
// without a record for the meter, or a clock test that never reached a meter measured by frequency,
// does not let the meter pass.
#include <tuple>

#include "OmicronProtocolKit.h"

namespace omicronprotocoltest {
namespace omicronprotocoltablestest {

namespace {

TestOmikronVoltageAndAmperage VA(double u, double i, double accuracy, std::array<double, 3> errors,
                                 bool passed = true) {
  TestOmikronVoltageAndAmperage record;
  record.U = u;
  record.I = i;
  record.Accuracy = accuracy;
  record.Errors = errors;
  record.Passed = passed;
  return record;
}

TestOmikronEnergy Energy(double u, double i, const QString& factor, const QString& phase, double accuracy,
                         double error, bool passed = true) {
  TestOmikronEnergy record;
  record.U = u;
  record.I = i;
  record.PowerFactor = factor;
  record.Phase = phase;
  record.Accuracy = accuracy;
  record.Error = error;
  record.Passed = passed;
  return record;
}

TestOmikronFreq Frequency(double u, double measured, double i, double accuracy, double error,
                          bool passed = true) {
  TestOmikronFreq record;
  record.U = u;
  record.Measured = measured;
  record.I = i;
  record.Accuracy = accuracy;
  record.Error = error;
  record.Passed = passed;
  return record;
}

using TOmicronProtocolTables = TOmicronProtocolForm;

// Three voltage records give rows 1, 2, 3 one below the other; a fraction is written with a comma
// in the voltage table and with a point in the current table, a whole value with no separator; the
// frequency row keeps its fifth cell; everything below the tables moved down with them.
TEST_F(TOmicronProtocolTables, MeasurementRowsInTheirLayouts) {
  AddMeter(2, QStringLiteral("6400000001"), 0x10);
  Form.VoltageResults[0] = {VA(57.7, 5, 0.5, {0.123, -0.456, 0.004}), VA(230, 1.5, 0.5, {0, 0, 0}),
                            VA(100, 0.25, 1, {1.005, 2.5, -3})};
  Form.AmperageResults[0] = {VA(57.7, 0.05, 0.5, {0.1, 0.2, 0.3}), VA(230, 5, 0.5, {0, 0, 0})};
  Form.FreqResults[0] = {Frequency(57.7, 50.0123, 5, 0.01, 0.0123), Frequency(230, 49.9, 1, 0.05, -0.1004)};
  Form.ActivePowerResults[0] = {Energy(230, 5, QStringLiteral("0,5L"), QStringLiteral("A"), 0.5, -0.1234),
                                Energy(57.7, 1, QStringLiteral("1"), QStringLiteral("ABC"), 1, 0.5)};
  Form.ReactivePowerResults[0] = {Energy(230, 0.5, QStringLiteral("0,87C"), QStringLiteral("BC"), 1, 2)};
  const QString fifth = Template(2).Text(TSheetWorkbook::Next(TSheetWorkbook::Next(TSheetWorkbook::Next(
      TSheetWorkbook::Next(TSheetWorkbook::Next(TemplateCell(2, QStringLiteral("##F##Number"))))))));
  ASSERT_TRUE(Write()) << LogLines().join('\n').toStdString();

  const auto rows = [&](const QString& key, int count) {
    const TSheetCell first = ProtocolCell(2, key);
    std::vector<QStringList> texts;
    for (int k = 0; k < count; ++k) texts.push_back(RowTexts({first.Row + k, first.Column}, 7));
    return texts;
  };
  EXPECT_EQ(rows(QStringLiteral("##V##Number"), 3),
            (std::vector<QStringList>{{"1", "57,7", "5", "0,5", "0,12", "-0,46", "0"},
                                      {"2", "230", "1,5", "0,5", "0", "0", "0"},
                                      {"3", "100", "0,25", "1", "1", "2,5", "-3"}}));
  EXPECT_EQ(rows(QStringLiteral("##A##Number"), 2),
            (std::vector<QStringList>{{"1", "57.7", "0.05", "0,5", "0,1", "0,2", "0,3"},
                                      {"2", "230", "5", "0,5", "0", "0", "0"}}));
  EXPECT_EQ(rows(QStringLiteral("##F##Number"), 2),
            (std::vector<QStringList>{{"1", "57,7", "50,0123", "5", "0,01", fifth, "0,012"},
                                      {"2", "230", "49,9", "1", "0,05", fifth, "-0,1"}}));
  EXPECT_EQ(rows(QStringLiteral("##PA##Number"), 2),
            (std::vector<QStringList>{{"1", "230", "5", "0,5L", "A", "0,5", "-0,12"},
                                      {"2", "57,7", "1", "1", "ABC", "1", "0,5"}}));
  EXPECT_EQ(rows(QStringLiteral("##PR##Number"), 1),
            (std::vector<QStringList>{{"1", "230", "0,5", "0,87C", "BC", "1", "2"}}));
  for (const QString key : {"##V##Result", "##A##Result", "##F##Result", "##PA##Result", "##PR##Result"})
    EXPECT_EQ(At(2, key), Conforms) << key.toStdString();
  EXPECT_EQ(At(2, QStringLiteral("#.Result")), QStringLiteral("ГОДЕН"));
  // The rows under the last table were not overwritten: the row after it is the template's.
  const TSheetCell last = ProtocolCell(2, QStringLiteral("##PR##Number"));
  EXPECT_EQ(Cells.Text({last.Row + 1, last.Column}), Template(2).Text({last.Row + 1 - 5, last.Column}));
}

// Every table without records: the number cell and each data cell a dash (the frequency row's fifth
// cell as the template has it), the results dashes; a meter no test touched is not fit.
TEST_F(TOmicronProtocolTables, EmptyTablesShowDashes) {
  for (int family : {2, 7}) {
    SCOPED_TRACE(family);
    AddMeter(family, family == 7 ? QStringLiteral("9200010000001") : QStringLiteral("6400000001"), 0x10);
    const int index = int(Meters.size()) - 1;
    ASSERT_TRUE(Write(index));
    const QString third = family == 7 ? QStringLiteral("##PE##") : QStringLiteral("##F##");
    for (const QString& prefix : {QStringLiteral("##V##"), QStringLiteral("##A##"), third,
                                 QStringLiteral("##PA##"), QStringLiteral("##PR##")}) {
      const TSheetCell number = TemplateCell(family, prefix + QStringLiteral("Number"));
      QStringList expected(7, QStringLiteral("-"));
      if (prefix == QStringLiteral("##F##"))
        expected[5] = Template(family).Text({number.Row, number.Column + 5});
      EXPECT_EQ(RowTexts(number, 7), expected) << prefix.toStdString();
      EXPECT_EQ(Cells.Text(TemplateCell(family, prefix + QStringLiteral("Result"))), QStringLiteral("-"));
    }
    EXPECT_EQ(At(family, QStringLiteral("#.Result"), index), QStringLiteral("НЕ ГОДЕН"));
    EXPECT_FALSE(Form.ProtocolPassed);
    EXPECT_FALSE(Form.ProtocolMeasured);
  }
}

// Devices in file order: the first where "##DeviceName" stands, each further one in the row below,
// a fifth one below the template's four rows; number, start and end of verification 7, 9 and 11
// cells to the right of the name.
TEST_F(TOmicronProtocolTables, DeviceRows) {
  AddMeter(2, QStringLiteral("6400000001"), 0x10);
  for (int k = 1; k <= 5; ++k)
    Form.OmicronDevices.push_back({QStringLiteral("Прибор %1").arg(k), QStringLiteral("N%1").arg(k),
                                   QStringLiteral("0%1.01.2026").arg(k),
                                   QStringLiteral("0%1.01.2027").arg(k)});
  ASSERT_TRUE(Write());
  const TSheetCell first = TemplateCell(2, QStringLiteral("##DeviceName"));
  for (int k = 0; k < 5; ++k) {
    const int row = first.Row + k;
    EXPECT_EQ(Cells.Text({row, first.Column}), QStringLiteral("Прибор %1").arg(k + 1));
    EXPECT_EQ(Cells.Text({row, first.Column + 7}), QStringLiteral("N%1").arg(k + 1));
    EXPECT_EQ(Cells.Text({row, first.Column + 9}), QStringLiteral("0%1.01.2026").arg(k + 1));
    EXPECT_EQ(Cells.Text({row, first.Column + 11}), QStringLiteral("0%1.01.2027").arg(k + 1));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("Записываем Прибор %1").arg(k + 1)));
  }
}

// A template without "##PA##Number" gives a protocol without active-power rows; the other tables and
// the verdict are written.
TEST_F(TOmicronProtocolTables, TemplateWithoutATableKey) {
  AddMeter(2, QStringLiteral("6400000001"), 0x10);
  Form.VoltageResults[0] = {VA(57.7, 5, 0.5, {0.1, 0.2, 0.3})};
  Form.ActivePowerResults[0] = {Energy(230, 5, "1", "A", 0.5, 0.1), Energy(230, 5, "1", "B", 0.5, 0.1),
                                Energy(230, 5, "1", "C", 0.5, 0.1, false)};
  const TSheetCell activeRow = TemplateCell(2, QStringLiteral("##PA##Number"));
  const TSheetCell activeResult = TemplateCell(2, QStringLiteral("##PA##Result"));
  const TSheetCell reactive = TemplateCell(2, QStringLiteral("##PR##Number"));
  const TSheetCell verdict = TemplateCell(2, QStringLiteral("#.Result"));
  const TSheetCell voltage = TemplateCell(2, QStringLiteral("##V##Number"));
  EditTemplate(2, {{activeRow, QString()}});

  ASSERT_TRUE(Write()) << LogLines().join('\n').toStdString();
  // The row stands as in the (edited) template: no number, no data.
  for (int c = 0; c < 7; ++c)
    EXPECT_EQ(Cells.Text({activeRow.Row, activeRow.Column + c}),
              Template(2).Text({activeRow.Row, activeRow.Column + c}));
  EXPECT_EQ(Cells.Text(activeResult), Fails);
  EXPECT_EQ(RowTexts(voltage, 4), QStringList({"1", "57,7", "5", "0,5"}));
  EXPECT_EQ(Cells.Text(reactive), QStringLiteral("-"));
  EXPECT_EQ(Cells.Text(verdict), QStringLiteral("НЕ ГОДЕН"));
}

enum class TFill { Untouched, Red, White };

struct TResultCell {
  QString key;
  QString text;
  TFill fill;
};

struct TVerdictCase {
  const char* name;
  int family;
  /// Fills meter 0's results, the sections run and the clock.
  void (*setUp)(TCntTestNSetupForm& form);
  std::vector<TResultCell> cells;
  bool passed;
  /// The protocol holds a result of the meter.
  bool measured = true;
};

class OmicronProtocolVerdict : public TOmicronProtocolForm,
                               public ::testing::WithParamInterface<TVerdictCase> {};

TEST_P(OmicronProtocolVerdict, ResultCellsAndVerdict) {
  const TVerdictCase& c = GetParam();
  AddMeter(c.family,
           c.family == 7   ? QStringLiteral("9200010000001")
           : c.family == 0 ? QStringLiteral("4800000001")
                           : QStringLiteral("6400000001"),
           0x10);
  c.setUp(Form);
  ASSERT_TRUE(Write()) << LogLines().join('\n').toStdString();
  for (const TResultCell& cell : c.cells) {
    SCOPED_TRACE(cell.key.toStdString());
    EXPECT_EQ(At(c.family, cell.key), cell.text);
    const QString fill = FillAt(c.family, cell.key);
    switch (cell.fill) {
      case TFill::Red:
        EXPECT_EQ(fill, Red);
        break;
      case TFill::White:
        EXPECT_EQ(fill, White);
        break;
      case TFill::Untouched:
        EXPECT_EQ(fill, Template(c.family).Fill(TemplateCell(c.family, cell.key)));
        break;
    }
  }
  EXPECT_EQ(At(c.family, QStringLiteral("#.Result")),
            c.passed ? QStringLiteral("ГОДЕН") : QStringLiteral("НЕ ГОДЕН"));
  EXPECT_EQ(Form.ProtocolPassed, c.passed);
  EXPECT_EQ(Form.ProtocolMeasured, c.measured);
}

void RunNothing(TCntTestNSetupForm&) {}
void StartCurrentPassed(TCntTestNSetupForm& f) {
  f.OmicronSectionsRun = {0};
  f.StartAmparageResults[0] = {Energy(0, 0, "", "", 0, 0), Energy(0, 0, "", "", 0, 0)};
}
void StartCurrentOneFailed(TCntTestNSetupForm& f) {
  f.StartAmparageResults[0] = {Energy(0, 0, "", "", 0, 0), Energy(0, 0, "", "", 0, 0, false)};
}
void NoCreepFailed(TCntTestNSetupForm& f) {
  f.SamohodResults[0] = {Energy(0, 0, "", "", 0, 0, false)};
}
void Clock(TCntTestNSetupForm& f, double frequency, double limit, double value) {
  f.RtcTestRun = true;
  f.ClockTestResults[0] = {frequency, limit, value};
}
void ClockWithin(TCntTestNSetupForm& f) {
  Clock(f, 512.0003, 0.5, -0.5);
}
void ClockOver(TCntTestNSetupForm& f) {
  Clock(f, 512.0003, 0.5, 0.51);
}
void ClockNotMeasured(TCntTestNSetupForm& f) {
  Clock(f, 511.9, 0.5, -1);
}
void ClockNeverReached(TCntTestNSetupForm& f) {
  Clock(f, 0, 0, 0);
}
void ClockOutsideRun(TCntTestNSetupForm& f) {
  f.RtcTestRun = false;
  f.ClockTestResults[0] = {512, 0.5, 0.9};
}
void CurrentSectionWithoutRecords(TCntTestNSetupForm& f) {
  f.OmicronSectionsRun = {2};
}
void VoltageSectionWithoutRecords(TCntTestNSetupForm& f) {
  f.OmicronSectionsRun = {3};
}
void ActiveSectionWithoutRecords(TCntTestNSetupForm& f) {
  f.OmicronSectionsRun = {4};
}
void ReactiveSectionWithoutRecords(TCntTestNSetupForm& f) {
  f.OmicronSectionsRun = {5};
}
void StartCurrentSectionWithoutRecords(TCntTestNSetupForm& f) {
  f.OmicronSectionsRun = {0};
}
void NoCreepSectionWithoutRecords(TCntTestNSetupForm& f) {
  f.OmicronSectionsRun = {1};
}
/// Every section ran and filled its table; the frequency table has no section and stays empty.
void AllSectionsFrequencyEmpty(TCntTestNSetupForm& f) {
  f.OmicronSectionsRun = {0, 1, 2, 3, 4, 5};
  const TestOmikronEnergy pulse = Energy(0, 0, "", "", 0, 0);
  f.StartAmparageResults[0] = {pulse};
  f.SamohodResults[0] = {pulse};
  f.AmperageResults[0] = {VA(57.7, 5, 0.5, {0, 0, 0})};
  f.VoltageResults[0] = {VA(57.7, 5, 0.5, {0, 0, 0})};
  f.ActivePowerResults[0] = {Energy(57.7, 5, "1", "A", 0.5, 0)};
  f.ReactivePowerResults[0] = {Energy(57.7, 5, "1", "A", 0.5, 0)};
}
void VoltageRowFailed(TCntTestNSetupForm& f) {
  f.VoltageResults[0] = {VA(57.7, 5, 0.5, {0.1, 0.1, 0.1}), VA(57.7, 5, 0.5, {0.9, 0.1, 0.1}, false)};
}
void FullPowerFailed(TCntTestNSetupForm& f) {
  f.FullPowerResults[0] = {Energy(230, 5, "1", "ABC", 0.5, 0.7, false)};
}

const QString Dash = QStringLiteral("-");

INSTANTIATE_TEST_SUITE_P(
    Cases, OmicronProtocolVerdict,
    ::testing::Values(
        // All lists empty and no clock test: dashes everywhere, white where the result routine writes
        // them, and the meter not fit: nothing judged it.
        TVerdictCase{"NothingRan",
                     2,
                     RunNothing,
                     {{"##Time##F", Dash, TFill::Untouched},
                      {"##Time##Value", Dash, TFill::Untouched},
                      {"##Time##maxValue", Dash, TFill::Untouched},
                      {"##Time##Result", Dash, TFill::Untouched},
                      {"##SA##Result", Dash, TFill::Untouched},
                      {"##S##Result", Dash, TFill::White},
                      {"##V##Result", Dash, TFill::White},
                      {"##A##Result", Dash, TFill::White},
                      {"##F##Result", Dash, TFill::White},
                      {"##PA##Result", Dash, TFill::White},
                      {"##PR##Result", Dash, TFill::White}},
                     false,
                     false},
        TVerdictCase{"StartCurrentPassed",
                     2,
                     StartCurrentPassed,
                     {{"##SA##Result", Conforms, TFill::Untouched}},
                     true},
        TVerdictCase{
            "StartCurrentOneFailed", 2, StartCurrentOneFailed, {{"##SA##Result", Fails, TFill::Red}}, false},
        TVerdictCase{"NoCreepFailed", 2, NoCreepFailed, {{"##S##Result", Fails, TFill::Red}}, false},
        TVerdictCase{"ClockWithinLimit",
                     2,
                     ClockWithin,
                     {{"##Time##F", "512,0003", TFill::Untouched},
                      {"##Time##Value", "-0,5", TFill::Untouched},
                      {"##Time##maxValue", "0,5", TFill::Untouched},
                      {"##Time##Result", Conforms, TFill::White}},
                     true},
        TVerdictCase{"ClockOverLimit",
                     2,
                     ClockOver,
                     {{"##Time##Value", "0,51", TFill::Untouched}, {"##Time##Result", Fails, TFill::Red}},
                     false},
        TVerdictCase{"ClockNotMeasured",
                     2,
                     ClockNotMeasured,
                     {{"##Time##F", "511,9", TFill::Untouched},
                      {"##Time##Value", Dash, TFill::Untouched},
                      {"##Time##maxValue", "0,5", TFill::Untouched},
                      {"##Time##Result", Fails, TFill::Red}},
                     false},
        // The frequency method always sets a limit: an entry of 0 and 0 is a meter the test never reached.
        TVerdictCase{"ClockNeverReached",
                     2,
                     ClockNeverReached,
                     {{"##Time##F", Dash, TFill::Untouched},
                      {"##Time##Value", Dash, TFill::Untouched},
                      {"##Time##Result", Fails, TFill::Red}},
                     false,
                     false},
        // A family-0 meter's 0 and 0 is a test that could not take place: dashes, and its own cell
        // for the frequency stays as the template has it; with nothing else measured, no fitness.
        TVerdictCase{"Family0ClockDidNotTakePlace",
                     0,
                     ClockNeverReached,
                     {{"##Time##F", "##Time##F", TFill::Untouched},
                      {"##Time##Value", Dash, TFill::Untouched},
                      {"##Time##Result", Dash, TFill::Untouched}},
                     false,
                     false},
        TVerdictCase{"ClockOutsideTheRun",
                     2,
                     ClockOutsideRun,
                     {{"##Time##Value", Dash, TFill::Untouched}, {"##Time##Result", Dash, TFill::Untouched}},
                     false,
                     false},
        TVerdictCase{"StartCurrentSectionRanWithoutRecords",
                     2,
                     StartCurrentSectionWithoutRecords,
                     {{"##SA##Result", Fails, TFill::Red}},
                     false,
                     false},
        TVerdictCase{"NoCreepSectionRanWithoutRecords",
                     2,
                     NoCreepSectionWithoutRecords,
                     {{"##S##Result", Fails, TFill::Red}},
                     false,
                     false},
        TVerdictCase{"CurrentSectionRanWithoutRecords",
                     2,
                     CurrentSectionWithoutRecords,
                     {{"##A##Number", Dash, TFill::Untouched}, {"##A##Result", Fails, TFill::Red}},
                     false,
                     false},
        TVerdictCase{"VoltageSectionRanWithoutRecords",
                     2,
                     VoltageSectionWithoutRecords,
                     {{"##V##Result", Fails, TFill::Red}},
                     false,
                     false},
        TVerdictCase{"ActiveSectionRanWithoutRecords",
                     2,
                     ActiveSectionWithoutRecords,
                     {{"##PA##Result", Fails, TFill::Red}},
                     false,
                     false},
        TVerdictCase{"ReactiveSectionRanWithoutRecords",
                     2,
                     ReactiveSectionWithoutRecords,
                     {{"##PR##Result", Fails, TFill::Red}},
                     false,
                     false},
        // The frequency table belongs to no section: empty, it keeps its dashes and the meter is fit.
        TVerdictCase{"FrequencyTableHasNoSection",
                     2,
                     AllSectionsFrequencyEmpty,
                     {{"##F##Result", Dash, TFill::White}, {"##V##Result", Conforms, TFill::Untouched}},
                     true},
        // A failed row colours only the result cell.
        TVerdictCase{"FailedRowMarksOnlyTheResult",
                     2,
                     VoltageRowFailed,
                     {{"##V##Number", "1", TFill::Untouched}, {"##V##Result", Fails, TFill::Red}},
                     false},
        TVerdictCase{"Q92FullPowerFailed", 7, FullPowerFailed, {{"##PE##Result", Fails, TFill::Red}}, false}),
    [](const ::testing::TestParamInfo<TVerdictCase>& info) { return std::string(info.param.name); });

// The data cells of a failed row keep the template's fill.
TEST_F(TOmicronProtocolTables, FailedRowsAreNotColoured) {
  AddMeter(2, QStringLiteral("6400000001"), 0x10);
  VoltageRowFailed(Form);
  ASSERT_TRUE(Write());
  const TSheetCell templateRow = TemplateCell(2, QStringLiteral("##V##Number"));
  const TSheetCell row = {templateRow.Row + 1, templateRow.Column};
  for (int c = 0; c < 7; ++c)
    EXPECT_EQ(Cells.Fill({row.Row, row.Column + c}),
              Template(2).Fill({templateRow.Row, templateRow.Column + c}))
        << "column " << c;
}

}  // namespace

}  // namespace omicronprotocoltablestest
}  // namespace omicronprotocoltest
