// The energy panel's loss-model settings: both seasons' nominal losses, the season-change dates and
// the loss-profile interval; read, written after a question and read back; "Рассчитать" hands the
// inputs to the nominal-loss calculator and takes its result into the meter object.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>
#include <optional>
#include <utility>

#include "driver/Drvzovsc.h"
#include "driver/WireLe.h"
#include "model/Allchannels.h"
#include "model/ExchangeCaptions.h"
#include "model/Schzovsc.h"
#include "panels/CheckCaptions.h"
#include "panels/EnergyUnit.h"
#include "panels/NomLossAuth.h"
#include "panels/PanelExchange.h"
#include "platform/Clock.h"
#include "platform/FloatSpinEdit.h"
#include "platform/HandlerGuard.h"
#include "platform/KeptValue.h"
#include "platform/NamedWidgets.h"
#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Prompt.h"

namespace {

const QString WarningBang = QStringLiteral("Предупреждение!");
const QString ProgressCaption = QStringLiteral("Подождите идёт опрос счетчика");
const QString ProgressText = QStringLiteral("Открытие сеанса обмена");
const QString Unsupported = QStringLiteral("Функция не поддерживается счетчиком!");
constexpr int LossSteps = 18;
constexpr int ParameterSteps = 19;
/// The loss-profile intervals of CbInterRegulProfPoter's items, minutes.
constexpr int Intervals[] = {5, 15, 30, 60};

/// Each loss value's enable byte, in the order of NominalLossFields.
const char* const EnableFields[] = {"EnabledLineLossActive",     "EnabledCuprumLossActive",
                                    "EnabledFerrumLossActive",   "EnabledLineLossReactive",
                                    "EnabledCuprumLossReactive", "EnabledFerrumLossReactive"};

const TLossFieldDesc& Field(const char* name) {
  return *FindLossSeasonField(name);
}

QString ValueText(double value) {
  return FloatToStrF(value, ffGeneral, 7, 2);
}

/// The float field as its four bytes hold it.
float FloatOf(const TLossSeasonParams& block, const TLossFieldDesc& field) {
  return wirele::F32(&block.Bytes[std::size_t(field.Offset)]);
}
/// Stores the float bit for bit, so a value kept from the meter goes back exactly as it came.
void PutFloat(TLossSeasonParams& block, const TLossFieldDesc& field, float value) {
  wirele::PutF32(&block.Bytes[std::size_t(field.Offset)], value);
}
/// Copies the field's bytes from one block into the other.
void CopyField(const TLossSeasonParams& from, TLossSeasonParams& to, const TLossFieldDesc& field) {
  const int width = field.Kind == TLossFieldKind::Float ? 4 : 1;
  std::copy_n(from.Bytes.begin() + field.Offset, width, to.Bytes.begin() + field.Offset);
}

/// A box's number as the write takes it: an empty text is 0, "." or "," separate the decimals;
/// none for a text that is no number.
std::optional<float> BoxNumber(const QString& text) {
  if (text.isEmpty()) return 0.0f;
  double number = 0;
  if (!TryStrToFloatAnySeparator(text, &number)) return std::nullopt;
  return static_cast<float>(number);
}

/// Shows the season's six loss values, each kept bit for bit until the user edits it.
void ShowLossValues(const std::array<TFloatSpinEdit*, 6>& edits, const TLossSeasonParams& block) {
  for (std::size_t row = 0; row < edits.size(); ++row) {
    const float value = FloatOf(block, *NominalLossFields()[row]);
    TKeptValue::FillFloat(*edits[row], value, ValueText(value));
  }
}

/// Shows the voltage and current of the winter's block, the values the two boxes stand for.
void ShowNominals(TFloatSpinEdit& voltage, TFloatSpinEdit& current, const TLossSeasonParams& winter) {
  for (auto [box, name] : {std::pair{&voltage, "NormU"}, std::pair{&current, "NormI"}}) {
    const float value = FloatOf(winter, Field(name));
    TKeptValue::FillFloat(*box, value, ValueText(value));
  }
}

/// The season exchange: family 2 from 3.0 on. The loss-profile exchange: from 2.71 on.
bool SeasonGate(const TSchZovSc& m) {
  return m.DevInfo.GetFamily() == 2 && m.FirmwareMajor >= 3;
}
bool ProfileGate(const TSchZovSc& m) {
  return IsVersionAtLeast(m.FirmwareMajor, m.FirmwareMinor, 2, 71);
}

/// Reads the software version into the meter object; a failure warns and keeps the earlier numbers.
void ReadVersion(TSchZovSc& meter, QWidget* parent) {
  QString message;
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  if (meter.Driver->ReadSoftwareVersion(meter.Address, message, major, minor) != 0) {
    Prompt().Warn(WarningBang, QStringLiteral("Не удалось считать версию ПО\n"), parent);
    return;
  }
  meter.FirmwareMajor = major;
  meter.FirmwareMinor = minor;
}

}  // namespace

