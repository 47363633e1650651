// The channel list without a meter line: its channel nodes, the adding, changing and deleting
// rules, and the arithmetic of progress runs.

#include <QCoreApplication>
#include <QMetaObject>

#include "AllchannelsKit.h"
#include "model/StepReporter.h"

namespace modeltest {
namespace allchannelstest {

namespace {

using TChannelList = TChannelListTest;

TEST_F(TChannelList, ChannelsAppearAsNumberedClosedNodesUnderTheFirstRootAndBecomeCurrent) {
  for (int com : {4, 2, 9}) ASSERT_NE(list_.AddChannel(Props(com)), nullptr);
  ASSERT_EQ(tree_.ChildCount(channelsRoot_), 3);
  const int expected[] = {4, 2, 9};
  for (int k = 0; k < 3; ++k) {
    TChannelTreeNode* node = tree_.Child(channelsRoot_, k);
    EXPECT_EQ(tree_.Text(node), QStringLiteral("Канал ") + QString::number(expected[k]));
    EXPECT_EQ(tree_.Image(node), 2);
    EXPECT_EQ(tree_.SelectedImage(node), 2);
    EXPECT_EQ(tree_.Data(node), list_.Channels[static_cast<std::size_t>(k)].get());
    EXPECT_EQ(list_.Channels[static_cast<std::size_t>(k)]->Node, node);
  }
  EXPECT_EQ(list_.CurrentChannel, list_.Channels[2].get());
  EXPECT_EQ(tree_.Selected(), tree_.Child(channelsRoot_, 2));
  EXPECT_EQ(list_.GetCurrentChannelIndex(), 2);
  EXPECT_EQ(list_.GetCurrentDriver(), &list_.Channels[2]->Driver);
  EXPECT_EQ(list_.FindNodeByData(list_.Channels[1].get()), tree_.Child(channelsRoot_, 1));
}

TEST_F(TChannelList, TheComPortNumberIdentifiesAChannelWhateverItsKind) {
  ASSERT_NE(list_.AddChannel(Props(3, TDrvZOVSC::Rs485Channel)), nullptr);
  ExpectBox();
  EXPECT_EQ(list_.AddChannel(Props(3, TDrvZOVSC::EthernetChannel)), nullptr);
  EXPECT_EQ(TakeWarning(), QStringLiteral("Ошибка|СОМ порт 3 уже используется этой программой!"));
  EXPECT_EQ(list_.GetChannelCount(), 1);
  EXPECT_EQ(tree_.ChildCount(channelsRoot_), 1);

  ASSERT_NE(list_.AddChannel(Props(5)), nullptr);
  TChProp taken = Props(3);
  ExpectBox();
  EXPECT_FALSE(list_.ChangeCurrentChannel(taken));
  EXPECT_EQ(TakeWarning(), QStringLiteral("Ошибка|Канал 3 уже используется этой программой!"));
  EXPECT_EQ(list_.CurrentChannel->Driver.GetComPort(), 5);
}

struct TChangeCase {
  const char* name;
  int fromKind;
  int storedTimeout;
  int toKind;
  int expectedTimeout;
};

TEST_F(TChannelList, ChangingTheKindBringsTheNewKindsDefaultTimeoutWhileKeepingItKeepsTheStoredOne) {
  const TChangeCase cases[] = {
      {"Rs485ToModem", TDrvZOVSC::Rs485Channel, 0, TDrvZOVSC::ModemChannel, 4000},
      {"Rs485ToGprs", TDrvZOVSC::Rs485Channel, 0, TDrvZOVSC::GprsChannel, 10000},
      {"KindKeptStoredKept", TDrvZOVSC::Rs485Channel, 2200, TDrvZOVSC::Rs485Channel, 2200},
      {"GsmToRs485WithOwnValue", TDrvZOVSC::GsmDataChannel, 3000, TDrvZOVSC::Rs485Channel, 1500},
  };
  int com = 10;
  for (const TChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TChProp p = Props(++com, c.fromKind);
    p.AnswerTimeout = c.storedTimeout;
    ASSERT_NE(list_.AddChannel(p), nullptr);
    TChProp read;
    list_.GetCurrentChannelProperties(read);  // as the channel dialog does
    read.ChannelType = c.toKind;
    read.ComPort = ++com;
    ASSERT_TRUE(list_.ChangeCurrentChannel(read));
    EXPECT_EQ(list_.CurrentChannel->Driver.Timeout, c.expectedTimeout);
    EXPECT_EQ(list_.CurrentChannel->Driver.GetChannelType(), c.toKind);
    EXPECT_EQ(tree_.Text(list_.CurrentChannel->Node), QStringLiteral("Канал ") + QString::number(com));
  }
}

TEST_F(TChannelList, TheLastChannelStaysAndDeletingTheSecondOfThreeMakesTheFirstCurrent) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  ExpectBox();
  EXPECT_FALSE(list_.DeleteCurrentChannel());
  EXPECT_EQ(TakeWarning(), QStringLiteral("Удаление канала|Нельзя удалять последний канал!"));

