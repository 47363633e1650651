// The parameter dialog's writes of "Основные параметры" and "Пороги": every input is converted and
// checked before anything is sent, one driver write per value that differs from what the meter
// object last read, then the tab is queried again.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <bit>
#include <cmath>
#include <functional>

#include "driver/ConnRecords.h"
#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "editors/SetPrmUnit.h"
#include "editors/SetPrmUnit_TabWidgets.h"
#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "panels/CheckCaptions.h"
#include "platform/FloatSpinEdit.h"
#include "platform/KeptValue.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"
#include "shell/Progressunit.h"

namespace {

const QString MainStepText = QStringLiteral("Установка основных параметров");

/// The names the number check shows for the 18 thresholds (rows 2..5 carry the Latin B and C).
const char* const ThresholdNames[TSetPrmForm::ThresholdEditCount] = {
    "Верхний порог напряжения по фазе А",  "Нижний порог напряжения по фазе А",
    "Верхний порог напряжения по фазе B",  "Нижний порог напряжения по фазе B",
    "Верхний порог напряжения по фазе C",  "Нижний порог напряжения по фазе C",
    "Верхний порог тока по фазе А",        "Нижний порог тока по фазе А",
    "Верхний порог тока по фазе В",        "Нижний порог тока по фазе В",
    "Верхний порог тока по фазе С",        "Нижний порог тока по фазе С",
    "Верхний порог активной мгновенной мощности", "Нижний порог активной мгновенной мощности",
    "Верхний порог реактивной мгновенной мощности", "Нижний порог реактивной мгновенной мощности",
    "Верхний порог частоты сети",          "Нижний порог частоты сети"};

bool Differs(float a, double b) {
  return std::fabs(static_cast<double>(a) - b) > 1e-5;
}

bool Ask(const QString& text, QWidget* parent) {
  return Prompt().AskOkCancel(WarningCaption, text, parent) == TPromptAnswer::Ok;
}

}  // namespace

TRs485ChannelSettings TSetPrmForm::ChannelRecord(const TChannelGroup& group) const {
  TRs485ChannelSettings r;
  r.Delay = static_cast<std::uint16_t>(TKeptValue::Written(*group.Delay, group.Delay->value()));
  r.Protocol =
      static_cast<std::uint8_t>(TKeptValue::Written(*group.Proto, std::max(0, group.Proto->currentIndex())));
  r.Speed = setprm_tabs::WrittenSpeed(group.Speed);
  r.Format = FormatLists(group).Written();
  r.DelayAnswer =
      static_cast<std::uint16_t>(TKeptValue::Written(*group.DelayAnswer, group.DelayAnswer->value() * 100));
  return r;
}

std::uint8_t TSetPrmForm::WrittenMeterAddress() const {
  return static_cast<std::uint8_t>(TKeptValue::Written(*AdrSchCSpinEdit, AdrSchCSpinEdit->value()));
}

