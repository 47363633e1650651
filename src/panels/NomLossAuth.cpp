// The nominal power-loss calculator: form, inputs, calculation and results.

#include "panels/NomLossAuth.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "panels/RezultNomLossAuth.h"
#include "platform/FloatSpinEdit.h"
#include "platform/HandlerGuard.h"
#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Prompt.h"

TFNomLossAuto* FNomLossAuto = nullptr;

namespace {

const QString CalcCaption = QStringLiteral("Расчет параметров энергии");

/// A value that went through every step: finite and within float32.
bool FitsFloat(double value) {
  return std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max());
}

/// The text of a stored input: general format, 7 significant digits.
QString InputText(float value) {
  return FloatToStrF(double(value), ffGeneral, 7, 2);
}

}  // namespace

bool ComputeNominalLosses(const TNomLossColumn& c, std::array<float, 6>& losses) {
  // A zero here would divide by zero below; the calculation refuses it as a whole.
  if (c.P == 0 || c.Ulow == 0 || c.Um == 0) return false;
  const double inom = c.P * 1000.0 / (std::sqrt(3.0) * c.Um);
  const double unom = c.Ulow * 1000.0;
  const double kI = c.Im * c.Kt / inom;
  const double kU = c.Um * c.Kn / unom;
  const std::array<double, 6> values = {
      c.L * c.R * std::pow(c.Im, 2.0),
      c.Pk * 1000.0 * std::pow(kI, 2.0),
      c.P0 * 1000.0 * std::pow(kU, 2.0),
      c.L * c.X * std::pow(c.Im, 2.0),
      c.uk * 0.01 * c.P * 1000.0 * std::pow(kI, 2.0),
      (c.i0 * 0.01 / inom) * c.P * 1000.0 * std::pow(kU, 4.0),
  };
  for (double step : {inom, unom, kI, kU})
    if (!FitsFloat(step)) return false;
  for (double value : values)
    if (!FitsFloat(value)) return false;
  for (std::size_t i = 0; i < values.size(); ++i) losses[i] = static_cast<float>(values[i]);
  return true;
}

const std::array<const TLossFieldDesc*, 6>& NominalLossFields() {
  static const std::array<const TLossFieldDesc*, 6> fields = {
      FindLossSeasonField("LineLossActive"),     FindLossSeasonField("CuprumLossActive"),
      FindLossSeasonField("FerrumLossActive"),   FindLossSeasonField("LineLossReactive"),
      FindLossSeasonField("CuprumLossReactive"), FindLossSeasonField("FerrumLossReactive")};
  return fields;
}

const std::array<const char*, 6>& NominalLossCaptions() {
  static const std::array<const char*, 6> captions = {
      "Активной мощности в линии, Вт:",
      "Активной мощности в обмотках силового трансформатора, Вт:",
      "Активной мощности в сердечнике силового трансформатора, Вт:",
      "Реактивной мощности в линии, вар:",
      "Реактивной мощности в обмотках силового трансформатора, вар:",
      "Реактивной мощности в сердечнике силового трансформатора, вар:",
  };
  return captions;
}

/// One input row of the form: caption, its two fields, the stored member, the field's settings.
struct TFNomLossAuto::TRow {
  QString Caption;
  TFloatSpinEdit* TFNomLossAuto::*Winter;
  TFloatSpinEdit* TFNomLossAuto::*Summer;
  float TNomLossSeasonInput::*Input;
  int Decimals;
  double Minimum;
  double Maximum;
  bool ZeroShowsOne;  ///< a stored 0 and the default show "1"
  bool LineGroup;
};

