// The "Параметры Modbus RTU" tab against the meter emulator on a pseudo-terminal: the tables the
// query fills, the rows the user types, what the write and the state buttons send, and that the
// meter object takes a module list only after the meter took it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "SetPrmKit.h"
#include "editors/ModbusModuleGrid.h"
#include "editors/ModbusModules.h"
#include "model/Allchannels.h"
#include "support/EmuRequestKeys.h"
#include "support/WindowInput.h"

namespace setprmmodbustest {

namespace {

using zovemu::TEmuTsModule;
using zovemu::TEmuTuOutput;

const zovemu::TEmuKey TsTuConfigWrite{8, 1, 2};
const zovemu::TEmuKey TsStateRead{20, 1, 1};
const zovemu::TEmuKey TuOn{20, 1, 3};
using zovemu::OpenSessionKey;
constexpr std::uint8_t TsConfigParameter = 24, TuConfigParameter = 25;

class TSetPrmModbus : public setprmtest::TDialogLine {
 protected:
  void SetUp() override {
    setprmtest::TDialogLine::SetUp();
    HoldModules();
  }
  /// The meter's module tables the tests start from.
  void HoldModules() {
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& s) {
      s.modbus.tsModules = {{100, 5, 8, 1}, {200, 13, 4, 2}};
      s.modbus.tuOutputs = {{300, 3, 3}};
      s.modbus.tsInputs[5] = 0b101;
      s.modbus.tuOn[3] = true;
    });
  }
  TModbusGrid* Grid(const char* view) { return qobject_cast<TModbusGrid*>(C<QTableView>(view)->parentWidget()); }
  TModbusModuleModel* Ts() { return Grid("viewModbusTS")->Model(); }
  TModbusModuleModel* Tu() { return Grid("viewModbusTU")->Model(); }
  /// The tab shown at the dialog's size, so that cells and buttons have their places.
  void ShowTab() {
    form_.resize(form_.DesignedSize());
    form_.show();
    form_.PageControl1->setCurrentIndex(TSetPrmForm::pgModbusRtu);
    QApplication::processEvents();
  }
  /// The user types `text` into a cell and confirms with Enter.
  void TypeCell(const char* view, int row, TModbusModuleModel::TField field, const QString& text) {
    QTableView* v = C<QTableView>(view);
    auto* model = static_cast<TModbusModuleModel*>(v->model());
    const QModelIndex index = model->index(row, model->ColumnOf(field));
    v->setCurrentIndex(index);
    v->edit(index);
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : v->viewport()->findChildren<QLineEdit*>())
      if (open->isVisible()) editor = open;
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  /// The user presses Insert in a table and types the row's cells (address, register, count or
  /// nothing for TU, number).
  void AddRow(const char* view, std::initializer_list<std::pair<TModbusModuleModel::TField, const char*>> cells) {
    QTableView* v = C<QTableView>(view);
    v->setFocus();
    QTest::keyClick(v, Qt::Key_Insert);
    const int row = v->model()->rowCount() - 1;
    for (const auto& [field, text] : cells) TypeCell(view, row, field, QString::fromLatin1(text));
  }
  /// The user clicks button `button` in the state cell of `row`.
  void ClickState(const char* view, int row, int button) {
    QTableView* v = C<QTableView>(view);
    auto* model = static_cast<TModbusModuleModel*>(v->model());
    const QRect cell = v->visualRect(model->index(row, model->ColumnOf(TModbusModuleModel::fdState)));
    ASSERT_FALSE(cell.isEmpty());
    const QPoint at = Grid(view)->StateDelegate()->ButtonRect(cell, button).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
  }
  void Query() {
    Press("BtGetModBusRTU");
    emu_.ClearRequests();
  }
  void ScriptCode(std::uint8_t operation, std::uint8_t parameter, std::uint8_t code) {
    emu_.UpdateMeter(modeltest::Meter, [=](zovemu::TEmuMeterState& s) {
      s.modbus.nextCodes[{8, operation, parameter}].push_back(code);
    });
  }
  std::vector<TEmuTsModule> EmuTs() const { return emu_.Meter(modeltest::Meter)->modbus.tsModules; }
  std::vector<TEmuTuOutput> EmuTu() const { return emu_.Meter(modeltest::Meter)->modbus.tuOutputs; }
};

