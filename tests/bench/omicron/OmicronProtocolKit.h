// The bench form after an OMICRON run, without a test set: meters of each family with their identity
// on a channel that is never opened, their result lists and clock entries filled by the test, the
// shipped protocol templates in "Templates" of a fresh program folder, the protocol folder below it
// and a fixed clock. Protocols (and templates) are read back with openpyxl: the first sheet's values
// and solid fills, and the names of all sheets.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextBlock>
#include <map>
#include <optional>

#include "bench/BenchFormLog.h"
#include "BenchFormCUKit.h"
#include "bench/CntTestNSetupFrm.h"
#include "driver/ExecutionCodeTable.h"
#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/WorkbookSheet.h"
#include "shell/OmicronReportSettings.h"
#include "support/TestEnvironment.h"
#include "support/WorkbookReader.h"

namespace omicronprotocoltest {

/// Reads the first sheet of a workbook with openpyxl: each cell that has a value or a solid fill.
inline const char* const ReaderScript = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = []
for row in ws.iter_rows():
    for c in row:
        fill = None
        if c.fill is not None and c.fill.fill_type == 'solid' and isinstance(c.fill.fgColor.rgb, str):
            fill = c.fill.fgColor.rgb
        if c.value is not None or fill is not None:
            v = c.value if isinstance(c.value, (int, float, str)) else str(c.value)
            cells.append([c.row, c.column, v, fill])
json.dump({"sheets": wb.sheetnames, "cells": cells}, sys.stdout, ensure_ascii=False)
)";

struct TCellValue {
  QJsonValue Value;
  QString Fill;
};

class TSheetCells {
 public:
  bool Read(const QString& path) {
    cells_.clear();
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(ReaderScript), path});
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
      error_ = QString::fromUtf8(reader.readAllStandardError()) + reader.errorString();
      return false;
    }
    const QJsonObject root = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    sheets_.clear();
    for (const QJsonValue& name : root.value("sheets").toArray()) sheets_ << name.toString();
    for (const QJsonValue& entry : root.value("cells").toArray()) {
      const QJsonArray cell = entry.toArray();
      cells_[{cell.at(0).toInt(), cell.at(1).toInt()}] = {cell.at(2), cell.at(3).toString()};
    }
    return true;
  }
  QString Error() const { return error_; }
  QStringList Sheets() const { return sheets_; }

  /// The cell's value as text (a number in its shortest form); empty for an empty cell.
  QString Text(TSheetCell cell) const {
    const auto found = cells_.find({cell.Row, cell.Column});
    if (found == cells_.end()) return QString();
    const QJsonValue& value = found->second.Value;
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
  }
  QJsonValue Value(TSheetCell cell) const {
    const auto found = cells_.find({cell.Row, cell.Column});
    return found == cells_.end() ? QJsonValue() : found->second.Value;
  }
  /// The ARGB text of a solid fill ("FFFF0000"); empty when the cell has none.
  QString Fill(TSheetCell cell) const {
    const auto found = cells_.find({cell.Row, cell.Column});
    return found == cells_.end() ? QString() : found->second.Fill;
  }
  /// The first cell by rows whose text contains the key; nothing when none does.
  std::optional<TSheetCell> Find(const QString& key) const {
    for (const auto& [place, cell] : cells_)
      if (cell.Value.isString() && cell.Value.toString().contains(key, Qt::CaseInsensitive))
        return TSheetCell{place.first, place.second};
    return std::nullopt;
  }
  /// Every text of the sheet, row by row.
  QStringList Texts() const {
    QStringList texts;
    for (const auto& [place, cell] : cells_)
      if (cell.Value.isString()) texts << cell.Value.toString();
    return texts;
  }

 private:
  std::map<std::pair<int, int>, TCellValue> cells_;
  QStringList sheets_;
  QString error_;
};

inline const QString Red = QStringLiteral("FFFF0000");
inline const QString White = QStringLiteral("FFFFFFFF");
inline const QString Conforms = QStringLiteral("СООТВЕТСТВУЕТ");
inline const QString Fails = QStringLiteral("НЕ СООТВЕТСТВУЕТ");

/// The series' templates by family, as the program chooses them.
inline QString TemplateOf(int family) {
  return family == 0   ? QStringLiteral("PoverShablon_Q48.xlsx")
         : family == 7 ? QStringLiteral("PoverShablon_Q92.xlsx")
                       : QStringLiteral("PoverShablon_Q64.xlsx");
}

class TOmicronProtocolForm : public ::testing::Test {
 protected:
  TOmicronProtocolForm() {
    Form.SetChannels(&Channels);
    SetDecimalSeparator(QLatin1Char(','));
    // The protocols go where the defaults put them: "Poverka" in the program folder.
    EXPECT_EQ(OmicronReportSettings().ProtocolFolder, Home.File(QStringLiteral("Poverka")));
    EXPECT_TRUE(zovtest::InstallProtocolTemplates(Home.Path()));
    Form.NameOfTheCompany = QStringLiteral("ООО \"Метрология\"");
    Form.UniqueAccreditationRecordNumber = QStringLiteral("RA.RU.311001");
    Form.VerificationEndTime = EncodeDateTime(2026, 12, 13, 17, 5, 0, 0);
  }
  ~TOmicronProtocolForm() override { SetDecimalSeparator(savedSeparator_); }

  QString TemplatePath(const QString& name) const { return Home.File(QStringLiteral("Templates/") + name); }
  /// The day's folder of the protocols on the fixed clock.
  QString DayFolder() const { return Home.File(QStringLiteral("Poverka/14_12_26")); }