bool TSetPrmForm::CheckMainInputs(int family, bool& groupChanged, std::uint8_t& newGroup) {
  const TSchZovSc& m = *FMeter;
  const QString commercialName = QStringLiteral("Интервал интегрирования коммерческого учета");
  const QString technicalName = QStringLiteral("Интервал интегрирования технического учета");
  const QString sessionName = QStringLiteral("Интервал закрытия сеанса связи со счетчиком");
  bool parsed = ParseKeptFloat(QStringLiteral("Коэффициент трансформации по току"), KIEdit, FKi);
  parsed = ParseKeptFloat(QStringLiteral("Коэффициент трансформации по напряжению"), KUEdit, FKu) && parsed;
  parsed = ParseKeptFloat(commercialName, IntCommerchEdit, FCommercialInterval) && parsed;
  parsed = ParseKeptFloat(technicalName, IntTechEdit, FTechnicalInterval) && parsed;
  parsed = ParseKeptFloat(sessionName, IntZakrSeansEdit, FSessionInterval) && parsed;
  if (!parsed) return false;
  if (!(FKi > 0 && FKi < 1e10f) || !(FKu > 0 && FKu < 1e10f)) {
    Prompt().Warn(CheckCaption, QStringLiteral("Ошибка в значении коэффициентов трансформации!"), this);
    return false;
  }
  // No interval is negative; a profile interval that goes to the meter takes a whole number of
  // minutes from 1 to 255 (0 would stop the meter's own profile and every later read). Checked
  // before the session opens, so nothing half goes out.
  const struct {
    const QString& name;
    const QLineEdit* edit;
    float value;
    bool profileWritten;
  } intervals[] = {
      {commercialName, IntCommerchEdit, FCommercialInterval,
       std::trunc(FCommercialInterval) != static_cast<double>(m.CommercialSliceInterval)},
      {technicalName, IntTechEdit, FTechnicalInterval,
       family != 7 && std::trunc(FTechnicalInterval) != static_cast<double>(m.TechnicalSliceInterval)},
      {sessionName, IntZakrSeansEdit, FSessionInterval, false}};
  for (const auto& interval : intervals) {
    const double whole = std::trunc(interval.value);
    if (interval.value < 0 || (interval.profileWritten && (whole < 1 || whole > 255)))
      return RefuseNumber(interval.name, interval.edit->text());
  }
  if (static_cast<double>(FCommercialInterval) != static_cast<double>(m.CommercialSliceInterval) &&
      (family == 0 || family == 7) &&
      Prompt().AskOkCancel(WarningCaption,
                           QStringLiteral("Смена периода интегрирования приведет к сбросу профиля. Предыдущие срезы "
                                          "мощности станут недоступны."),
                           this) != TPromptAnswer::Ok)
    return false;
  const bool ticked = UseGroupAdrCheckBox->isChecked();
  newGroup = ticked ? static_cast<std::uint8_t>(GroupAdrCSEdit->value()) : 0;
  groupChanged = UseGroupAdrCheckBox->isEnabled() && ticked && GroupAdrCSEdit->value() != m.GroupAddress.Value;
  // Against the individual address this write leaves the meter with, so one write cannot make both equal.
  const std::uint8_t address = WrittenMeterAddress();
  if (groupChanged && address == newGroup) {
    Prompt().Warn(CheckCaption, QStringLiteral("Групповой адрес счетчика совпадает с индивидуальным!"), this);
    return false;
  }
  // A new address must be free in the channel before anything is sent: a refused rename after the
  // meter took it would leave the program on an address the meter no longer answers.
  TChannelZovSc* channel = FChannels->CurrentChannel;
  if (address != m.MeterAddressRead && m.Address != 0 && channel != nullptr) {
    const bool free = family == 7 ? channel->CheckAddressFree(address, m.Address, true)
                                  : channel->CheckAddressAndKeyFree(address, m.FirmwareMd5, true) ||
                                        address == m.Address;
    if (!free) return false;
  }
  return true;
}

bool TSetPrmForm::WriteMainAddress(int family, std::uint8_t newAddress) {
  TSchZovSc& m = *FMeter;
  const std::uint8_t a = m.Address;
  if (newAddress != m.MeterAddressRead) {
    if (m.Driver->WriteMeterAddress(a, newAddress, FError) != 0) return Fail(FError);
    // A meter reached by address 0 keeps being reached that way.
    if (a != 0) {
      if (family == 7)
        FChannels->ChangeCurrentMeterAddresses(newAddress, a, false);
      else
        FChannels->ChangeCurrentMeterAddress(newAddress, m.FirmwareMd5, false);
      m.Address = newAddress;
    }
  }
  Step(MainStepText);
  return true;
}