void TEnergyForm::BuildLossTab() {
  QWidget* tab = PrmEnergyLossTabSheet;
  const QStringList months = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                              "Июль",   "Август",  "Сентябрь", "Октабрь", "Ноябрь", "Декабрь"};
  GroupBoxSizon = Named(new QGroupBox(QStringLiteral("Параметры перевода времени"), tab), "GroupBoxSizon");
  GroupBoxSizWint = Named(new QGroupBox(QStringLiteral("Зимний  сезон"), GroupBoxSizon), "GroupBoxSizWint");
  GroupBoxSizSum = Named(new QGroupBox(QStringLiteral("Летний сезон"), GroupBoxSizon), "GroupBoxSizSum");
  const auto seasonBoxes = [&](QGroupBox* group, const char* month, const char* day, const char* hour,
                               const char* labels[3], int firstLabel, QComboBox*& monthBox,
                               TFloatSpinEdit*& dayBox, TFloatSpinEdit*& hourBox) {
    auto* grid = new QGridLayout(group);
    monthBox = Named(new QComboBox(group), QLatin1String(month));
    monthBox->addItems(months);
    monthBox->setCurrentIndex(-1);
    dayBox = Named(new TFloatSpinEdit(1, 31, 0, group), QLatin1String(day));
    dayBox->setText(QStringLiteral("1"));
    hourBox = Named(new TFloatSpinEdit(0, 24, 0, group), QLatin1String(hour));
    hourBox->setText(QStringLiteral("0"));
    const QString captions[] = {QStringLiteral("Месяц:"), QStringLiteral("День:"), QStringLiteral("Час:")};
    QWidget* boxes[] = {monthBox, dayBox, hourBox};
    for (int i = 0; i < 3; ++i) {
      auto* label = Named(new QLabel(captions[i], group), QLatin1String(labels[i]));
      SeasonLabels[std::size_t(firstLabel + i)] = label;
      grid->addWidget(label, 0, i);
      grid->addWidget(boxes[i], 1, i);
    }
  };
  const char* summerLabels[] = {"Label7", "Label9", "Label12"};
  const char* winterLabels[] = {"Label10", "Label11", "Label13"};
  seasonBoxes(GroupBoxSizSum, "cxSpinEditMntSm", "cxSpinEditDaySm", "cxSpinEditHouSm", summerLabels, 0,
              cxSpinEditMntSm, cxSpinEditDaySm, cxSpinEditHouSm);
  seasonBoxes(GroupBoxSizWint, "cxSpinEditMntWn", "cxSpinEditDayWn", "cxSpinEditHoyrWn", winterLabels, 3,
              cxSpinEditMntWn, cxSpinEditDayWn, cxSpinEditHoyrWn);
  SezonEnergLossCheckBox =
      Named(new QCheckBox(QStringLiteral("Использовать параметры по сезонам:"), GroupBoxSizon),
            "SezonEnergLossCheckBox");
  SezonEnergLossCheckBox->hide();
  auto* seasons = new QHBoxLayout(GroupBoxSizon);
  seasons->addWidget(SezonEnergLossCheckBox);
  seasons->addWidget(GroupBoxSizWint);
  seasons->addWidget(GroupBoxSizSum);

  GroupBox1 = Named(new QGroupBox(QStringLiteral("Номинальные потери:"), tab), "GroupBox1");
  auto* grid = new QGridLayout(GroupBox1);
  grid->addWidget(Named(new QLabel(QStringLiteral("Зимний сезон"), GroupBox1), "Label20"), 0, 1, 1, 2);
  grid->addWidget(Named(new QLabel(QStringLiteral("Летний сезон"), GroupBox1), "Label21"), 0, 3, 1, 2);
  for (int row = 0; row < 6; ++row) {
    auto* caption = Named(new QLabel(QString::fromUtf8(NominalLossCaptions()[row]), GroupBox1),
                          QStringLiteral("Label%1").arg(14 + row));
    grid->addWidget(caption, row + 1, 0);
    for (int season = 0; season < 2; ++season) {
      const QString base = QString::fromLatin1(NominalLossFields()[std::size_t(row)]->Name);
      const QString suffix = season == 0 ? QString() : QStringLiteral("_Sm");
      auto* check = Named(new QCheckBox(GroupBox1), base + QStringLiteral("CheckBox") + suffix);
      auto* edit =
          Named(new TFloatSpinEdit(0, 40000000, 5, GroupBox1), base + QStringLiteral("Edit") + suffix);
      edit->setText(QStringLiteral("1"));
      LossCheckBoxes[std::size_t(season)][std::size_t(row)] = check;
      LossEdits[std::size_t(season)][std::size_t(row)] = edit;
      grid->addWidget(check, row + 1, 1 + 2 * season);
      grid->addWidget(edit, row + 1, 2 + 2 * season);
    }
  }
  _SezonLossParComboBox = Named(new QComboBox(GroupBox1), "_SezonLossParComboBox");
  _SezonLossParComboBox->addItems({QStringLiteral("зимний сезон"), QStringLiteral("летний сезон")});
  _SezonLossParComboBox->setCurrentIndex(0);
  _SezonLossParComboBox->hide();
  CalcButton = Named(new QPushButton(QStringLiteral("Рассчитать"), GroupBox1), "CalcButton");
  grid->addWidget(CalcButton, 7, 4);

  CheckBoxLosses = Named(new QCheckBox(QStringLiteral("Интервал интегрирования профиля потерь, мин:"), tab),
                         "CheckBoxLosses");
  CbInterRegulProfPoter = Named(new QComboBox(tab), "CbInterRegulProfPoter");
  CbInterRegulProfPoter->addItems({"5", "15", "30", "60"});
  CbInterRegulProfPoter->setCurrentIndex(0);
  NormUEdit = Named(new TFloatSpinEdit(0, 40000000, 5, tab), "NormUEdit");
  NormIEdit = Named(new TFloatSpinEdit(0, 40000000, 5, tab), "NormIEdit");
  ModeLossActiveComboBox = Named(new QComboBox(tab), "ModeLossActiveComboBox");
  ModeLossReactiveComboBox = Named(new QComboBox(tab), "ModeLossReactiveComboBox");
  for (QComboBox* mode : {ModeLossActiveComboBox, ModeLossReactiveComboBox}) {
    mode->addItems(
        {QStringLiteral("вычитание"), QStringLiteral("отключено"), QStringLiteral("суммирование")});
    mode->setCurrentIndex(1);
    mode->hide();
  }
  // The loss modes are not offered: their captions stand hidden beside the hidden lists.
  for (const auto& [name, text] : {std::pair{"Label4", "Режим учета потерь активной мощности:"},
                                   std::pair{"Label5", "Режим учета потерь реактивной мощности:"}})
    Named(new QLabel(QString::fromUtf8(text), tab), name)->hide();
  auto* values = new QGridLayout;
  values->addWidget(CheckBoxLosses, 0, 0);
  values->addWidget(CbInterRegulProfPoter, 0, 1);
  values->addWidget(Named(new QLabel(QStringLiteral("Номинальное напряжение, В:"), tab), "Label2"), 1, 0);
  values->addWidget(NormUEdit, 1, 1);
  values->addWidget(Named(new QLabel(QStringLiteral("Номинальный ток, А:"), tab), "Label3"), 2, 0);
  values->addWidget(NormIEdit, 2, 1);

  QueryLossButton = Named(new QPushButton(QStringLiteral("Запросить"), tab), "QueryLossButton");
  SaveLossButton = Named(new QPushButton(QStringLiteral("Записать"), tab), "SaveLossButton");
  SaveLossButton->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(QueryLossButton);
  buttons->addWidget(SaveLossButton);
  buttons->addStretch();

  auto* column = new QVBoxLayout(tab);
  column->addWidget(GroupBoxSizon);
  column->addWidget(GroupBox1);
  column->addLayout(values);
  column->addStretch();
  column->addLayout(buttons);

  GuardedConnect(QueryLossButton, &QPushButton::clicked, this, &TEnergyForm::QueryLossButtonClick);
  GuardedConnect(SaveLossButton, &QPushButton::clicked, this, &TEnergyForm::SaveLossButtonClick);
  GuardedConnect(CalcButton, &QPushButton::clicked, this, &TEnergyForm::CalcButtonClick);
  GuardedConnect(_SezonLossParComboBox, &QComboBox::currentIndexChanged, this,
                 &TEnergyForm::_SezonLossParComboBoxChange);
  GuardedConnect(SezonEnergLossCheckBox, &QCheckBox::toggled, this,
                 &TEnergyForm::SezonEnergLossCheckBoxClick);
}

