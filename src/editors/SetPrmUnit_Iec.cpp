// The parameter dialog's tab "Настройка МЭК": the IEC 60870-5-101 output of the meter's two IEC
// channels (poll-centre addresses, periodic energy output, cyclic interval, event activity masks)
// and the TU pulse lengths a poll centre commands through IEC; its query and its write.

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "driver/Drvzovsc.h"
#include "driver/Iec101Records.h"
#include "editors/ProcessFormHelper.h"
#include "editors/SetPrmUnit.h"
#include "editors/SetPrmUnit_TabWidgets.h"
#include "model/Allchannels.h"
#include "model/ExchangeCaptions.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "panels/PanelExchange.h"
#include "platform/CheckComboBox.h"
#include "platform/HandlerGuard.h"
#include "platform/KeptValue.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "shell/Progressunit.h"

using setprm_tabs::Spin;

namespace {

constexpr int MaskKinds = TIec101ChannelSettings::EventKinds;

const char* const MaskNames[MaskKinds] = {"ccbPhaseU", "ccbLineU", "ccbPhaseI", "ccbActivePwr", "ccbReactivePwr"};
const char* const MaskLabels[MaskKinds] = {"Фазное напряжение:", "Линейное напряжение:", "Фазный ток:",
                                           "Активная мощность:", "Реактивная мощность:"};
const char* const MaskItemTexts[iec_object::EventMaskItems][2] = {
    {"по временному интервалу", "ВРЕМЯ"},
    {"по пересечению верхнего предельно допустимого порога", "ВПД"},
    {"по пересечению верхнего нормально допустимого порога", "ВНД"},
    {"по пересечению нижнего нормально допустимого порога", "ННД"},
    {"по пересечению нижнего предельно допустимого порога", "НПД"},
    {"по превышению максимального отклонения", "МАКС"},
};

/// The box's items over the bits the meter held: a bit the box has no item for goes back as read.
std::uint32_t MaskOf(const TCheckComboBox* box, std::uint32_t held) {
  std::uint32_t mask = held;
  for (int k = 0; k < iec_object::EventMaskItems; ++k)
    mask = box->Checked(k) ? mask | 1u << k : mask & ~(1u << k);
  return mask;
}

}  // namespace

