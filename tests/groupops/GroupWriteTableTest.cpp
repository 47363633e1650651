// The write table's rows for the writes that run only in the started main window: the group
// operation that sets the GSM data time-out and the main window's command that switches the
// automatic season change off. Each row puts odd values into meter 1 of the group run's channels,
// runs the write as the user starts it and compares what the meter keeps with what it held.

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include "GroupRunKit.h"
#include "editors/WriteTableKit.h"
#include "editors/WriteTableRecords.h"
#include "platform/ProcessLaunch.h"
#include "shell/MainWForm.h"
#include "support/WindowInput.h"

namespace groupwritetabletest {

namespace {

using namespace writetable;
using TState = zovemu::TEmuMeterState;

class TGroupWriteTable : public TWriteTableOn<grouprun::TGroupRun> {
 protected:
  TGroupWriteTable() {
    // The season command opens its workbook at the end: here it is only noted.
    SetDocumentOpener([](const QUrl&) { return true; });
  }
  ~TGroupWriteTable() override { SetDocumentOpener({}); }

 public:
  /// Meter 1 (family 2, software 5.12, a GSM modem) with the row's odd values; the window started
  /// for the first row. Every meter of the run is at the seller's level, so that no row waits on
  /// the level dialog.
  void Meter(const std::function<void(TState&)>& odd) override {
    TState s;
    s.address = 1;
    s.setup.params[1] = {5, 12};
    s.setup.params[2] = zovemu::EmuFamilyIdentity(2);
    s.setup.params[2][23] |= grouprun::GsmOption;
    odd(s);
    emuA_.RemoveMeter(1);
    emuA_.AddMeter(s);
    emuA_.ClearRules();
    if (form_ == nullptr || List().GetChannelCount() == 0) Start();
    for (const auto& channel : List().Channels)
      for (const auto& meter : channel->Meters) {
        meter->AccessLevel = 1;
        meter->DevInfo = TDevInfo();  // identified anew by each row
      }
  }
  TRecords Held() const override { return Records(*emuA_.Meter(1)); }
  zovtest::TPromptDouble& Prompts() override { return zovtest::Prompts(); }
  /// Every group run ends with its completion box.
  bool Routine(const zovtest::TPromptRecord& box) const override {
    return box.text == QStringLiteral("Все операций над счетчиками завершены! \n");
  }