bool TSetPrmForm::WriteMainChannels(int family) {
  TSchZovSc& m = *FMeter;
  TDrvZOVSC& driver = *m.Driver;
  if (m.HasCan != 0 && setprm_tabs::WrittenSpeed(cbSpeedCAN) != m.Channel2SpeedIndex) {
    const std::uint8_t code = setprm_tabs::WrittenSpeed(cbSpeedCAN);
    if (family == 2) {
      if (driver.WriteCanSpeed(m.Address, code, FError) != 0) return Fail(FError);
    } else if (family != 7) {
      if (driver.WriteChannelSpeed(m.Address, 2, code, FError) != 0) return Fail(FError);
    }
  }
  Step(MainStepText);
  if (m.ProbeChannelParameters()) {
    const std::array<TRs485ChannelSettings*, 2> stored{&m.Channel1Settings, &m.Channel2Settings};
    const int count = m.HasTwoRs485 != 0 ? 2 : 1;
    for (int i = 0; i < count; ++i) {
      const TRs485ChannelSettings record = ChannelRecord(Channels[static_cast<std::size_t>(i)]);
      TRs485ChannelSettings& held = *stored[static_cast<std::size_t>(i)];
      if (record.Encode() == held.Encode()) continue;
      if (driver.WriteChannelParams(m.Address, static_cast<std::uint8_t>(i + 1), record, FError) != 0)
        return Fail(FError);
      held = record;
    }
  } else if (family != 7) {
    const std::uint8_t first = setprm_tabs::WrittenSpeed(Channels[0].Speed);
    if (first != m.Channel1SpeedIndex && driver.WriteChannelSpeed(m.Address, 1, first, FError) != 0)
      return Fail(FError);
    Step(MainStepText);
    const std::uint8_t second = setprm_tabs::WrittenSpeed(Channels[1].Speed);
    if (m.HasTwoRs485 != 0 && second != m.Channel2SpeedIndex &&
        driver.WriteChannelSpeed(m.Address, 2, second, FError) != 0)
      return Fail(FError);
  }
  Step(MainStepText);
  return true;
}

bool TSetPrmForm::WritePointName() {
  TSchZovSc& m = *FMeter;
  const QString name = NameTUEdit->text();
  if (name != m.PointName) {
    const bool refused =
        (HasNonSmsCharacters(name) &&
         !Ask(QStringLiteral("Имя точки учета содержит недопустимые символы!\nSMS может содержать только числа, "
                             "буквы (А-я, A-z, 0-9), а также некоторые символы(!@#$%&* '+,.<=>()?:%;”).\n"
                             "Недопустимые символы будут отображаться некорректно.\nПродолжить?"),
              this)) ||
        (!IsSmsEncodingCyrillic() && HasCyrillic(name) &&
         !Ask(QStringLiteral("Имя точки учета содержит символы кириллицы!\nSMS, содержащее символы кириллицы и "
                             "отправленное в формате латиницы будет отображаться некорректно.\nПродолжить?"),
              this));
    if (refused) {
      FChannels->EndProgress();
      return false;
    }
    if (!EnsureLevel1()) return false;
    if (m.Driver->WriteMeteringPointName(m.Address, name, FError) != 0) return Fail(FError);
  }
  Step(MainStepText);
  return true;
}

bool TSetPrmForm::WriteMainValues(int family, bool groupChanged, std::uint8_t newGroup) {
  TSchZovSc& m = *FMeter;
  TDrvZOVSC& driver = *m.Driver;
  // One write when `wanted`, after the level check; a step after each, as the bar counts them.
  const auto write = [&](bool wanted, const std::function<int()>& request, bool step = true) {
    if (wanted && (!EnsureLevel1() || (request() != 0 && !Fail(FError)))) return false;
    if (step) Step(MainStepText);
    return true;
  };
  const auto commercial = static_cast<std::uint32_t>(std::trunc(FCommercialInterval));
  const auto technical = static_cast<std::uint32_t>(std::trunc(FTechnicalInterval));
  const auto session = static_cast<std::uint32_t>(std::trunc(FSessionInterval));
  const auto scheme = static_cast<std::uint32_t>(
      TKeptValue::Written(*TypeShemaComboBox, std::max(0, TypeShemaComboBox->currentIndex())));
  return write(Differs(FKi, m.CurrentRatio.Value),
               [&] { return driver.WriteTransformationRatio(m.Address, 0, FKi, FError); }) &&
         write(Differs(FKu, m.VoltageRatio.Value),
               [&] { return driver.WriteTransformationRatio(m.Address, 1, FKu, FError); }) &&
         write(commercial != m.CommercialSliceInterval,
               [&] { return driver.WriteSliceAveragingInterval(m.Address, 0, commercial, FError); }) &&
         write(technical != m.TechnicalSliceInterval && family != 7,
               [&] { return driver.WriteSliceAveragingInterval(m.Address, 1, technical, FError); }, false) &&
         write(session != m.SessionTimeout,
               [&] { return driver.WriteSessionTimeout(m.Address, FError, FSessionInterval); }) &&
         write(groupChanged, [&] { return driver.WriteGroupAddress(m.Address, newGroup, FError); }) &&
         write(TypeShemaComboBox->isEnabled() && scheme != m.ConnectionScheme,
               [&] { return driver.WriteConnectionScheme(m.Address, scheme, FError); });
}

