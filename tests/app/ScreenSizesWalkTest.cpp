// The whole program on X servers (Xvfb, the xcb platform) of the common screen sizes, its main window
// over the screen's work area, a meter whose factory number has fourteen digits and starts with a
// zero and whose identity names every module (the longest meter code and interfaces): the user opens
// the panels and dialogs by their buttons, tree nodes and menu entries (the program in the
// technological mode, so that the service functions are there too, opened after the user raised the
// meter's access level to the system level they ask for), and after each opening one walk over every
// shown top-level window lists
// - each read-only value field that shows less than its whole value, unless it shows the value's
//   start with the cut mark at its edge;
// - each window off its place (centred on the window that opened it; the SMS editor on the screen;
//   in either case moved inside the screen's work area where the centre would put part of it off)
//   by more than a pixel, or standing outside the work area;
// - on a screen 1366 pixels wide, each scroll bar that makes the user scroll a window sideways.
// The walk finds the windows itself, so a window added later is walked too. A second walk opens every
// window the program creates at its start and does not host in the main window, the main window
// standing off the middle of the smallest screen, so that a window left where the toolkit puts it
// is off its place too; a window that only its opener shows (a scroll window, sized and filled for
// the read meter; the meter search) is opened by its button or menu entry, and one the walk knows no
// opening for fails it. This program runs the child cases under xvfb-run, once per screen; skipped
// where xvfb-run is missing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QListView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/ProgramStart.h"
#include "model/Allchannels.h"
#include "model/Baseschzovsc.h"
#include "model/ChProp.h"
#include "model/Schzovsc.h"
#include "platform/CaptionHeader.h"
#include "platform/ComPortMap.h"
#include "platform/PageControl.h"
#include "platform/ProgramFolder.h"
#include "platform/ValueFields.h"
#include "shell/MainWForm.h"
#include "shell/ServiceAccess.h"
#include "shell/Progressunit.h"
#include "shell/ScrollWindow.h"
#include "shell/ServiceModeKeys.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/ModalHand.h"
#include "support/ProgramHand.h"
#include "support/PromptDouble.h"
#include "support/TextFit.h"
#include "support/TestEnvironment.h"
#include "support/WindowInput.h"
#include "support/XvfbChild.h"