const std::vector<TFNomLossAuto::TRow>& TFNomLossAuto::Rows() {
  using F = TFNomLossAuto;
  using I = TNomLossSeasonInput;
  static const std::vector<TRow> rows = {
      {QStringLiteral("Активное сопротивление линии, Ом:"), &F::ActRLWint, &F::ActRLSumm, &I::ActRL, 3, 0,
       100000, false, true},
      {QStringLiteral("Реактивное сопротивление линии, Ом:"), &F::ReactRLWint, &F::ReactRLSumm, &I::ReactRL,
       3, 0, 100000, false, true},
      {QStringLiteral("Длинна линии, м:"), &F::LineLengthWint, &F::LineLengthSumm, &I::LineLength, 3, 0,
       100000, false, true},
      {QStringLiteral("Номинальная мощность трансформатора, кВА:"), &F::cxPowWint, &F::cxPowSumm, &I::Pow, 7,
       0.0001, 100000, true, false},
      {QStringLiteral("Номинальное напряжение по низкой стороне, кВ:"), &F::cxUWinter_L, &F::cxUSumm_L,
       &I::U_L, 7, 0.0001, 100000, true, false},
      {QStringLiteral("Номинальное напряжение по высокой стороне, кВ:"), &F::cxUWinter_H, &F::cxUSumm_H,
       &I::U_H, 7, 0, 100000, false, false},
      {QStringLiteral("Активная мощность потерь короткого \nзамыкания, кВт:"),
       &F::cxActivLossinTransObmWinter, &F::cxActivLossinTransObmSumm, &I::ActivLossinTransObm, 7, 0, 100000,
       false, false},
      {QStringLiteral("Активная мощность потерь холостого хода, кВт:"), &F::cxActivLossinIrWinter,
       &F::cxActivLossinIrSumm, &I::ActivLossinIr, 7, 0, 100000, false, false},
      {QStringLiteral("Напряжение короткого замыкания, %:"), &F::cxNaorKZWinter, &F::cxNaorKZSunmm,
       &I::NaorKZ, 7, 0, 100, false, false},
      {QStringLiteral("Ток холостого хода, %:"), &F::cxIMagnettWinter, &F::cxIMagnettSumm, &I::IMagnett, 7, 0,
       100, false, false},
      {QStringLiteral("Значение номинального напряжения \nизмерительного трансформатора напряжения, В:"),
       &F::cxUWinter, &F::cxUSumm, &I::U, 3, 0.001, 100000, true, false},
      {QStringLiteral("Значение номинального тока измерительного \nтрансформатора тока , А:"), &F::cxIWinter,
       &F::cxISumm, &I::I, 3, 0, 100000, false, false},
      {QStringLiteral("Коэф. трансф. измерительного трансформатора \nнапряжения:"), &F::cxTNWinter,
       &F::cxTNSumm, &I::TN, 7, 0, 100000, false, false},
      {QStringLiteral("Коэф. трансф. измерительного трансформатора \nтока:"), &F::cxTTWinter, &F::cxTTSumm,
       &I::TT, 7, 0, 100000, false, false},
  };
  return rows;
}