void TSetPrmForm::SaveMainParamButtonClick() {
  if (FMeter == nullptr || FChannels == nullptr) return;
  if (FMeter->ParamsReadTime == 0 && !QueryMeterParameters()) return;
  if (FMeter->NeedsParameterReread()) return;
  const int family = FMeter->DevInfo.GetFamily();
  bool groupChanged = false;
  std::uint8_t newGroup = 0;
  if (!CheckMainInputs(family, groupChanged, newGroup)) return;
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (TSchZovSc::RequiresAccessLevelForSettings(FMeter) && !EnsureLevel1()) return;
  if (!StartRun(QStringLiteral("Установка параметров"), MainStepText, 9)) return;
  if (!WriteMainAddress(family, WrittenMeterAddress()) || !WriteMainChannels(family) || !WritePointName() ||
      !WriteMainValues(family, groupChanged, newGroup))
    return;
  if (!CloseRun()) return;
  QueryMainParamButtonClick();
}

void TSetPrmForm::QueryLimitsButtonClick() {
  QueryMeterThresholds();
  FillFromMeter();
}

void TSetPrmForm::SaveLimitsButtonClick() {
  if (FMeter == nullptr || FChannels == nullptr) return;
  if (FMeter->NeedsParameterReread()) return;
  // Strict conversion: a text that is no number raises the conversion error before anything is sent.
  const std::array<std::pair<TFloatSpinEdit*, TFloatSpinEdit*>, 3> loss{
      {{EditINullEnd, EditINullBegin}, {EditUNullEnd, EditUNulBegin}, {EditPorogEnd, EditPorogBegin}}};
  // An edit the user left goes back with the meter's own bits.
  const auto bits = [](const TFloatSpinEdit* edit) {
    const std::optional<float> kept = TKeptValue::KeptFloat(*edit);
    return std::bit_cast<std::uint32_t>(kept ? *kept : static_cast<float>(StrToFloat(edit->text())));
  };
  std::array<TAllChannelsZovSc::TLossThresholdWrite, 3> records{};
  for (std::size_t g = 0; g < loss.size(); ++g) {
    records[g].Group = static_cast<int>(g + 1);
    records[g].First = bits(loss[g].first);
    records[g].Second = bits(loss[g].second);
  }
  if (FMeter->ThresholdsReadTime == 0 && !QueryMeterThresholds()) return;
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (TSchZovSc::RequiresAccessLevelForSettings(FMeter) && !EnsureLevel1()) return;
  bool parsed = true;
  for (std::size_t k = 0; k < ThresholdEdits.size(); ++k)
    parsed =
        ParseKeptFloat(QString::fromUtf8(ThresholdNames[k]), ThresholdEdits[k], FThresholds[k]) && parsed;
  if (!parsed) return;
  if (!StartRun(QStringLiteral("Установка параметров"), QStringLiteral("Установка поргов"), 18)) return;
  TSchZovSc& m = *FMeter;
  const int family = m.DevInfo.GetFamily();
  for (std::size_t k = 0; k < ThresholdEdits.size(); ++k) {
    const int object = 6 + static_cast<int>(k);
    const bool supported = family != 7 || m.Driver->IsCommandSupported(9, 2, object);
    if (Differs(FThresholds[k], m.Thresholds[k]) && supported &&
        m.Driver->WriteThreshold(m.Address, object, FThresholds[k], FError) != 0) {
      Fail(FError);
      return;
    }
    FChannels->SetProgress(QStringLiteral("Установка порогов"), static_cast<int>(k) + 1);
  }
  if (m.LossUnsupported != 1 && family != 7 && family != 0) FChannels->WriteLossParametersOnce(records);
  if (!CloseRun()) return;
  QueryLimitsButtonClick();
}