  TFrmGrupOper& Panel() { return panel_; }
  TMainForm& Form() { return *form_; }
  zovemu::TMeterEmulator& EmuA() { return emuA_; }
  /// Meter 1 and meter 2 selected: the group panel shows for two meters or more. Meter 2 has no
  /// GSM modem, so the GSM operation writes nothing to it.
  void SelectForGroup() { Select({1, 2}); }
};

using TRow = writetable::TRow<TGroupWriteTable>;

// ---- The group operation "Установить Тайм-Аут данных для GSM". ----

/// The GSM page of the group panel, its time-out box and button; the operation reads the meter
/// itself, so the row's read does nothing.
TWindowSteps GsmTimeout(TGroupWriteTable& t) {
  t.SelectForGroup();
  TFrmGrupOper& panel = t.Panel();
  QTabBar* tabs = panel.PageControl1->tabBar();
  zovtest::SettleLayouts();  // the panel the selection showed lays its tabs out first
  zovtest::ClickThroughWindow(*tabs, Qt::LeftButton, tabs->tabRect(1).center());
  EXPECT_EQ(panel.PageControl1->currentIndex(), 1);
  return {[] {},
          [&t, &panel] {
            t.AnswerOk(1);  // the completion box
            t.Click(panel, "Button12");
          },
          &panel};
}

/// The GSM channel record: time-out, an odd delay, protocol 7, speed, a format byte with every
/// field set.
TBytes GsmChannel(std::uint32_t minutes, std::uint8_t speed) {
  return {std::uint8_t(minutes), std::uint8_t(minutes >> 8), std::uint8_t(minutes >> 16), std::uint8_t(minutes >> 24),
          0xCD, 0xAB, 7, speed, 0x5B};
}

/// The minutes as the channel record keeps them.
std::function<void(TRecords&)> TimeoutIs(std::uint32_t minutes) {
  return [minutes](TRecords& r) {
    for (std::size_t i = 0; i < 4; ++i) r["conn 13"][i] = std::uint8_t(minutes >> (8 * i));
  };
}

// ---- The main window's "Отключение автоматического перехода". ----

/// The command from the main window's menu "Счетчики", clicked as the user does; it reads and
/// writes in one go.
TWindowSteps SeasonSwitchOff(TGroupWriteTable& t) {
  TMainForm& form = t.Form();
  QAction* command = form.Action(QStringLiteral("actDisableDaylightSavingTime"));
  QAction* menuEntry = nullptr;
  for (QAction* entry : form.ActionMainMenu->actions())
    if (entry->menu() != nullptr && entry->menu()->actions().contains(command)) menuEntry = entry;
  EXPECT_NE(menuEntry, nullptr);
  return {[] {},
          [&form, command, menuEntry] {
            if (menuEntry == nullptr) return;
            zovtest::ClickThroughWindow(*form.ActionMainMenu, Qt::LeftButton,
                                        form.ActionMainMenu->actionGeometry(menuEntry).center());
            QMenu* menu = menuEntry->menu();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
            zovtest::ClickThroughWindow(*menu, Qt::LeftButton, menu->actionGeometry(command).center());
          },
          &form};
}

const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      {"group operation: GSM time-out as the box holds",
       [](TState& s) { s.comm.conn[13] = GsmChannel(20, 5); },
       GsmTimeout,
       {},
       {"MinCSEdit", "35", TimeoutIs(35)}},
      {"group operation: GSM time-out typed past the box's maximum",
       [](TState& s) { s.comm.conn[13] = GsmChannel(20, 5); },
       GsmTimeout,
       {},
       {"MinCSEdit", "2000", TimeoutIs(1440)}},
      {"group operation: GSM time-out on a channel switched off",
       [](TState& s) { s.comm.conn[13] = GsmChannel(0x12345, 0); },
       GsmTimeout,
       {{"conn 13", 0, 0xFF, "the operation sets the box's minutes"},
        {"conn 13", 1, 0xFF, "the operation sets the box's minutes"},
        {"conn 13", 2, 0xFF, "the operation sets the box's minutes"},
        {"conn 13", 3, 0xFF, "the operation sets the box's minutes"},
        {"conn 13", 7, 0xFF, "a channel switched on gets the fastest speed"}},
       NoTypedCase<TGroupWriteTable>()},
      // Without the channel record the GSM record goes out with its enable bit set and the bits no
      // control shows as the meter holds them.
      {"group operation: GSM time-out without the channel record",
       [](TState& s) {
         s.comm.channelParams = false;
         s.comm.conn[6] = {0x45, 0x23, 0x01, 0x00, 0xF6};
       },
       GsmTimeout,
       {{"conn 6", 0, 0xFF, "the operation sets the box's minutes"},
        {"conn 6", 1, 0xFF, "the operation sets the box's minutes"},
        {"conn 6", 2, 0xFF, "the operation sets the box's minutes"},
        {"conn 6", 3, 0xFF, "the operation sets the box's minutes"},
        {"conn 6", 4, 0x01, "the operation switches the channel on"}},
       NoTypedCase<TGroupWriteTable>()},
      {"main window: season switch off",
       OddClock,
       SeasonSwitchOff,
       {{"season switch flag", -1, 0xFF, "the command switches the automatic change off"}},
       NoTypedCase<TGroupWriteTable>()},
      // Software the command cannot change: nothing is written, the workbook says what is needed.
      {"main window: season switch off on family 0 software 0.14",
       [](TState& s) {
         OddClock(s);
         s.setup.params[1] = {0, 14};
         s.setup.params[2] = zovemu::EmuFamilyIdentity(0);
       },
       SeasonSwitchOff,
       {{"ade 147", -1, 0xFF, "the identification's work-mode read points the flash window at its sector"},
        {"ade 148", -1, 0xFF, "the identification's work-mode read points the flash window at its offset"}},
       NoTypedCase<TGroupWriteTable>()},
  };
  return rows;
}

TEST_F(TGroupWriteTable, AnUnchangedWriteSendsBackTheMetersOwnBytes) {
  ExpectUnchangedWrites(*this, Rows());
}

TEST_F(TGroupWriteTable, OneTypedValueGoesOutAsTypedAndNothingElseMoves) {
  ExpectTypedWrites(*this, Rows());
}

}  // namespace

}  // namespace groupwritetabletest
