// The main window from construction through start-up: what a fresh start shows, what start-up
// hands to the other forms, a frame table that cannot be built, the actions and menus, and the
// guard that ends a run an exception left open.

#include <QAction>
#include <QFileInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "MainWFormKit.h"
#include "model/ChProp.h"
#include "platform/HandlerGuard.h"
#include "platform/ProgramFolder.h"

namespace shelltest {
namespace mainwformstartuptest {

namespace {

TEST_F(TMainFormTest, ConstructedWindowShowsNoDesignedStatusTexts) {
  EXPECT_EQ(Status(0), QString());
  EXPECT_EQ(Status(1), QString());
  EXPECT_EQ(form_->HelpFile,
            ProgramPath(QFileInfo(ProgramFileName()).completeBaseName() + QStringLiteral(".chm")));
  ASSERT_EQ(Tree()->topLevelItemCount(), 2);
  EXPECT_EQ(Tree()->topLevelItem(0)->text(0), QStringLiteral("Каналы связи"));
  EXPECT_EQ(TTreeViewMain::Image(Tree()->topLevelItem(0)), 0);
  EXPECT_EQ(Tree()->topLevelItem(1)->text(0), QStringLiteral("Настройка и поверка"));
  EXPECT_EQ(TTreeViewMain::Image(Tree()->topLevelItem(1)), 8);
}

TEST_F(TMainFormTest, FreshStartSelectsTheFirstChannelWithItsPanelAlone) {
  Start();
  QTreeWidgetItem* channel = Node({"Каналы связи", "Канал 1"});
  QTreeWidgetItem* meter = Node({"Каналы связи", "Канал 1", "Счетчик 1"});
  ASSERT_NE(meter, nullptr);
  const char* pages[] = {
      "Текущие данные",      "Энергия",    "Время",     "Журналы событий", "Массив срезов мощности",
      "Тарифное расписание", "Данные ПКЭ", "Данные ТИТ"};
  const int images[] = {13, 14, 15, 16, 17, 18, 19, 19};
  ASSERT_EQ(meter->childCount(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(meter->child(i)->text(0), QString::fromUtf8(pages[i]));
    EXPECT_EQ(TTreeViewMain::Image(meter->child(i)), images[i]) << pages[i];
  }
  EXPECT_EQ(Tree()->currentItem(), channel);
  EXPECT_EQ(VisiblePanels(), QStringList{QStringLiteral("PropChForm")});
  EXPECT_EQ(Status(0), QStringLiteral("Активный канал 1"));
  EXPECT_EQ(Status(1), QString());
  EXPECT_EQ(List().CurrentMeter, List().Channels[0]->Meters[0].get());

  // What a missing settings file gives.
  TChProp properties;
  List().GetCurrentChannelProperties(properties);
  EXPECT_EQ(properties.ComPort, 1);
  EXPECT_EQ(properties.ChannelType, 1);
  EXPECT_EQ(properties.BaudRate, 9600);
  EXPECT_EQ(properties.AnswerTimeout, 500);
  EXPECT_EQ(properties.LogLevel, 2);
  EXPECT_EQ(List().Channels[0]->Meters[0]->Address, 1);
}

TEST_F(TMainFormTest, StartUpHandsTheChannelListAndTheWindowToTheOtherForms) {
  Start();
  for (const auto& panel : panels_) {
    EXPECT_EQ(panel->parentWidget(), form_->MainFramePanel) << panel->objectName().toStdString();
    if (auto* scroll = qobject_cast<TScrollWindow*>(panel.get())) {
      EXPECT_EQ(scroll->GetChannels(), &List()) << panel->objectName().toStdString();
    }
  }
  EXPECT_EQ(static_cast<TPlainPanel*>(panels_[0].get())->Channels, &List());
  EXPECT_EQ(Group()->Channels, &List());
  EXPECT_EQ(search_.Channels, &List());
  EXPECT_EQ(List().TreeView, static_cast<TChannelTree*>(Tree()));
  EXPECT_EQ(List().Progress, static_cast<TProgressView*>(&progress_));
  EXPECT_EQ(List().LevelDialog, static_cast<TAccessLevelDialog*>(&level_));
  EXPECT_EQ(progress_.GetOwnerForm(), form_.get());
  EXPECT_EQ(progress_.GetBusyControl(), form_.get());
  EXPECT_TRUE(reports_.PictureClick && reports_.MemoClick);
  EXPECT_EQ(form_->FrameTable.size(), std::size_t(TMainForm::FrameCount));
  EXPECT_EQ(form_->GroupFrameIndex, 10);
  EXPECT_EQ(form_->ResumeWriteBlock, -1);
  EXPECT_EQ(form_->ResumeZigBeeBlock, -1);
  EXPECT_EQ(form_->ResumeReadBlock, -1);
  // The empty run at the end of start-up leaves the window enabled and the progress window closed,
  // with Cancel bound to the channel list.
  EXPECT_TRUE(form_->isEnabled());
  EXPECT_FALSE(progress_.isVisible());
  EXPECT_TRUE(static_cast<bool>(progress_.OnCancel));
}

class TFrameTableFailure : public TMainFormTest, public ::testing::WithParamInterface<int> {};

TEST_P(TFrameTableFailure, AMissingPanelStopsTheStartUp) {
  THostedPanels hosted = Hosted();
  *Places(hosted)[static_cast<std::size_t>(GetParam())] = THostedPanel();
  form_->SetHostedPanels(hosted);
  try {
    form_->StartUp();
    ADD_FAILURE() << "StartUp went on without panel " << GetParam();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Ошибка при создании таблицы фреймов");
  }
  // Nothing after the first step ran: the channel list never got the tree.
  EXPECT_EQ(List().TreeView, nullptr);
  EXPECT_EQ(List().GetChannelCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(FirstGroupLast, TFrameTableFailure, ::testing::Values(0, 10, 11));

TEST_F(TMainFormTest, MenuBarAndActionsExistByName) {
  QStringList titles;
  QStringList hidden;
  for (QAction* menu : form_->ActionMainMenu->actions()) {
    titles << menu->text();
    if (!menu->isVisible()) hidden << menu->text();
  }
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Файл"), QStringLiteral("Каналы"), QStringLiteral("Счетчики"),
                                 QStringLiteral("Сервис"), QStringLiteral("Помощь")}));
  EXPECT_EQ(hidden, QStringList{QStringLiteral("Сервис")});
  EXPECT_EQ(form_->findChild<QToolBar*>(QStringLiteral("atbCounterTools")), form_->atbCounterTools);
  for (const char* name :
       {"actAddChannel", "actOpenChannel", "actDelCounter", "actOprositSch", "actHelp", "Action1"})
    EXPECT_NE(form_->Action(QLatin1String(name)), nullptr) << name;
  EXPECT_FALSE(form_->mnCounterProg->menuAction()->isVisible());
}

TEST_F(TMainFormTest, AnActionNotBuiltYetSaysSo) {
  Start();
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  // The archive load of the meter menu, kept out of sight, has no function yet.
  form_->Action(QStringLiteral("actLoadArchSch"))->trigger();
  const auto boxes = zovtest::Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Information);
  EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("ещё не реализовано"))) << boxes[0].text.toStdString();
}

TEST_F(TMainFormTest, AnExceptionLeavingARunOpenEndsTheRunWhicheverGuardCaughtIt) {
  Start();
  // The window's own handlers, and any other guarded handler of the program (a panel's button).
  const std::vector<std::pair<const char*, std::function<void(const std::function<void()>&)>>> guards = {
      {"window", [&](const std::function<void()>& f) { form_->RunGuardedHandler(f); }},
      {"program", [](const std::function<void()>& f) {
         auto run = f;
         RunGuarded(run);
       }},
  };
  for (const auto& [name, guard] : guards) {
    SCOPED_TRACE(name);
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    guard([&] {
      List().BeginProgress(QStringLiteral("Идёт опрос счетчика"), QStringLiteral("Открытие сеанса обмена"), 3);
      ASSERT_FALSE(form_->isEnabled());
      throw std::runtime_error("Сбой");
    });
    const auto boxes = zovtest::Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Сбой."));
    zovtest::Prompts().Clear();
    EXPECT_TRUE(form_->isEnabled());
    EXPECT_FALSE(progress_.isVisible());
    EXPECT_EQ(progress_.Position(), 0);
  }
}

}  // namespace

}  // namespace mainwformstartuptest
}  // namespace shelltest
