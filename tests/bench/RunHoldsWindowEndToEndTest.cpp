// The whole program, offscreen, with two channels on two pseudo-terminals whose emulated meters answer
// at the pace of a 1200 Bd line: meters 1 and 2 on line A, meter 3 on line B. While an exchange holds
// the window, what the user does meets a greyed window: clicks on other nodes and cells change
// nothing, and every request stays on the meter the run began on. "Отмена" stops the running
// exchange wherever the selection went meanwhile. After the SMS editor every run still shows its
// window with "Отмена", and a form closed while its run waits cancels that run and stays. A failure
// box comes after its run has ended, and a dialog's run gives the front back to that dialog, also on
// an X server with no window manager.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EmulatorProgramKit.h"
#include "editors/FrmCounterParams.h"
#include "panels/EnergyUnit.h"
#include "panels/PropSchUnit.h"
#include "panels/SchTimeFormUnit.h"
#include "panels/Tabletarifunit.h"
#include "shell/Progressunit.h"
#include "shell/ScrollWindow.h"
#include "shell/SettingsFileKit.h"
#include "support/DuringWait.h"
#include "support/EmuRequestKeys.h"
#include "support/FormControl.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/WindowInput.h"
#include "support/XvfbChild.h"

namespace runholdswindowendtoendtest {

namespace {

using zovemu::TEmuFrame;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;
using zovtest::ClickThroughWindow;
using zovtest::DuringWait;

constexpr int ComA = 73;
constexpr int ComB = 74;
constexpr int LineBaud = 1200;
const QString CancelledNotice = QStringLiteral("Операция отменена пользователем");
const QString WriteQuestion =
    QStringLiteral("Сейчас будет произведена замена тарифного расписания на счетчике! Продолжить?");

/// A family-2 meter with a GSM module and a test version that has the SMS editor.
zovemu::TEmuMeterState GsmMeter(std::uint8_t address) {
  zovemu::TEmuMeterState state;
  state.address = address;
  state.setup.params[2] = zovemu::EmuFamilyIdentity(2);
  state.setup.params[2][23] |= 1 << 6;
  state.versionHigh = 4;
  state.versionLow = 128;
  return state;
}

TEmuMatch Op(const zovemu::TEmuKey& key) {
  return TEmuMatch::Op(std::get<0>(key), std::get<1>(key), std::get<2>(key));
}

/// The user's gesture on a place of the greyed window, with one button.
using TGesture = std::function<void(QWidget& viewport, QPoint at, Qt::MouseButton button)>;

void Click(QWidget& viewport, QPoint at, Qt::MouseButton button) {
  ClickThroughWindow(viewport, button, at);
}
void DoubleClick(QWidget& viewport, QPoint at, Qt::MouseButton button) {
  zovtest::DoubleClickThroughWindow(viewport, button, at);
}

class RunHoldsWindow : public benchtest::TEmulatorProgramTest {
 protected:
  RunHoldsWindow() : lineA_(emuA_), lineB_(emuB_) {
    emuA_.AddMeter(GsmMeter(1));
    emuA_.AddMeter(GsmMeter(2));
    emuB_.AddMeter(GsmMeter(3));
  }
  ~RunHoldsWindow() override {
    emuA_.SetObserver({});
    emuB_.SetObserver({});
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MapPorts({{ComA, QString::fromStdString(lineA_.SlavePath())},
                                      {ComB, QString::fromStdString(lineB_.SlavePath())}}));
    // Both channels with their meters; a long answer time-out, so that only a cancel ends a wait.
    settingstest::WriteBytes(
        TSettingsFile::DefaultPath(),
        settingstest::Cp1251({"[ComPortMap]", QStringLiteral("COM%1=%2").arg(ComA).arg(lineA_.SlavePath().c_str()),
                              QStringLiteral("COM%1=%2").arg(ComB).arg(lineB_.SlavePath().c_str()), "[MainPar]",
                              QStringLiteral("0ChComPort=%1").arg(ComA), "0ChTimeout=60000", "0ChRetryCount=1",
                              "0SchAdr0=1", "0SchAdr1=2", QStringLiteral("1ChComPort=%1").arg(ComB),
                              "1ChTimeout=60000", "1ChRetryCount=1", "1SchAdr0=3"}));
    AcknowledgeCancelNotices();
  }
  /// A cancelled exchange says so in a box of its own; the user acknowledges it. Any other box
  /// fails the test.
  static void AcknowledgeCancelNotices() {
    zovtest::Prompts().SetOperator([](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      if (box.text.contains(CancelledNotice)) return TPromptAnswer::Ok;
      return std::nullopt;
    });
  }