void TEnergyForm::ShowLossSettings() {
  const TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return;
  QComboBox* monthBoxes[] = {cxSpinEditMntSm, cxSpinEditMntWn};
  TFloatSpinEdit* dayHourBoxes[] = {cxSpinEditDaySm, cxSpinEditHouSm, cxSpinEditDayWn, cxSpinEditHoyrWn};
  if (meter->LossSeasonsReadTime == 0) {
    // Nothing of this meter is held: another meter's values must not go out from these boxes.
    for (QWidget* control : std::initializer_list<QWidget*>{NormUEdit, NormIEdit, ModeLossActiveComboBox,
                                                             ModeLossReactiveComboBox})
      TKeptValue::Release(*control);
    for (QWidget* control : monthBoxes) TKeptValue::Release(*control);
    for (QWidget* control : dayHourBoxes) TKeptValue::Release(*control);
    for (int season = 0; season < 2; ++season)
      for (int row = 0; row < 6; ++row) {
        TKeptValue::Release(*LossCheckBoxes[std::size_t(season)][std::size_t(row)]);
        TKeptValue::Release(*LossEdits[std::size_t(season)][std::size_t(row)]);
        LossCheckBoxes[std::size_t(season)][std::size_t(row)]->setChecked(false);
        LossEdits[std::size_t(season)][std::size_t(row)]->setText(QStringLiteral("0"));
      }
    NormUEdit->setText(QStringLiteral("0"));
    NormIEdit->setText(QStringLiteral("0"));
    GroupBoxSizSum->setEnabled(false);
    GroupBoxSizWint->setEnabled(false);
    for (QLabel* label : SeasonLabels) label->setEnabled(false);
    {
      const QSignalBlocker quiet(SezonEnergLossCheckBox);
      SezonEnergLossCheckBox->setChecked(false);
    }
    for (QComboBox* month : monthBoxes) {
      month->setEnabled(false);
      month->setCurrentIndex(-1);
    }
    for (TFloatSpinEdit* box : dayHourBoxes) {
      box->setEnabled(false);
      box->setText(QStringLiteral("0"));
    }
    SaveLossButton->setEnabled(false);
    CalcButton->setEnabled(false);
    return;
  }
  SaveLossButton->setEnabled(true);
  CalcButton->setEnabled(true);
  // Every box keeps the meter's own value until the user changes it: the texts show 7 digits, the
  // write sends the bits the meter (or the calculator) gave.
  for (int season = 0; season < 2; ++season) {
    const TLossSeasonParams& block = meter->LossSeasons[std::size_t(season)];
    for (int row = 0; row < 6; ++row) {
      const int enabled = static_cast<int>(block.Value(Field(EnableFields[row])));
      TKeptValue::Fill(*LossCheckBoxes[std::size_t(season)][std::size_t(row)], enabled, (enabled & 1) != 0);
    }
    ShowLossValues(LossEdits[std::size_t(season)], block);
  }
  const TLossSeasonParams& winter = meter->LossSeasons[0];
  ShowNominals(*NormUEdit, *NormIEdit, winter);
  for (auto [list, name] : {std::pair{ModeLossActiveComboBox, "ModeLossActive"},
                            std::pair{ModeLossReactiveComboBox, "ModeLossReactive"}}) {
    const int mode = static_cast<int>(winter.Value(Field(name)));
    TKeptValue::Fill(*list, mode, mode + 1);
  }

  const bool bySeason = meter->FirmwareMajor >= 3;
  {
    const QSignalBlocker quiet(SezonEnergLossCheckBox);
    SezonEnergLossCheckBox->setChecked(bySeason);
  }
  GroupBoxSizSum->setEnabled(bySeason);
  GroupBoxSizWint->setEnabled(bySeason);
  for (QLabel* label : SeasonLabels) label->setEnabled(bySeason);
  for (QComboBox* month : monthBoxes) month->setEnabled(bySeason);
  for (TFloatSpinEdit* box : dayHourBoxes) box->setEnabled(bySeason);
  for (int season = 0; season < 2; ++season) {
    const std::uint8_t* bytes = &meter->LossSeasonSwitch[season * 3];
    // A month outside 1..12 shows no item and is written as none (0).
    if (bytes[0] >= 1 && bytes[0] <= 12) {
      TKeptValue::Fill(*monthBoxes[season], bytes[0], bytes[0] - 1);
    } else {
      monthBoxes[season]->setCurrentIndex(-1);
      TKeptValue::Release(*monthBoxes[season]);
    }
    TKeptValue::Fill(*dayHourBoxes[season * 2], bytes[1], QString::number(bytes[1]));
    TKeptValue::Fill(*dayHourBoxes[season * 2 + 1], bytes[2], QString::number(bytes[2]));
  }
}

