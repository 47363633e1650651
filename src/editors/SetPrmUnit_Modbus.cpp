// The parameter dialog's "Параметры Modbus RTU" tab: the TS and TU module tables, their query and
// write, and the state buttons of each row. The meter object takes a module list only once the
// meter has taken it, so a refused or broken write leaves the object as it was read and the table
// keeps the user's edits.

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "driver/Drvzovsc.h"
#include "editors/ModbusModuleGrid.h"
#include "editors/ProcessFormHelper.h"
#include "editors/SetPrmUnit.h"
#include "model/Allchannels.h"
#include "model/ExchangeCaptions.h"
#include "model/Schzovsc.h"
#include "panels/PanelExchange.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"

namespace {

const QString RunCaption = QStringLiteral("Подождите идёт опрос счетчика");
const QString RunOpening = QStringLiteral("Открытие сеанса обмена");
const QString TsWriteStep = QStringLiteral("Запись конфигурации регистров Modbus ТС");
const QString TuWriteStep = QStringLiteral("Запись конфигурации регистров Modbus ТУ");
const QString TsStatesStep = QStringLiteral("Чтение состояний modbus ТС");
const QString TuStatesStep = QStringLiteral("Чтение состояний modbus ТУ");

/// A refused exchange: the operation's text and the driver's; a cancelled wait says nothing.
bool Refused(const QString& prefix, const std::string& message, QWidget* parent) {
  const QString text = QString::fromStdString(message);
  if (!IsCancelledText(text)) Prompt().Warn(ExchangeCaption, prefix + text, parent);
  return false;
}

/// One state record per configured module, so that every row has one to show and to fill.
template <class Param>
void KeepStatePerModule(Param& param) {
  if (param.States.size() < param.Config.modules().size()) param.States.resize(param.Config.modules().size());
}

/// The action word of a TU button: read, on, off.
QString TuActionText(int button) {
  static const char* const Words[] = {"чтение", "включение", "отключение"};
  return QString::fromUtf8(Words[button]);
}

}  // namespace

void TSetPrmForm::BuildModbusTab(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  auto* groups = new QHBoxLayout;
  column->addLayout(groups, 1);
  const auto group = [&](const char* name, const QString& title, TModbusKind kind, const QString& view) {
    auto* box = Named(new QGroupBox(title, page), name);
    auto* inner = new QVBoxLayout(box);
    auto* grid = new TModbusGrid(kind, view, box);
    inner->addWidget(grid);
    groups->addWidget(box, 1);
    return std::pair{box, grid};
  };
  std::tie(gbModbusTS, ModbusTsGrid) = group("gbModbusTS", QStringLiteral("Каналы ТС"), TModbusKind::Ts,
                                             QStringLiteral("viewModbusTS"));
  std::tie(gbModbusTU, ModbusTuGrid) = group("gbModbusTU", QStringLiteral("Каналы ТУ"), TModbusKind::Tu,
                                             QStringLiteral("viewModbusTU"));
  BtGetModBusRTU = NamedButton(QStringLiteral("Запросить"), "BtGetModBusRTU", page);
  BtSetModBusRTU = NamedButton(QStringLiteral("Записать"), "BtSetModBusRTU", page);
  BtSetModBusRTU->setEnabled(false);
  // Enter belongs to the tables here (it appends a row), so neither button is the default.
  BtGetModBusRTU->setAutoDefault(false);
  BtSetModBusRTU->setAutoDefault(false);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(BtGetModBusRTU);
  row->addWidget(BtSetModBusRTU);
  column->addLayout(row);

  GuardedConnect(BtGetModBusRTU, &QPushButton::clicked, this, &TSetPrmForm::BtGetModBusRTUClick);
  GuardedConnect(BtSetModBusRTU, &QPushButton::clicked, this, &TSetPrmForm::BtSetModBusRTUClick);
  GuardedConnect(ModbusTsGrid, &TModbusGrid::StateButtonClicked, this,
                 &TSetPrmForm::columnModbusTS_StatePropertiesButtonClick);
  GuardedConnect(ModbusTuGrid, &TModbusGrid::StateButtonClicked, this,
                 &TSetPrmForm::columnModbusTU_StatePropertiesButtonClick);
}

void TSetPrmForm::FillModbusTables() {
  if (FMeter == nullptr) return;
  const TSchZovSc& m = *FMeter;
  BtSetModBusRTU->setEnabled(m.ModbusTs.ConfigReadTime != 0);
  ModbusTsGrid->Model()->SetRows(TsRows(m.ModbusTs.Config, m.ModbusTs.States));
  ModbusTuGrid->Model()->SetRows(TuRows(m.ModbusTu.Config, m.ModbusTu.States));
}