  /// Runs the program with the tree open; the channels are closed before the window.
  void Run(const std::function<void(TMainForm&)>& user) {
    ASSERT_EQ(RunAndClose([&](TMainForm& form) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
                form.TreeViewMain->expandAll();
                progress_ = dynamic_cast<TProgressForm*>(form.ChannelList.Progress);
                ASSERT_NE(progress_, nullptr);
                for (const auto& channel : form.ChannelList.Channels)
                  for (const auto& meter : channel->Meters) meter->AccessLevel = 1;
                user(form);
                form.ChannelList.CloseAllChannels();
              }),
              0);
  }
  /// The node reached from the channel root by the texts of its path.
  static QTreeWidgetItem* Node(TMainForm& form, const std::vector<const char*>& path) {
    QTreeWidgetItem* at = form.TreeViewMain->topLevelItem(0);
    for (const char* text : path) {
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; at != nullptr && i < at->childCount() && next == nullptr; ++i)
        if (at->child(i)->text(0) == QString::fromUtf8(text)) next = at->child(i);
      EXPECT_NE(next, nullptr) << text;
      at = next;
    }
    return at;
  }
  /// The panels of the pages the tests use that are shown.
  static QStringList VisiblePanels() {
    QStringList names;
    for (QWidget* panel : std::initializer_list<QWidget*>{PropSchForm, EnergyForm, SchTimeForm, TableTarifForm})
      if (panel != nullptr && panel->isVisible()) names << panel->objectName();
    return names;
  }
  void SetPacing(int baud) {
    emuA_.SetPacing(baud);
    emuB_.SetPacing(baud);
  }
  /// Where a click on the node lands in the tree's viewport.
  static QPoint NodePoint(TMainForm& form, QTreeWidgetItem* node) {
    form.TreeViewMain->scrollToItem(node);
    return form.TreeViewMain->visualItemRect(node).center();
  }
  /// The user presses "Отмена" in the progress window.
  void PressCancel() { ClickThroughWindow(*progress_->CancelButton); }

  /// Once the first request matching `match` reaches line A, `act` runs inside the program's wait
  /// for its answer.
  void OnFirstRequest(const TEmuMatch& match, std::function<void()> act) {
    auto fired = std::make_shared<std::atomic<bool>>(false);
    emuA_.SetObserver([match, fired, act = std::move(act)](const zovemu::TEmuRecord& record) {
      if (match.Matches(record.frame) && !fired->exchange(true)) DuringWait(act);
    });
  }
  /// The addresses of the requests line A received.
  std::vector<int> AddressesOnA() const {
    std::vector<int> addresses;
    for (const auto& record : emuA_.Requests()) addresses.push_back(record.frame.address);
    return addresses;
  }
  /// The boxes shown since the last call, as "caption|text" lines.
  static QStringList Boxes() {
    QStringList boxes;
    for (const auto& r : zovtest::Prompts().Records()) boxes << r.caption + QLatin1Char('|') + r.text;
    zovtest::Prompts().Clear();
    AcknowledgeCancelNotices();
    return boxes;
  }
  /// Every box shown since the last call was the notice of a cancelled exchange, or a question the
  /// test answered.
  static void ExpectOnlyCancelNotices(const QStringList& asked = {}) {
    for (const QString& box : Boxes())
      EXPECT_TRUE(box.contains(CancelledNotice) || asked.contains(box.section(QLatin1Char('|'), 1)))
          << box.toStdString();
  }
  /// Line A stops answering.
  void SilenceA() { emuA_.AddRule(TEmuMatch::Any(), {TEmuReply::Silence()}, true); }

  zovemu::TMeterEmulator emuA_;
  zovemu::TMeterEmulator emuB_;
  zovemu::TEmuPtyLine lineA_;
  zovemu::TEmuPtyLine lineB_;
  TProgressForm* progress_ = nullptr;
};