void TEnergyForm::ShowLossProfileInterval() {
  const TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return;
  const bool newFirmware = meter->FirmwareMajor >= 2;
  const bool read = newFirmware && meter->LossSeasonsReadTime != 0;
  // With no item chosen the list shows its placeholder: nothing before a read, "Н/Д" after one.
  // The placeholder is set before the index: a list at no item whose placeholder becomes empty
  // picks its first item by itself, which would show (and write) another meter's interval.
  CbInterRegulProfPoter->setPlaceholderText(read ? QStringLiteral("Н/Д") : QString());
  CbInterRegulProfPoter->setCurrentIndex(-1);
  CbInterRegulProfPoter->setEnabled(newFirmware);
  CheckBoxLosses->setEnabled(newFirmware);
  if (!newFirmware) return;
  if (!read) {
    CheckBoxLosses->setChecked(false);
    return;
  }
  for (int item = 0; item < 4; ++item)
    if (meter->LossProfileInterval == Intervals[item]) CbInterRegulProfPoter->setCurrentIndex(item);
  CheckBoxLosses->setChecked(meter->LossProfileEnabled != 0);
}

bool TEnergyForm::CheckPar(const QString& text, float& value) {
  if (const std::optional<float> number = BoxNumber(text)) {
    value = *number;
    return true;
  }
  Prompt().Warn(CheckCaption, QStringLiteral("Ошибка в параметрах [") + text + QStringLiteral("]"), this);
  return false;
}