TEST_F(TSetPrmModbus, TheQueryFillsBothTablesWithTheirStatesAndAllowsTheWrite) {
  Open();
  form_.FillFromMeter();
  EXPECT_FALSE(C<QPushButton>("BtSetModBusRTU")->isEnabled()) << "nothing of the tables read yet";
  Query();
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_TRUE(C<QPushButton>("BtSetModBusRTU")->isEnabled());
  ASSERT_EQ(Ts()->rowCount(), 2);
  EXPECT_EQ(Ts()->Value(1, TModbusModuleModel::fdRegister), 200);
  EXPECT_EQ(Ts()->Value(1, TModbusModuleModel::fdNumber), 13);
  EXPECT_EQ(Ts()->data(Ts()->index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("ТС5 ТС7 "));
  EXPECT_EQ(Ts()->data(Ts()->index(1, 4), Qt::DisplayRole).toString(), QStringLiteral("все ТС отключены"));
  ASSERT_EQ(Tu()->rowCount(), 1);
  EXPECT_EQ(Tu()->data(Tu()->index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("включено"));
  EXPECT_EQ(C<QLabel>("viewModbusTSFooter")->text(), QStringLiteral("Число: 2"));
  EXPECT_EQ(C<QLabel>("viewModbusTUFooter")->text(), QStringLiteral("Число: 1"));
  EXPECT_FALSE(C<QLabel>("viewModbusTSEmpty")->isVisibleTo(Grid("viewModbusTS")));
}

TEST_F(TSetPrmModbus, TypedRowsReachTheMeterAndAnEmptyCountIsWrittenAsZero) {
  Open();
  Query();
  ShowTab();
  AddRow("viewModbusTS", {{TModbusModuleModel::fdAddress, "7"},
                          {TModbusModuleModel::fdRegister, "400"},
                          {TModbusModuleModel::fdNumber, "21"}});
  AddRow("viewModbusTU", {{TModbusModuleModel::fdAddress, "9"},
                          {TModbusModuleModel::fdRegister, "500"},
                          {TModbusModuleModel::fdNumber, "4"}});
  Press("BtSetModBusRTU");
  EXPECT_TRUE(Boxes().isEmpty());
  const std::vector<TEmuTsModule> ts{{100, 5, 8, 1}, {200, 13, 4, 2}, {400, 21, 0, 7}};
  EXPECT_EQ(EmuTs(), ts);
  const std::vector<TEmuTuOutput> tu{{300, 3, 3}, {500, 4, 9}};
  EXPECT_EQ(EmuTu(), tu);
  EXPECT_EQ(meter_->ModbusTs.Config.count(), 3);
  ASSERT_EQ(meter_->ModbusTs.States.size(), 3u) << "one state per module, the new one empty";
  EXPECT_TRUE(meter_->ModbusTs.States[2].is_empty());
  EXPECT_FALSE(meter_->ModbusTs.States[0].is_empty()) << "an unchanged module keeps its state";
  form_.hide();
}

TEST_F(TSetPrmModbus, AFailedOrRefusedWriteLeavesTheMeterObjectAsReadAndTheTableAsEdited) {
  Open();
  Query();
  ShowTab();
  const zov_c::ts_external_config tsRead = meter_->ModbusTs.Config;
  const zov_c::tu_external_config tuRead = meter_->ModbusTu.Config;
  AddRow("viewModbusTS", {{TModbusModuleModel::fdAddress, "7"}, {TModbusModuleModel::fdNumber, "21"}});
  AddRow("viewModbusTU", {{TModbusModuleModel::fdAddress, "9"}, {TModbusModuleModel::fdNumber, "4"}});

  // The TU list is refused after the TS list was taken: the object holds the TS list only.
  ScriptCode(2, TuConfigParameter, 5);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Press("BtSetModBusRTU");
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(
      QStringLiteral("Обмен данными|Запись конфигурации регистров Modbus ТУ завешилась неудачей: ")));
  EXPECT_EQ(meter_->ModbusTs.Config.count(), 3);
  EXPECT_EQ(meter_->ModbusTu.Config, tuRead);
  EXPECT_EQ(Tu()->rowCount(), 2) << "the table keeps the edit";

  // The access level refused: nothing is sent and nothing changes.
  meter_->ModbusTs.Config = tsRead;
  meter_->AccessLevel = 0;
  prompt_.QueueAnswer(TPromptAnswer::Cancel);  // the user keeps the lower level
  emu_.ClearRequests();
  Press("BtSetModBusRTU");
  EXPECT_EQ(CountOf(TsTuConfigWrite), 0);
  EXPECT_EQ(meter_->ModbusTs.Config, tsRead);
  EXPECT_EQ(Ts()->rowCount(), 3);
  form_.hide();
}

TEST_F(TSetPrmModbus, RowsBreakingARuleAreRefusedWithTheirTextAndNothingIsSent) {
  Open();
  Query();
  ShowTab();
  struct TCase {
    const char* view;
    const char* address;
    const char* number;
    const char* text;
  };
  const TCase cases[] = {
      {"viewModbusTS", "", "21", "Ошибка: Неверный Адрес Modbus модуля."},
      {"viewModbusTS", "7", "", "Ошибка: Нумерация регистров ТС должна начинаться с 5."},
      {"viewModbusTU", "", "4", "Ошибка: Неверный Адрес Modbus модуля."},
      {"viewModbusTU", "9", "", "Ошибка: Нумерация регистров ТУ должна начинаться с 3."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    QTableView* view = C<QTableView>(c.view);
    const int before = view->model()->rowCount();
    AddRow(c.view, {{TModbusModuleModel::fdAddress, c.address}, {TModbusModuleModel::fdNumber, c.number}});
    emu_.ClearRequests();
    prompt_.QueueAnswer(TPromptAnswer::Ok);
    Press("BtSetModBusRTU");
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].endsWith(QLatin1Char('|') + QString::fromUtf8(c.text)));
    EXPECT_EQ(CountOf(OpenSessionKey), 0) << "refused before the session";
    EXPECT_EQ(view->currentIndex().row(), before) << "the cursor stays on the refused row";
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->model()->rowCount(), before) << "Esc drops the new row";
  }
  form_.hide();
}