// A run started on meter 1 of channel A greys the window: a click (either button) on another meter,
// on a meter of channel B or on a tariff cell changes nothing, and every request of the run goes to
// meter 1 on line A. Runs that would go on for long are cancelled once the click could have shown:
// at the request named, or at once when a request goes elsewhere.
TEST_F(RunHoldsWindow, ClicksOnTheGreyedWindowChangeNothingAndTheRunStaysOnItsMeter) {
  struct TCase {
    const char* name;
    const char* page;                  // the page of meter 1 the run starts on
    std::function<void()> prepare;     // done at full speed before the run
    std::function<void()> start;       // presses the run's button
    TEmuMatch clickAt;                 // the request on line A in whose wait the user clicks
    std::function<QWidget*(TMainForm&)> where;
    std::function<QPoint(TMainForm&)> at;
    TGesture gesture;
    std::optional<TEmuMatch> cancelAt;  // after the click, the request at which the user cancels
  };
  const TEmuMatch openSession = Op(zovemu::OpenSessionKey);
  const auto tree = [](TMainForm& form) -> QWidget* { return form.TreeViewMain->viewport(); };
  const auto nodeAt = [](std::vector<const char*> path) {
    return [path](TMainForm& form) { return NodePoint(form, Node(form, path)); };
  };
  const auto grid = [](TMainForm&) -> QWidget* { return TableTarifForm->TarifStringGrid->viewport(); };
  const auto cellAt = [](TMainForm&) {
    QTableWidget* g = TableTarifForm->TarifStringGrid;
    return g->visualRect(g->model()->index(2, 7)).center();
  };
  const std::vector<TCase> cases = {
      {"QueryAllEnergyClickOnMeter2Energy", "Энергия", [] { EnergyForm->CheckBoxQALL->setChecked(true); },
       [] { ClickThroughWindow(*EnergyForm->QPeriodButton); }, TEmuMatch::Any(), tree,
       nodeAt({"Канал 73", "Счетчик 2", "Энергия"}), Click,
       // The next of the five queries takes its meter anew when it opens its session.
       openSession},
      {"TimeQueryClickOnChannelBsMeter", "Время", [] {},
       [] { ClickThroughWindow(*SchTimeForm->QTimeButton); }, TEmuMatch::Any(), tree,
       nodeAt({"Канал 74", "Счетчик 3"}), Click, std::nullopt},
      {"TariffWriteClickOnChannelBsMeter", "Тарифное расписание",
       [] { ClickThroughWindow(*TableTarifForm->GetMonTarifButton); },
       [] {
         zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);  // WriteQuestion
         ClickThroughWindow(*TableTarifForm->WriteMonTarifButton);
       },
       // The click comes while the write opens its session; its first request after it is the
       // holidays' deletion.
       openSession, tree, nodeAt({"Канал 74", "Счетчик 3"}), Click, TEmuMatch::Op(9, 36, 11)},
      {"TariffReadDoubleClickOnACell", "Тарифное расписание", [] {},
       [] { ClickThroughWindow(*TableTarifForm->GetMonTarifButton); }, TEmuMatch::Op(9, 35, 7), grid, cellAt,
       DoubleClick, TEmuMatch::Op(9, 35, 7)},
  };
  Run([&](TMainForm& form) {
    // The meters' identities, so that each page's exchange needs nothing else first.
    for (const char* meter : {"Счетчик 1", "Счетчик 2"}) {
      form.TreeViewMain->SelectItem(Node(form, {"Канал 73", meter}));
      ClickThroughWindow(*PropSchForm->QPropSchButton);
    }
    ASSERT_EQ(Boxes(), QStringList());
    for (const TCase& c : cases) {
      for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        SCOPED_TRACE(std::string(c.name) + (button == Qt::LeftButton ? " left" : " right"));
        QTreeWidgetItem* page = Node(form, {"Канал 73", "Счетчик 1", c.page});
        ASSERT_NE(page, nullptr);
        form.TreeViewMain->SelectItem(page);
        SetPacing(0);
        c.prepare();
        ASSERT_EQ(Boxes(), QStringList());
        const QStringList panels = VisiblePanels();
        ASSERT_EQ(panels.size(), 1);
        const QString channelText = form.StatusPanel0->text();
        const QString meterText = form.StatusPanel1->text();
        ASSERT_EQ(meterText, QStringLiteral("Активный счетчик 1"));
        SetPacing(LineBaud);
        emuA_.ClearRequests();
        emuB_.ClearRequests();
        modals_.Clear();

        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        bool clicked = false;
        bool greyed = false;
        // After the click the user cancels at the first request of the kind named, or at once when
        // a request goes to another meter or down line B.
        const auto cancelOn = [this, cancelled, &c](const zovemu::TEmuRecord& record, bool lineB) {
          if ((lineB || record.frame.address != 1 || c.cancelAt->Matches(record.frame)) &&
              !cancelled->exchange(true))
            DuringWait([this] { PressCancel(); });
        };
        OnFirstRequest(c.clickAt, [&] {
          greyed = !form.TreeViewMain->isEnabled() && progress_->isVisible();
          c.gesture(*c.where(form), c.at(form), button);
          while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
          clicked = true;
          if (!c.cancelAt) return;
          // The request cancelled gets no answer: none comes late into the next case's exchange.
          emuA_.AddRule(*c.cancelAt, {TEmuReply::Silence()});
          emuA_.SetObserver([cancelOn](const zovemu::TEmuRecord& record) { cancelOn(record, false); });
          emuB_.SetObserver([cancelOn](const zovemu::TEmuRecord& record) { cancelOn(record, true); });
        });
        c.start();
        emuA_.SetObserver({});
        emuB_.SetObserver({});

        EXPECT_TRUE(greyed);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(c.cancelAt.has_value(), cancelled->load());
        const std::vector<int> addresses = AddressesOnA();
        EXPECT_FALSE(addresses.empty());
        EXPECT_EQ(addresses, std::vector<int>(addresses.size(), 1));
        EXPECT_EQ(emuB_.RequestCount(), 0u);
        EXPECT_EQ(form.TreeViewMain->currentItem(), page);
        EXPECT_EQ(form.StatusPanel0->text(), channelText);
        EXPECT_EQ(form.StatusPanel1->text(), meterText);
        EXPECT_EQ(VisiblePanels(), panels);
        EXPECT_FALSE(modals_.Seen().contains(QStringLiteral("SetTarifForm")));
        EXPECT_FALSE(progress_->isVisible());
        ExpectOnlyCancelNotices({WriteQuestion});
        emuA_.ClearRules();
      }
    }
  });
}

