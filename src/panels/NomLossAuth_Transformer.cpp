// The transformer catalogue: reading the file, the list of titles and the filling of the transformer
// fields of both seasons from a chosen row.

#include <QComboBox>
#include <QFile>
#include <array>
#include <stdexcept>

#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "panels/NomLossAuth.h"
#include "platform/FloatSpinEdit.h"
#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompt.h"
#include "platform/Win1251.h"

namespace {

constexpr int TransformerColumnCount = 10;

/// The file's lines: CR LF, a lone LF and a lone CR each end one; no empty line after a final break.
QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  QString line;
  bool open = false;  // characters since the last break
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
      lines << line;
      line.clear();
      open = false;
      continue;
    }
    line += c;
    open = true;
  }
  if (open) lines << line;
  return lines;
}

/// Cuts the line at its first ";" once per column. Nine columns get "1" as the tenth; anything after
/// a tenth ";" is dropped. False when fewer than eight ";" are in the line.
bool SplitColumns(const QString& line, std::array<QString, TransformerColumnCount>& columns) {
  QString rest = line;
  for (int column = 0; column < TransformerColumnCount; ++column) {
    const qsizetype cut = rest.indexOf(QLatin1Char(';'));
    if (cut >= 0) {
      columns[std::size_t(column)] = rest.left(cut);
      rest = rest.mid(cut + 1);
      continue;
    }
    if (column < 8) return false;
    columns[std::size_t(column)] = rest;
    if (column == 8) columns[9] = QStringLiteral("1");
    return true;
  }
  return true;
}

/// Columns 4..10: where each goes and the text of its failure, in the order they are checked.
struct TNumberColumn {
  int Column;
  float TNomLossSeasonInput::*Member;
  const char* Failure;
};
const std::array<TNumberColumn, 7> NumberColumns = {{
    {3, &TNomLossSeasonInput::Pow, "Не удалось получить значение номинальной мощности!"},
    {4, &TNomLossSeasonInput::ActivLossinTransObm,
     "Не удалось получить значение Мощность потерь короткого замыкания! "},
    {5, &TNomLossSeasonInput::IMagnett, "Не удалось получить значение Ток холостого хода! "},
    {6, &TNomLossSeasonInput::NaorKZ, "Не удалось получить значение Напряжение короткого замыкания! "},
    {7, &TNomLossSeasonInput::U_H,
     "Не удалось получить значение Номинального напряжения по высокой стороне! "},
    {8, &TNomLossSeasonInput::U_L, "Не удалось получить значение Номинального напряжения по низкой стороне!"},
    {9, &TNomLossSeasonInput::ActivLossinIr,
     "Не удалось получить значение Активной мощности потерь холостого хода! "},
}};

/// One line into a row; false with the failure's text.
bool ParseRow(const QString& line, TLossEngPrmCalcBase& row, QString& message) {
  std::array<QString, TransformerColumnCount> columns;
  if (!SplitColumns(line, columns)) {
    message = QStringLiteral("Ошибка в формате Файла! (число столбцов)");
    return false;
  }
  if (columns[0].isEmpty()) {
    message = QStringLiteral("Не удалось получить значение Кол_КТП");
    return false;
  }
  row.Title = columns[0];
  if (!TryStrToFloatAnySeparator(columns[1], &row.SubstationCount)) {
    message = QStringLiteral("Не удалось получить значение Количество КТП");
    return false;
  }
  if (columns[2].isEmpty()) {
    message = QStringLiteral("Не удалось получить значение Тип трансформатора!");
    return false;
  }
  row.TransformerType = columns[2];
  for (const TNumberColumn& number : NumberColumns) {
    double value = 0;
    if (!TryStrToFloatAnySeparator(columns[std::size_t(number.Column)], &value)) {
      message = QString::fromUtf8(number.Failure);
      return false;
    }
    row.Params.*number.Member = static_cast<float>(value);
  }
  return true;
}

}  // namespace

QString TransformerBasePath() {
  return ProgramPath(QStringLiteral("transformer/TransfBase.csv"));
}

bool ParseTransformerBase(const QByteArray& bytes, const QString& path,
                          std::vector<TLossEngPrmCalcBase>& rows, QString& message) {
  const QStringList lines = SplitTextLines(DecodeWin1251(bytes));
  if (lines.isEmpty()) {
    message = QStringLiteral("Файл пуст! : ") + path;
    return false;
  }
  rows.clear();
  for (const QString& line : lines) {
    if (line.contains(QStringLiteral("КТП"))) continue;
    TLossEngPrmCalcBase row;
    if (!ParseRow(line, row, message)) return false;
    rows.push_back(row);
  }
  return true;
}