// A number typed into a cell past its column's range loses no key: the cell shows the range's end
// when its edit ends, by Enter or by Tab, and the meter gets that.
TEST_F(TSetPrmModbus, ANumberTypedPastACellsRangeEndsAtTheRangesEnd) {
  using F = TModbusModuleModel::TField;
  const struct {
    const char* view;
    int row;
    F field;
    const char* typed;
    int shown;
  } cases[] = {
      {"viewModbusTS", 0, F::fdAddress, "300", 247},         {"viewModbusTS", 0, F::fdRegister, "700000", 65535},
      {"viewModbusTS", 0, F::fdCount, "300", 24},            {"viewModbusTS", 1, F::fdNumber, "2", 5},
      {"viewModbusTU", 0, F::fdAddress, "2480", 247},        {"viewModbusTU", 0, F::fdNumber, "99999999999", 65535},
  };
  Open();
  ShowTab();
  form_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  for (const Qt::Key leave : {Qt::Key_Return, Qt::Key_Tab}) {
    SCOPED_TRACE(leave == Qt::Key_Tab ? "left by Tab" : "left by Enter");
    HoldModules();
    Query();
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.typed << " in " << c.view << " column " << int(c.field));
      QTableView* view = C<QTableView>(c.view);
      auto* model = static_cast<TModbusModuleModel*>(view->model());
      const QModelIndex cell = model->index(c.row, model->ColumnOf(c.field));
      zovtest::ClickThroughWindow(*view->viewport(), Qt::LeftButton, view->visualRect(cell).center());
      zovtest::TypeThroughWindow(form_, QString::fromLatin1(c.typed));
      zovtest::KeyThroughWindow(form_, leave);
      QApplication::processEvents();
      EXPECT_EQ(cell.data().toString(), QString::number(c.shown));
    }
    Press("BtSetModBusRTU");
    EXPECT_EQ(Boxes(), QStringList{});
    const std::vector<TEmuTsModule> ts{{65535, 5, 24, 247}, {200, 5, 4, 2}};
    EXPECT_EQ(EmuTs(), ts);
    const std::vector<TEmuTuOutput> tu{{300, 65535, 247}};
    EXPECT_EQ(EmuTu(), tu);
  }
  form_.hide();
}

TEST_F(TSetPrmModbus, TheTablesDoNotGrowPastWhatOneWriteTakes) {
  Open();
  Query();
  ShowTab();
  struct TCase {
    const char* view;
    int limit;
    TModbusModuleModel::TField number;
  };
  for (const TCase& c : {TCase{"viewModbusTS", 8, TModbusModuleModel::fdNumber},
                         TCase{"viewModbusTU", 24, TModbusModuleModel::fdNumber}}) {
    QTableView* view = C<QTableView>(c.view);
    while (view->model()->rowCount() < c.limit)
      AddRow(c.view, {{TModbusModuleModel::fdAddress, "1"}, {c.number, "30"}});
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Insert);
    EXPECT_EQ(view->model()->rowCount(), c.limit) << c.view;
  }
  Press("BtSetModBusRTU");
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(EmuTs().size(), 8u);
  EXPECT_EQ(EmuTu().size(), 24u);
  form_.hide();
}

