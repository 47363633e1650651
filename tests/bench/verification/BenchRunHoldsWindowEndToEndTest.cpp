// The whole program, offscreen, at the ЦУ6804М with three chip-model meters bound: a "Режим ПСИ"
// run of the no-creep test of active energy. While the run goes on, the main window is enabled
// between its progress windows, and the user tries what its tool bar, menus and shortcuts offer:
// "Энергия" (then its "Запросить", should the page have switched), F5, "Поиск счетчиков",
// Ctrl+Shift+R and "Отключение автоматического перехода", and last closes the window through the
// window manager and with "Выход" (Alt+X). The run holds its meters and their channel: none of it
// starts or closes anything, no box comes, each close gets one notice that says why the window
// stays (none more while it is up), the bench form stays shown, the meters' channel stays open and
// its line carries only the run's requests; the run ends as it would have alone, its log with
// "Конец поверки" and no cancel, and the meters back in their telemetry mode. Afterwards "Энергия"
// works again and a close closes the window.
//
// Before that, at the same moment, every window up is walked: of all its inputs only what the run
// offers (switching tabs and scrolling to watch, help, About and "Выход") is on; and the bench
// form's own "Закрыть канал связи" and the bench's keypad, clicked through the window, reach
// neither the bench's line nor its port.
//
// The user acts while a meter request is on its way, or while the meters' line is idle in a wait
// of the bench; one more run has the meters' channel closed by the idle poll after 1 s. Before the
// attempts the window system has done something to the main window that gives a window its input
// back nowhere but at the run's end: minimized and restored, or focused away and back. After the run every control is as before it, the tree taking clicks again.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <optional>

#include "bench/BenchProgramKit.h"
#include "panels/EnergyUnit.h"
#include "shell/DialogsKit.h"
#include "support/CuBenchEmulatorRigMeters.h"
#include "support/PumpUntil.h"
#include "support/WindowInput.h"
#include "support/WindowSteps.h"

namespace benchrunholdswindowendtoendtest {

namespace {

using zovtest::ClickThroughWindow;
using zovtest::KeyThroughWindow;

constexpr int Family = 2;
constexpr unsigned Draw = 11;
constexpr int NoCreepActiveKind = 4;
constexpr std::uint8_t ModeParameter = 28;  // the pulse-output mode (bit 0: verification)

/// Whether a click or a key on the widget could change something: buttons, edits, lists, sliders.
bool TakesInput(const QWidget* widget) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return !edit->isReadOnly();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget)) return !text->isReadOnly();
  return qobject_cast<const QAbstractButton*>(widget) != nullptr || qobject_cast<const QComboBox*>(widget) != nullptr ||
         qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
         qobject_cast<const QAbstractSlider*>(widget) != nullptr;
}

/// What a run offers the user to watch it and to leave: tabs to switch (with their scroll
/// buttons), scroll bars to watch with (not those of a list, a table or a tree, which hold the
/// keys), the bars' own extension buttons, and the tool buttons of help, About and "Выход".
bool OfferedByTheRun(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  if (qobject_cast<const QScrollBar*>(widget) != nullptr) {
    for (const QWidget* up = parent; up != nullptr; up = up->parentWidget())
      if (qobject_cast<const QAbstractItemView*>(up) != nullptr) return false;
    return true;
  }
  if (const auto* tool = qobject_cast<const QToolButton*>(widget)) {
    if (qobject_cast<const QTabBar*>(parent) || qobject_cast<const QMenuBar*>(parent)) return true;
    const QAction* action = tool->defaultAction();
    if (action == nullptr) return qobject_cast<const QToolBar*>(parent) != nullptr;
    return QStringList{"actHelp", "actAbout", "Action1"}.contains(action->objectName());
  }
  return false;
}

/// Every input of every window up that is shown, on, and not one the run offers.
QStringList InputsNotOffered() {
  QStringList found;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      if (widget->window() != window || !widget->isVisible() || !widget->isEnabled()) continue;
      if (TakesInput(widget) && !OfferedByTheRun(widget))
        found << window->objectName() + QLatin1Char('/') + widget->objectName() + QLatin1Char(' ') +
                     QLatin1String(widget->metaObject()->className());
    }
  }
  return found;
}

/// The inputs of the windows up that are off, shown or not.
QSet<const QWidget*> InputsOff() {
  QSet<const QWidget*> found;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    for (QWidget* widget : window->findChildren<QWidget*>())
      if (widget->window() == window && !widget->isEnabled() && TakesInput(widget)) found.insert(widget);
  }
  return found;
}