void TSetPrmForm::BuildIecTab(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  gbTUmodbus = Named(new QGroupBox(QStringLiteral("Настройка ТУ в МЭК"), page), "gbTUmodbus");
  auto* pulses = new QFormLayout(gbTUmodbus);
  seShortTUImpulse = Spin(gbTUmodbus, QStringLiteral("seShortTUImpulse"), 100, 5000, 100);
  seLongTUImpulse = Spin(gbTUmodbus, QStringLiteral("seLongTUImpulse"), 100, 5000, 100);
  for (QSpinBox* spin : {seShortTUImpulse, seLongTUImpulse}) spin->setSingleStep(iec_object::TuPulseUnitMs);
  pulses->addRow(new QLabel(QStringLiteral("Длительность короткого\nимпульса ТУ (мс):"), gbTUmodbus), seShortTUImpulse);
  pulses->addRow(new QLabel(QStringLiteral("Длительность длинного\nимпульса ТУ (мс):"), gbTUmodbus), seLongTUImpulse);
  column->addWidget(gbTUmodbus);

  auto* channels = Named(new QTabWidget(page), "pcIEC101Channels");
  column->addWidget(channels);
  for (int c = 0; c < 2; ++c) {
    TIecChannelControls& ch = IecChannels[static_cast<std::size_t>(c)];
    const QString n = QString::number(c + 1);
    auto* sheet = new QWidget;
    channels->addTab(sheet, QStringLiteral("Канал ") + n);
    auto* rows = new QVBoxLayout(sheet);
    auto* form = new QFormLayout;
    rows->addLayout(form);
    ch.AdrPu = Spin(sheet, QStringLiteral("seAdrPuIEC") + n, 1, 255, c + 1);
    form->addRow(new QLabel(QStringLiteral("Адрес центра опроса:"), sheet), ch.AdrPu);
    ch.UpdateTime = Spin(sheet, QStringLiteral("seUpdateTimeCh") + n, 0, 255, 0);
    form->addRow(new QLabel(QStringLiteral("Период выдачи (минуты):"), sheet), ch.UpdateTime);
    ch.Energy = new QCheckBox(QStringLiteral("Разрешить выдачу периодического значения текущей энергии"), sheet);
    ch.Energy->setObjectName(QStringLiteral("cbIECCh") + n);
    form->addRow(ch.Energy);
    ch.Iec104Panel = new QWidget(sheet);
    ch.Iec104Panel->setObjectName(QStringLiteral("plIEC104Ch") + n);
    auto* panel = new QFormLayout(ch.Iec104Panel);
    panel->setContentsMargins(0, 0, 0, 0);
    ch.PeriodOfTransfer = Spin(ch.Iec104Panel, QStringLiteral("sePeriodOfTransferCh") + n, 0, 3600, 1);
    panel->addRow(new QLabel(QStringLiteral("Циклический интервал передачи данных (с):"), ch.Iec104Panel),
                  ch.PeriodOfTransfer);
    rows->addWidget(ch.Iec104Panel);
    auto* masks = new QGroupBox(QStringLiteral("Маски активности формирования событий:"), sheet);
    auto* maskForm = new QFormLayout(masks);
    for (int kind = 0; kind < MaskKinds; ++kind) {
      auto* box = new TCheckComboBox(QStringLiteral("события не выдаются"), QStringLiteral(", "), masks);
      box->setObjectName(QString::fromLatin1(MaskNames[kind]) + QStringLiteral("Ch") + n);
      for (const auto& item : MaskItemTexts) box->AddItem(QString::fromUtf8(item[0]), QString::fromUtf8(item[1]));
      ch.Masks[static_cast<std::size_t>(kind)] = box;
      maskForm->addRow(new QLabel(QString::fromUtf8(MaskLabels[kind]), masks), box);
    }
    const QByteArray prefix = "btnIEC101Ch" + n.toLatin1();
    ch.SelectAll = NamedButton(QStringLiteral("Выделить все"), (prefix + "SelAll").constData(), masks);
    ch.ClearAll = NamedButton(QStringLiteral("Снять все"), (prefix + "ClearAll").constData(), masks);
    auto* maskButtons = new QHBoxLayout;
    maskButtons->addStretch();
    maskButtons->addWidget(ch.SelectAll);
    maskButtons->addWidget(ch.ClearAll);
    maskForm->addRow(maskButtons);
    rows->addWidget(masks);
    rows->addStretch();
    const bool second = c == 1;
    for (const bool ticked : {true, false}) {
      GuardedConnect(ticked ? ch.SelectAll : ch.ClearAll, &QPushButton::clicked, this, [this, second, ticked] {
        for (int group = 0; group < MaskKinds; ++group)
          if (TCheckComboBox* box = GetIecMaskCombo(group, second))
            for (int k = 0; k < iec_object::EventMaskItems; ++k) box->SetChecked(k, ticked);
      });
    }
  }

  btGetMEK101Param = NamedButton(QStringLiteral("Запросить"), "btGetMEK101Param", page);
  btSetMEK101Param = NamedButton(QStringLiteral("Записать"), "btSetMEK101Param", page);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btGetMEK101Param);
  buttons->addWidget(btSetMEK101Param);
  column->addLayout(buttons);
  GuardedConnect(btGetMEK101Param, &QPushButton::clicked, this, &TSetPrmForm::btGetMEK101ParamClick);
  GuardedConnect(btSetMEK101Param, &QPushButton::clicked, this, &TSetPrmForm::btSetMEK101ParamClick);
}

TCheckComboBox* TSetPrmForm::GetIecMaskCombo(int group, bool secondChannel) const {
  if (group < 0 || group >= MaskKinds) return nullptr;
  return IecChannels[secondChannel ? 1 : 0].Masks[static_cast<std::size_t>(group)];
}