// The run's channel, not the selection, is what "Отмена" stops: the selection moved to channel B by
// the program's own call while line A stays silent, and the user's Cancel still ends A's exchange at
// once, with no "Нет ответа" box and no further request.
TEST_F(RunHoldsWindow, CancelStopsTheRunsChannelAfterTheSelectionMovedToAnother) {
  Run([&](TMainForm& form) {
    form.TreeViewMain->SelectItem(Node(form, {"Канал 73", "Счетчик 1", "Время"}));
    ASSERT_TRUE(SchTimeForm->isVisible());
    TChannelZovSc* channelB = form.ChannelList.Channels.back().get();
    ASSERT_EQ(channelB->Driver.GetComPort(), ComB);
    SilenceA();
    std::size_t requestsAtCancel = 0;
    OnFirstRequest(TEmuMatch::Any(), [&] {
      form.ChannelList.SelectNodeByData(channelB);
      ASSERT_EQ(form.ChannelList.CurrentChannel, channelB);
      requestsAtCancel = emuA_.RequestCount();
      PressCancel();
    });
    ClickThroughWindow(*SchTimeForm->QTimeButton);
    emuA_.SetObserver({});
    QCoreApplication::processEvents();
    EXPECT_GT(requestsAtCancel, 0u);
    EXPECT_EQ(emuA_.RequestCount(), requestsAtCancel);
    EXPECT_EQ(emuB_.RequestCount(), 0u);
    EXPECT_FALSE(progress_->isVisible());
    for (const TChannelZovSc* channel : {form.ChannelList.Channels.front().get(), channelB})
      EXPECT_FALSE(channel->Driver.IsBusy());
    ExpectOnlyCancelNotices();
  });
}

/// Runs `step` on the modal form that comes up next, whatever its class; the form is closed after
/// it on every way out, so that the program goes on to its end.
void OnNextForm(zovtest::TModalHand& modals, std::function<void(QWidget&)> step) {
  modals.ThenForm([step = std::move(step)](QWidget& window) {
    const auto closer = qScopeGuard([&window] {
      if (!window.isVisible()) return;
      if (auto* dialog = qobject_cast<QDialog*>(&window)) return dialog->reject();
      if (auto* scroll = qobject_cast<TScrollWindow*>(&window)) return scroll->SetModalResult(TScrollWindow::mrCancel);
      window.close();
    });
    step(window);
  });
}