namespace screensizeswalktest {

namespace {

/// Set by the parent only, to the screen's size: the child case runs when it is there.
const char* const ChildVariable = "ZOV_SCREEN_SIZES_WALK";

constexpr std::uint8_t MeterAddress = 1;
constexpr int LineCom = 72;
/// The widest factory number a meter reports: fourteen characters, a leading zero among them.
const char WidestFactoryNumber[] = "01234567890111";
/// The emulated meter takes any password; the level dialog still asks for one.
const char MeterPassword[] = "Sv4#pq";
/// Set by the parent only, to the screen's size: the walk over every window of the program runs.
const char* const EveryWindowVariable = "ZOV_SCREEN_SIZES_EVERY_WINDOW";
/// The narrowest screen that must show every window without sideways scrolling.
constexpr int LaptopWidth = 1366;

using TProgram = zovtest::TProgramHand<LineCom, MeterAddress>;

QString NameOf(const QWidget& widget) {
  const auto own = [](const QObject& o) {
    return o.objectName().isEmpty() ? QString::fromLatin1(o.metaObject()->className()) : o.objectName();
  };
  return widget.parentWidget() == nullptr ? own(widget) : own(*widget.parentWidget()) + QLatin1Char('/') + own(widget);
}

/// The room a line edit draws its text in: the style's contents rectangle less its text margins and
/// two pixels a side.
int TextRoom(const QLineEdit& edit) {
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.rect = edit.contentsRect();
  option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
  const QMargins margins = edit.textMargins();
  constexpr int HorizontalMargin = 2;
  return edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).width() - margins.left() -
         margins.right() - 2 * HorizontalMargin;
}

/// A value field keeps the rule when its whole value fits, or when it shows the value's start with
/// the cut mark at its edge.
void CheckValueFields(const QWidget& window, QStringList& found) {
  for (const QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    if (!edit->isVisible() || !edit->isReadOnly() || edit->text().isEmpty()) continue;
    const QWidget* parent = edit->parentWidget();
    if (qobject_cast<const QAbstractSpinBox*>(parent) != nullptr || qobject_cast<const QComboBox*>(parent) != nullptr)
      continue;
    const int needs = edit->fontMetrics().horizontalAdvance(edit->displayText());
    const int room = TextRoom(*edit);
    if (needs <= room) continue;
    const auto* mark = edit->findChild<QLabel*>(QLatin1String(ValueCutMarkName));
    const bool marked = mark != nullptr && mark->isVisible() && edit->cursorPosition() == 0;
    if (!marked)
      found << QStringLiteral("%1: \"%2\" needs %3 px, has %4 px, unmarked")
                   .arg(NameOf(*edit), edit->text())
                   .arg(needs)
                   .arg(room);
  }
}

/// The tool tip the head shows over the section, as the user brings the pointer to it; empty when
/// the section lies out of the head's sight.
QString ToolTipOver(QHeaderView& header, int logical) {
  const int at = header.sectionViewportPosition(logical) + header.sectionSize(logical) / 2;
  const QPoint point = header.orientation() == Qt::Horizontal ? QPoint(at, header.height() / 2)
                                                              : QPoint(header.width() / 2, at);
  if (!header.viewport()->rect().contains(point)) return {};
  QHelpEvent help(QEvent::ToolTip, point, header.viewport()->mapToGlobal(point));
  QApplication::sendEvent(header.viewport(), &help);
  const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return text;
}

/// Every column and row head keeps the rule of value fields: a caption shows whole (on its lines
/// where the head wraps), or its start with the cut mark and the whole caption in the tool tip.
void CheckCaptions(const QWidget& window, QStringList& found) {
  for (QHeaderView* header : window.findChildren<QHeaderView*>()) {
    if (!header->isVisible()) continue;
    for (const int logical : zovtest::CutHeaderSections(*header)) {
      const QString caption = header->model()->headerData(logical, header->orientation()).toString();
      const auto* marking = qobject_cast<const TCaptionHeader*>(header);
      const QString shown = marking != nullptr ? marking->ShownCaption(logical) : caption;
      const QString tip = ToolTipOver(*header, logical);
      const bool marked = shown.endsWith(QChar(0x2026)) && caption.startsWith(shown.chopped(1)) &&
                          (tip.isNull() || tip == caption);
      if (!marked)
        found << QStringLiteral("%1 section %2: \"%3\" cut, shown as \"%4\", tool tip \"%5\"")
                     .arg(NameOf(*header))
                     .arg(logical)
                     .arg(caption, shown, tip);
    }
  }
}

/// No window stands outside the work area; the SMS editor opens centred on the screen, every other
/// window but the main one centred on the window that opened it (its parent's, else the main window),
/// moved by the least that keeps it inside the work area where the centre would put part of it off.
void CheckPlace(const QWidget& window, const QWidget& main, const QRect& area, QStringList& found) {
  const QRect frame = window.frameGeometry();
  if (!area.contains(frame))
    found << QStringLiteral("%1: %2,%3 %4×%5 outside the work area")
                 .arg(NameOf(window))
                 .arg(frame.x())
                 .arg(frame.y())
                 .arg(frame.width())
                 .arg(frame.height());
  if (&window == &main) return;
  const bool onScreen = window.objectName() == QLatin1String("SMSConfig_Form");
  const QWidget* opener = window.parentWidget() != nullptr ? window.parentWidget()->window() : &main;
  QRect place = frame;
  place.moveCenter(onScreen ? area.center() : opener->frameGeometry().center());
  place.moveRight(std::min(place.right(), area.right()));
  place.moveBottom(std::min(place.bottom(), area.bottom()));
  place.moveLeft(std::max(place.left(), area.left()));
  place.moveTop(std::max(place.top(), area.top()));
  const QPoint off = frame.center() - place.center();
  if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1)
    found << QStringLiteral("%1: centre off by %2,%3 from %4")
                 .arg(NameOf(window))
                 .arg(off.x())
                 .arg(off.y())
                 .arg(onScreen ? QStringLiteral("the screen's") : NameOf(*opener) + QStringLiteral("'s"));
}

