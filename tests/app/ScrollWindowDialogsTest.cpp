// Every dialog of the program that is a scroll window, in the program as it starts, drawn on an X
// server of 1280 by 1024 (Xvfb, the xcb platform): each is opened by a press of its button or menu
// entry delivered to the top-level window, with the emulated meter behind a pseudo-terminal, and
// must open with everything inside it (nothing cut, out of sight or behind a scroll bar), centred on
// the main window that opened it, or, where that would put part of it off the screen's work area, as
// near that centre as the work area lets it stand. The parameter dialog, for a meter with every module, is looked at
// with each tab current in turn: its client is exactly 906 by 668 and every tab caption stands whole
// on its rows. This program runs the child case under xvfb-run; skipped where xvfb-run is missing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/ProgramStart.h"
#include "editors/SetPrmUnit.h"
#include "model/Allchannels.h"
#include "model/ChProp.h"
#include "model/Schzovsc.h"
#include "platform/ComPortMap.h"
#include "shell/MainWForm.h"
#include "shell/ScrollWindow.h"
#include "shell/TreeViewMain.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/ModalHand.h"
#include "support/OpenerPlace.h"
#include "support/ProgramHand.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"
#include "support/TextFit.h"
#include "support/WindowInput.h"
#include "support/XvfbChild.h"

namespace scrollwindowdialogstest {

namespace {

/// Set by the parent only: the child cases run when it is there.
const char* const ChildVariable = "ZOV_SCROLL_WINDOW_DIALOGS";

constexpr std::uint8_t MeterAddress = 1;
constexpr int LineCom = 72;
constexpr QSize ParameterClient{906, 668};

/// What one dialog showed when it opened.
struct TOpened {
  std::string name;
  bool opened = false;
  std::vector<std::string> cut;  ///< CutTexts, per tab for the parameter dialog
  QPoint offCentre;              ///< the dialog's centre less its place's
  bool inside = false;           ///< its frame inside the screen's work area
  QSize client;
};

/// The started program, as the user reaches its tree, buttons and menus.
using TProgram = zovtest::TProgramHand<LineCom, MeterAddress>;

/// Looks at a dialog as it opened: what is cut or out of sight, where it stands, its client.
void Look(QWidget& dialog, const QWidget& opener, TOpened& seen) {
  QApplication::processEvents();
  seen.opened = true;
  seen.cut = zovtest::CutTexts(dialog);
  const QRect frame = dialog.frameGeometry();
  const QRect area = dialog.screen()->availableGeometry();
  seen.offCentre = frame.center() - zovtest::PlaceOnOpener(frame, opener, area).center();
  seen.inside = area.contains(frame);
  if (auto* window = qobject_cast<TScrollWindow*>(&dialog))
    seen.client = window->ScrollArea()->viewport()->size();
}

TEST(ScrollWindowDialogsChild, EveryDialogOpensWithItsContentsInsideItCentredOnTheMainWindow) {
  if (qEnvironmentVariableIsEmpty(ChildVariable))
    GTEST_SKIP() << "runs only as the child of ScrollWindowDialogs";
  zovtest::TFreshHome home;
  zovtest::Prompts().Clear();
  ClearComPortOverrides();
  zovemu::TMeterEmulator emu;
  zovemu::TEmuPtyLine line(emu);
  emu.AddMeter(MeterAddress);
  emu.UpdateMeter(MeterAddress,
                  [](zovemu::TEmuMeterState& s) { s.setup.params[2] = zovemu::EmuFamilyIdentity(2); });
  SetComPortDevicePath(LineCom, QString::fromStdString(line.SlavePath()));

  std::vector<TOpened> seen;
  TStartHooks hooks;
  hooks.RunLoop = [&](TMainForm& main) {
    main.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main, zovtest::XServerHangCheckMs));
    // As a window manager does with the window it maps.
    main.activateWindow();
    TProgram program(main);
    // The meter is read once, as the user reads it before opening its dialogs.
    TSchZovSc* meter = program.AddAndReadMeter();
    if (meter == nullptr) {
      main.close();
      return 0;
    }