void TSetPrmForm::FillIecTab() {
  const TSchZovSc& m = *FMeter;
  const bool from477 = m.IsDeviceTestVersionFrom4_77();
  gbTUmodbus->setVisible(from477);
  for (TIecChannelControls& ch : IecChannels) ch.Iec104Panel->setVisible(from477);
  if (m.Iec101ReadTime == 0) return;
  // A poll centre of 0 is shown, and written, as the channel's own default.
  const std::uint8_t centres[] = {m.Iec101PollCentres.Address1, m.Iec101PollCentres.Address2};
  for (std::size_t c = 0; c < IecChannels.size(); ++c) {
    QSpinBox& centre = *IecChannels[c].AdrPu;
    if (centres[c] != 0) {
      TKeptValue::Fill(centre, centres[c], centres[c]);
    } else {
      TKeptValue::Release(centre);
      centre.setValue(static_cast<int>(c) + 1);
    }
  }
  for (std::size_t c = 0; c < IecChannels.size(); ++c) {
    TIecChannelControls& ch = IecChannels[c];
    const TIec101ChannelSettings& s = m.Iec101Channels[c];
    ch.Energy->setChecked(s.PeriodicEnergyEnable != 0);
    TKeptValue::Fill(*ch.UpdateTime, s.PeriodicEnergyPeriod, s.PeriodicEnergyPeriod);
    if (from477)
      TKeptValue::Fill(*ch.PeriodOfTransfer, s.CyclicInterrogationInterval, s.CyclicInterrogationInterval);
    for (int kind = 0; kind < MaskKinds; ++kind)
      for (int k = 0; k < iec_object::EventMaskItems; ++k)
        ch.Masks[static_cast<std::size_t>(kind)]->SetChecked(k, ((s.EventMasks[static_cast<std::size_t>(kind)] >> k) & 1) != 0);
  }
  if (from477) {
    TKeptValue::Fill(*seShortTUImpulse, m.TuModbusShortPulse,
                     m.TuModbusShortPulse * iec_object::TuPulseUnitMs);
    TKeptValue::Fill(*seLongTUImpulse, m.TuModbusLongPulse, m.TuModbusLongPulse * iec_object::TuPulseUnitMs);
  }
}

bool TSetPrmForm::QueryIec101Settings() {
  if (FChannels == nullptr || FMeter == nullptr || FMeter->HasChannelParams == 0) return false;
  TSchZovSc& m = *FMeter;
  // Ends the run on every way out, a thrown error included.
  const process_form_helper run(FChannels, this);
  if (!FChannels->OpenCurrentChannel()) return false;
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  FChannels->BeginProgress(QStringLiteral("Чтение параметров настройки протокола МЭК101"),
                           QStringLiteral("Открытие сеанса обмена"), 15);
  QString error;
  const auto fail = [&](const QString& prefix) {
    FChannels->EndProgress();
    if (!IsCancelledText(error)) Prompt().Warn(ExchangeCaption, prefix + error, this);
    return false;
  };
  if (m.OpenSession(error, true) != 0) return fail(QStringLiteral("Не удалось открыть сеанс со счетчиком : "));
  TStepReporter reporter = FChannels->StepReporter();
  if (!m.ReadIec101Settings(error, &reporter))
    return fail(QStringLiteral("Не удалось считать настройки протокола МЭК101: "));
  if (m.CloseSession(error, true) != 0) return fail(QStringLiteral("Не удалось закрыть сеанс со счетчиком : "));
  FChannels->EndProgress();
  return true;
}

void TSetPrmForm::btGetMEK101ParamClick() {
  QueryIec101Settings();
  FillFromMeter();
}

