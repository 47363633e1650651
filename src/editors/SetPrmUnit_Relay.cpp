// The parameter dialog's retransmission tabs: which meter addresses a meter relays into its RS485-1,
// ZigBee and PLC channels, broadcast frames, the transparent data flow and the answer time-out. A
// meter keeps these in the basic records (16-bit time-out) or, when it has the channel parameters,
// in the extended ones (24-bit time-out and flags); the tabs read and write the meter's layout.

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "driver/Drvzovsc.h"
#include "driver/RelayRecords.h"
#include "editors/ProcessFormHelper.h"
#include "editors/SetPrmUnit.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "platform/CheckListBox.h"
#include "platform/Clock.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"

namespace {

constexpr int RelayAddresses = 254;

/// What differs between the three tabs: object names and texts.
struct TRelayTabText {
  const char* List;
  const char* Timeout;
  const char* Broadcast;
  const char* TransData;
  const char* SelectAll;
  const char* ClearAll;
  const char* Query;
  const char* Save;
  const char* ReadPrefixEx;
  const char* ReadPrefix;
  const char* StartText;
  const char* WriteText;
};

const TRelayTabText RelayTexts[TSetPrmForm::RelayChannelCount] = {
    {"RoutRS485CheckListBox", "TaRoutRs485CSEdit", "cbRetrRS485Broadcasting", "cbRetrRS485TransData",
     "btnRetrRS485SelAllSch", "btnRetrRS485ClearAllSch", "QueryRoutRS485Button", "SaveRoutRS485Button",
     "Не удалось считать параметры ретрансляции в канал RS485 (Ex CONN): ",
     "Не удалось считать параметры ретрансляции в канал RS485: ", "Установка параметров маршрутизации в канал RS485",
     "Запись параметров маршрутизации в канал RS485"},
    {"RoutZigBeeCheckListBox", "TaRoutZigBeeCSEdit", "cbRetrZigBeeBroadcasting", "cbRetrZigBeeTransData",
     "btnRetrZigBeeSelAllSch", "btnRetrZigBeeClearAllSch", "QueryRoutZigBeeButton", "SaveRoutZigBeeButton",
     "Не удалось считать параметры ретрансляции в канал ZigBee (Ex CONN): ",
     "Не удалось считать параметры ретрансляции в канал ZigBee: ",
     "Установка параметров маршрутизации в канал ZigBee", "Запись параметров маршрутизации в канал ZigBee"},
    {"RoutPLCCheckListBox", "TaRoutPLCCSEdit", "cbRetrPLCBroadcasting", "cbRetrPLCTransData", "btnRetrPLCSelAllSch",
     // The PLC tab's clear button has always been named so.
     "ZigBee", "QueryRoutPLCButton", "SaveRoutPLCButton",
     "Не удалось считать параметры ретрансляции в канал PLC (Ex CONN): ",
     "Не удалось считать параметры ретрансляции в канал PLC: ", "Установка параметров маршрутизации в канал PLC",
     "Запись параметров маршрутизации в канал PLC"},
};

QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

/// The meter object's records of one channel. The PLC channel's basic record is 36 bytes and is
/// kept as an extended one whose time-out fits 16 bits and whose flags are zero.
struct TRelayStore {
  TDateTime* BasicTime;
  TRelaySettings* Basic;        ///< RS485-1 and ZigBee
  TRelaySettingsEx* BasicPlc;   ///< PLC
  TDateTime* ExTime;
  TRelaySettingsEx* Ex;
};

TRelayStore Store(TSchZovSc& m, TSetPrmForm::TRelayChannel channel) {
  switch (channel) {
    case TSetPrmForm::rcRs485:
      return {&m.RelayRs485.ReadTime, &m.RelayRs485.Value, nullptr, &m.RelayRs485Ex.ReadTime, &m.RelayRs485Ex.Value};
    case TSetPrmForm::rcZigBee:
      return {&m.RelayZigBee.ReadTime, &m.RelayZigBee.Value, nullptr, &m.RelayZigBeeEx.ReadTime,
              &m.RelayZigBeeEx.Value};
    default:
      return {&m.RelayPlc.ReadTime, nullptr, &m.RelayPlc.Value, &m.RelayPlcEx.ReadTime, &m.RelayPlcEx.Value};
  }
}

bool MapBit(const TRouteMap& map, int bit) {
  return ((map[static_cast<std::size_t>(bit / 8)] >> (bit % 8)) & 1) != 0;
}

void SetMapBit(TRouteMap& map, int bit) {
  map[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(1u << (bit % 8));
}

}  // namespace

void TSetPrmForm::BuildRelayTab(TRelayChannel channel, QWidget* page) {
  const TRelayTabText& t = RelayTexts[channel];
  TRelayTab& tab = RelayTabs[static_cast<std::size_t>(channel)];
  auto* column = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  auto* group = new QGroupBox(QStringLiteral("Адреса счетчиков для ретрансляции:"), page);
  auto* list = new QVBoxLayout(group);
  QStringList items;
  for (int j = 1; j <= RelayAddresses; ++j) items << QStringLiteral("Счетчик %1").arg(j, 3, 10, QLatin1Char('0'));
  tab.List = NewCheckListBox(Text(t.List), items, group);
  list->addWidget(tab.List);
  tab.SelectAll = NamedButton(QStringLiteral("Выделить все"), t.SelectAll, group);
  tab.ClearAll = NamedButton(QStringLiteral("Снять все"), t.ClearAll, group);
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(tab.SelectAll);
  listButtons->addWidget(tab.ClearAll);
  list->addLayout(listButtons);
  row->addWidget(group);

  auto* options = new QVBoxLayout;
  row->addLayout(options);
  auto* form = new QFormLayout;
  tab.Timeout = NamedSpin(page, t.Timeout, 0, static_cast<int>(TRelaySettingsEx::MaxTimeout), 0);
  tab.Timeout->setSingleStep(100);
  form->addRow(new QLabel(QStringLiteral("Тайм-аут ожидания ответа (мс):"), page), tab.Timeout);
  options->addLayout(form);
  tab.Broadcast = Named(new QCheckBox(QStringLiteral("Широковещательные кадры"), page), t.Broadcast);
  tab.TransData = Named(new QCheckBox(QStringLiteral("Прозрачный поток данных"), page), t.TransData);
  options->addWidget(tab.Broadcast);
  options->addWidget(tab.TransData);
  if (channel == rcRs485) {
    tab.Collision = Named(new QCheckBox(QStringLiteral("Ретрансляция с коллизиями"), page), "cbRoutRS485Collision");
    options->addWidget(tab.Collision);
  }
  options->addStretch();

  tab.Query = NamedButton(QStringLiteral("Запросить"), t.Query, page);
  tab.Save = NamedButton(QStringLiteral("Записать"), t.Save, page);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(tab.Query);
  buttons->addWidget(tab.Save);
  column->addLayout(buttons);

  QListWidget* addresses = tab.List;
  GuardedConnect(tab.SelectAll, &QPushButton::clicked, this, [addresses] { SetAllChecked(addresses, true); });
  GuardedConnect(tab.ClearAll, &QPushButton::clicked, this, [addresses] { SetAllChecked(addresses, false); });
  static constexpr void (TSetPrmForm::*Queries[])() = {&TSetPrmForm::QueryRoutRS485ButtonClick,
                                                        &TSetPrmForm::QueryRoutZigBeeButtonClick,
                                                        &TSetPrmForm::QueryRoutPLCButtonClick};
  static constexpr void (TSetPrmForm::*Saves[])() = {&TSetPrmForm::SaveRoutRS485ButtonClick,
                                                      &TSetPrmForm::SaveRoutZigBeeButtonClick,
                                                      &TSetPrmForm::SaveRoutPLCButtonClick};
  GuardedConnect(tab.Query, &QPushButton::clicked, this, Queries[channel]);
  GuardedConnect(tab.Save, &QPushButton::clicked, this, Saves[channel]);
}

void TSetPrmForm::FillRelayTabs() {
  TSchZovSc& m = *FMeter;
  const bool extended = m.HasChannelParams != 0;
  for (int c = 0; c < RelayChannelCount; ++c) {
    const auto channel = static_cast<TRelayChannel>(c);
    TRelayTab& tab = RelayTabs[static_cast<std::size_t>(c)];
    const TRelayStore store = Store(m, channel);
    // The PLC query marks its basic record in both layouts, so the PLC tab always tests that one.
    const TDateTime readTime = channel == rcPlc ? *store.BasicTime : extended ? *store.ExTime : *store.BasicTime;
    if (readTime == 0) {
      tab.Save->setEnabled(false);
      tab.Timeout->setValue(0);
      SetAllChecked(tab.List, false);
      continue;
    }
    tab.Save->setEnabled(true);
    const TRouteMap* map = nullptr;
    std::uint32_t timeout = 0;
    if (extended) {
      map = &store.Ex->RouteMap;
      timeout = store.Ex->Timeout & TRelaySettingsEx::MaxTimeout;
    } else if (store.Basic != nullptr) {
      map = &store.Basic->RouteMap;
      timeout = store.Basic->Timeout;
    } else {
      map = &store.BasicPlc->RouteMap;
      timeout = store.BasicPlc->Timeout & TRelaySettings::MaxTimeout;
    }
    tab.Timeout->setValue(static_cast<int>(timeout));
    for (int i = 0; i < RelayAddresses; ++i) SetItemChecked(tab.List, i, MapBit(*map, i + 1));
    tab.Broadcast->setChecked(MapBit(*map, RouteBroadcastBit));
    tab.TransData->setChecked(MapBit(*map, RouteTransparentBit));
    if (tab.Collision != nullptr) tab.Collision->setChecked(extended && (store.Ex->Flags & 1) != 0);
  }
}

// ---- Queries. ----

bool TSetPrmForm::QueryRelay(TRelayChannel channel) {
  if (FChannels == nullptr || FMeter == nullptr) return false;
  TSchZovSc& m = *FMeter;
  const TRelayTabText& t = RelayTexts[channel];
  const bool extended = m.HasChannelParams != 0;
  // Ends the run on every way out, a thrown error included.
  const process_form_helper run(FChannels, this);
  if (!StartRun(QStringLiteral("Подождите идёт опрос счетчика"), QStringLiteral("Открытие сеанса обмена"), 18))
    return false;
  TDrvZOVSC& driver = *m.Driver;
  const TRelayStore store = Store(m, channel);
  int code = 0;
  if (extended) {
    TRelaySettingsEx read;
    code = channel == rcRs485    ? driver.ReadRelayToRs485ParamsEx(m.Address, FError, read)
           : channel == rcZigBee ? driver.ReadRelayToZigBeeParamsEx(m.Address, FError, read)
                                 : driver.ReadRelayToPlcParamsEx(m.Address, FError, read);
    if (code == 0) *store.Ex = read;
  } else if (store.Basic != nullptr) {
    TRelaySettings read;
    code = channel == rcRs485 ? driver.ReadRelayToRs485Params(m.Address, FError, read)
                              : driver.ReadRelayToZigBeeParams(m.Address, FError, read);
    if (code == 0) *store.Basic = read;
  } else {
    TRelaySettingsEx read;
    code = driver.ReadRelayToPlcParams(m.Address, FError, read);
    if (code == 0) *store.BasicPlc = read;
  }
  if (code != 0) return Fail(Text(extended ? t.ReadPrefixEx : t.ReadPrefix) + FError);
  if (channel == rcPlc) *store.BasicTime = 1.0;
  *(extended ? store.ExTime : store.BasicTime) = Clock().Now();
  return CloseRun();
}

bool TSetPrmForm::QueryRelayToRs485Settings() {
  return QueryRelay(rcRs485);
}

bool TSetPrmForm::QueryRelayToZigBeeSettings() {
  return QueryRelay(rcZigBee);
}

bool TSetPrmForm::QueryRelayToPlcSettings() {
  return QueryRelay(rcPlc);
}

void TSetPrmForm::QueryRelayAndFill(TRelayChannel channel) {
  QueryRelay(channel);
  FillFromMeter();
}

void TSetPrmForm::QueryRoutRS485ButtonClick() {
  QueryRelayAndFill(rcRs485);
}

void TSetPrmForm::QueryRoutZigBeeButtonClick() {
  QueryRelayAndFill(rcZigBee);
}

void TSetPrmForm::QueryRoutPLCButtonClick() {
  QueryRelayAndFill(rcPlc);
}

// ---- Writes. ----

void TSetPrmForm::SaveRoutRS485ButtonClick() {
  WriteRelay(rcRs485);
}

void TSetPrmForm::SaveRoutZigBeeButtonClick() {
  WriteRelay(rcZigBee);
}

void TSetPrmForm::SaveRoutPLCButtonClick() {
  if (FMeter != nullptr && !FMeter->NeedsParameterReread()) WriteRelayToPlcSettings();
}

void TSetPrmForm::WriteRelayToPlcSettings() {
  WriteRelay(rcPlc);
}

void TSetPrmForm::WriteRelay(TRelayChannel channel) {
  if (FChannels == nullptr || FMeter == nullptr) return;
  TSchZovSc& m = *FMeter;
  const TRelayTabText& t = RelayTexts[channel];
  const TRelayTab& tab = RelayTabs[static_cast<std::size_t>(channel)];
  const bool extended = m.HasChannelParams != 0;
  if (channel == rcZigBee && m.NeedsParameterReread()) return;
  if (extended) {
    // Compare with what the meter holds now: the records a query has not read yet are read first.
    if (*Store(m, channel).ExTime == 0 && !QueryRelay(channel)) return;
    if (*Store(m, channel).BasicTime == 0 && !QueryRelay(channel)) return;
  }
  if (TSchZovSc::RequiresAccessLevelForSettings(&m) && !FChannels->EnsureAccessLevel(1)) return;
  if (channel == rcRs485 && m.NeedsParameterReread()) return;

  const auto refuse = [this](const QString& text) { Prompt().Warn(QStringLiteral("Проверка данных"), text, this); };
  if (m.MeterAddressRead != 0 && ItemChecked(tab.List, m.MeterAddressRead - 1)) {
    refuse(QStringLiteral("Адрес ретрансляции совпадает с индивидуальным!"));
    return;
  }
  TRouteMap map{};
  for (int i = 0; i < RelayAddresses; ++i)
    if (ItemChecked(tab.List, i)) SetMapBit(map, i + 1);
  if (tab.Broadcast->isChecked()) SetMapBit(map, RouteBroadcastBit);
  if (tab.TransData->isChecked()) SetMapBit(map, RouteTransparentBit);
  const bool anyBit = map != TRouteMap{};
  std::uint32_t timeout = 0;
  if (anyBit) {
    timeout = static_cast<std::uint32_t>(tab.Timeout->value()) & TRelaySettingsEx::MaxTimeout;
    // The basic record has 16 bits for it: a wider value must not arrive cut short.
    if (!extended && timeout > TRelaySettings::MaxTimeout) {
      refuse(QStringLiteral("Тайм-аут ожидания ответа для этого счетчика не может превышать 65535 мс!"));
      return;
    }
    if (timeout == 0) {
      refuse(QStringLiteral("Ошибка в параметрах нулевой таймаут!"));
      return;
    }
  }
  TRelaySettingsEx ex;
  ex.Timeout = timeout;
  ex.Flags = tab.Collision != nullptr && tab.Collision->isChecked() ? 1 : 0;
  ex.RouteMap = map;
  TRelaySettings basic;
  basic.Timeout = static_cast<std::uint16_t>(timeout);
  basic.RouteMap = map;
  TRelaySettingsEx basicPlc;
  basicPlc.Timeout = timeout & TRelaySettings::MaxTimeout;
  basicPlc.RouteMap = map;

  // Ends the run on every way out, a thrown error included.
  const process_form_helper run(FChannels, this);
  if (!StartRun(QStringLiteral("Установка параметров"), Text(t.StartText), 1)) return;
  TDrvZOVSC& driver = *m.Driver;
  const TRelayStore store = Store(m, channel);
  int code = 0;
  if (extended) {
    if (ex.Encode() != store.Ex->Encode())
      code = channel == rcRs485    ? driver.WriteRelayToRs485ParamsEx(m.Address, ex, FError)
             : channel == rcZigBee ? driver.WriteRelayToZigBeeParamsEx(m.Address, ex, FError)
                                   : driver.WriteRelayToPlcParamsEx(m.Address, ex, FError);
  } else if (store.Basic != nullptr) {
    if (basic.Encode() != store.Basic->Encode())
      code = channel == rcRs485 ? driver.WriteRelayToRs485Params(m.Address, basic, FError)
                                : driver.WriteRelayToZigBeeParams(m.Address, basic, FError);
  } else if (basicPlc.Encode() != store.BasicPlc->Encode()) {
    code = driver.WriteRelayToPlcParams(m.Address, basicPlc, FError);
  }
  if (code != 0) {
    Fail(FError);
    return;
  }
  FChannels->SetProgress(Text(t.WriteText), 1);
  if (!CloseRun()) return;
  QueryRelayAndFill(channel);
}