// Once the SMS editor has been opened and closed, the next runs are runs of their own: the tariff
// page's "Запросить" and the parameter dialog's show the progress window with "Отмена" through
// their wait, and "Отмена" ends each with no further request.
TEST_F(RunHoldsWindow, AfterTheSmsEditorEachRunShowsItsWindowAndCancelEndsIt) {
  Run([&](TMainForm& form) {
    QTreeWidgetItem* meter = Node(form, {"Канал 73", "Счетчик 1"});
    form.TreeViewMain->SelectItem(meter);
    ClickThroughWindow(*PropSchForm->QPropSchButton);
    ASSERT_TRUE(PropSchForm->Btn_SMSConfig->isEnabled());
    OnNextForm(modals_, [](QWidget& editor) { EXPECT_TRUE(zovtest::CloseThroughWindow(editor)); });
    ClickThroughWindow(*PropSchForm->Btn_SMSConfig);
    ASSERT_EQ(Boxes(), QStringList());
    SetPacing(LineBaud);
    const auto cancelInItsWait = [this](const std::function<void()>& press) {
      bool shown = false;
      std::size_t atCancel = 0;
      emuA_.ClearRequests();
      // The request cancelled gets no answer: none comes late into the next exchange.
      emuA_.AddRule(TEmuMatch::Any(), {TEmuReply::Silence()});
      OnFirstRequest(TEmuMatch::Any(), [&] {
        shown = progress_->isVisible() && progress_->CancelButton->isEnabled();
        atCancel = emuA_.RequestCount();
        PressCancel();
      });
      press();
      emuA_.SetObserver({});
      QCoreApplication::processEvents();
      EXPECT_TRUE(shown);
      EXPECT_GT(atCancel, 0u);
      EXPECT_EQ(emuA_.RequestCount(), atCancel);
      EXPECT_FALSE(progress_->isVisible());
      emuA_.ClearRules();
    };
    {
      SCOPED_TRACE("tariff page");
      form.TreeViewMain->SelectItem(Node(form, {"Канал 73", "Счетчик 1", "Тарифное расписание"}));
      cancelInItsWait([] { ClickThroughWindow(*TableTarifForm->GetMonTarifButton); });
    }
    {
      SCOPED_TRACE("parameter dialog");
      form.TreeViewMain->SelectItem(meter);
      bool opened = false;
      OnNextForm(modals_, [&](QWidget& window) {
        opened = true;
        cancelInItsWait([&window] {
          ClickThroughWindow(*zovtest::Control<QPushButton>(window, "QueryMainParamButton"));
        });
      });
      ClickThroughWindow(*PropSchForm->SetPrmButton);
      EXPECT_TRUE(opened);
    }
    ExpectOnlyCancelNotices();
  });
}

// The form a run works for is not closed under it: a close while its read waits on a silent meter
// cancels the read and keeps the form, no box follows, and a close after the read closes it.
TEST_F(RunHoldsWindow, AFormClosedInASilentWaitCancelsItsReadAndStaysUntilALaterClose) {
  const struct {
    const char* name;
    std::function<void()> open;
    const char* button;
  } cases[] = {
      {"SmsEditorRead", [] { ClickThroughWindow(*PropSchForm->Btn_SMSConfig); }, "BtnRead"},
      {"ParameterDialogQuery", [] { ClickThroughWindow(*PropSchForm->SetPrmButton); },
       "QueryMainParamButton"},
  };
  Run([&](TMainForm& form) {
    form.TreeViewMain->SelectItem(Node(form, {"Канал 73", "Счетчик 1"}));
    ClickThroughWindow(*PropSchForm->QPropSchButton);
    ASSERT_EQ(Boxes(), QStringList());
    SetPacing(LineBaud);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      bool closedInWait = true;
      bool stayed = false;
      bool closedAfter = false;
      std::size_t atClose = 0;
      OnNextForm(modals_, [&](QWidget& window) {
        SilenceA();
        emuA_.ClearRequests();
        OnFirstRequest(TEmuMatch::Any(), [&] {
          atClose = emuA_.RequestCount();
          closedInWait = zovtest::CloseThroughWindow(window);
        });
        auto* button = zovtest::Control<QPushButton>(window, c.button);
        ASSERT_NE(button, nullptr);
        ClickThroughWindow(*button);
        emuA_.SetObserver({});
        QCoreApplication::processEvents();
        stayed = window.isVisible();
        EXPECT_EQ(emuA_.RequestCount(), atClose);
        EXPECT_FALSE(progress_->isVisible());
        ExpectOnlyCancelNotices({WriteQuestion});
        emuA_.ClearRules();
        closedAfter = zovtest::CloseThroughWindow(window);
      });
      c.open();
      EXPECT_GT(atClose, 0u);
      EXPECT_FALSE(closedInWait);
      EXPECT_TRUE(stayed);
      EXPECT_TRUE(closedAfter);
      // Nothing comes after the form's read has ended.
      EXPECT_EQ(Boxes(), QStringList());
    }
  });
}