bool TEnergyForm::CollectLossBlocks(const std::array<TLossSeasonParams, 2>& held,
                                    std::array<TLossSeasonParams, 2>& blocks, bool summerModes) {
  blocks = {};
  // A box the user left gives the meter's own float, bit for bit; one typed into gives its text.
  const auto value = [this](const TFloatSpinEdit* box, float& out) {
    if (const std::optional<float> kept = TKeptValue::KeptFloat(*box)) {
      out = *kept;
      return true;
    }
    return CheckPar(box->text(), out);
  };
  for (int season = 0; season < 2; ++season)
    for (int row = 0; row < 6; ++row) {
      const QCheckBox* check = LossCheckBoxes[std::size_t(season)][std::size_t(row)];
      blocks[std::size_t(season)].SetValue(Field(EnableFields[row]),
                                           double(TKeptValue::Written(*check, check->isChecked() ? 1 : 0)));
      float number = 0;
      if (!value(LossEdits[std::size_t(season)][std::size_t(row)], number)) return false;
      PutFloat(blocks[std::size_t(season)], *NominalLossFields()[std::size_t(row)], number);
    }
  // The voltage and current boxes show the winter's values: left alone, each season keeps its own;
  // typed into, both seasons get what was typed.
  for (int season = 0; season < 2; ++season)
    for (auto [box, name] : {std::pair{NormUEdit, "NormU"}, std::pair{NormIEdit, "NormI"}}) {
      if (season == 1 && TKeptValue::Kept(*box)) {
        CopyField(held[1], blocks[1], Field(name));
        continue;
      }
      float number = 0;
      if (!value(box, number)) return false;
      PutFloat(blocks[std::size_t(season)], Field(name), number);
    }
  // The summer modes have no box: they go back as the meter holds them, but for the season switch,
  // which gives both seasons the boxes' modes.
  for (int season = 0; season < 2; ++season)
    for (auto [list, name] : {std::pair{ModeLossActiveComboBox, "ModeLossActive"},
                              std::pair{ModeLossReactiveComboBox, "ModeLossReactive"}}) {
      if (season == 1 && !summerModes)
        CopyField(held[1], blocks[1], Field(name));
      else
        blocks[std::size_t(season)].SetValue(Field(name), double(TKeptValue::Written(*list, list->currentIndex() - 1)));
    }
  return true;
}