bool TFNomLossAuto::CanOpenFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly);
}

bool TFNomLossAuto::ReadTransformerBase(std::vector<TLossEngPrmCalcBase>& rows, const QString& path,
                                        QString& message) {
  if (!CanOpenFile(path)) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    message = QStringLiteral("Не удалось считать данные из файла! : ") + path;
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    message = QStringLiteral("Не удалось считать данные из файла! : ") + path;
    return false;
  }
  return ParseTransformerBase(bytes, path, rows, message);
}

bool TFNomLossAuto::FillTransformerCombo(const std::vector<TLossEngPrmCalcBase>& rows) {
  CBTransform->clear();
  for (const TLossEngPrmCalcBase& row : rows) CBTransform->addItem(row.Title);
  return true;
}

bool TFNomLossAuto::LoadTransformerBase(QString& message) {
  std::vector<TLossEngPrmCalcBase> rows;
  if (!ReadTransformerBase(rows, TransformerBasePath(), message)) return false;
  return FillTransformerCombo(rows);
}

void TFNomLossAuto::ShowTransformer(const TNomLossSeasonInput& values, int season, bool fromFile) {
  // The file holds volts and watts; the fields show kilovolts and kilowatts.
  const double kilo = fromFile ? 0.001 : 1.0;
  const struct {
    float TNomLossSeasonInput::*Member;
    TFloatSpinEdit* TFNomLossAuto::*Winter;
    TFloatSpinEdit* TFNomLossAuto::*Summer;
    double Scale;
  } fields[] = {
      {&TNomLossSeasonInput::Pow, &TFNomLossAuto::cxPowWint, &TFNomLossAuto::cxPowSumm, 1.0},
      {&TNomLossSeasonInput::U_L, &TFNomLossAuto::cxUWinter_L, &TFNomLossAuto::cxUSumm_L, kilo},
      {&TNomLossSeasonInput::U_H, &TFNomLossAuto::cxUWinter_H, &TFNomLossAuto::cxUSumm_H, kilo},
      {&TNomLossSeasonInput::IMagnett, &TFNomLossAuto::cxIMagnettWinter, &TFNomLossAuto::cxIMagnettSumm, 1.0},
      {&TNomLossSeasonInput::NaorKZ, &TFNomLossAuto::cxNaorKZWinter, &TFNomLossAuto::cxNaorKZSunmm, 1.0},
      {&TNomLossSeasonInput::ActivLossinIr, &TFNomLossAuto::cxActivLossinIrWinter,
       &TFNomLossAuto::cxActivLossinIrSumm, kilo},
      {&TNomLossSeasonInput::ActivLossinTransObm, &TFNomLossAuto::cxActivLossinTransObmWinter,
       &TFNomLossAuto::cxActivLossinTransObmSumm, kilo},
  };
  for (const auto& field : fields) {
    const double value = double(values.*field.Member) * field.Scale;
    (this->*(season == 0 ? field.Winter : field.Summer))->setText(FloatToStrF(value, ffGeneral, 7, 2));
  }
}

bool TFNomLossAuto::ApplySelectedTransformer(QString& message) {
  std::vector<TLossEngPrmCalcBase> rows;
  if (!ReadTransformerBase(rows, TransformerBasePath(), message)) return false;
  const int chosen = CBTransform->currentIndex();
  if (chosen != 0) {
    // The file may have lost rows since the list was filled: checked before any field changes.
    if (chosen < 0 || std::size_t(chosen) >= rows.size())
      throw std::out_of_range(
          (QStringLiteral("В файле нет строки ") + QString::number(chosen + 1)).toStdString());
    for (int season = 0; season < 2; ++season)
      ShowTransformer(rows[std::size_t(chosen)].Params, season, true);
    return true;
  }
  if (const TSchZovSc* meter = Channels != nullptr ? Channels->CurrentMeter : nullptr)
    for (int season = 0; season < 2; ++season)
      ShowTransformer(meter->NominalLossInputs[std::size_t(season)], season, false);
  return true;
}

void TFNomLossAuto::CBTransformChange() {
  QString message;
  if (!ApplySelectedTransformer(message))
    Prompt().Warn(QStringLiteral("Чтение параметров базы"),
                  QStringLiteral("Не удалось произвести чтение параметров из базы!\n ") + message, this);
}

void TFNomLossAuto::Button3Click() {
  CBTransform->setCurrentIndex(0);
  if (const TSchZovSc* meter = Channels != nullptr ? Channels->CurrentMeter : nullptr)
    for (int season = 0; season < 2; ++season)
      ShowTransformer(meter->NominalLossInputs[std::size_t(season)], season, false);
}