/// Each shown sideways scroll bar of the window's form areas and lists: the user must scroll to reach
/// a control or read a row. Grids and trees, whose columns may outgrow any screen, scroll by nature.
void CheckSideways(const QWidget& window, QStringList& found) {
  for (const QAbstractScrollArea* area : window.findChildren<QAbstractScrollArea*>()) {
    if (!area->isVisible() || (qobject_cast<const QScrollArea*>(area) == nullptr &&
                               qobject_cast<const QListView*>(area) == nullptr))
      continue;
    const QScrollBar* bar = area->horizontalScrollBar();
    if (bar->isVisible() || (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar->maximum() > 0))
      found << QStringLiteral("%1: scrolls sideways by %2 px").arg(NameOf(*area)).arg(bar->maximum());
  }
}

/// The walk: every shown top-level window, as the window system has them now.
void Walk(const std::string& where, const QWidget& main, std::vector<std::string>& found) {
  QApplication::processEvents();
  const QScreen* screen = main.screen();
  const QRect area = screen->availableGeometry();
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup) continue;
    QStringList lines;
    CheckValueFields(*window, lines);
    CheckCaptions(*window, lines);
    CheckPlace(*window, main, area, lines);
    if (screen->geometry().width() >= LaptopWidth) CheckSideways(*window, lines);
    for (const QString& line : lines) found.push_back(where + ": " + line.toStdString());
  }
}

/// The emulated meter with the widest values it gives, behind a pseudo-terminal on the port of
/// `LineCom`: a fourteen-character factory number with a leading zero, and every module the identity
/// can name, for the longest interfaces and meter code.
class TWidestMeterLine {
 public:
  TWidestMeterLine() {
    ClearComPortOverrides();
    emu_.AddMeter(MeterAddress);
    emu_.UpdateMeter(MeterAddress, [](zovemu::TEmuMeterState& s) {
      s.setup.params[2] = zovemu::EmuFamilyIdentity(2);
      zovemu::TEmuBytes& identity = s.setup.params[2];
      std::fill(identity.begin() + 6, identity.begin() + 20, std::uint8_t(0));
      std::copy(std::begin(WidestFactoryNumber), std::end(WidestFactoryNumber) - 1, identity.begin() + 6);
      // CAN, GSM, two RS-485, Ethernet and ZigBee among its options, power quality, telemetry and
      // losses among its modification letters.
      identity[23] |= 0x80 | 0x40 | 0x20 | 0x08 | 0x04;
      identity[25] |= 0x20 | 0x10 | 0x08;
    });
    SetComPortDevicePath(LineCom, QString::fromStdString(line_.SlavePath()));
  }
  TWidestMeterLine(const TWidestMeterLine&) = delete;
  TWidestMeterLine& operator=(const TWidestMeterLine&) = delete;

 private:
  zovemu::TMeterEmulator emu_;
  zovemu::TEmuPtyLine line_{emu_};
};

/// One window the user opens with the read meter, the way the user opens it.
struct TOpening {
  const char* name;
  /// The class of a window the program creates at its start that only its opener can show, sized
  /// and filled for the meter or channel it was opened for; none for the others.
  const char* window;
  std::function<void()> open;
  /// The tab row whose every tab is walked in turn, by its object name; none: the dialog once.
  const char* tabs = nullptr;
  /// The user's answer after the walk; none: the user leaves the window with Escape.
  std::function<void(QWidget&)> answer = {};
};