bool TEnergyForm::QueryMeterParameters() {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr) return false;
  bool readFailed = false;
  QString error;
  const bool done = RunMeterExchange(*channels,
                                     {ProgressCaption, ProgressText, ParameterSteps,
                                      [&readFailed](TSchZovSc& meter, QString& text, TStepReporter& steps) {
                                        readFailed = !meter.ReadParameters(text, &steps);
                                        return !readFailed;
                                      }},
                                     error);
  if (!done) {
    if (readFailed && !IsCancelledText(error))
      Prompt().Warn(QStringLiteral("Запрос параметров счетчика"), error, this);
    return false;
  }
  ShowEnergy();
  return true;
}

bool TEnergyForm::ReadLossSettings() {
  TSchZovSc* meter = SelectedMeter();
  TAllChannelsZovSc* channels = GetChannels();
  if (meter == nullptr || channels == nullptr) return false;
  if (meter->ParamsReadTime == 0) QueryMeterParameters();
  bool readFailed = false;
  QString error;
  const bool done = RunMeterExchange(
      *channels,
      {ProgressCaption, ProgressText, LossSteps,
       [this, &readFailed](TSchZovSc& m, QString& text, TStepReporter&) {
         ReadVersion(m, this);
         if (SeasonGate(m)) {
           QString seasonText;
           std::uint8_t settings[6] = {};
           const int result = m.Driver->ReadLossSeasonSettings(m.Address, seasonText, settings);
           if (result == 0)
             std::copy(std::begin(settings), std::end(settings), std::begin(m.LossSeasonSwitch));
           else if (result != 6)
             Prompt().Warn(WarningBang, QStringLiteral("Не удалось считать параметры сезона со счетчика \n"),
                           this);
         }
         TLossParameters block;
         const int result = m.Driver->ReadLossParameters(m.Address, text, block);
         if (result != 0) {
           readFailed = true;
           text = result == 1 || result == 9
                      ? Unsupported
                      : QStringLiteral("Не удалось считать параметры энергии потерь : ") + text;
           return false;
         }
         m.LossSeasons = block.Seasons;
         return true;
       }},
      error);
  if (!done) {
    if (readFailed) Prompt().Warn(ExchangeCaption, error, this);
    return false;
  }
  bool profile = false;
  if (ProfileGate(*meter)) {
    profile = channels->ReadLossParametersOnce();
    if (!profile)
      Prompt().Warn(QStringLiteral("!"), QStringLiteral("Не удалось загрузить профиль потерь"), this);
  }
  meter->LossProfileEnabled = profile ? 1 : 0;
  // A value the meter does not account is shown and held as 0.
  for (TLossSeasonParams& season : meter->LossSeasons)
    for (int row = 0; row < 6; ++row)
      if ((static_cast<int>(season.Value(Field(EnableFields[row]))) & 1) == 0)
        season.SetValue(*NominalLossFields()[std::size_t(row)], 0);
  for (const char* mode : {"ModeLossActive", "ModeLossReactive"}) {
    const double value = meter->LossSeasons[0].Value(Field(mode));
    if (value < -1 || value > 1) {
      Prompt().Warn(CheckCaption, QStringLiteral("Ошибка в параметрах конфигурации"), this);
      return false;
    }
  }
  meter->LossSeasonsReadTime = Clock().Now();
  return true;
}