std::optional<TTsModuleList> TSetPrmForm::CollectTsModules() {
  if (!ModbusTsGrid->PostEditing()) return std::nullopt;
  return TsModulesOf(ModbusTsGrid->Model()->Rows(), static_cast<std::size_t>(ModbusTsGrid->Model()->Limit()));
}

std::optional<TTuModuleList> TSetPrmForm::CollectTuModules() {
  if (!ModbusTuGrid->PostEditing()) return std::nullopt;
  return TuModulesOf(ModbusTuGrid->Model()->Rows(), static_cast<std::size_t>(ModbusTuGrid->Model()->Limit()));
}

void TSetPrmForm::BtGetModBusRTUClick() {
  QueryModbusRtu();
  FillModbusTables();
}

void TSetPrmForm::BtSetModBusRTUClick() {
  if (FMeter == nullptr || FMeter->NeedsParameterReread()) return;
  const std::optional<TTsModuleList> ts = CollectTsModules();
  if (!ts) return;
  const std::optional<TTuModuleList> tu = CollectTuModules();
  if (!tu) return;
  WriteModbusRtu(*ts, *tu);
}

bool TSetPrmForm::QueryModbusRtu() {
  if (FChannels == nullptr || FMeter == nullptr) return false;
  process_form_helper run(FChannels, this);
  run.start(RunCaption, RunOpening, 4);
  if (!FChannels->OpenCurrentChannel()) return false;
  QString error;
  if (FMeter->OpenSession(error, true) != 0) return false;
  TDrvZOVSC* driver = FChannels->GetCurrentDriver();
  if (driver == nullptr) return false;
  TSchZovSc& m = *FMeter;
  std::string message;
  run.step(QStringLiteral("Чтение конфигурации modbus ТС"));
  if (driver->ReadModbusTsConfig(m.Address, m.ModbusTs.Config, message) != 0)
    return Refused(QStringLiteral("Не удалось прочитать конфигурация modbus ТС: "), message, this);
  m.ModbusTs.ConfigReadTime = Clock().Now();
  run.step(TsStatesStep);
  // A module whose state did not come keeps an empty record, which reads "неизвестно".
  driver->ReadModbusTsStates(m.Address, m.ModbusTs, m.ModbusTs.States, message);
  run.step(QStringLiteral("Чтение конфигурации modbus ТУ"));
  if (driver->ReadModbusTuConfig(m.Address, m.ModbusTu.Config, message) != 0)
    return Refused(QStringLiteral("Не удалось прочитать конфигурация modbus ТУ: "), message, this);
  run.step(TuStatesStep);
  driver->ReadModbusTuStates(m.Address, m.ModbusTu, m.ModbusTu.States, message);
  KeepStatePerModule(m.ModbusTs);
  KeepStatePerModule(m.ModbusTu);
  return FMeter->CloseSession(error, true) == 0;
}

bool TSetPrmForm::WriteTsModules(const TTsModuleList& modules, process_form_helper& run) {
  TSchZovSc& m = *FMeter;
  run.step(TsWriteStep);
  TModBusRTU_TSChParam written = m.ModbusTs;
  written.Config.set_modules(modules);
  std::string message;
  if (FChannels->GetCurrentDriver()->WriteModbusTsConfig(m.Address, written, message) != 0)
    return Refused(TsWriteStep + QStringLiteral(" завешилась неудачей: "), message, this);
  m.ModbusTs.States = StatesForNewList(m.ModbusTs.Config.modules(), m.ModbusTs.States, modules);
  m.ModbusTs.Config = written.Config;
  return true;
}

bool TSetPrmForm::WriteTuModules(const TTuModuleList& modules, process_form_helper& run) {
  TSchZovSc& m = *FMeter;
  run.step(TuWriteStep);
  TModBusRTU_TUChParam written = m.ModbusTu;
  written.Config.set_modules(modules);
  std::string message;
  if (FChannels->GetCurrentDriver()->WriteModbusTuConfig(m.Address, written, message) != 0)
    return Refused(TuWriteStep + QStringLiteral(" завешилась неудачей: "), message, this);
  m.ModbusTu.States = StatesForNewList(m.ModbusTu.Config.modules(), m.ModbusTu.States, modules);
  m.ModbusTu.Config = written.Config;
  return true;
}

bool TSetPrmForm::WriteModbusRtu(const TTsModuleList& ts, const TTuModuleList& tu) {
  if (FChannels == nullptr || FMeter == nullptr) return false;
  if (!FChannels->EnsureAccessLevel(1)) return false;
  process_form_helper run(FChannels, this);
  run.start(RunCaption, RunOpening, 3);
  if (!FChannels->OpenCurrentChannel()) return false;
  QString error;
  if (FMeter->OpenSession(error, true) != 0) return false;
  if (FChannels->GetCurrentDriver() == nullptr) return false;
  if (!WriteTsModules(ts, run) || !WriteTuModules(tu, run)) return false;
  return FMeter->CloseSession(error, true) == 0;
}