  ASSERT_NE(list_.AddChannel(Props(2)), nullptr);
  ASSERT_NE(list_.AddChannel(Props(3)), nullptr);
  TChannelZovSc* first = list_.Channels[0].get();
  TChannelZovSc* third = list_.Channels[2].get();
  ASSERT_TRUE(list_.DeleteChannel(1));
  ASSERT_EQ(tree_.ChildCount(channelsRoot_), 2);
  EXPECT_EQ(tree_.Data(tree_.Child(channelsRoot_, 0)), first);
  EXPECT_EQ(tree_.Data(tree_.Child(channelsRoot_, 1)), third);
  EXPECT_EQ(list_.CurrentChannel, first);
  // The list selects the first root; the window's handler moves on to the first channel.
  ASSERT_GE(tree_.Selections().size(), 2u);
  EXPECT_EQ(tree_.Selections()[tree_.Selections().size() - 2], channelsRoot_);
  EXPECT_EQ(tree_.Selected(), tree_.Child(channelsRoot_, 0));
  EXPECT_EQ(list_.GetChannelCount(), 2);
}

TEST_F(TChannelList, DeletingTheCurrentChannelLeavesNoPointerToIt) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  ASSERT_NE(list_.AddChannel(Props(2)), nullptr);
  // A handler that moves nothing: the list itself must not keep the deleted channel.
  tree_.OnChange = nullptr;
  ASSERT_TRUE(list_.DeleteCurrentChannel());
  EXPECT_EQ(list_.CurrentChannel, list_.Channels[0].get());
  EXPECT_EQ(list_.FindNodeByData(list_.Channels[0].get()), tree_.Child(channelsRoot_, 0));
}

TEST_F(TChannelList, TheBenchRootIsAddedOnlyWhenTheFormDidNotProvideIt) {
  const int before = tree_.NodeCount();
  EXPECT_TRUE(list_.EnsureBenchNode());
  EXPECT_EQ(tree_.NodeCount(), before);
  tree_.Delete(benchRoot_);
  EXPECT_TRUE(list_.EnsureBenchNode());
  TChannelTreeNode* added = tree_.NextSibling(channelsRoot_);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(tree_.Text(added), QStringLiteral("Поверка и настройка"));
  EXPECT_EQ(tree_.Image(added), 8);
}

TEST(ChannelListWithoutTree, ChannelsWorkWithNoTreeAndNoProgressWindow) {
  zovtest::TFreshHome home;
  TAllChannelsZovSc list;
  EXPECT_TRUE(list.EnsureBenchNode());
  ASSERT_NE(list.AddChannel(TChProp{}), nullptr);
  TChProp second;
  second.ComPort = 2;
  ASSERT_NE(list.AddChannel(second), nullptr);
  EXPECT_EQ(list.Channels[0]->Node, nullptr);
  TChProp changed = second;
  changed.ComPort = 8;
  EXPECT_TRUE(list.ChangeCurrentChannel(changed));
  list.BeginProgress(QStringLiteral("a"), QStringLiteral("b"), 3);
  list.StepProgress(QStringLiteral("c"));
  list.EndProgress();
  EXPECT_TRUE(list.DeleteChannel(0));
  EXPECT_EQ(list.CurrentChannel, list.Channels[0].get());
}

// ---- Progress runs. ----------------------------------------------------------------------------

TEST_F(TChannelList, ASecondBeginJoinsTheRunWithOrWithoutAStepBeforeIt) {
  list_.BeginProgress(QStringLiteral("Чтение параметров"), QStringLiteral("шаг 1"), 38);
  EXPECT_TRUE(progress_.Visible());
  EXPECT_FALSE(progress_.OwnerEnabled());
  EXPECT_TRUE(progress_.HasCancelHandler());
  list_.StepProgress(QStringLiteral("шаг 2"));
  list_.BeginProgress(QStringLiteral("Чтение энергии"), QStringLiteral("энергия"), 5);
  EXPECT_EQ(progress_.Maximum(), 43);
  EXPECT_EQ(progress_.Position(), 2);
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Чтение энергии"));
  EXPECT_EQ(progress_.Text(), QStringLiteral("энергия"));
  list_.EndProgress();
  EXPECT_EQ(progress_.Position(), 0);
  EXPECT_FALSE(progress_.Visible());
  EXPECT_TRUE(progress_.OwnerEnabled());

  // A run is under way from its begin, not from its first step: a begin before any step joins it too.
  list_.BeginProgress(QStringLiteral("Первый"), QStringLiteral("x"), 38);
  list_.BeginProgress(QStringLiteral("Второй"), QStringLiteral("y"), 5);
  EXPECT_EQ(progress_.Maximum(), 43);
  EXPECT_EQ(progress_.Position(), 1);
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Второй"));
  list_.EndProgress();
}

TEST_F(TChannelList, EndingGivesTheOwnerBackAndOwnersAreCentred) {
  auto* panel = reinterpret_cast<TProgressOwner*>(&tree_);  // any non-form owner
  list_.SetProgressOwner(panel, 3);
  EXPECT_EQ(progress_.Owner(), panel);
  EXPECT_EQ(progress_.FormStyle(), 3);
  EXPECT_EQ(progress_.Centrings(), 1);
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 3);
  progress_.SetCancelEnabled(false);
  list_.EndProgress();
  EXPECT_EQ(progress_.Owner(), nullptr);
  EXPECT_TRUE(progress_.CancelEnabled());
  EXPECT_EQ(progress_.OwnerFronts(), 1);
  EXPECT_EQ(progress_.Closes(), 1);
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 3);
  EXPECT_EQ(progress_.Maximum(), 3);
  list_.EndProgress();
}

