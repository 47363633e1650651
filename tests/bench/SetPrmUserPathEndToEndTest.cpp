// The whole program, offscreen, with zov-meter-emulator on a pseudo-terminal: its meter 1 is of family
// 2 with GSM, Ethernet, ZigBee, CAN, a second RS485 and Modbus modules. The user opens "Параметры
// счетчика" and goes through the tabs one write after another: GSM off and on again (the modem's
// countdown shown), an Ethernet address, relaying to addresses 3 and 12 with broadcast, two IEC 101
// masks, a new Modbus TS module whose state is then read. A PLC modem is never part of a family-2
// identity, so the PLC time-out "14" is set on the channel's second meter, of family 7, whose
// execution code names PLC. After each write the dialog queries the meter again; the emulator's log
// holds what was written and the dialog shows it read back.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidgetItem>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "EmulatorProgramKit.h"
#include "editors/ModbusModuleGrid.h"
#include "editors/SetPrmUnit.h"
#include "panels/PropSchUnit.h"
#include "platform/CheckComboBox.h"
#include "platform/Clock.h"
#include "shell/Progressunit.h"
#include "support/NoPauseClock.h"
#include "support/PromptDouble.h"
#include "support/WindowInput.h"

namespace setprmuserpathendtoendtest {

namespace {

constexpr int Com = 58;

/// The system clock whose counted pauses pass at once; at each it notes the progress window's text
/// and whether the window is shown, as the user would see them during the modem's countdown.
class TCountdownClock final : public zovtest::TNoPauseClock {
 public:
  std::int64_t PauseMs(std::int64_t) override {
    if (progress != nullptr && progress->Text().contains(QStringLiteral("осталось")))
      seen << progress->Text() + (progress->isVisible() ? QString() : QStringLiteral(" (hidden)"));
    return 0;
  }
  TProgressForm* progress = nullptr;
  QStringList seen;
};

/// One request of the emulator's --verbose log.
struct TLogged {
  int classId = -1, object = -1, operation = -1;
  std::vector<std::uint8_t> data;
  QString remark;  ///< "(packet)", or the emulator's complaint about a malformed request
};

class SetPrmUserPathEndToEnd : public benchtest::TEmulatorProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEmulator(Com, {"--address", "1", "--address", "2", "--family", "1:2", "--modules",
                                                "1:GSM,ETHERNET,ZIGBEE,CAN,2RS485,MODBUS", "--family", "2:7",
                                                "--serial", "2:92000624060001", "--verbose"}));
  }
  /// The requests logged since the last call.
  std::vector<TLogged> Log() {
    // The emulator logs a request before it answers; its answer to the signal brings the log's
    // lines in so far along with it.
    Requests();
    std::vector<TLogged> requests;
    for (const QString& line : QString::fromUtf8(emulator_.readAllStandardError()).split(QLatin1Char('\n'))) {
      const qsizetype at = line.indexOf(QStringLiteral("class "));
      if (!line.startsWith(QStringLiteral("connection ")) || at < 0) continue;
      const QStringList words = line.mid(at).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      // "class C object O operation P[ (packet)][ - error] data XX XX ..."
      const qsizetype data = words.lastIndexOf(QStringLiteral("data"));
      if (words.size() < 6 || data < 6) continue;
      TLogged r{words[1].toInt(), words[3].toInt(), words[5].toInt(), {}, words.mid(6, data - 6).join(' ')};
      for (qsizetype i = data + 1; i < words.size(); ++i) r.data.push_back(std::uint8_t(words[i].toUInt(nullptr, 16)));
      requests.push_back(r);
    }
    return requests;
  }
  /// The data of the logged writes of communication parameter `parameter` (class 8, operation 2).
  static std::vector<std::vector<std::uint8_t>> ConnWrites(const std::vector<TLogged>& log, std::uint8_t parameter) {
    std::vector<std::vector<std::uint8_t>> found;
    for (const TLogged& r : log)
      if (r.classId == 8 && r.operation == 2 && !r.data.empty() && r.data[0] == parameter)
        found.emplace_back(r.data.begin() + 1, r.data.end());
    return found;
  }
  static int CountOf(const std::vector<TLogged>& log, int classId, int object, int operation) {
    int n = 0;
    for (const TLogged& r : log) n += r.classId == classId && r.object == object && r.operation == operation;
    return n;
  }
  /// The boxes shown since the last call, as "caption|text" lines.
  static std::string Boxes() {
    QStringList boxes;
    for (const auto& r : zovtest::Prompts().Records()) boxes << r.caption + QLatin1Char('|') + r.text;
    zovtest::Prompts().Clear();
    return boxes.join(QLatin1Char('\n')).toStdString();
  }
  /// The writes of a log, for a failure's message.
  static std::string Writes(const std::vector<TLogged>& log) {
    std::string text;
    for (const TLogged& r : log) {
      if (r.operation != 2) continue;
      // Appended piece by piece: GCC 12 warns falsely on a literal added to a temporary string.
      text.append("\nclass ").append(std::to_string(r.classId)).append(" object ").append(std::to_string(r.object));
      text.append(" data");
      for (const std::uint8_t byte : r.data) text.append(" ").append(std::to_string(byte));
    }
    return text;
  }

  /// Queries the selected meter's parameters, opens the parameter dialog on them and runs `steps`
  /// in it; the dialog is closed on every way out, a failed step's included, so that the program
  /// goes on to its end.
  void InDialog(const std::function<void(TSetPrmForm&)>& steps) {
    PropSchForm->QPropSchButton->click();
    ASSERT_EQ(Boxes(), std::string());
    ASSERT_TRUE(PropSchForm->SetPrmButton->isEnabled());
    modals_.ThenForm([&](QWidget& window) {
      auto* dialog = qobject_cast<TSetPrmForm*>(&window);
      ASSERT_NE(dialog, nullptr);
      const std::unique_ptr<TSetPrmForm, void (*)(TSetPrmForm*)> closer(
          dialog, [](TSetPrmForm* d) { d->SetModalResult(TScrollWindow::mrOk); });
      steps(*dialog);
    });
    PropSchForm->SetPrmButton->click();
    EXPECT_EQ(Boxes(), std::string());
  }

  TCountdownClock clock_;
  TClockScope clockScope_{clock_};
};