TFNomLossAuto::TFNomLossAuto(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FNomLossAuto"));
  setWindowTitle(QStringLiteral("Расчет номинальных потерь мощности:"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  BuildForm();
}

void TFNomLossAuto::BuildForm() {
  const auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
  };
  auto* outer = new QGroupBox(QStringLiteral("Расчет параметров потерь"), this);
  outer->setObjectName(QStringLiteral("GroupBox1"));
  ChbEnblWinter = new QCheckBox(QStringLiteral("Зимний сезон"), outer);
  ChbEnblSumm = new QCheckBox(QStringLiteral("Летний сезон"), outer);
  named(ChbEnblWinter, "ChbEnblWinter");
  named(ChbEnblSumm, "ChbEnblSumm");
  ChbEnblWinter->setChecked(true);
  ChbEnblSumm->setChecked(true);
  auto* seasons = new QHBoxLayout;
  seasons->addStretch();
  seasons->addWidget(ChbEnblWinter);
  seasons->addWidget(ChbEnblSumm);

  auto* lineGroup = new QGroupBox(QStringLiteral("Потери в линии передач"), outer);
  auto* transformerGroup = new QGroupBox(QStringLiteral("Потери в трансформаторе"), outer);
  auto* lineGrid = new QGridLayout(lineGroup);
  auto* transformerGrid = new QGridLayout(transformerGroup);

  CBTransform = static_cast<QComboBox*>(named(new QComboBox(transformerGroup), "CBTransform"));
  Button3 =
      static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("сброс"), transformerGroup), "Button3"));
  Button3->hide();
  transformerGrid->addWidget(new QLabel(QStringLiteral("Трансформатор:"), transformerGroup), 0, 0);
  transformerGrid->addWidget(CBTransform, 0, 1, 1, 2);
  transformerGrid->addWidget(Button3, 0, 3);
  TypeSoedWint = static_cast<QComboBox*>(named(new QComboBox(transformerGroup), "TypeSoedWint"));
  TypeSoedSumm = static_cast<QComboBox*>(named(new QComboBox(transformerGroup), "TypeSoedSumm"));
  for (QComboBox* connection : {TypeSoedWint, TypeSoedSumm}) {
    connection->addItems({QStringLiteral("Треугольник"), QStringLiteral("Звезда")});
    connection->setCurrentIndex(0);
    connection->hide();
  }
  // No calculation reads the connection: its caption stands hidden with the hidden lists.
  (new QLabel(QStringLiteral("Соединение:"), transformerGroup))->hide();

  int lineRow = 0;
  int transformerRow = 1;
  for (const TRow& row : Rows()) {
    QWidget* group = row.LineGroup ? lineGroup : transformerGroup;
    QGridLayout* grid = row.LineGroup ? lineGrid : transformerGrid;
    int& at = row.LineGroup ? lineRow : transformerRow;
    auto* caption = new QLabel(row.Caption, group);
    caption->setTextFormat(Qt::PlainText);
    grid->addWidget(caption, at, 0);
    for (int season = 0; season < 2; ++season) {
      auto* field = new TFloatSpinEdit(row.Minimum, row.Maximum, row.Decimals, group);
      field->setText(QStringLiteral("1"));
      this->*(season == 0 ? row.Winter : row.Summer) = field;
      grid->addWidget(field, at, 1 + season);
    }
    ++at;
  }
  // Object names after the members are set: the member names are the fields' names.
  const char* names[] = {"ActRLWint",
                         "ActRLSumm",
                         "ReactRLWint",
                         "ReactRLSumm",
                         "LineLengthWint",
                         "LineLengthSumm",
                         "cxPowWint",
                         "cxPowSumm",
                         "cxUWinter_L",
                         "cxUSumm_L",
                         "cxUWinter_H",
                         "cxUSumm_H",
                         "cxActivLossinTransObmWinter",
                         "cxActivLossinTransObmSumm",
                         "cxActivLossinIrWinter",
                         "cxActivLossinIrSumm",
                         "cxNaorKZWinter",
                         "cxNaorKZSunmm",
                         "cxIMagnettWinter",
                         "cxIMagnettSumm",
                         "cxUWinter",
                         "cxUSumm",
                         "cxIWinter",
                         "cxISumm",
                         "cxTNWinter",
                         "cxTNSumm",
                         "cxTTWinter",
                         "cxTTSumm"};
  int index = 0;
  for (const TRow& row : Rows())
    for (int season = 0; season < 2; ++season)
      Field(row, season)->setObjectName(QLatin1String(names[index++]));

  auto* column = new QVBoxLayout(outer);
  column->addLayout(seasons);
  column->addWidget(lineGroup);
  column->addWidget(transformerGroup);

  Button2 = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Рассчитать"), this), "Button2"));
  Button1 = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("(TST)"), this), "Button1"));
  Button1->hide();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* main = new QVBoxLayout(this);
  main->addWidget(outer);
  main->addLayout(buttons);

  GuardedConnect(ChbEnblWinter, &QCheckBox::toggled, this, &TFNomLossAuto::ChbEnblWinterClick);
  GuardedConnect(ChbEnblSumm, &QCheckBox::toggled, this, &TFNomLossAuto::ChbEnblSummClick);
  GuardedConnect(cxUWinter, &QLineEdit::textChanged, this, &TFNomLossAuto::cxUWinterPropertiesChange);
  GuardedConnect(Button2, &QPushButton::clicked, this, &TFNomLossAuto::Button2Click);
  GuardedConnect(Button1, &QPushButton::clicked, this, &TFNomLossAuto::Button1Click);
  GuardedConnect(Button3, &QPushButton::clicked, this, &TFNomLossAuto::Button3Click);
  // The user's choice only: an index set from code runs nothing.
  GuardedConnect(CBTransform, &QComboBox::activated, this, &TFNomLossAuto::CBTransformChange);
}

TFloatSpinEdit* TFNomLossAuto::Field(const TRow& row, int season) const {
  return this->*(season == 0 ? row.Winter : row.Summer);
}

TSchZovSc* TFNomLossAuto::Meter() const {
  return Channels != nullptr ? Channels->CurrentMeter : nullptr;
}

void TFNomLossAuto::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  auto fill = [this] {
    QString message;
    LoadTransformerBase(message);  // a failure is not shown here: the list keeps what it had
    ShowInputs();
  };
  RunGuarded(fill);
}