bool TEnergyForm::WriteLossSettings() {
  TSchZovSc* meter = SelectedMeter();
  TAllChannelsZovSc* channels = GetChannels();
  if (meter == nullptr || channels == nullptr) return false;
  if (Prompt().AskOkCancel(QStringLiteral("Запись данных"), QStringLiteral("Записать новые данные?"), this) !=
      TPromptAnswer::Ok)
    return false;
  // Each season byte the user left goes back as the meter holds it.
  std::uint8_t settings[6] = {};
  settings[0] = static_cast<std::uint8_t>(TKeptValue::Written(*cxSpinEditMntSm, cxSpinEditMntSm->currentIndex() + 1));
  settings[3] = static_cast<std::uint8_t>(TKeptValue::Written(*cxSpinEditMntWn, cxSpinEditMntWn->currentIndex() + 1));
  const std::pair<TFloatSpinEdit*, int> dayHours[] = {
      {cxSpinEditDaySm, 1}, {cxSpinEditHouSm, 2}, {cxSpinEditDayWn, 4}, {cxSpinEditHoyrWn, 5}};
  for (const auto& [box, at] : dayHours) {
    if (TKeptValue::Kept(*box)) {
      settings[at] = static_cast<std::uint8_t>(TKeptValue::Written(*box, 0));
      continue;
    }
    int value = 0;
    // A text that is no byte-sized whole number is said, not silently dropped.
    if (!TryStrToInt(box->text(), value) || value < 0 || value > 255) {
      Prompt().Warn(CheckCaption, QStringLiteral("Ошибка в параметрах [") + box->text() + QStringLiteral("]"),
                    this);
      return false;
    }
    settings[at] = static_cast<std::uint8_t>(value);
  }
  std::array<TLossSeasonParams, 2> blocks;
  if (!CollectLossBlocks(meter->LossSeasons, blocks, false)) return false;
  const int item = CbInterRegulProfPoter->currentIndex();
  const int interval = item >= 0 && item < 4 ? Intervals[item] : 0;
  meter->LossSeasons = blocks;

  bool writeFailed = false;
  bool otherFamily = false;
  bool profile = false;
  QString error;
  const bool done = RunMeterExchange(
      *channels,
      {ProgressCaption, ProgressText, LossSteps,
       [&, this](TSchZovSc& m, QString& text, TStepReporter&) {
         ReadVersion(m, this);
         if (m.DevInfo.GetFamily() != 2) {
           otherFamily = true;
           return true;
         }
         if (SeasonGate(m)) {
           QString seasonText;
           if (m.Driver->WriteLossSeasonSettings(m.Address, seasonText, settings) != 0)
             Prompt().Warn(WarningBang, QStringLiteral("Не удалось записать параметры сезона в счетчик \n"),
                           this);
         }
         TLossParameters block;
         block.Seasons = m.LossSeasons;
         const int result = m.Driver->WriteLossParameters(m.Address, text, block);
         if (result == 0) {
           profile = ProfileGate(m);
           // With no interval chosen there is nothing to send.
           if (profile && interval != 0) {
             QString profileText;
             if (m.Driver->WriteLossProfileSetting(m.Address, profileText, std::uint8_t(interval)) != 0) {
               Prompt().Warn(QStringLiteral("!"), QStringLiteral("Не удалось записать профиль потерь"), this);
               profile = false;
             }
           }
           return true;
         }
         writeFailed = true;
         text = result == 1 || result == 9
                    ? Unsupported
                    : QStringLiteral("Не удалось записать параметры энергии потерь : ") + text;
         return false;
       }},
      error);
  if (!done) {
    if (writeFailed) Prompt().Warn(ExchangeCaption, error, this);
    return false;
  }
  if (otherFamily) {
    Prompt().Warn(ExchangeCaption, Unsupported, this);
    return false;
  }
  meter->LossProfileEnabled = profile ? 1 : 0;
  meter->LossSeasonsReadTime = Clock().Now();
  ReadLossSettings();
  return true;
}

