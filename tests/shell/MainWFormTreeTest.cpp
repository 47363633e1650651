// Tree navigation: the node the user picks decides the panel shown, the selected channel and
// meter, the status texts and which meter actions apply.

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "MainWFormKit.h"
#include "support/PaintCounter.h"

namespace shelltest {
namespace mainwformtreetest {

namespace {

const char* const MeterActions[] = {"actReadSoftwareCounter", "actCompareSoftwareCounter",
                                    "actConfigSofrwareGSM",   "actConfigSofrwareZigBee",
                                    "actConfigCounterParams", "actReportTxt",
                                    "actReportExcel",         "actLoadReport",
                                    "actProtoNaladka",        "actProtoProgCounter",
                                    "actLoadSavedData",       "actLoadArchSch",
                                    "actSaveReadedData",      "actChangeRequestAdrCounter",
                                    "actProtoProgTarif"};
const char* const GroupActions[] = {"actChangeSoftwhereAllCounter", "actDelCounterGrupp",
                                    "actLoadCounterGruppExecute", "actOprositSch"};

/// One click and what the window shows afterwards.
struct TNavigationCase {
  const char* name;
  std::vector<const char*> path;  // the node clicked
  const char* currentNode;        // the node selected afterwards
  const char* panel;              // the one visible panel
  int channel;                    // COM port of the selected channel (0: none)
  int meter;                      // address of the selected meter (0: none)
  const char* channelStatus;
  const char* meterStatus;
};

std::vector<TNavigationCase> NavigationCases() {
  const char* ch = "Каналы связи";
  return {
      {"ChannelRootHandsOnToFirstChannel", {ch}, "Канал 1", "PropChForm", 1, 1, "Активный канал 1", ""},
      {"ChannelWithMetersSelectsItsFirstMeter",
       {ch, "Канал 2"},
       "Канал 2",
       "PropChForm",
       2,
       5,
       "Активный канал 2",
       ""},
      {"ChannelWithoutMetersClearsTheMeter",
       {ch, "Канал 3"},
       "Канал 3",
       "PropChForm",
       3,
       0,
       "Активный канал 3",
       ""},
      {"Meter",
       {ch, "Канал 2", "Счетчик 6"},
       "Счетчик 6",
       "PropSchForm",
       2,
       6,
       "Активный канал 2",
       "Активный счетчик 6"},
      {"PageCurrent",
       {ch, "Канал 2", "Счетчик 6", "Текущие данные"},
       "Текущие данные",
       "TekDataForm",
       2,
       6,
       "Активный канал 2",
       "Активный счетчик 6"},
      {"PageEnergy",
       {ch, "Канал 2", "Счетчик 6", "Энергия"},
       "Энергия",
       "EnergyForm",
       2,
       6,
       "Активный канал 2",
       "Активный счетчик 6"},
      {"PageTime",
       {ch, "Канал 2", "Счетчик 6", "Время"},
       "Время",
       "SchTimeForm",
       2,
       6,
       "Активный канал 2",
       "Активный счетчик 6"},
      {"PageJournals",
       {ch, "Канал 2", "Счетчик 6", "Журналы событий"},
       "Журналы событий",
       "EventArhForm",
       2,
       6,
       "Активный канал 2",
       "Активный счетчик 6"},
      {"PageProfile",
       {ch, "Канал 2", "Счетчик 6", "Массив срезов мощности"},
       "Массив срезов мощности",
       "PowerForm",
       2,
       6,
       "Активный канал 2",
       "Активный счетчик 6"},
      {"PageTariff",
       {ch, "Канал 2", "Счетчик 6", "Тарифное расписание"},
       "Тарифное расписание",
       "TableTarifForm",
       2,
       6,
       "Активный канал 2",
       "Активный счетчик 6"},
      {"PagePowerQuality",
       {ch, "Канал 2", "Счетчик 6", "Данные ПКЭ"},
       "Данные ПКЭ",
       "PKEForm",
       2,
       6,
       "Активный канал 2",
       "Активный счетчик 6"},
      {"PageTelemetry",
       {ch, "Канал 2", "Счетчик 6", "Данные ТИТ"},
       "Данные ТИТ",
       "TITForm",
       2,
       6,
       "Активный канал 2",
       "Активный счетчик 6"},
      // From the page of meter 6: the bench keeps channel 2 and meter 6 selected.
      {"BenchRootKeepsTheSelection",
       {"Настройка и поверка"},
       "Настройка и поверка",
       "CntTestNSetupForm",
       2,
       6,
       "",
       ""},
  };
}

class TNavigation : public TMainFormTest {
 protected:
  void SetUp() override {
    Start();
    AddChannel(2, {5, 6});
    AddChannel(3);
    Tree()->expandAll();
  }
  void ExpectSingleMeterActions() {
    for (const char* name : {"actChangeSoftwareCounter", "actDelCounter"})
      EXPECT_TRUE(form_->Action(QLatin1String(name))->isVisible()) << name;
    EXPECT_TRUE(form_->Action(QStringLiteral("actChangeSoftwareCounter"))->isEnabled());
    for (const char* name : GroupActions)
      EXPECT_FALSE(form_->Action(QLatin1String(name))->isVisible()) << name;
    // A hidden action counts as disabled in Qt; the one hidden by design is left out.
    for (const char* name : MeterActions) {
      QAction* action = form_->Action(QLatin1String(name));
      if (action->isVisible()) {
        EXPECT_TRUE(action->isEnabled()) << name;
      }
    }
  }
};

TEST_F(TNavigation, EachNodeShowsItsPanelSelectionAndStatus) {
  for (const TNavigationCase& c : NavigationCases()) {
    SCOPED_TRACE(c.name);
    QTreeWidgetItem* node = nullptr;
    QTreeWidgetItem* at = nullptr;
    for (const char* text : c.path) {
      const int count = at == nullptr ? Tree()->topLevelItemCount() : at->childCount();
      node = nullptr;
      for (int i = 0; i < count && node == nullptr; ++i) {
        QTreeWidgetItem* child = at == nullptr ? Tree()->topLevelItem(i) : at->child(i);
        if (child->text(0) == QString::fromUtf8(text)) node = child;
      }
      ASSERT_NE(node, nullptr) << text;
      at = node;
    }
    Click(node);
    EXPECT_EQ(CurrentText(), QString::fromUtf8(c.currentNode));
    EXPECT_EQ(Tree()->SelectedCount(), 1);
    EXPECT_EQ(VisiblePanels(), QStringList{QString::fromLatin1(c.panel)});
    EXPECT_FALSE(form_->findChild<QLabel*>(QStringLiteral("MainFramePanelCaption"))->isVisible());
    ASSERT_NE(List().CurrentChannel, nullptr);
    EXPECT_EQ(List().CurrentChannel->Driver.GetComPort(), c.channel);
    EXPECT_EQ(List().CurrentMeter != nullptr ? List().CurrentMeter->Address : 0, c.meter);
    EXPECT_EQ(Status(0), QString::fromUtf8(c.channelStatus));
    EXPECT_EQ(Status(1), QString::fromUtf8(c.meterStatus));
    EXPECT_FALSE(Tree()->MultiSelect());
    if (QString::fromLatin1(c.panel) != QStringLiteral("CntTestNSetupForm")) ExpectSingleMeterActions();
  }
}

TEST_F(TNavigation, AMeterClickedOutsideReprogrammingShowsItsClickedImageWhenLeft) {
  QTreeWidgetItem* meter = Node({"Каналы связи", "Канал 2", "Счетчик 5"});
  const int refreshes = Group()->Refreshes;
  Click(meter);
  EXPECT_EQ(Group()->Refreshes, refreshes + 1);
  EXPECT_EQ(TTreeViewMain::Image(meter), 9);
  EXPECT_EQ(TTreeViewMain::SelectedImage(meter), 25);
  // Nodes share one icon per image pair; the meter's shows the clicked glyph, and its own while
  // selected, while its page keeps its own.
  auto drawn = [](const QIcon& icon, QIcon::Mode mode) { return icon.pixmap(16, 16, mode).toImage(); };
  const QIcon clicked = meter->icon(0);
  const QIcon page = Node({"Каналы связи", "Канал 2", "Счетчик 5", "Энергия"})->icon(0);
  EXPECT_EQ(drawn(clicked, QIcon::Normal), drawn(TTreeViewMain::ImageIcon(9, 9), QIcon::Normal));
  EXPECT_EQ(drawn(clicked, QIcon::Selected), drawn(TTreeViewMain::ImageIcon(25, 25), QIcon::Normal));
  EXPECT_EQ(drawn(page, QIcon::Normal), drawn(TTreeViewMain::ImageIcon(14, 14), QIcon::Normal));
  EXPECT_NE(drawn(clicked, QIcon::Normal), drawn(page, QIcon::Normal));
  // A page is no meter node: no refresh, and its image stays.
  Click(Node({"Каналы связи", "Канал 2", "Счетчик 5", "Энергия"}));
  EXPECT_EQ(Group()->Refreshes, refreshes + 1);
  EXPECT_EQ(TTreeViewMain::Image(Node({"Каналы связи", "Канал 2", "Счетчик 5", "Энергия"})), 14);
}

/// Counts the events of one type that reach one object.
class TEventCount final : public QObject {
 public:
  TEventCount(QObject* watched, QEvent::Type type) : type_(type) { watched->installEventFilter(this); }
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == type_) ++count;
    return false;
  }
  int count = 0;