TEST_F(TChannelList, TheStepReporterDrivesTheWindowAndAMissingHalfIgnoresItsCalls) {
  list_.BeginProgress(QStringLiteral("c"), QStringLiteral("t"), 10);
  TStepReporter steps = list_.StepReporter();
  steps.SetText(QStringLiteral("страница 1"));
  steps.Advance(3);
  steps.GrowMaximum(4);
  EXPECT_EQ(progress_.Text(), QStringLiteral("страница 1"));
  EXPECT_EQ(progress_.Position(), 3);
  EXPECT_EQ(progress_.Maximum(), 14);
  steps.SetMaximum(20);
  steps.SetPosition(7);
  EXPECT_EQ(progress_.Maximum(), 20);
  EXPECT_EQ(progress_.Position(), 7);

  TStepReporter textOnly(&progress_, true, false);
  textOnly.Advance(5);
  textOnly.SetMaximum(99);
  textOnly.SetText(QStringLiteral("только текст"));
  EXPECT_EQ(progress_.Position(), 7);
  EXPECT_EQ(progress_.Maximum(), 20);
  EXPECT_EQ(progress_.Text(), QStringLiteral("только текст"));

  TStepReporter barOnly(&progress_, false, true);
  barOnly.SetText(QStringLiteral("не видно"));
  barOnly.Advance(1);
  EXPECT_EQ(progress_.Text(), QStringLiteral("только текст"));
  EXPECT_EQ(progress_.Position(), 8);

  TStepReporter none;
  none.SetText(QStringLiteral("x"));
  none.Advance(1);
  EXPECT_FALSE(none.HasText());
  EXPECT_FALSE(none.HasBar());
  list_.EndProgress();
}

TEST_F(TChannelList, TheDriversStatusLineWritesIntoTheRunsText) {
  ASSERT_NE(list_.AddChannel(Props(1, TDrvZOVSC::GprsChannel)), nullptr);
  ASSERT_TRUE(static_cast<bool>(list_.CurrentChannel->Driver.StatusControl));
  list_.CurrentChannel->Driver.StatusControl(QStringLiteral("Ожидание подключения счетчика"));
  EXPECT_EQ(progress_.Text(), QStringLiteral("Ожидание подключения счетчика"));
}

}  // namespace

}  // namespace allchannelstest
}  // namespace modeltest

namespace modeltest {
namespace allchannelstest {

namespace {

TEST_F(TChannelList, CancelEndsTheCurrentBenchsWaitAndTheCU7009CannotBeCancelledTwice) {
  for (unsigned type : {0u, 2u, 3u}) {
    SCOPED_TRACE(type);
    TCUManage* bench = list_.SelectBenchDevice(type);
    list_.BeginProgress(QStringLiteral("Поверка"), QStringLiteral("ожидание"), 3);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { progress_.PressCancel(); },
                              Qt::QueuedConnection);
    EXPECT_FALSE(bench->Delay(60000));
    EXPECT_EQ(progress_.CancelEnabled(), type != 2);
    list_.EndProgress();
    EXPECT_TRUE(progress_.CancelEnabled());
  }
  // With no bench current, Cancel reaches the channel only.
  list_.SelectBenchDevice(7);
  list_.BeginProgress(QStringLiteral("Чтение"), QStringLiteral("запрос"), 1);
  progress_.PressCancel();
  EXPECT_TRUE(progress_.CancelEnabled());
  list_.EndProgress();
}

}  // namespace

}  // namespace allchannelstest
}  // namespace modeltest
