// The group-operation panel: its meter list and the boxes that choose the
// lines' details, shown only in the reprogramming mode; the refresh on a meter click with its count
// rule; "Выбрать все счетчики"; and, with the main window, two meters selected in the tree listed.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>

#include "groupops/GrupOper.h"
#include "shell/MainWFormModesKit.h"

namespace grupopertest {

namespace {

using shelltest::TestReprogrammingCode;

/// Channel COM 3 with meters 7 and 2, COM 1 with meter 5.
const QString ThreeMeters =
    QStringLiteral("[MainPar]\r\n0ChComPort=3\r\n0SchAdr0=7\r\n0SchAdr1=2\r\n1ChComPort=1\r\n1SchAdr0=5\r\n");
/// Channel COM 1 with meter 5 alone.
const QString OneMeter = QStringLiteral("[MainPar]\r\n0ChComPort=1\r\n0SchAdr0=5\r\n");

const QString Meter7 = QStringLiteral("Канал №3 : Счетчик №7");
const QString Meter2 = QStringLiteral("Канал №3 : Счетчик №2");
const QString Meter5 = QStringLiteral("Канал №1 : Счетчик №5");

class TGrupOperTest : public shelltest::TModesTest {
 protected:
  TGrupOperTest() {
    groupWidget_ = &panel_;
    groupPanel_ = &panel_;
  }
  ~TGrupOperTest() override { form_.reset(); }

  void Start(bool reprogramming, const QString& tree) {
    if (reprogramming) WriteFile(ReprogrammingKey(), TestReprogrammingCode + "\r\n");
    StartWithCodes(tree);
    ASSERT_EQ(List().ReprogrammingMode, reprogramming);
  }
  QStringList Lines() const {
    QStringList lines;
    for (int i = 0; i < panel_.CheckListBoxSch->count(); ++i)
      lines << panel_.CheckListBoxSch->item(i)->text();
    return lines;
  }
  TFrmGrupOper panel_;
  QWidget* areas_[4] = {panel_.GroupBox1, panel_.GroupBox2, panel_.StatusBarGroupOper, panel_.Splitter1};
};

TEST(GrupOper, TheListAndItsBoxesAndTheOperationAreaAreThere) {
  TFrmGrupOper panel;
  EXPECT_EQ(panel.objectName(), QStringLiteral("FrmGrupOper"));
  EXPECT_EQ(panel.windowTitle(), QStringLiteral("Групповые операции"));
  struct TBox {
    const char* name;
    const char* caption;
    bool ticked;
    bool enabled;
  };
  for (const TBox& box :
       {TBox{"CheckBox2", "Выбрать все счетчики", false, true},
        TBox{"CheckBox13", "Номер канала", true, false}, TBox{"CheckBox14", "Номер счетчика", true, false},
        TBox{"CheckBox15", "Код счетчика", false, true}, TBox{"CheckBox16", "Заводской номер", false, true},
        TBox{"CheckBox17", "Версия ПО счетчика", false, true},
        TBox{"CheckBox18", "Точка учета", false, true}}) {
    SCOPED_TRACE(box.name);
    const auto* check = panel.findChild<QCheckBox*>(QLatin1String(box.name));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), QString::fromUtf8(box.caption));
    EXPECT_EQ(check->isChecked(), box.ticked);
    EXPECT_EQ(check->isEnabled(), box.enabled);
  }
  EXPECT_EQ(panel.findChild<QListWidget*>(QStringLiteral("CheckListBoxSch")), panel.CheckListBoxSch);
  EXPECT_EQ(panel.GroupBox2->title(), QStringLiteral("Активные счетчики"));
  EXPECT_EQ(panel.GroupBox4->title(), QStringLiteral("Отображаемые параметры"));
  EXPECT_EQ(panel.GroupBox1->title(), QStringLiteral("Групповые операции над счетчиками"));
  // The operation area: the GSM page first, the composite's own buttons and the lists hidden.
  EXPECT_EQ(panel.PageControl1->currentIndex(), 1);
  for (const char* hidden : {"Button7", "Button3", "Button11", "Button8", "Panel6", "GroupBox6"})
    EXPECT_TRUE(panel.GroupBox1->findChild<QWidget*>(QLatin1String(hidden))->isHidden()) << hidden;
  EXPECT_EQ(panel.MinCSEdit->value(), 20);
  EXPECT_TRUE(panel.SaveCB->isChecked());
  EXPECT_EQ(panel.ListBoxPrcAvail->count(), ProcedureCount);
  // Nothing shows outside the reprogramming mode; the panel has no channel list yet.
  for (QWidget* area :
       {static_cast<QWidget*>(panel.GroupBox1), static_cast<QWidget*>(panel.GroupBox2),
        static_cast<QWidget*>(panel.StatusBarGroupOper), static_cast<QWidget*>(panel.Splitter1)})
    EXPECT_TRUE(area->isHidden()) << area->objectName().toStdString();
  panel.InitFormsFrmGrupOper();
  EXPECT_TRUE(panel.GroupBox2->isHidden());
}