// "Отмена" pressed while a silent meter keeps a read waiting ends the read whichever window owns
// its run: the SMS editor, the parameter dialog and the configuration editor, each modal over the
// main window, and the main window itself. The press goes through the window system, past the
// owner's modality, as a click (one row: Esc). The user is told of the cancel and of nothing else
// (no "Нет ответа"), no request follows, and the owner window is the active one afterwards.
TEST_F(RunHoldsWindow, CancelThroughTheWindowEndsTheReadOfEveryOwnerWhichIsThenActive) {
  enum class TPress { Click, Esc };
  struct TCase {
    const char* name;
    std::function<void(TMainForm&)> open;  // opens the modal owner; none: the main window owns it
    std::function<QWidget*(QWidget& owner)> start;
    TPress press;
  };
  const auto named = [](const char* name) {
    return [name](QWidget& owner) -> QWidget* { return zovtest::Control<QPushButton>(owner, name); };
  };
  const auto openSms = [](TMainForm&) { ClickThroughWindow(*PropSchForm->Btn_SMSConfig); };
  const std::vector<TCase> cases = {
      {"SMS editor Считать", openSms, named("BtnRead"), TPress::Click},
      {"parameter dialog Запросить", [](TMainForm&) { ClickThroughWindow(*PropSchForm->SetPrmButton); },
       named("QueryMainParamButton"), TPress::Click},
      {"configuration editor Считать со счетчика",
       [](TMainForm& form) { form.Action(QStringLiteral("actConfigCounterParams"))->trigger(); },
       [](QWidget& owner) -> QWidget* {
         auto* editor = qobject_cast<TFrmParams*>(&owner);
         return editor == nullptr
                    ? nullptr
                    : editor->CounterConfigActionBar->widgetForAction(editor->actReadConfigFromCounter);
       },
       TPress::Click},
      {"main window tariff Запросить", nullptr,
       [](QWidget&) -> QWidget* { return TableTarifForm->GetMonTarifButton; }, TPress::Click},
      {"SMS editor Считать, Esc", openSms, named("BtnRead"), TPress::Esc},
  };
  Run([&](TMainForm& form) {
    QTreeWidgetItem* meter = Node(form, {"Канал 73", "Счетчик 1"});
    form.TreeViewMain->SelectItem(meter);
    ClickThroughWindow(*PropSchForm->QPropSchButton);
    ASSERT_EQ(Boxes(), QStringList());
    // A short answer time-out: a Cancel that never arrived shows as the time-out's box soon.
    form.ChannelList.Channels.front()->Driver.Timeout = 2000;
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.name);
      form.TreeViewMain->SelectItem(c.open ? meter
                                           : Node(form, {"Канал 73", "Счетчик 1", "Тарифное расписание"}));
      bool ran = false;
      const auto readAndCancel = [&](QWidget& owner) {
        QWidget* start = c.start(owner);
        ASSERT_NE(start, nullptr);
        SilenceA();
        emuA_.ClearRequests();
        std::size_t atCancel = 0;
        OnFirstRequest(TEmuMatch::Any(), [&] {
          atCancel = emuA_.RequestCount();
          if (c.press == TPress::Esc)
            zovtest::KeyThroughWindow(*progress_->CancelButton, Qt::Key_Escape);
          else
            PressCancel();
        });
        ClickThroughWindow(*start);
        emuA_.SetObserver({});
        QCoreApplication::processEvents();
        ran = true;
        EXPECT_GT(atCancel, 0u);
        EXPECT_EQ(emuA_.RequestCount(), atCancel);
        EXPECT_FALSE(progress_->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == owner.window(); }, 5000))
            << (QApplication::activeWindow() != nullptr
                    ? QApplication::activeWindow()->objectName().toStdString()
                    : std::string("none"));
        const QStringList boxes = Boxes();
        EXPECT_FALSE(boxes.filter(CancelledNotice).isEmpty())
            << boxes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(boxes.filter(CancelledNotice), boxes) << boxes.join(QStringLiteral(" / ")).toStdString();
        emuA_.ClearRules();
      };
      if (c.open) {
        OnNextForm(modals_, readAndCancel);
        c.open(form);
      } else {
        readAndCancel(form);
      }
      EXPECT_TRUE(ran);
    }
  });
}