void TEnergyForm::QueryLossButtonClick() {
  ReadLossSettings();
  ShowEnergy();
}

void TEnergyForm::SaveLossButtonClick() {
  WriteLossSettings();
  ShowEnergy();
}

void TEnergyForm::_SezonLossParComboBoxChange() {
  TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return;
  std::array<TLossSeasonParams, 2> blocks;
  if (!CollectLossBlocks(meter->LossSeasons, blocks, true)) return;
  meter->LossSeasons = blocks;
  ShowEnergy();
}

void TEnergyForm::SezonEnergLossCheckBoxClick() {
  const bool on = SezonEnergLossCheckBox->isChecked();
  for (QWidget* box : std::initializer_list<QWidget*>{cxSpinEditMntSm, cxSpinEditDaySm, cxSpinEditHouSm,
                                                      cxSpinEditMntWn, cxSpinEditDayWn, cxSpinEditHoyrWn})
    box->setEnabled(on);
}

void TEnergyForm::CalcButtonClick() {
  TSchZovSc* meter = SelectedMeter();
  TAllChannelsZovSc* channels = GetChannels();
  if (meter == nullptr || channels == nullptr || FNomLossAuto == nullptr) return;
  TFNomLossAuto& calculator = *FNomLossAuto;
  calculator.FromEnergyForm = true;
  calculator.Channels = channels;
  for (TNomLossSeasonInput& input : meter->NominalLossInputs) {
    // Accepts "." and ","; a text that is no number raises and the calculator does not open.
    if (input.U == 0) input.U = static_cast<float>(StrToFloatAnySeparator(NormUEdit->text()));
    if (input.I == 0) input.I = static_cast<float>(StrToFloatAnySeparator(NormIEdit->text()));
  }
  calculator.PanelResult = {};
  calculator.exec();
  // The calculator's result replaces only what it computed: the six losses of each season it ran
  // for, with that season's voltage and current. Every other value the user typed and has not
  // written yet stays as typed; nothing is sent.
  std::array<bool, 2> computed{};
  for (int season = 0; season < 2; ++season) {
    const TLossSeasonParams& block = calculator.PanelResult[std::size_t(season)];
    bool any = block.Value(Field("NormU")) != 0 || block.Value(Field("NormI")) != 0;
    for (const TLossFieldDesc* field : NominalLossFields()) any = any || block.Value(*field) != 0;
    computed[std::size_t(season)] = any;
  }
  if (!computed[0] && !computed[1]) return;
  for (int season = 0; season < 2; ++season)
    if (computed[std::size_t(season)]) {
      meter->LossSeasons[std::size_t(season)] = calculator.PanelResult[std::size_t(season)];
      ShowLossValues(LossEdits[std::size_t(season)], meter->LossSeasons[std::size_t(season)]);
    }
  // The voltage and current boxes stand for both seasons and show the winter's. A value typed into
  // one goes into the seasons the calculator did not compute and is held there, so that the write
  // no longer gives it to a computed season.
  for (auto [box, name] : {std::pair{NormUEdit, "NormU"}, std::pair{NormIEdit, "NormI"}}) {
    const std::optional<float> typed = TKeptValue::Kept(*box) ? std::nullopt : BoxNumber(box->text());
    if (!typed) continue;
    for (int season = 0; season < 2; ++season)
      if (!computed[std::size_t(season)]) PutFloat(meter->LossSeasons[std::size_t(season)], Field(name), *typed);
    if (!computed[0]) TKeptValue::FillFloat(*box, *typed, box->text());
  }
  if (computed[0]) ShowNominals(*NormUEdit, *NormIEdit, meter->LossSeasons[0]);
}