 private:
  QEvent::Type type_;
};

TEST_F(TNavigation, AnotherMeterOfTheChannelRedrawsOnlyTheMeterStatusAndLaysOutNoWindow) {
  const auto settle = [] {
    for (int pass = 0; pass < 4; ++pass) QApplication::processEvents();
  };
  Click(Node({"Каналы связи", "Канал 2", "Счетчик 5"}));
  settle();
  zovtest::TPaintCounter paints;
  paints.Watch(form_->StatusPanel0);
  paints.Watch(form_->StatusPanel1);
  const TEventCount layouts(form_.get(), QEvent::LayoutRequest);
  Click(Node({"Каналы связи", "Канал 2", "Счетчик 6"}));
  settle();
  EXPECT_EQ(Status(0), QStringLiteral("Активный канал 2"));
  EXPECT_EQ(Status(1), QStringLiteral("Активный счетчик 6"));
  EXPECT_EQ(paints.Of(form_->StatusPanel0), 0) << "the channel's status did not change";
  EXPECT_GT(paints.Of(form_->StatusPanel1), 0) << "the meter's status changed";
  EXPECT_EQ(layouts.count, 0) << "a new status text laid out the whole window";
}

TEST_F(TNavigation, ReprogrammingModeSelectsSeveralMetersForTheGroupPanel) {
  List().ReprogrammingMode = true;
  Click(Node({"Каналы связи", "Канал 2", "Счетчик 5"}));
  EXPECT_TRUE(Tree()->MultiSelect());
  EXPECT_EQ(VisiblePanels(), QStringList{QStringLiteral("PropSchForm")});

  Click(Node({"Каналы связи", "Канал 2", "Счетчик 6"}), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(Tree()->SelectedCount(), 2);
  EXPECT_EQ(VisiblePanels(), QStringList{QStringLiteral("FrmGrupOper")});
  EXPECT_EQ(Status(0), QString());
  EXPECT_EQ(Status(1), QString());
  EXPECT_EQ(List().CurrentMeter->Address, 6);
  for (const char* name : {"actChangeSoftwareCounter", "actDelCounter"})
    EXPECT_FALSE(form_->Action(QLatin1String(name))->isVisible()) << name;
  for (const char* name : GroupActions) EXPECT_TRUE(form_->Action(QLatin1String(name))->isVisible()) << name;
  for (const char* name : MeterActions) EXPECT_FALSE(form_->Action(QLatin1String(name))->isEnabled()) << name;

  Click(Node({"Каналы связи", "Канал 2", "Счетчик 6", "Время"}));
  EXPECT_FALSE(Tree()->MultiSelect());
  EXPECT_EQ(Tree()->SelectedCount(), 1);
  EXPECT_EQ(VisiblePanels(), QStringList{QStringLiteral("SchTimeForm")});
  EXPECT_EQ(Status(1), QStringLiteral("Активный счетчик 6"));
  ExpectSingleMeterActions();
}

TEST_F(TNavigation, KeysMoveTheSelectionAndTheRootHandsItOnAgain) {
  Click(Node({"Каналы связи", "Канал 1"}));
  Tree()->setFocus();
  QTest::keyClick(Tree(), Qt::Key_Up);
  // The root took the selection and handed it on to its first channel from inside the handler.
  EXPECT_EQ(CurrentText(), QStringLiteral("Канал 1"));
  EXPECT_EQ(Tree()->SelectedCount(), 1);
  EXPECT_TRUE(Node({"Каналы связи", "Канал 1"})->isSelected());
  QTest::keyClick(Tree(), Qt::Key_Down);
  EXPECT_EQ(CurrentText(), QStringLiteral("Счетчик 1"));
  EXPECT_EQ(VisiblePanels(), QStringList{QStringLiteral("PropSchForm")});
  EXPECT_EQ(Status(1), QStringLiteral("Активный счетчик 1"));
}

/// One way a user reaches a node of the greyed tree while a run holds the window.
struct TGreyedInputCase {
  const char* name;
  std::function<void(QWidget& viewport, QPoint at)> input;
};

std::vector<TGreyedInputCase> GreyedInputCases() {
  return {
      {"LeftClick", [](QWidget& v, QPoint at) { QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at); }},
      {"RightClick", [](QWidget& v, QPoint at) { QTest::mouseClick(&v, Qt::RightButton, Qt::NoModifier, at); }},
      {"DoubleClick", [](QWidget& v, QPoint at) { QTest::mouseDClick(&v, Qt::LeftButton, Qt::NoModifier, at); }},
      {"PressOnly", [](QWidget& v, QPoint at) { QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, at); }},
      {"Wheel",
       [](QWidget& v, QPoint at) {
         QWheelEvent wheel(at, v.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(&v, &wheel);
       }},
      {"KeyDown", [](QWidget& v, QPoint) { QTest::keyClick(v.parentWidget(), Qt::Key_Down); }},
      {"MenuKey", [](QWidget& v, QPoint) { QTest::keyClick(v.parentWidget(), Qt::Key_Menu); }},
  };
}

TEST_F(TNavigation, TheGreyedTreeOfARunTakesNoInput) {
  QTreeWidgetItem* running = Node({"Каналы связи", "Канал 2", "Счетчик 5", "Энергия"});
  Click(running);
  ASSERT_EQ(List().CurrentMeter->Address, 5);
  for (const TGreyedInputCase& c : GreyedInputCases()) {
    SCOPED_TRACE(c.name);
    // A run greys the window as an exchange does; the clicks aim at another meter and another channel.
    List().BeginProgress(QStringLiteral("Чтение"), QStringLiteral("Чтение"), 10);
    ASSERT_FALSE(Tree()->isEnabled());
    for (QTreeWidgetItem* other :
         {Node({"Каналы связи", "Канал 2", "Счетчик 6", "Энергия"}), Node({"Каналы связи", "Канал 1", "Счетчик 1"})}) {
      Tree()->scrollToItem(other);
      c.input(*Tree()->viewport(), Tree()->visualItemRect(other).center());
      QCoreApplication::processEvents();
      EXPECT_EQ(Tree()->currentItem(), running);
      EXPECT_EQ(List().CurrentChannel->Driver.GetComPort(), 2);
      EXPECT_EQ(List().CurrentMeter->Address, 5);
      EXPECT_EQ(Status(1), QStringLiteral("Активный счетчик 5"));
      EXPECT_EQ(VisiblePanels(), QStringList{QStringLiteral("EnergyForm")});
      EXPECT_EQ(OpenMenu(), nullptr);
      CloseMenus();
    }
    List().EndProgress();
  }
}

TEST_F(TNavigation, PageActionsOfTheChannelListSelectThroughTheSameHandler) {
  Click(Node({"Каналы связи", "Канал 2"}));
  List().SelectCurrentMeterItem(7);
  EXPECT_EQ(CurrentText(), QStringLiteral("Данные ПКЭ"));
  EXPECT_EQ(VisiblePanels(), QStringList{QStringLiteral("PKEForm")});
  EXPECT_EQ(Status(1), QStringLiteral("Активный счетчик 5"));
}

TEST_F(TNavigation, DeletingTheSelectedMeterMovesToTheFirstChannel) {
  Click(Node({"Каналы связи", "Канал 2", "Счетчик 6", "Энергия"}));
  ASSERT_TRUE(List().DeleteCurrentMeter());
  EXPECT_EQ(CurrentText(), QStringLiteral("Канал 1"));
  EXPECT_EQ(List().CurrentMeter->Address, 1);
  EXPECT_EQ(VisiblePanels(), QStringList{QStringLiteral("PropChForm")});
  EXPECT_EQ(Node({"Каналы связи", "Канал 2"})->childCount(), 1);
}

TEST_F(TMainFormTest, ChannelRootWithoutChannelsLeavesNoSelection) {
  form_->SetHostedPanels(Hosted());
  form_->CreateFrameTable();
  List().TreeView = Tree();
  form_->show();
  Click(Tree()->topLevelItem(0));
  EXPECT_EQ(Tree()->currentItem(), nullptr);
  EXPECT_EQ(Tree()->SelectedCount(), 0);
  EXPECT_EQ(List().CurrentChannel, nullptr);
  EXPECT_EQ(VisiblePanels(), QStringList());
  EXPECT_TRUE(form_->findChild<QLabel*>(QStringLiteral("MainFramePanelCaption"))->isVisible());
  EXPECT_EQ(Status(0), QString());
}

}  // namespace

}  // namespace mainwformtreetest
}  // namespace shelltest