TEST_F(TSetPrmModbus, StateButtonsReadAndSwitchAndWriteAChangedListFirst) {
  Open();
  Query();
  ShowTab();
  // A changed address or count is no change: the state is read without a write.
  TypeCell("viewModbusTS", 0, TModbusModuleModel::fdAddress, QStringLiteral("44"));
  TypeCell("viewModbusTS", 0, TModbusModuleModel::fdCount, QStringLiteral("3"));
  emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& s) { s.modbus.tsInputs[5] = 0b10; });
  ClickState("viewModbusTS", 0, 0);
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(CountOf(TsTuConfigWrite), 0);
  EXPECT_EQ(CountOf(TsStateRead), 1);
  EXPECT_EQ(Ts()->data(Ts()->index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("ТС6 "));

  // A TS row the meter does not hold yet: its button does nothing.
  AddRow("viewModbusTS", {{TModbusModuleModel::fdAddress, "7"}, {TModbusModuleModel::fdNumber, "21"}});
  emu_.ClearRequests();
  ClickState("viewModbusTS", 1 + 1, 0);
  EXPECT_TRUE(Keys().empty());

  // A new TU row works at once: the list is written, the states read, then the output switched.
  form_.FillModbusTables();
  AddRow("viewModbusTU", {{TModbusModuleModel::fdAddress, "9"}, {TModbusModuleModel::fdNumber, "4"}});
  emu_.ClearRequests();
  ClickState("viewModbusTU", 1, 1);
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(CountOf(TsTuConfigWrite), 1);
  EXPECT_EQ(CountOf(TuOn), 1);
  EXPECT_TRUE(emu_.Meter(modeltest::Meter)->modbus.tuOn.at(4));
  EXPECT_EQ(meter_->ModbusTu.Config.count(), 2);
  EXPECT_EQ(Tu()->data(Tu()->index(1, 3), Qt::DisplayRole).toString(), QStringLiteral("включено"));
  form_.hide();
}

TEST_F(TSetPrmModbus, AFailedListWriteBeforeASwitchLeavesTheObjectAsReadAndSwitchesNothing) {
  Open();
  Query();
  ShowTab();
  const zov_c::tu_external_config tuRead = meter_->ModbusTu.Config;
  AddRow("viewModbusTU", {{TModbusModuleModel::fdAddress, "9"}, {TModbusModuleModel::fdNumber, "4"}});
  ScriptCode(2, TuConfigParameter, 5);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  ClickState("viewModbusTU", 1, 1);
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QStringLiteral("Запись конфигурации регистров Modbus ТУ завешилась неудачей: ")));
  EXPECT_EQ(meter_->ModbusTu.Config, tuRead);
  EXPECT_EQ(CountOf(TuOn), 0);
  EXPECT_EQ(emu_.Meter(modeltest::Meter)->modbus.switchCommands, 0);
  form_.hide();
}

TEST_F(TSetPrmModbus, AFailedConfigurationReadKeepsTheWriteButtonAsItWas) {
  Open();
  form_.FillFromMeter();
  ScriptCode(1, TsConfigParameter, 5);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Press("BtGetModBusRTU");
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Обмен данными|Не удалось прочитать конфигурация modbus ТС: ")));
  EXPECT_FALSE(C<QPushButton>("BtSetModBusRTU")->isEnabled());
  EXPECT_TRUE(C<QLabel>("viewModbusTSEmpty")->isVisibleTo(Grid("viewModbusTS")));
  EXPECT_EQ(C<QLabel>("viewModbusTSFooter")->text(), QStringLiteral("Число: 0"));
}

TEST_F(TSetPrmModbus, NothingIsWrittenWhileTheParametersNeedReadingAgain) {
  Open();
  Query();
  meter_->ParamsReadError = 1;
  ASSERT_TRUE(meter_->NeedsParameterReread());
  Press("BtSetModBusRTU");
  EXPECT_TRUE(Keys().empty());
  EXPECT_TRUE(Boxes().isEmpty());
}

}  // namespace

// ---- The table model alone. ----

TEST(TModbusModuleModelTest, SameModulesComparesRegisterAndNumberOnly) {
  zov_c::ts_external_config stored;
  zov_c::ts_module_config a;
  a.set_register(100);
  a.set_number(5);
  a.set_count(8);
  a.set_address(1);
  stored.set_modules({a});
  zov_c::ts_module_config b = a;
  b.set_address(44);
  b.set_count(3);
  EXPECT_TRUE(SameTsModules(stored, {b}));
  b.set_number(6);
  EXPECT_FALSE(SameTsModules(stored, {b}));
  EXPECT_FALSE(SameTsModules(stored, {a, a}));
  EXPECT_TRUE(SameTuModules({}, {}));
}

TEST(TModbusModuleModelTest, StateTextsAreCutAtTwentyCharacters) {
  TModbusModuleModel model(TModbusKind::Ts);
  TModbusRow row;
  row.State = QStringLiteral("ТС5 ТС6 ТС7 ТС8 ТС9 ТС10 ");
  model.SetRows({row});
  EXPECT_EQ(model.data(model.index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("ТС5 ТС6 ТС7 ТС8 ТС9 "));
}

}  // namespace setprmmodbustest