// The SMS editor's read fails, with the meter silent from the start, or only from the opening or
// the closing of the session of the encoding read after the list came: the failure's box comes
// once, after the run has ended, with the progress window gone and the editor usable, and nothing
// more is sent.
TEST_F(RunHoldsWindow, TheSmsEditorsFailureBoxComesWithItsRunEnded) {
  const struct {
    const char* name;
    std::function<void()> silence;  // set up once the editor is open
    QString caption;                // the box the read's failure shows
    bool alone;                     // the only box of the read
  } cases[] = {
      {"silent meter", [this] { SilenceA(); }, QStringLiteral("Обмен данными"), false},
      {"list answered, encoding session unanswered",
       [this] {
         emuA_.AddRule(Op(zovemu::OpenSessionKey), {TEmuReply::Meter(), TEmuReply::Silence()}, true);
       },
       QStringLiteral("Открытие сеанса обмена"), true},
      {"list answered, encoding session not closed",
       [this] {
         emuA_.AddRule(Op(zovemu::CloseSessionKey), {TEmuReply::Meter(), TEmuReply::Silence()}, true);
       },
       QStringLiteral("Закрытие сеанса обмена"), true},
  };
  Run([&](TMainForm& form) {
    form.TreeViewMain->SelectItem(Node(form, {"Канал 73", "Счетчик 1"}));
    ClickThroughWindow(*PropSchForm->QPropSchButton);
    ASSERT_EQ(Boxes(), QStringList());
    form.ChannelList.Channels.front()->Driver.Timeout = 300;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      QWidget* editor = nullptr;
      QStringList captions;
      struct {
        bool seen = false;
        bool progressShown = true;
        bool editorEnabled = false;
        std::size_t requests = 0;
      } atBox;
      zovtest::Prompts().SetOperator([&](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
        captions << box.caption;
        if (box.caption == c.caption && !atBox.seen) {
          atBox.seen = true;
          atBox.progressShown = progress_->isVisible();
          atBox.editorEnabled = editor != nullptr && editor->isEnabled();
          atBox.requests = emuA_.RequestCount();
        }
        return TPromptAnswer::Ok;
      });
      OnNextForm(modals_, [&](QWidget& window) {
        editor = &window;
        c.silence();
        emuA_.ClearRequests();
        ClickThroughWindow(*zovtest::Control<QPushButton>(window, "BtnRead"));
        QCoreApplication::processEvents();
        EXPECT_GT(emuA_.RequestCount(), 0u);
        EXPECT_EQ(emuA_.RequestCount(), atBox.requests) << "a request after the failure";
        emuA_.ClearRules();
      });
      ClickThroughWindow(*PropSchForm->Btn_SMSConfig);
      EXPECT_TRUE(atBox.seen);
      EXPECT_FALSE(atBox.progressShown);
      EXPECT_TRUE(atBox.editorEnabled);
      EXPECT_EQ(captions.count(c.caption), 1) << captions.join(QStringLiteral(" / ")).toStdString();
      if (c.alone) {
        EXPECT_EQ(captions, QStringList{c.caption});
      }
      zovtest::Prompts().Clear();
      AcknowledgeCancelNotices();
    }
  });
}

/// Set by the parent test only: the child runs on an X server with no window manager.
const char* const NoWindowManagerVariable = "ZOV_RUN_HOLDS_NO_WINDOW_MANAGER";

class ConfigEditorWithoutWindowManagerChild : public RunHoldsWindow {};