class TAreas : public TGrupOperTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TAreas, ShowOnlyInTheReprogrammingMode) {
  Start(GetParam(), ThreeMeters);
  for (QWidget* area : areas_) EXPECT_EQ(area->isHidden(), !GetParam()) << area->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(ModeOffOn, TAreas, ::testing::Bool());

TEST_F(TGrupOperTest, TwoMetersSelectedInTheTreeAreListedWithTheTickedDetails) {
  Start(true, ThreeMeters);
  Click(Node({"Каналы связи", "Канал 3", "Счетчик 2"}));
  EXPECT_FALSE(panel_.isVisible());
  Click(Node({"Каналы связи", "Канал 1", "Счетчик 5"}), Qt::LeftButton, Qt::ControlModifier);
  ASSERT_TRUE(panel_.isVisible());
  EXPECT_TRUE(panel_.CheckListBoxSch->isVisible());
  EXPECT_EQ(Lines(), (QStringList{Meter2, Meter5}));
  EXPECT_FALSE(panel_.CheckBox2->isChecked());

  QTest::mouseClick(panel_.CheckBox16, Qt::LeftButton);
  EXPECT_EQ(Lines(), (QStringList{Meter2 + QStringLiteral("-  Заводской номер Н/Д"),
                                  Meter5 + QStringLiteral("-  Заводской номер Н/Д")}));
  QTest::mouseClick(panel_.CheckBox16, Qt::LeftButton);
  EXPECT_EQ(Lines(), (QStringList{Meter2, Meter5}));
}

TEST_F(TGrupOperTest, OneMeterOfSeveralClickedLeavesTheListEmpty) {
  Start(false, ThreeMeters);
  Click(Node({"Каналы связи", "Канал 3", "Счетчик 2"}));
  EXPECT_TRUE(Lines().isEmpty());
  EXPECT_FALSE(panel_.CheckBox2->isChecked());
}

TEST_F(TGrupOperTest, TheOnlyMeterClickedIsListedWithAllMetersTicked) {
  Start(false, OneMeter);
  Click(Node({"Каналы связи", "Канал 1", "Счетчик 5"}));
  EXPECT_EQ(Lines(), QStringList{Meter5});
  EXPECT_TRUE(panel_.CheckBox2->isChecked());
  EXPECT_EQ(Tree()->SelectedCount(), 1);
}

TEST_F(TGrupOperTest, AllMetersTickedSelectsEveryMeterNodeAndUntickingListsTheSelection) {
  Start(true, ThreeMeters);
  Click(Node({"Каналы связи", "Канал 3", "Счетчик 2"}));
  Click(Node({"Каналы связи", "Канал 1", "Счетчик 5"}), Qt::LeftButton, Qt::ControlModifier);
  QTest::mouseClick(panel_.CheckBox2, Qt::LeftButton);
  EXPECT_EQ(Tree()->SelectedCount(), 3);
  for (QTreeWidgetItem* node : Tree()->selectedItems()) EXPECT_EQ(TTreeViewMain::Level(node), 2);
  EXPECT_EQ(Lines(), (QStringList{Meter7, Meter2, Meter5}));
  EXPECT_TRUE(panel_.CheckBox2->isChecked());
  EXPECT_TRUE(panel_.isVisible());

  // One meter clicked alone: the count no longer matches, and clearing the tick lists the selection.
  Click(Node({"Каналы связи", "Канал 3", "Счетчик 7"}));
  EXPECT_EQ(Tree()->SelectedCount(), 1);
  EXPECT_FALSE(panel_.CheckBox2->isChecked());
  EXPECT_EQ(Lines(), QStringList{Meter7});
}

/// Meters clicked one after another, the first alone and the others with Ctrl, in the
/// reprogramming mode (where the tree selects several).
struct TCountCase {
  const char* name;
  const QString* settings;
  std::vector<std::vector<const char*>> clicks;  // channel and meter node of each click
  QStringList lines;
  bool allTicked;
};

class TCountRule : public TGrupOperTest, public ::testing::WithParamInterface<TCountCase> {};

// Only the number of meters in the program decides between the selection listed with the box
// ticked and an empty list: fewer, all, and all picked one by one.
TEST_P(TCountRule, TheSelectionIsListedOnlyWhenItHoldsEveryMeter) {
  const TCountCase& c = GetParam();
  Start(true, *c.settings);
  bool first = true;
  for (const auto& click : c.clicks) {
    Click(Node({"Каналы связи", click[0], click[1]}), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier);
    first = false;
  }
  EXPECT_EQ(Lines(), c.lines);
  EXPECT_EQ(panel_.CheckBox2->isChecked(), c.allTicked);
  EXPECT_EQ(Tree()->SelectedCount(), static_cast<int>(c.clicks.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TCountRule,
    ::testing::Values(TCountCase{"TheOnlyMeter", &OneMeter, {{"Канал 1", "Счетчик 5"}}, {Meter5}, true},
                      TCountCase{"OneOfThree", &ThreeMeters, {{"Канал 3", "Счетчик 2"}}, {}, false},
                      TCountCase{"TwoOfThree",
                                 &ThreeMeters,
                                 {{"Канал 1", "Счетчик 5"}, {"Канал 3", "Счетчик 2"}},
                                 {Meter2, Meter5},
                                 false},
                      TCountCase{"AllThreePickedOneByOne",
                                 &ThreeMeters,
                                 {{"Канал 1", "Счетчик 5"}, {"Канал 3", "Счетчик 7"}, {"Канал 3", "Счетчик 2"}},
                                 {Meter7, Meter2, Meter5},
                                 true}),
    [](const ::testing::TestParamInfo<TCountCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace grupopertest