/// The windows the user opens once `meter` was read, in an order in which each opens (the service
/// functions after the access level the user raises first); each opening starts from the node its
/// button or menu is on.
std::vector<TOpening> Openings(const TProgram& program, TMainForm& main, TSchZovSc* const& meter) {
  return {
      {"parameter dialog", "TSetPrmForm",
       [&] {
         for (TSchZovSc::TFlagMember flag : TSchZovSc::CapabilityFlags()) meter->*flag = 1;
         meter->HasTwoRs485 = meter->HasCan = meter->HasGsm = meter->HasEthernet = meter->HasZigBee = 1;
         meter->HasPlc = meter->HasRs485NotFamily0 = meter->HasChannelParams = meter->ChannelParamsAnswered = 1;
         meter->TuDescriptors1.resize(1);
         meter->TuDescriptors2.resize(1);
         program.ClickNode(TProgram::MeterPath());
         program.Press("SetPrmButton");
       },
       "PageControl1"},
      {"display settings", "TAuotMenuForm",
       [&] {
         program.ClickNode(TProgram::MeterPath());
         program.Press("SetAuotMenuButton");
       }},
      {"time parameters", "TSetTimeForm",
       [&] {
         program.ClickNode(TProgram::MeterPath() << QStringLiteral("Время"));
         program.Press("SetUserPrmButton");
       }},
      {"configuration editor", "TFrmParams", [&] { program.PickFromMeterMenu("actConfigCounterParams"); }},
      {"report dialog", "TMainReportForm",
       [&] {
         zovtest::Prompts().QueueAnswer(TPromptAnswer::Yes);  // "Перечитать данные из счетчика?"
         program.PickFromMeterMenu("actReportTxt", "mnReports");
       }},
      {"verification report form", "TPrepVklForm",
       [&] { program.PickFromMeterMenu("actProtoNaladka", "mnProtocols"); }, "PageControl1"},
      {"bench time dialog", "TSetTimeVerificationForm",
       [&] { program.OpenBenchTimeDialog(); }},
      {"meter search", "TAddSchForm",
       [&] {
         program.ClickNode(TProgram::MeterPath().mid(0, 2));
         QWidget* button = main.atbCounterTools->widgetForAction(main.Action(QStringLiteral("actFindCounter")));
         ASSERT_NE(button, nullptr);
         zovtest::ClickThroughWindow(*button);
       }},
      {"SMS editor", nullptr,
       [&] {
         // The editor belongs to meters whose test software knows SMS notifications.
         meter->DeviceTestVersion = {0xFF, 0xFF};
         program.ClickNode(TProgram::MeterPath() << QStringLiteral("Энергия"));
         program.ClickNode(TProgram::MeterPath());
         program.Press("Btn_SMSConfig");
       }},
      {"password change", nullptr,
       [&] {
         program.ClickNode(TProgram::MeterPath());
         program.Press("ChangePaswButton");
       }},
      {"meter address", nullptr,
       [&] {
         program.ClickNode(TProgram::MeterPath());
         program.Press("ChangeAdrButton");
       }},
      {"connection parameters", nullptr,
       [&] {
         program.ClickNode(TProgram::MeterPath().mid(0, 2));
         program.Press("ChangeChPropButton");
       }},
      // The service functions ask for the system level: the user raises the meter's access level to
      // it first, with the level dialog, then opens them.
      {"access level dialog", nullptr,
       [&] {
         program.ClickNode(TProgram::MeterPath());
         program.Press("ChangeUserButton");
       },
       nullptr,
       [](QWidget& dialog) {
         // From the password to the level list, its last item, back to the password, then OK.
         zovtest::KeyThroughWindow(dialog, Qt::Key_Backtab);
         zovtest::KeyThroughWindow(dialog, Qt::Key_End);
         zovtest::KeyThroughWindow(dialog, Qt::Key_Tab);
         zovtest::TypeThroughWindow(dialog, QString::fromLatin1(MeterPassword));
         zovtest::KeyThroughWindow(dialog, Qt::Key_Return);
       }},
      {"service functions", nullptr,
       [&] {
         ASSERT_EQ(meter->AccessLevel, TBaseSchZovSc::SystemLevel) << "the level was not raised";
         program.Press("ServiceButton");
       }},
  };
}