void TFNomLossAuto::ShowInputs() {
  TSchZovSc* meter = Meter();
  if (meter == nullptr) return;
  if (meter->ParamsReadTime == 0) {
    ShowDefaultInputs();
    UpdateEnabledState();
    return;
  }
  for (const TRow& row : Rows())
    for (int season = 0; season < 2; ++season) {
      const float value = meter->NominalLossInputs[std::size_t(season)].*row.Input;
      const QString zero = row.ZeroShowsOne ? QStringLiteral("1") : QStringLiteral("0");
      Field(row, season)->setText(value == 0 ? zero : InputText(value));
    }
  ChbEnblWinter->setChecked(meter->NominalLossInputs[0].Enbl);
  ChbEnblSumm->setChecked(meter->NominalLossInputs[1].Enbl);
  CBTransform->setCurrentIndex(meter->NominalLossInputs[0].TransformIndex);
  CBTransform->setCurrentIndex(meter->NominalLossInputs[1].TransformIndex);
  UpdateEnabledState();
}

void TFNomLossAuto::ShowDefaultInputs() {
  for (const TRow& row : Rows())
    for (int season = 0; season < 2; ++season)
      Field(row, season)->setText(row.ZeroShowsOne ? QStringLiteral("1") : QStringLiteral("0"));
  ChbEnblWinter->setChecked(true);
  ChbEnblSumm->setChecked(true);
}

void TFNomLossAuto::UpdateEnabledState() {
  const bool winter = ChbEnblWinter->isChecked();
  const bool summer = ChbEnblSumm->isChecked();
  const bool choice = (winter || summer) && CBTransform->count() > 0;
  CBTransform->setEnabled(choice);
  Button3->setEnabled(choice);
  for (const TRow& row : Rows()) {
    Field(row, 0)->setEnabled(winter);
    Field(row, 1)->setEnabled(summer);
  }
  TypeSoedWint->setEnabled(winter);
  TypeSoedSumm->setEnabled(summer);
}

bool TFNomLossAuto::StoreInputs() {
  TSchZovSc* meter = Meter();
  if (meter == nullptr) return false;
  const std::vector<TRow>& rows = Rows();
  const auto row = [&rows](float TNomLossSeasonInput::*input) -> const TRow& {
    for (const TRow& r : rows)
      if (r.Input == input) return r;
    return rows.front();
  };
  using I = TNomLossSeasonInput;
  // The order in which the fields are stored: a failure keeps what was stored before it.
  std::vector<std::pair<float I::*, int>> order;
  for (auto input : {&I::ActRL, &I::ReactRL, &I::LineLength, &I::U, &I::I, &I::Pow})
    order.insert(order.end(), {{input, 0}, {input, 1}});
  order.insert(order.end(), {{&I::U_L, 0}, {&I::U_H, 0}, {&I::U_L, 1}, {&I::U_H, 1}});
  for (auto input : {&I::ActivLossinIr, &I::ActivLossinTransObm, &I::NaorKZ, &I::IMagnett, &I::TT, &I::TN})
    order.insert(order.end(), {{input, 0}, {input, 1}});
  for (const auto& [input, season] : order) {
    double value = 0;
    if (!TryStrToFloatAnySeparator(Field(row(input), season)->text(), &value)) return false;
    meter->NominalLossInputs[std::size_t(season)].*input = static_cast<float>(value);
  }
  const int chosen = CBTransform->currentIndex();
  for (int season = 0; season < 2; ++season) {
    meter->NominalLossInputs[std::size_t(season)].Enbl =
        (season == 0 ? ChbEnblWinter : ChbEnblSumm)->isChecked();
    meter->NominalLossInputs[std::size_t(season)].TransformIndex = chosen;
  }
  return true;
}