/// The names of the widgets in one set and not the other.
QStringList Differing(const QSet<const QWidget*>& one, const QSet<const QWidget*>& other) {
  QStringList names;
  for (const QWidget* widget : one)
    if (!other.contains(widget)) names << widget->objectName() + QLatin1Char(' ') + widget->metaObject()->className();
  return names;
}

/// What the user's attempts left, looked at right after them, inside the run's wait.
struct TAttempts {
  bool made = false;
  QStringList notOffered;
  std::size_t benchKeys = 0;  // keys the bench got from the form's own controls
  bool benchPortOpen = false;
  bool benchShown = false;
  bool nodeKept = false;
  bool channelOpen = false;
  std::size_t meterRequests = 0;
  QStringList boxes;
  QStringList closes;  // what each close left (CloseDuringRun)
};

class BenchRunHoldsWindow : public benchtest::TBenchProgramTest {
 protected:
  void SetUp() override {
    for (std::uint8_t address = 1; address <= 3; ++address) RigMeters.Bank().SetNoise(address, 0);
    ASSERT_NO_FATAL_FAILURE(SetUpPorts(RigMeters.Path(), true));
  }
  void TearDown() override {
    zovtest::Prompts().Clear();
    TBenchProgramTest::TearDown();
  }

  static void WritePsiTable(const TDevInfo& info) {
    QDir().mkpath(ProgramPath(QStringLiteral("TablesTests")));
    QFile file(ProgramPath(QStringLiteral("TablesTests/") +
                           TCntTestNSetupForm::TestTableFileName(info, NoCreepActiveKind, true)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        EncodeWin1251(QStringLiteral("Напряжение;Ток;Кмощ;Нагр;Маска;Время;Точки;Энергия;Предел\r\n"
                                     "230;0;1;L;111111;10;1;Active;1")));
  }

  /// The user's attempts through the main window; `boxes` is the list the operator fills.
  void Attempt(TMainForm& form, TCntTestNSetupForm& bench, TCUState& cu, const QStringList& boxes,
               TAttempts& seen, const std::function<void(QWidget&)>& windowStep) {
    windowStep(form);
    QApplication::processEvents();
    TDrvZOVSC& meters = form.ChannelList.Channels.back()->Driver;
    const std::size_t sentBefore = RigMeters.Emulator().RequestCount();
    const qsizetype boxesBefore = boxes.size();
    QTreeWidgetItem* const node = form.TreeViewMain->currentItem();
    seen.notOffered = InputsNotOffered();
    // The bench form's own controls: its pages are the user's to watch, their controls are not.
    // The run may have keyed the bench just before this moment (a place key, then its wait): the
    // bench takes that key on its own thread, late on a busy machine, so the count starts once the
    // bench holds every key its line carried, and is read once it holds what the clicks sent.
    ASSERT_TRUE(BenchTookItsKeys());
    const std::size_t keysBefore = Emu.KeyBytes().size();
    QTabBar* tabs = bench.PageControl->tabBar();
    ClickThroughWindow(*tabs, Qt::LeftButton, tabs->tabRect(bench.PageControl->indexOf(bench.USetSheet)).center());
    EXPECT_TRUE(bench.SostChChangeButton->isVisible());
    ClickThroughWindow(*bench.SostChChangeButton);
    ClickThroughWindow(*tabs, Qt::LeftButton, tabs->tabRect(bench.PageControl->indexOf(bench.CUSheet)).center());
    EXPECT_TRUE(bench.CtrlUBitBtn->isVisible());
    for (QPushButton* key : {bench.CtrlUBitBtn, bench.Ctrl7BitBtn, bench.CtrlVVBitBtn}) ClickThroughWindow(*key);
    ClickThroughWindow(*tabs, Qt::LeftButton, tabs->tabRect(bench.PageControl->indexOf(bench.SetupSheet)).center());
    ASSERT_TRUE(BenchTookItsKeys());
    seen.benchKeys = Emu.KeyBytes().size() - keysBefore;
    seen.benchPortOpen = cu.Com.Active();
    ClickThroughWindow(*ToolButton(form, "actEnergyCounter"));
    if (EnergyForm != nullptr && EnergyForm->isVisible()) ClickThroughWindow(*EnergyForm->QPeriodButton);
    KeyThroughWindow(form, Qt::Key_F5);
    ClickThroughWindow(*ToolButton(form, "actFindCounter"));
    KeyThroughWindow(form, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ChooseFromMenu(form, "mnCounters", "actDisableDaylightSavingTime");
    seen.closes = benchtest::CloseDuringRun(form);
    seen.made = true;
    seen.benchShown = bench.isVisible();
    seen.nodeKept = form.TreeViewMain->currentItem() == node;
    seen.channelOpen = meters.IsActive();
    seen.meterRequests = RigMeters.Emulator().RequestCount() - sentBefore;
    seen.boxes = boxes.mid(boxesBefore);
  }

  /// Events are handled until the bench emulator has read and handled every byte its line holds
  /// (hang check only: the emulator's reader is a thread of its own).
  bool BenchTookItsKeys() {
    const bool took = zovtest::PumpUntil([this] { return Emu.Idle(); });
    EXPECT_TRUE(took) << "the bench did not take the keys on its line";
    return took;
  }

  static QWidget* ToolButton(TMainForm& form, const char* action) {
    QWidget* button = form.atbCounterTools->widgetForAction(form.Action(QLatin1String(action)));
    EXPECT_NE(button, nullptr) << action;
    return button != nullptr ? button : form.atbCounterTools;
  }
  /// Opens the menu bar's menu with a click on its title and clicks the action's item in it.
  static void ChooseFromMenu(TMainForm& form, const char* menuName, const char* action) {
    auto* menu = form.ActionMainMenu->findChild<QMenu*>(QLatin1String(menuName));
    ASSERT_NE(menu, nullptr) << menuName;
    ClickThroughWindow(*form.ActionMainMenu, Qt::LeftButton,
                       form.ActionMainMenu->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(menu->isVisible()) << menuName;
    ClickThroughWindow(*menu, Qt::LeftButton,
                       menu->actionGeometry(form.Action(QLatin1String(action))).center());
    if (menu->isVisible()) menu->close();
  }

  zovemu::TCuRig Rig{Emu};
  zovemu::TCuRigMeters RigMeters{Rig, Family, Draw};
};

TEST_F(BenchRunHoldsWindow, WhatTheWindowOffersDuringAPsiRunLeavesTheRunAlone) {
  enum class TMoment { MeterRequest, BenchWait };
  const struct {
    const char* name;
    TMoment moment;
    int idleSeconds;  // the meters' channel's idle time-out
    zovtest::TWindowStep window;
  } cases[] = {
      {"a meter request on its way", TMoment::MeterRequest, 0, zovtest::WindowSystemSteps()[0]},
      // Hidden and shown by Qt's own calls is the program showing its window again, not the window
      // system: the run-time child test takes that step through the X server.
      {"the meters' line idle in the bench's wait", TMoment::BenchWait, 0, zovtest::WindowSystemSteps()[0]},
      {"the bench's wait, the channel closed when idle for 1 s", TMoment::BenchWait, 1,
       zovtest::WindowSystemSteps()[2]},
  };
  if (!zovtest::HasZoneRules("Asia/Omsk")) GTEST_SKIP() << "no zone rules for Asia/Omsk";
  zovtest::TTimeZoneScope zone("Asia/Omsk");
  const QByteArray settingsBytes = settingstest::ReadBytes(TSettingsFile::DefaultPath());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(c.window.name);
    ASSERT_NO_FATAL_FAILURE(settingstest::WriteBytes(TSettingsFile::DefaultPath(), settingsBytes));
    // Each run's log is the only one.
    QDir(ProgramPath(QStringLiteral("Поверка"))).removeRecursively();
    QStringList boxes;
    TAttempts seen;
    const int code = RunAtTheBench([&](TMainForm& form) {
      ASSERT_NO_FATAL_FAILURE(FindMeters(form, 3));
      TCntTestNSetupForm* bench = OpenBenchForm(form, 3);
      ASSERT_NE(bench, nullptr) << "no bench form on the tree's node";
      TCUState* cu = BenchOf(form);
      ASSERT_NE(cu, nullptr);
      WatchBenchPort(*cu);
      TChannelZovSc& channel = *form.ChannelList.Channels.back();
      ASSERT_EQ(channel.Meters.size(), 3u);
      ASSERT_NO_FATAL_FAILURE(WritePsiTable(channel.Meters.front()->DevInfo));
      form.ChannelList.SetChannelIdleTimeout(&channel.Driver, c.idleSeconds);

      zovtest::Prompts().SetOperator([&](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
        boxes << box.caption + QLatin1Char('|') + box.text;
        if (box.text.endsWith(QStringLiteral("Желаете продолжить поверку?"))) return TPromptAnswer::Yes;
        return box.buttons == TPromptButtons::Ok ? std::optional(TPromptAnswer::Ok) : std::nullopt;
      });
      ChooseSystemLevelRun(*bench, bench->PSIRadioButton, BenchCom,
                           [](int kind) { return kind == NoCreepActiveKind; });

      // The user's moment: the main window is enabled, no progress window is up, and the meters'
      // driver waits for an answer, or the bench is waited for while the meters' line is idle.
      QTimer watch;
      watch.setInterval(1);
      QObject::connect(&watch, &QTimer::timeout, &form, [&, bench, cu] {
        if (seen.made || !form.isEnabled() || form.ChannelList.Progress->Visible()) return;
        const bool meterWaits = channel.Driver.IsBusy();
        if (c.moment == TMoment::MeterRequest ? !meterWaits : meterWaits || !cu->IsBusy()) return;
        watch.stop();
        Attempt(form, *bench, *cu, boxes, seen, c.window.step);
      });
      watch.start();
      // The last close's notice stays up for the rest of the run, whatever the run raises meanwhile.
      bool noticeGoneDuringRun = false;
      QTimer keep;
      keep.setInterval(1);
      QObject::connect(&keep, &QTimer::timeout, &form, [&] {
        if (seen.made && form.ChannelList.Holds.LongRunHolds() && zovtest::Prompts().NoticesUp() == 0)
          noticeGoneDuringRun = true;
      });
      keep.start();
      // The user goes to the run's page and presses "Старт".
      QTabBar* tabs = bench->PageControl->tabBar();
      ClickThroughWindow(*tabs, Qt::LeftButton,
                         tabs->tabRect(bench->PageControl->indexOf(bench->SetupSheet)).center());
      ASSERT_TRUE(bench->StartButton->isVisible());
      const QSet<const QWidget*> offBefore = InputsOff();
      ClickThroughWindow(*bench->StartButton);
      watch.stop();
      keep.stop();
      zovtest::Prompts().SetOperator({});
      EXPECT_FALSE(noticeGoneDuringRun) << "the close notice went before the run ended";
      EXPECT_EQ(zovtest::Prompts().NoticesUp(), 0u) << "the close notice outlived the run";

      EXPECT_TRUE(seen.made);
      EXPECT_TRUE(seen.notOffered.isEmpty()) << benchtest::Lines(seen.notOffered);
      EXPECT_EQ(seen.benchKeys, 0u) << "the form's own controls keyed the bench";
      EXPECT_TRUE(seen.benchPortOpen);
      EXPECT_TRUE(seen.benchShown);
      EXPECT_TRUE(seen.nodeKept);
      EXPECT_TRUE(seen.channelOpen);
      EXPECT_EQ(seen.meterRequests, 0u) << "the meters' line carried more than the run's requests";
      EXPECT_TRUE(seen.boxes.isEmpty()) << seen.boxes.join(QStringLiteral(" / ")).toStdString();
      EXPECT_EQ(benchtest::Lines(seen.closes), benchtest::Lines(benchtest::ClosesHeldOff(true)));
      EXPECT_EQ(benchtest::Lines(benchtest::NoticesShown()),
                benchtest::Lines(QStringList(2, benchtest::BenchRunNotice)));
      EXPECT_TRUE(bench->isVisible());

      // The run ended as it would have alone.
      const QString text = RunLogText();
      EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("Конец поверки"))) << text.right(2000).toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("ошибкой"))) << text.right(2000).toStdString();
      EXPECT_FALSE(text.contains(QStringLiteral("Операция отменена пользователем!")))
          << text.right(2000).toStdString();
      for (std::uint8_t address = 1; address <= 3; ++address) {
        const std::optional<zovemu::TEmuMeterState> meter = RigMeters.Emulator().Meter(address);
        ASSERT_TRUE(meter.has_value());
        EXPECT_EQ(meter->setup.params.at(ModeParameter).back() & 1, 0) << "meter " << int(address);
      }

      // Once the run is over the window's actions work again, the tree takes clicks, and nothing on
      // before the run is left off (the run may turn on what its bench's open port allows).
      EXPECT_TRUE(form.TreeViewMain->isEnabled());
      const QSet<const QWidget*> offAfter = InputsOff();
      EXPECT_TRUE(Differing(offAfter, offBefore).isEmpty()) << "off only after the run: "
                                                            << benchtest::Lines(Differing(offAfter, offBefore));

      ClickThroughWindow(*ToolButton(form, "actEnergyCounter"));
      EXPECT_TRUE(EnergyForm != nullptr && EnergyForm->isVisible());
      ASSERT_NE(form.TreeViewMain->currentItem(), nullptr);
      EXPECT_EQ(form.TreeViewMain->currentItem()->text(0), QStringLiteral("Энергия"));
      EXPECT_TRUE(zovtest::CloseThroughWindow(form));
      EXPECT_EQ(zovtest::Prompts().NoticesUp(), 0u);
      zovtest::Prompts().Clear();
    });
    EXPECT_EQ(code, 0);
    if (HasFailure()) ADD_FAILURE() << "boxes: " << boxes.join(QStringLiteral(" / ")).toStdString();
  }
}

}  // namespace

}  // namespace benchrunholdswindowendtoendtest