// On an X server with no window manager, nothing keeps a modal window above its parent: the window
// a run's end brings to the front is the one the user sees. The configuration editor reads a meter
// with the loss module, whose loss parameters the fill reads in a run of its own after the read's
// run, or one with the telemetry module, whose read ends the read's run halfway: afterwards the
// editor is the topmost window and the active one. So it stays when the user presses "Отмена" while
// the loss read waits, or while a read after the telemetry read waits, in the progress window up
// for it.
TEST_F(ConfigEditorWithoutWindowManagerChild, TheEditorStaysInFrontAfterItsRead) {
  if (qEnvironmentVariable(NoWindowManagerVariable).isEmpty())
    GTEST_SKIP() << "runs only as the child of ConfigEditorWithoutWindowManager";
  constexpr std::uint8_t Loss = 1 << 3, Telemetry = 1 << 4;  // option bits of identity byte 25
  // Asked by the fill's loss read only, not by the read's check of the loss interval.
  const TEmuMatch lossSliceIndex = TEmuMatch::Op(17, 1, 3);
  const TEmuMatch titRead = TEmuMatch::Op(13, 1, 6);
  // Read after the telemetry read.
  const TEmuMatch timeZoneRead = TEmuMatch::Op(5, 1, 1).Prefix({2});
  const struct {
    const char* name;
    std::uint8_t module;
    TEmuMatch moduleRead;               // a request of the module's own read
    std::optional<TEmuMatch> cancelAt;  // the request whose wait the user cancels
  } cases[] = {
      // First, while the editor's first read reads every category: a later one reads the telemetry
      // only when a read has shown its category.
      {"telemetry module", Telemetry, titRead, std::nullopt},
      {"telemetry module, Отмена in a read after it", Telemetry, titRead, timeZoneRead},
      {"loss module", Loss, lossSliceIndex, std::nullopt},
      {"loss module, Отмена in the fill's loss read", Loss, lossSliceIndex, lossSliceIndex},
  };
  const std::uint8_t options = emuA_.Meter(1)->setup.params.at(2).at(25) & ~(Loss | Telemetry);
  Run([&](TMainForm& form) {
    form.TreeViewMain->SelectItem(Node(form, {"Канал 73", "Счетчик 1"}));
    // A Cancel that never arrived shows as the time-out's box soon.
    form.ChannelList.Channels.front()->Driver.Timeout = 2000;
    bool ran = false;
    OnNextForm(modals_, [&](QWidget& window) {
      auto* editor = qobject_cast<TFrmParams*>(&window);
      ASSERT_NE(editor, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
      QWidget* read = editor->CounterConfigActionBar->widgetForAction(editor->actReadConfigFromCounter);
      ASSERT_NE(read, nullptr);
      for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emuA_.UpdateMeter(1, [&](zovemu::TEmuMeterState& s) { s.setup.params[2][25] = options | c.module; });
        emuA_.ClearRequests();
        std::size_t atCancel = 0;
        bool cancelShown = false;
        if (c.cancelAt) {
          emuA_.AddRule(*c.cancelAt, {TEmuReply::Silence()}, true);
          OnFirstRequest(*c.cancelAt, [&] {
            atCancel = emuA_.RequestCount();
            cancelShown = progress_->isVisible() && progress_->CancelButton->isEnabled();
            PressCancel();
          });
        }
        ClickThroughWindow(*read);
        emuA_.SetObserver({});
        emuA_.ClearRules();
        const auto& requests = emuA_.Requests();
        const std::size_t moduleAt = static_cast<std::size_t>(
            std::find_if(requests.begin(), requests.end(),
                         [&](const zovemu::TEmuRecord& r) { return c.moduleRead.Matches(r.frame); }) -
            requests.begin());
        EXPECT_LT(moduleAt, requests.size()) << "the module was not read";
        if (c.cancelAt) {
          EXPECT_LT(moduleAt, atCancel) << "cancelled before the module's read";
          EXPECT_TRUE(cancelShown) << "no progress window with Отмена in the wait";
          EXPECT_EQ(emuA_.RequestCount(), atCancel) << "a request after the cancel";
        }
        EXPECT_FALSE(progress_->isVisible());
        ExpectOnlyCancelNotices();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == editor; }, 5000))
            << (QApplication::activeWindow() != nullptr
                    ? QApplication::activeWindow()->objectName().toStdString()
                    : std::string("none"));
        // What the window system shows at the editor's middle and at the button the user pressed.
        for (const QPoint at :
             {editor->mapToGlobal(editor->rect().center()), read->mapToGlobal(read->rect().center())}) {
          const QWidget* top = QApplication::topLevelAt(at);
          EXPECT_EQ(top, editor) << (top != nullptr ? top->objectName().toStdString() : std::string("none"));
        }
      }
      ran = true;
    });
    form.Action(QStringLiteral("actConfigCounterParams"))->trigger();
    EXPECT_TRUE(ran);
  });
}

TEST(ConfigEditorWithoutWindowManager, TheEditorStaysInFrontAfterItsRead) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(QStringLiteral("ConfigEditorWithoutWindowManagerChild.*"),
                            QString::fromLatin1(NoWindowManagerVariable), QStringLiteral("1"));
  ASSERT_TRUE(child.finished) << "the child did not end";
  EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

}  // namespace

}  // namespace runholdswindowendtoendtest