bool TFNomLossAuto::CalculateLosses(std::array<float, 6>& winter, std::array<float, 6>& summer) {
  ClearResults(winter, summer);
  for (int season = 0; season < 2; ++season) {
    if (!(season == 0 ? ChbEnblWinter : ChbEnblSumm)->isChecked()) continue;
    const auto value = [this, season](TFloatSpinEdit* TFNomLossAuto::*winterField,
                                      TFloatSpinEdit* TFNomLossAuto::*summerField, double& out) {
      return TryStrToFloatAnySeparator((this->*(season == 0 ? winterField : summerField))->text(), &out);
    };
    TNomLossColumn c;
    using F = TFNomLossAuto;
    const bool read =
        value(&F::cxPowWint, &F::cxPowSumm, c.P) && value(&F::cxUWinter_L, &F::cxUSumm_L, c.Ulow) &&
        value(&F::cxUWinter, &F::cxUSumm, c.Um) && value(&F::cxIWinter, &F::cxISumm, c.Im) &&
        value(&F::cxTTWinter, &F::cxTTSumm, c.Kt) && value(&F::cxTNWinter, &F::cxTNSumm, c.Kn) &&
        value(&F::LineLengthWint, &F::LineLengthSumm, c.L) && value(&F::ActRLWint, &F::ActRLSumm, c.R) &&
        value(&F::ReactRLWint, &F::ReactRLSumm, c.X) &&
        value(&F::cxActivLossinTransObmWinter, &F::cxActivLossinTransObmSumm, c.Pk) &&
        value(&F::cxActivLossinIrWinter, &F::cxActivLossinIrSumm, c.P0) &&
        value(&F::cxNaorKZWinter, &F::cxNaorKZSunmm, c.uk) &&
        value(&F::cxIMagnettWinter, &F::cxIMagnettSumm, c.i0);
    if (!read || !ComputeNominalLosses(c, season == 0 ? winter : summer)) return false;
  }
  return true;
}

void TFNomLossAuto::ClearResults(std::array<float, 6>& winter, std::array<float, 6>& summer) {
  winter.fill(0);
  summer.fill(0);
}

bool TFNomLossAuto::Calculate() {
  std::array<float, 6> winter{};
  std::array<float, 6> summer{};
  if (!CalculateLosses(winter, summer)) return false;
  return FromEnergyForm ? StorePanelResult(winter, summer) : StoreStandaloneResult(winter, summer);
}

bool TFNomLossAuto::StoreResult(std::array<TLossSeasonParams, 2>& pair, const std::array<float, 6>& winter,
                                const std::array<float, 6>& summer) {
  const TSchZovSc* meter = Meter();
  for (int season = 0; season < 2; ++season) {
    if (!(season == 0 ? ChbEnblWinter : ChbEnblSumm)->isChecked()) continue;
    // Enable bytes, nominal voltage and current and the modes stay those of the meter's own model.
    TLossSeasonParams block =
        meter != nullptr ? meter->LossSeasons[std::size_t(season)] : TLossSeasonParams{};
    const std::array<float, 6>& values = season == 0 ? winter : summer;
    for (std::size_t i = 0; i < values.size(); ++i) block.SetValue(*NominalLossFields()[i], values[i]);
    pair[std::size_t(season)] = block;
  }
  return true;
}

bool TFNomLossAuto::StorePanelResult(const std::array<float, 6>& winter, const std::array<float, 6>& summer) {
  return StoreResult(PanelResult, winter, summer);
}

bool TFNomLossAuto::StoreStandaloneResult(const std::array<float, 6>& winter,
                                          const std::array<float, 6>& summer) {
  return StoreResult(StandaloneResult, winter, summer);
}

bool TFNomLossAuto::StoreAndCalculate() {
  if (!StoreInputs()) {
    Prompt().Warn(CalcCaption, QStringLiteral("Не удалось произвести чтение параметров!"), this);
    return false;
  }
  if (!Calculate()) {
    Prompt().Warn(CalcCaption, QStringLiteral("Не удалось произвести расчет параметров!"), this);
    return false;
  }
  ShowInputs();
  return true;
}

void TFNomLossAuto::Button2Click() {
  const bool done = StoreAndCalculate();
  if (FromEnergyForm) {
    accept();
    return;
  }
  if (done && FormDialogBoxYesNoDonotAsk != nullptr) FormDialogBoxYesNoDonotAsk->ShowResult(StandaloneResult);
}

void TFNomLossAuto::Button1Click() {
  StoreAndCalculate();
}

void TFNomLossAuto::ChbEnblWinterClick() {
  if (TSchZovSc* meter = Meter()) meter->NominalLossInputs[0].Enbl = ChbEnblWinter->isChecked();
  UpdateEnabledState();
}

void TFNomLossAuto::ChbEnblSummClick() {
  if (TSchZovSc* meter = Meter()) meter->NominalLossInputs[1].Enbl = ChbEnblSumm->isChecked();
  UpdateEnabledState();
}

void TFNomLossAuto::cxUWinterPropertiesChange() {
  UpdateEnabledState();
}

void ShowNominalLossStandalone(TFNomLossAuto& calculator, TAllChannelsZovSc& channels) {
  calculator.FromEnergyForm = false;
  calculator.Channels = &channels;
  calculator.StandaloneResult = {};
  calculator.exec();
}