TEST(ScreenSizesWalkChild, EveryWindowShowsWholeValuesInItsPlaceWithoutSidewaysScrolling) {
  if (qEnvironmentVariableIsEmpty(ChildVariable)) GTEST_SKIP() << "runs only as the child of ScreenSizesWalk";
  zovtest::TFreshHome home;
  zovtest::Prompts().Clear();
  const TWidestMeterLine meterLine;
  // The technological mode, whose key file beside the program opens the service functions.
  const QString key = TechnologicalKeyFileName(ProgramFileName());
  QFile keyFile(key);
  ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) << key.toStdString();
  keyFile.write(QByteArray(DefaultTechnologicalCode) + "\r\n");
  keyFile.close();

  std::vector<std::string> found;
  TStartHooks hooks;
  hooks.RunLoop = [&](TMainForm& main) {
    // As a window manager shows the maximised main window: over the whole work area.
    main.setGeometry(main.screen()->availableGeometry());
    main.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main, zovtest::XServerHangCheckMs));
    main.activateWindow();
    TProgram program(main);
    TSchZovSc* meter = program.AddAndReadMeter();
    if (meter == nullptr) {
      main.close();
      return 0;
    }
    Walk("properties panel", main, found);
    program.ClickNode(TProgram::MeterPath() << QStringLiteral("Энергия"));
    Walk("energy panel", main, found);

    // The bench form, each of its tabs in turn.
    program.ClickNode({QStringLiteral("Настройка и поверка")});
    if (auto* tabs = main.findChild<QTabWidget*>(QStringLiteral("PageControl")); tabs != nullptr && tabs->isVisible()) {
      for (int tab = 0; tab < tabs->count(); ++tab) {
        zovtest::ClickThroughWindow(*tabs->tabBar(), Qt::LeftButton, tabs->tabBar()->tabRect(tab).center());
        Walk("bench form, tab " + tabs->tabText(tab).toStdString(), main, found);
      }
    } else {
      ADD_FAILURE() << "the bench form shows no tabs";
    }

    zovtest::TModalHand hand;
    const std::vector<TOpening> cases = Openings(program, main, meter);
    for (const TOpening& c : cases) {
      SCOPED_TRACE(c.name);
      TProgram::OpenAndLeave(hand, c.open, [&](QWidget& dialog) {
        const std::string name = c.name;
        // A tab row is a page control or a tab widget's bar: each shown tab is clicked and walked.
        const auto walkTabs = [&](auto& row, QWidget& bar) {
          for (int tab = 0; tab < row.count(); ++tab) {
            if (!row.isTabVisible(tab)) continue;
            zovtest::ClickThroughWindow(bar, Qt::LeftButton, row.tabRect(tab).center());
            Walk(name + ", tab " + row.tabText(tab).toStdString(), main, found);
          }
        };
        if (c.tabs == nullptr) {
          Walk(name, main, found);
        } else if (auto* pages = dialog.findChild<TPageControl*>(QLatin1String(c.tabs))) {
          walkTabs(*pages, *pages);
        } else if (auto* tabs = dialog.findChild<QTabWidget*>(QLatin1String(c.tabs))) {
          walkTabs(*tabs->tabBar(), *tabs->tabBar());
        } else {
          ADD_FAILURE() << "no tab row " << c.tabs;
        }
        if (c.answer) c.answer(dialog);
      });
    }
    main.close();
    return 0;
  };
  EXPECT_EQ(RunProgram(hooks), 0);
  EXPECT_THAT(found, testing::IsEmpty());
}