namespace {

/// The channel and the session of a state button's run; false after saying why.
bool OpenForStateButton(TAllChannelsZovSc& channels, TSchZovSc& meter, QWidget* parent) {
  if (!channels.OpenCurrentChannel() || channels.GetCurrentDriver() == nullptr) {
    Prompt().Warn(ExchangeCaption, QStringLiteral("Не удалось открыть канал связи."), parent);
    return false;
  }
  QString error;
  if (meter.OpenSession(error, true) != 0) {
    if (!IsCancelledText(error)) Prompt().Warn(ExchangeCaption, error, parent);
    return false;
  }
  return true;
}

}  // namespace

void TSetPrmForm::columnModbusTS_StatePropertiesButtonClick(int row, int /*button*/) {
  if (FChannels == nullptr || FMeter == nullptr) return;
  const std::optional<TTsModuleList> rows = CollectTsModules();
  if (!rows) return;
  TSchZovSc& m = *FMeter;
  const bool changed = !SameTsModules(m.ModbusTs.Config, *rows);
  // A row the meter does not hold yet has no state to read until the tables are written.
  const auto inList = [&] { return row >= 0 && static_cast<std::size_t>(row) < m.ModbusTs.Config.modules().size(); };
  if (!inList()) return;
  process_form_helper run(FChannels, this);
  run.start(RunCaption, RunOpening, 3);
  if (!OpenForStateButton(*FChannels, m, this)) return;
  TDrvZOVSC& driver = *FChannels->GetCurrentDriver();
  std::string message;
  if (changed) {
    if (!WriteTsModules(*rows, run)) return;
    run.step(TsStatesStep);
    driver.ReadModbusTsStates(m.Address, m.ModbusTs, m.ModbusTs.States, message);
  }
  QString error;
  if (!inList()) {
    m.CloseSession(error, true);
    FillModbusTables();
    return;
  }
  KeepStatePerModule(m.ModbusTs);
  const auto k = static_cast<std::size_t>(row);
  const std::uint16_t number = m.ModbusTs.Config.modules()[k].get_number();
  run.step(QStringLiteral("чтение ТС") + QString::number(number));
  if (driver.ReadModbusTs(m.Address, number, m.ModbusTs.States[k], message) != 0) {
    Refused(QStringLiteral("Чтение ТС завешилось неудачей: "), message, this);
    return;
  }
  m.CloseSession(error, true);
  FillModbusTables();
}

void TSetPrmForm::columnModbusTU_StatePropertiesButtonClick(int row, int button) {
  if (FChannels == nullptr || FMeter == nullptr || button < 0 || button > 2) return;
  const std::optional<TTuModuleList> rows = CollectTuModules();
  if (!rows) return;
  TSchZovSc& m = *FMeter;
  const bool changed = !SameTuModules(m.ModbusTu.Config, *rows);
  // A new row works at once: the changed list is written before the action.
  if (row < 0 || static_cast<std::size_t>(row) >= rows->size()) return;
  const auto k = static_cast<std::size_t>(row);
  const std::uint16_t number = (*rows)[k].get_number();
  const QString stepText = TuActionText(button) + QStringLiteral(" ТУ") + QString::number(number);
  process_form_helper run(FChannels, this);
  run.start(RunCaption, RunOpening, changed ? 5 : 3);
  if (!OpenForStateButton(*FChannels, m, this)) return;
  TDrvZOVSC& driver = *FChannels->GetCurrentDriver();
  std::string message;
  if (changed) {
    if (!WriteTuModules(*rows, run)) return;
    run.step(TuStatesStep);
    driver.ReadModbusTuStates(m.Address, m.ModbusTu, m.ModbusTu.States, message);
  }
  QString error;
  if (k >= m.ModbusTu.Config.modules().size()) {
    m.CloseSession(error, true);
    FillModbusTables();
    return;
  }
  KeepStatePerModule(m.ModbusTu);
  run.step(stepText);
  zov_c::tu_external_state& state = m.ModbusTu.States[k];
  const int result = button == 0   ? driver.ReadModbusTu(m.Address, number, state, message)
                     : button == 1 ? driver.SwitchModbusTuOn(m.Address, number, state, message)
                                   : driver.SwitchModbusTuOff(m.Address, number, state, message);
  if (result != 0) {
    Refused(button == 0 ? QStringLiteral("Чтение ТУ завершилось неудачей: ")
                        : QStringLiteral("Телеуправление завешилось неудачей: "),
            message, this);
    return;
  }
  m.CloseSession(error, true);
  FillModbusTables();
}