    zovtest::TModalHand hand;
    struct TCase {
      const char* name;
      std::function<void()> open;
      std::function<void(QWidget&, TOpened&)> look;  ///< empty: Look once
    };
    const auto everyTab = [&](QWidget& dialog, TOpened& opened) {
      auto* form = qobject_cast<TSetPrmForm*>(&dialog);
      ASSERT_NE(form, nullptr);
      Look(dialog, main, opened);
      for (int tab = 0; tab < form->PageControl1->count(); ++tab) {
        if (!form->PageControl1->isTabVisible(tab)) continue;
        zovtest::ClickThroughWindow(*form->PageControl1, Qt::LeftButton,
                                    form->PageControl1->tabRect(tab).center());
        QApplication::processEvents();
        EXPECT_EQ(form->PageControl1->currentIndex(), tab);
        for (const std::string& line : zovtest::CutTexts(dialog))
          opened.cut.push_back(form->PageControl1->tabText(tab).toStdString() + ": " + line);
      }
    };
    const TCase cases[] = {
        {"parameter dialog",
         [&] {
           // A meter with every module shows every tab.
           for (TSchZovSc::TFlagMember flag : TSchZovSc::CapabilityFlags()) meter->*flag = 1;
           meter->HasTwoRs485 = meter->HasCan = meter->HasGsm = meter->HasEthernet = meter->HasZigBee = 1;
           meter->HasPlc = meter->HasRs485NotFamily0 = meter->HasChannelParams =
               meter->ChannelParamsAnswered = 1;
           meter->TuDescriptors1.resize(1);
           meter->TuDescriptors2.resize(1);
           program.Press("SetPrmButton");
         },
         everyTab},
        {"display settings", [&] { program.Press("SetAuotMenuButton"); }, {}},
        {"time parameters",
         [&] {
           program.ClickNode(TProgram::MeterPath() << QStringLiteral("Время"));
           program.Press("SetUserPrmButton");
         },
         {}},
        {"configuration editor", [&] { program.PickFromMeterMenu("actConfigCounterParams"); }, {}},
        {"report dialog",
         [&] {
           zovtest::Prompts().QueueAnswer(TPromptAnswer::Yes);  // "Перечитать данные из счетчика?"
           program.PickFromMeterMenu("actReportTxt", "mnReports");
         },
         {}},
        {"verification dialog", [&] { program.PickFromMeterMenu("actProtoNaladka", "mnProtocols"); }, {}},
        {"bench time dialog",
         [&] { program.OpenBenchTimeDialog(); },
         {}},
    };
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.name);
      TOpened& opened = seen.emplace_back();
      opened.name = c.name;
      TProgram::OpenAndLeave(hand, c.open, [&](QWidget& dialog) {
        if (c.look)
          c.look(dialog, opened);
        else
          Look(dialog, main, opened);
      });
    }
    main.close();
    return 0;
  };
  EXPECT_EQ(RunProgram(hooks), 0);
  // Only the report's question came up, answered before its dialog opened.
  std::vector<std::string> boxes;
  for (const zovtest::TPromptRecord& record : zovtest::Prompts().Records())
    boxes.push_back((record.caption + QLatin1Char('|') + record.text).toStdString());
  EXPECT_THAT(boxes, testing::ElementsAre("Отчет по счетчику|Перечитать данные из счетчика?"));
  ASSERT_EQ(seen.size(), 7u);
  for (const TOpened& opened : seen) {
    SCOPED_TRACE(opened.name);
    ASSERT_TRUE(opened.opened);
    EXPECT_THAT(opened.cut, testing::IsEmpty());
    EXPECT_TRUE(opened.inside) << "partly off the work area";
    EXPECT_LE(std::abs(opened.offCentre.x()), 1) << "not centred on the main window as far as the work area lets it";
    EXPECT_LE(std::abs(opened.offCentre.y()), 1) << "not centred on the main window as far as the work area lets it";
  }
  EXPECT_EQ(seen.front().client, ParameterClient);
}

TEST(ScrollWindowDialogs, EveryDialogOpensWithItsContentsInsideItCentredOnTheMainWindow) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TXvfbChild child = zovtest::RunXvfbChild(
      QStringLiteral("ScrollWindowDialogsChild.*"), QString::fromLatin1(ChildVariable), QStringLiteral("1"));
  ASSERT_TRUE(child.finished) << "the child did not end";
  EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

}  // namespace

}  // namespace scrollwindowdialogstest