TEST(ScreenSizesWalkChild, EveryWindowOfTheProgramOpensInItsPlaceShowingWholeValues) {
  if (qEnvironmentVariableIsEmpty(EveryWindowVariable)) GTEST_SKIP() << "runs only as the child of ScreenSizesWalk";
  zovtest::TFreshHome home;
  zovtest::Prompts().Clear();
  const TWidestMeterLine meterLine;
  // The program's own list: whatever its start creates.
  std::vector<QPointer<QWidget>> created;
  TStartHooks hooks;
  hooks.Created = [&](int, QObject* object) {
    if (object->isWidgetType()) created.emplace_back(static_cast<QWidget*>(object));
  };
  std::vector<std::string> found;
  std::vector<std::string> opened;
  hooks.RunLoop = [&](TMainForm& main) {
    // In the top left quarter of the work area, so that the middle of the main window is not the
    // middle of the screen.
    const QRect area = main.screen()->availableGeometry();
    main.setGeometry(QRect(area.topLeft(), area.size() / 2));
    main.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main, zovtest::XServerHangCheckMs));
    main.activateWindow();
    zovtest::TModalHand hand;
    // Answers whatever box a window's showing asks, as a user closes it.
    hand.Always([](QWidget& box) {
      if (auto* dialog = qobject_cast<QDialog*>(&box)) dialog->reject(); else box.close();
    });
    TProgram program(main);
    TSchZovSc* meter = nullptr;
    const std::vector<TOpening> openings = Openings(program, main, meter);
    const auto openingOf = [&](const std::string& name) {
      return std::find_if(openings.begin(), openings.end(),
                          [&](const TOpening& each) { return each.window != nullptr && name == each.window; });
    };
    // Shown as they are, before any meter is read; the windows only their openers show wait for it.
    std::vector<QWidget*> byOpeners;
    for (const QPointer<QWidget>& each : created) {
      QWidget* window = each.data();
      if (window == nullptr || window == &main || !window->isWindow()) continue;
      const std::string name = window->metaObject()->className();
      if (qobject_cast<TScrollWindow*>(window) != nullptr || openingOf(name) != openings.end()) {
        byOpeners.push_back(window);
        continue;
      }
      SCOPED_TRACE(name);
      opened.push_back(name);
      // The progress window opens as a run opens it: its owner asks for its centre first.
      if (auto* progress = qobject_cast<TProgressForm*>(window)) progress->CentreOnOwner();
      window->show();
      Walk(name, main, found);
      window->hide();
    }
    // A scroll window opens at what its contents need once its opener filled it for the read meter,
    // the meter search for the channel selected: each is opened the way the user opens it.
    hand.Always({});
    meter = program.AddAndReadMeter();
    for (QWidget* window : meter != nullptr ? byOpeners : std::vector<QWidget*>()) {
      const std::string name = window->metaObject()->className();
      SCOPED_TRACE(name);
      const auto by = openingOf(name);
      if (by == openings.end()) {
        ADD_FAILURE() << "the walk does not know how the user opens " << name;
        continue;
      }
      opened.push_back(name);
      TProgram::OpenAndLeave(hand, by->open, [&](QWidget& dialog) {
        EXPECT_EQ(&dialog, window) << "another window opened";
        Walk(name, main, found);
      });
    }
    main.close();
    return 0;
  };
  EXPECT_EQ(RunProgram(hooks), 0);
  EXPECT_THAT(opened, testing::IsSupersetOf({"TServiceForm", "TSetPrmForm", "TAddSchForm"}));
  EXPECT_THAT(found, testing::IsEmpty());
}

class ScreenSizesWalk : public testing::TestWithParam<const char*> {};

TEST_P(ScreenSizesWalk, EveryWindowShowsWholeValuesInItsPlaceWithoutSidewaysScrolling) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const QString screen = QString::fromLatin1(GetParam());
  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(QStringLiteral("ScreenSizesWalkChild.*"), QString::fromLatin1(ChildVariable), screen, {},
                            screen + QStringLiteral("x24"));
  ASSERT_TRUE(child.finished) << "the child did not end";
  EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

TEST(ScreenSizesWalk, EveryWindowOfTheProgramOpensInItsPlaceShowingWholeValues) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const QString screen = QStringLiteral("1024x768");
  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(QStringLiteral("ScreenSizesWalkChild.EveryWindowOfTheProgram*"),
                            QString::fromLatin1(EveryWindowVariable), screen, {}, screen + QStringLiteral("x24"));
  ASSERT_TRUE(child.finished) << "the child did not end";
  EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
  EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenSizesWalk, testing::Values("1024x768", "1366x768", "1280x1024"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string("At") + info.param;
                         });

}  // namespace

}  // namespace screensizeswalktest