bool TSetPrmForm::WriteIecChannel(int channel, bool from477, int& position) {
  TSchZovSc& m = *FMeter;
  TDrvZOVSC& driver = *m.Driver;
  const TIecChannelControls& ch = IecChannels[static_cast<std::size_t>(channel)];
  const TIec101ChannelSettings& stored = m.Iec101Channels[static_cast<std::size_t>(channel)];
  const auto c = static_cast<std::uint8_t>(channel);
  const QString n = QString::number(channel);
  const auto step = [&](int code, const QString& text) {
    if (code != 0) return Fail(FError);
    FChannels->SetProgress(text, ++position);
    return true;
  };
  const std::uint8_t enable = ch.Energy->isChecked() ? 1 : 0;
  if ((enable != 0) != (stored.PeriodicEnergyEnable != 0) &&
      !step(driver.WriteIecPeriodicEnergyEnable(m.Address, c, enable, FError),
            QStringLiteral("Установка разрешения опроса МЭК101 канал№") + n))
    return false;
  const auto period = static_cast<std::uint8_t>(TKeptValue::Written(*ch.UpdateTime, ch.UpdateTime->value()));
  if (period != stored.PeriodicEnergyPeriod &&
      !step(driver.WriteIecPeriodicEnergyPeriod(m.Address, c, period, FError),
            QStringLiteral("Установка периода опроса МЭК101 канал№") + n))
    return false;
  if (from477 &&
      !step(
          driver.WriteIecCyclicInterrogationInterval(m.Address, c,
                                                     static_cast<std::uint16_t>(TKeptValue::Written(
                                                         *ch.PeriodOfTransfer, ch.PeriodOfTransfer->value())),
                                                     FError),
          QStringLiteral("Установка циклического интервала передачи данных общего опроса МЭК канала №") + n))
    return false;
  for (int kind = 0; kind < MaskKinds; ++kind) {
    const std::uint32_t held = stored.EventMasks[static_cast<std::size_t>(kind)];
    const std::uint32_t mask = MaskOf(GetIecMaskCombo(kind, channel == 1), held);
    if (mask == held) continue;
    if (!step(driver.WriteIecEventMask(m.Address, c, static_cast<std::uint8_t>(kind), mask, FError),
              QStringLiteral("Установка маски активности формирования события№") + QString::number(kind) +
                  QStringLiteral(" по каналам МЭК канал№") + n))
      return false;
  }
  return true;
}

void TSetPrmForm::btSetMEK101ParamClick() {
  if (FChannels == nullptr || FMeter == nullptr) return;
  TSchZovSc& m = *FMeter;
  if (m.NeedsParameterReread()) return;
  if (m.Iec101ReadTime == 0 && !QueryIec101Settings()) return;
  if (TSchZovSc::RequiresAccessLevelForSettings(&m) && !FChannels->EnsureAccessLevel(1)) return;
  const bool from477 = m.IsDeviceTestVersionFrom4_77();
  const QString centresText = QStringLiteral("Установка адресов центров опроса МЭК101");
  // Ends the run on every way out, a thrown error included.
  const process_form_helper run(FChannels, this);
  if (!StartRun(QStringLiteral("Установка параметров"), centresText, 1)) return;
  TDrvZOVSC& driver = *m.Driver;
  int position = 0;
  const auto step = [&](int code, const QString& text) {
    if (code != 0) return Fail(FError);
    FChannels->SetProgress(text, ++position);
    return true;
  };
  const auto centre = [this](std::size_t c) {
    const QSpinBox& spin = *IecChannels[c].AdrPu;
    return static_cast<std::uint8_t>(TKeptValue::Written(spin, spin.value()));
  };
  const std::uint8_t first = centre(0), second = centre(1);
  if (first == second) {
    Prompt().Warn(QStringLiteral("Проверка данных"), QStringLiteral("Не допускается равное значение адресов центров опроса!"),
                  this);
    FChannels->EndProgress();
    return;
  }
  if (first != m.Iec101PollCentres.Address1 || second != m.Iec101PollCentres.Address2) {
    TIec101PollCentres centres = m.Iec101PollCentres;
    centres.Address1 = first;
    centres.Address2 = second;
    if (!step(driver.WriteIec101PollCentreAddresses(m.Address, centres, FError), centresText)) return;
  }
  if (from477) {
    // In the meter's units of 20 ms; a pulse the range cannot show goes back as the meter holds it.
    const auto pulse = [](const QSpinBox& spin) {
      return static_cast<std::uint8_t>(TKeptValue::Written(spin, spin.value() / iec_object::TuPulseUnitMs));
    };
    if (!step(driver.WriteTuModbusShortPulse(m.Address, pulse(*seShortTUImpulse), FError),
              QStringLiteral("Установка длительности короткого импульса управления TU_MODBUS через МЭК")) ||
        !step(driver.WriteTuModbusLongPulse(m.Address, pulse(*seLongTUImpulse), FError),
              QStringLiteral("Установка длительности длинного импульса управления TU_MODBUS через МЭК")))
      return;
  }
  for (int channel = 0; channel < 2; ++channel)
    if (!WriteIecChannel(channel, from477, position)) return;
  if (!CloseRun()) return;
  btGetMEK101ParamClick();
}