/// The dialog's control by object name; fails the test when missing.
template <typename T>
T* On(QWidget& dialog, const char* name) {
  T* control = zovtest::Control<T>(dialog, name);
  EXPECT_NE(control, nullptr) << name;
  return control;
}

/// Presses the dialog's button, which must be enabled, and lets its work finish.
void Press(QWidget& dialog, const char* button) {
  auto* b = On<QPushButton>(dialog, button);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->isEnabled()) << button;
  b->click();
  QCoreApplication::processEvents();
}

TEST_F(SetPrmUserPathEndToEnd, EachTabsWriteReachesTheMeterAndIsReadBack) {
  const auto user = [&](TMainForm& form) {
    // The Modbus tables are written at the administrator's level.
    SetDefaultMeterAccess(QStringLiteral("anything"), 2);
    clock_.progress = dynamic_cast<TProgressForm*>(form.ChannelList.Progress);
    ASSERT_NE(clock_.progress, nullptr);
    QTreeWidgetItem* meter = AddMeterByAddress(form);
    ASSERT_NE(meter, nullptr);
    form.TreeViewMain->SelectItem(meter);
    InDialog([&](TSetPrmForm& shown) {
      TSetPrmForm* const dialog = &shown;
      const auto press = [&](const char* button) { Press(*dialog, button); };
      const auto tab = [&](TSetPrmForm::TPage page) {
        ASSERT_TRUE(dialog->PageShown(page)) << page;
        dialog->PageControl1->setCurrentIndex(page);
        QCoreApplication::processEvents();
      };
      Log();

      // GSM: off, then on again with the modem's 30 s countdown.
      {
        SCOPED_TRACE("GSM");
        ASSERT_NO_FATAL_FAILURE(tab(TSetPrmForm::pgGsm));
        ASSERT_NO_FATAL_FAILURE(press("QueryGSMButton"));
        ASSERT_EQ(Boxes(), std::string());
        auto* enabled = On<QCheckBox>(*dialog, "EnableGSMCheckBox");
        ASSERT_NE(enabled, nullptr);
        // A channel found off is switched on first, so that the user switches a working one off.
        const std::vector<bool> steps =
            enabled->isChecked() ? std::vector<bool>{false, true} : std::vector<bool>{true, false, true};
        for (const bool on : steps) {
          SCOPED_TRACE(on ? "on" : "off");
          clock_.seen.clear();
          enabled->setChecked(on);
          ASSERT_NO_FATAL_FAILURE(press("SaveGSMButton"));
          EXPECT_EQ(Boxes(), std::string());
          const std::vector<TLogged> log = Log();
          const auto writes = ConnWrites(log, 13);
          ASSERT_EQ(writes.size(), 1u);
          ASSERT_GE(writes[0].size(), 8u);
          EXPECT_EQ(writes[0][7], on ? 10 : 0) << "the channel's speed code";
          EXPECT_EQ(enabled->isChecked(), on) << "shown after the re-query";
          // The user queries again over a box set the other way: the meter holds the change.
          enabled->setChecked(!on);
          ASSERT_NO_FATAL_FAILURE(press("QueryGSMButton"));
          EXPECT_EQ(enabled->isChecked(), on) << "read back";
          if (on) {
            ASSERT_EQ(clock_.seen.size(), 30);
            EXPECT_EQ(clock_.seen.front(), QStringLiteral("Инициализация модема GSM осталось 30 сек"));
            EXPECT_EQ(clock_.seen.back(), QStringLiteral("Инициализация модема GSM осталось 1 сек"));
          } else {
            EXPECT_TRUE(clock_.seen.isEmpty()) << clock_.seen.join(QLatin1Char('\n')).toStdString();
          }
        }
      }
      // Ethernet: a new address.
      {
        SCOPED_TRACE("Ethernet");
        ASSERT_NO_FATAL_FAILURE(tab(TSetPrmForm::pgEthernet));
        ASSERT_NO_FATAL_FAILURE(press("QueryEthernetButton"));
        ASSERT_EQ(Boxes(), std::string());
        auto* address = On<QLineEdit>(*dialog, "EthernetIPAdrMaskEdit");
        ASSERT_NE(address, nullptr);
        if (!On<QCheckBox>(*dialog, "EnabledChEthernetCheckBox")->isChecked())
          On<QCheckBox>(*dialog, "EnabledChEthernetCheckBox")->setChecked(true);
        On<QLineEdit>(*dialog, "SubNetIPMaskEdit")->setText(QStringLiteral("255.255.255.0"));
        On<QLineEdit>(*dialog, "GateIPMaskEdit")->setText(QStringLiteral("10.20.30.1"));
        On<QSpinBox>(*dialog, "EthernetPort1CSEdit")->setValue(6060);
        On<QSpinBox>(*dialog, "EthernetPort2CSEdit")->setValue(6061);
        address->setText(QStringLiteral("10.20.30.40"));
        Log();
        ASSERT_NO_FATAL_FAILURE(press("SaveEthernetButton"));
        EXPECT_EQ(Boxes(), std::string());
        const std::vector<TLogged> log = Log();
        const std::vector<std::uint8_t> address4{10, 20, 30, 40};
        bool sent = false;
        for (const TLogged& r : log)
          sent = sent || (r.operation == 2 && std::search(r.data.begin(), r.data.end(), address4.begin(),
                                                          address4.end()) != r.data.end());
        EXPECT_TRUE(sent) << "the address in a write" << Writes(log);
        EXPECT_EQ(address->text(), QStringLiteral("10.20.30.40")) << "shown after the re-query";
        address->clear();
        ASSERT_NO_FATAL_FAILURE(press("QueryEthernetButton"));
        EXPECT_EQ(address->text(), QStringLiteral("10.20.30.40")) << "read back";
      }
      // RS485 relaying: addresses 3 and 12 and broadcast.
      {
        SCOPED_TRACE("RS485 relaying");
        ASSERT_NO_FATAL_FAILURE(tab(TSetPrmForm::pgRoutRs485));
        ASSERT_NO_FATAL_FAILURE(press("QueryRoutRS485Button"));
        ASSERT_EQ(Boxes(), std::string());
        auto* list = On<QListWidget>(*dialog, "RoutRS485CheckListBox");
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
        list->item(2)->setCheckState(Qt::Checked);
        list->item(11)->setCheckState(Qt::Checked);
        ASSERT_EQ(list->item(11)->text(), QStringLiteral("Счетчик 012"));
        On<QCheckBox>(*dialog, "cbRetrRS485Broadcasting")->setChecked(true);
        On<QCheckBox>(*dialog, "cbRetrRS485TransData")->setChecked(false);
        On<QSpinBox>(*dialog, "TaRoutRs485CSEdit")->setValue(700);
        Log();
        ASSERT_NO_FATAL_FAILURE(press("SaveRoutRS485Button"));
        EXPECT_EQ(Boxes(), std::string());
        const std::vector<TLogged> log = Log();
        std::vector<std::vector<std::uint8_t>> writes = ConnWrites(log, 14);
        if (writes.empty()) writes = ConnWrites(log, 9);
        ASSERT_EQ(writes.size(), 1u);
        const std::vector<std::uint8_t>& record = writes[0];
        ASSERT_GE(record.size(), 34u);
        // The last 32 bytes are the address map: bit n is address n, bit 255 broadcast.
        std::vector<std::uint8_t> map(record.end() - 32, record.end()), expected(32, 0);
        expected[0] = 0x08;
        expected[1] = 0x10;
        expected[31] = 0x80;
        EXPECT_EQ(map, expected);
        EXPECT_EQ(record[0] | record[1] << 8, 700);
        for (int i = 0; i < list->count(); ++i)
          EXPECT_EQ(list->item(i)->checkState() == Qt::Checked, i == 2 || i == 11) << "after the re-query: " << i;
        EXPECT_TRUE(On<QCheckBox>(*dialog, "cbRetrRS485Broadcasting")->isChecked());
        for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
        On<QCheckBox>(*dialog, "cbRetrRS485Broadcasting")->setChecked(false);
        ASSERT_NO_FATAL_FAILURE(press("QueryRoutRS485Button"));
        for (int i = 0; i < list->count(); ++i)
          EXPECT_EQ(list->item(i)->checkState() == Qt::Checked, i == 2 || i == 11) << "read back: " << i;
        EXPECT_TRUE(On<QCheckBox>(*dialog, "cbRetrRS485Broadcasting")->isChecked()) << "read back";
      }
      // IEC 101: two event masks.
      {
        SCOPED_TRACE("IEC 101");
        ASSERT_NO_FATAL_FAILURE(tab(TSetPrmForm::pgIec101));
        ASSERT_NO_FATAL_FAILURE(press("btGetMEK101Param"));
        ASSERT_EQ(Boxes(), std::string());
        // Phase current of channel 2 and phase voltage of channel 1: a write selects with 2, then the mask.
        const struct {
          const char* combo;
          int object;
          std::uint8_t mask;
        } masks[] = {{"ccbPhaseICh2", 63, 0x21}, {"ccbPhaseUCh1", 56, 0x06}};
        for (const auto& m : masks) {
          auto* combo = On<TCheckComboBox>(*dialog, m.combo);
          ASSERT_NE(combo, nullptr);
          for (int bit = 0; bit < 6; ++bit) combo->SetChecked(bit, (m.mask >> bit & 1) != 0);
        }
        Log();
        ASSERT_NO_FATAL_FAILURE(press("btSetMEK101Param"));
        EXPECT_EQ(Boxes(), std::string());
        const std::vector<TLogged> log = Log();
        for (const auto& m : masks) {
          SCOPED_TRACE(m.combo);
          int written = 0;
          for (const TLogged& r : log)
            written += r.classId == 9 && r.object == m.object && r.operation == 2 &&
                       r.data == std::vector<std::uint8_t>{2, m.mask, 0, 0, 0};
          EXPECT_EQ(written, 1) << "the mask in a parameter write" << Writes(log);
          QString states;
          for (int bit = 0; bit < 6; ++bit) states += (m.mask >> bit & 1) != 0 ? QLatin1Char('1') : QLatin1Char('0');
          EXPECT_EQ(On<TCheckComboBox>(*dialog, m.combo)->StatesText(), states) << "after the re-query";
          for (int bit = 0; bit < 6; ++bit) On<TCheckComboBox>(*dialog, m.combo)->SetChecked(bit, false);
        }
        ASSERT_NO_FATAL_FAILURE(press("btGetMEK101Param"));
        EXPECT_EQ(On<TCheckComboBox>(*dialog, "ccbPhaseICh2")->StatesText(), "100001") << "read back";
        EXPECT_EQ(On<TCheckComboBox>(*dialog, "ccbPhaseUCh1")->StatesText(), "011000") << "read back";
      }
      // Modbus RTU: a TS module added, the tables written, the new module's state read.
      {
        SCOPED_TRACE("Modbus RTU");
        ASSERT_NO_FATAL_FAILURE(tab(TSetPrmForm::pgModbusRtu));
        ASSERT_NO_FATAL_FAILURE(press("BtGetModBusRTU"));
        ASSERT_EQ(Boxes(), std::string());
        auto* view = On<QTableView>(*dialog, "viewModbusTS");
        ASSERT_NE(view, nullptr);
        auto* grid = qobject_cast<TModbusGrid*>(view->parentWidget());
        ASSERT_NE(grid, nullptr);
        TModbusModuleModel* model = grid->Model();
        ASSERT_EQ(model->rowCount(), 2);
        view->setFocus();
        zovtest::KeyThroughWindow(*view, Qt::Key_Insert);
        ASSERT_EQ(model->rowCount(), 3);
        const auto type = [&](TModbusModuleModel::TField field, const char* text) {
          const QModelIndex index = model->index(2, model->ColumnOf(field));
          view->setCurrentIndex(index);
          view->edit(index);
          QLineEdit* editor = nullptr;
          for (QLineEdit* open : view->viewport()->findChildren<QLineEdit*>())
            if (open->isVisible()) editor = open;
          ASSERT_NE(editor, nullptr);
          editor->setText(QString::fromLatin1(text));
          zovtest::KeyThroughWindow(*editor, Qt::Key_Return);
          QCoreApplication::processEvents();
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        ASSERT_NO_FATAL_FAILURE(type(TModbusModuleModel::fdAddress, "7"));
        ASSERT_NO_FATAL_FAILURE(type(TModbusModuleModel::fdRegister, "400"));
        ASSERT_NO_FATAL_FAILURE(type(TModbusModuleModel::fdNumber, "21"));
        Log();
        ASSERT_NO_FATAL_FAILURE(press("BtSetModBusRTU"));
        EXPECT_EQ(Boxes(), std::string());
        {
          const std::vector<TLogged> log = Log();
          EXPECT_GE(CountOf(log, 8, 1, 2), 1) << "the tables written" << Writes(log);
        }
        ASSERT_NO_FATAL_FAILURE(press("BtGetModBusRTU"));
        ASSERT_EQ(model->rowCount(), 3) << "read back from the meter";
        EXPECT_EQ(model->Value(2, TModbusModuleModel::fdRegister), 400);
        EXPECT_EQ(model->Value(2, TModbusModuleModel::fdNumber), 21);
        Log();
        const QRect cell = view->visualRect(model->index(2, model->ColumnOf(TModbusModuleModel::fdState)));
        ASSERT_FALSE(cell.isEmpty());
        zovtest::ClickThroughWindow(*view->viewport(), Qt::LeftButton,
                                    grid->StateDelegate()->ButtonRect(cell, 0).center());
        EXPECT_EQ(Boxes(), std::string());
        {
          const std::vector<TLogged> log = Log();
          std::string all;
          for (const TLogged& r : log)
            all += " " + std::to_string(r.classId) + "/" + std::to_string(r.object) + "/" + std::to_string(r.operation) +
                   r.remark.toStdString();
          EXPECT_EQ(CountOf(log, 20, 1, 1), 1) << "the new module's state read" << all;
        }
        EXPECT_EQ(model->index(2, model->ColumnOf(TModbusModuleModel::fdState)).data().toString(),
                  QStringLiteral("все ТС отключены"));
      }
    });

    // PLC: the second meter's time-out "14" (hours).
    SCOPED_TRACE("PLC");
    QTreeWidgetItem* channel = meter->parent();
    ASSERT_NE(channel, nullptr);
    form.TreeViewMain->SelectItem(channel);
    modals_.Then([](QDialog& d) {
      zovtest::Child<QSpinBox>(d, "cxSpinEdit1")->setValue(2);
      zovtest::Child<QPushButton>(d, "OkButton")->click();
    });
    form.Action(QStringLiteral("actAddCounter"))->trigger();
    ASSERT_EQ(channel->childCount(), 2);
    form.TreeViewMain->SelectItem(channel->child(1));
    InDialog([&](TSetPrmForm& shown) {
      TSetPrmForm* const dialog = &shown;
      ASSERT_TRUE(dialog->PageShown(TSetPrmForm::pgPlc));
      EXPECT_FALSE(dialog->PageShown(TSetPrmForm::pgEthernet));
      dialog->PageControl1->setCurrentIndex(TSetPrmForm::pgPlc);
      QCoreApplication::processEvents();
      const auto press = [&](const char* button) { Press(*dialog, button); };
      ASSERT_NO_FATAL_FAILURE(press("Button2"));
      ASSERT_EQ(Boxes(), std::string());
      auto* timeout = On<QComboBox>(*dialog, "TaPLCCSpinCB");
      ASSERT_NE(timeout, nullptr);
      const int fourteen = timeout->findText(QStringLiteral("14"));
      ASSERT_GE(fourteen, 0);
      ASSERT_NE(timeout->currentIndex(), fourteen) << "the meter must not hold 14 h already";
      On<QCheckBox>(*dialog, "CbPLCEne")->setChecked(true);
      timeout->setCurrentIndex(fourteen);
      Log();
      ASSERT_NO_FATAL_FAILURE(press("ButtWritePLC"));
      EXPECT_EQ(Boxes(), std::string());
      const std::vector<TLogged> log = Log();
      const auto writes = ConnWrites(log, 17);
      ASSERT_EQ(writes.size(), 1u) << Writes(log);
      ASSERT_EQ(writes[0].size(), 14u);
      EXPECT_EQ(writes[0][4] | writes[0][5] << 8, 14 * 3600) << "the time-out in seconds";
      EXPECT_EQ(writes[0][1] & 1, 1) << "switched on";
      const auto plcReads = std::count_if(log.begin(), log.end(), [](const TLogged& r) {
        return r.classId == 8 && r.object == 1 && r.operation == 1 && r.data == std::vector<std::uint8_t>{17};
      });
      EXPECT_GE(plcReads, 1) << "queried after the write";
      EXPECT_EQ(timeout->currentText(), QStringLiteral("14")) << "shown after the re-query";
      timeout->setCurrentIndex(0);
      ASSERT_NO_FATAL_FAILURE(press("Button2"));
      EXPECT_EQ(timeout->currentText(), QStringLiteral("14")) << "read back";
    });
  };
  EXPECT_EQ(RunAndClose(user), 0);
}

}  // namespace

}  // namespace setprmuserpathendtoendtest