  /// A meter of the family with its identity; `optionByte` is byte 23 of the identity (family 2:
  /// 0x10 option-coded at 57 V, 0x12 at 220 V). Family-7 numbers start with an execution code of
  /// the fixture's table: "920001" 220 V 1 A, "920057" 57 V 5 A.
  TSchZovSc* AddMeter(int family, const QString& number, std::uint8_t optionByte = 0) {
    TSchZovSc* meter = Channel.AddMeter(std::uint8_t(Meters.size() + 1));
    meter->DevInfo.Build(0, number, std::uint8_t(family), 0);
    meter->DevInfo.SetByte(23, optionByte);
    meter->FirmwareMajor = 4;
    meter->FirmwareMinor = 17;
    meter->ProductionDate = EncodeDate(2025, 3, 5);
    Meters.push_back(meter);
    Form.ResetOmicronResults(int(Meters.size()));
    Form.ClockTestResults.resize(Meters.size());
    Form.IsSeriesQ92 = family == 7;
    return meter;
  }

  /// Changes cells of the family's template in the program folder, as a laboratory edits its
  /// template in a spreadsheet program (with openpyxl); an empty text empties the cell.
  void EditTemplate(int family, const std::vector<std::pair<TSheetCell, QString>>& cells) {
    static const char* const editor = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
args = sys.argv[2:]
for i in range(0, len(args), 3):
    ws.cell(row=int(args[i]), column=int(args[i + 1])).value = args[i + 2] or None
wb.save(sys.argv[1])
)";
    QStringList arguments{QStringLiteral("-c"), QString::fromUtf8(editor), TemplatePath(TemplateOf(family))};
    for (const auto& [cell, text] : cells)
      arguments << QString::number(cell.Row) << QString::number(cell.Column) << text;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    ASSERT_TRUE(python.waitForFinished(120000) && python.exitCode() == 0)
        << QString::fromUtf8(python.readAllStandardError()).toStdString();
    templates_.erase(family);
  }

  /// Writes meter `index`'s protocol and, when it was written, reads it back.
  bool Write(int index = 0) {
    if (!Form.WriteOmicronProtocol(Meters.at(std::size_t(index)), index)) return false;
    EXPECT_TRUE(Cells.Read(Form.ProtocolFilePath)) << Cells.Error().toStdString();
    return true;
  }

  /// Where the template of the family has the key.
  TSheetCell TemplateCell(int family, const QString& key) {
    TSheetCells& cells = templates_[family];
    if (cells.Sheets().isEmpty()) {
      EXPECT_TRUE(cells.Read(TemplatePath(TemplateOf(family)))) << cells.Error().toStdString();
    }
    const std::optional<TSheetCell> found = cells.Find(key);
    EXPECT_TRUE(found.has_value()) << key.toStdString();
    return found.value_or(TSheetCell{});
  }
  const TSheetCells& Template(int family) {
    TemplateCell(family, QStringLiteral("#.Date"));
    return templates_[family];
  }

  /// Where a key of the template stands in meter `index`'s protocol: below its template row by
  /// the rows the measurement tables above it gained (one per record after the first).
  TSheetCell ProtocolCell(int family, const QString& key, int index = 0) {
    TSheetCell cell = TemplateCell(family, key);
    const auto gained = [index](const auto& lists) {
      return lists.empty() ? 0 : std::max(0, int(lists.at(std::size_t(index)).size()) - 1);
    };
    const std::pair<QString, int> tables[] = {
        {QStringLiteral("##V##Number"), gained(Form.VoltageResults)},
        {QStringLiteral("##A##Number"), gained(Form.AmperageResults)},
        {Form.IsSeriesQ92 ? QStringLiteral("##PE##Number") : QStringLiteral("##F##Number"),
         Form.IsSeriesQ92 ? gained(Form.FullPowerResults) : gained(Form.FreqResults)},
        {QStringLiteral("##PA##Number"), gained(Form.ActivePowerResults)},
        {QStringLiteral("##PR##Number"), gained(Form.ReactivePowerResults)}};
    int shift = 0;
    for (const auto& [tableKey, rows] : tables)
      if (TemplateCell(family, tableKey).Row < cell.Row) shift += rows;
    cell.Row += shift;
    return cell;
  }
  /// The protocol's text where the key stood in the template.
  QString At(int family, const QString& key, int index = 0) {
    return Cells.Text(ProtocolCell(family, key, index));
  }
  QString FillAt(int family, const QString& key, int index = 0) {
    return Cells.Fill(ProtocolCell(family, key, index));
  }
  /// The texts of a protocol row from the cell `first` on, `count` cells to the right.
  QStringList RowTexts(TSheetCell first, int count) const {
    QStringList texts;
    for (int c = 0; c < count; ++c) texts << Cells.Text({first.Row, first.Column + c});
    return texts;
  }

  QStringList LogLines(bool redOnly = false) const { return benchformtest::LogLines(Form, redOnly); }
  /// The files in the day's folder, hidden ones too.
  QStringList DayFiles() const {
    return QDir(DayFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  zovtest::TFreshHome Home;
  TFakeClock Clock{EncodeDateTime(2026, 12, 14, 10, 30, 0, 0)};
  TClockScope ClockScope{Clock};
  TExecutionCodeTableScope Executions{
      {{QStringLiteral("920001"), 0, QStringLiteral("Жув-Q92-01")},
       {QStringLiteral("920057"), ImplementationOption::Voltage57 | ImplementationOption::Current5A,
        QStringLiteral("Жув-Q92-57")}}};
  benchformtest::TProgramBenches Benches;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
  TChannelZovSc Channel;
  std::vector<TSchZovSc*> Meters;
  TSheetCells Cells;

 private:
  QChar savedSeparator_ = DecimalSeparator();
  std::map<int, TSheetCells> templates_;
};

}  // namespace omicronprotocoltest
