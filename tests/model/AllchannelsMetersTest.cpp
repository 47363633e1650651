// Meters of the channel list without a meter line: their nodes and pages, the address and key
// rules, re-addressing, deleting with the selection left sound, page selection, the caption, the
// bench choice and the defaults handed to every meter.

#include <QByteArray>
#include <algorithm>
#include <functional>
#include <vector>

#include "AllchannelsKit.h"
#include "driver/DevInfo.h"
#include "model/Baseschzovsc.h"

namespace modeltest {
namespace allchannelsmeterstest {

namespace {

using TChannelMeters = TChannelListTest;

struct TPage {
  const char* text;
  int image;
};
const TPage Pages[] = {{"Текущие данные", 13},  {"Энергия", 14},
                       {"Время", 15},           {"Журналы событий", 16},
                       {"Массив срезов мощности", 17}, {"Тарифное расписание", 18},
                       {"Данные ПКЭ", 19},      {"Данные ТИТ", 19}};

/// Checks the meter's node and its eight pages; returns the node.
TChannelTreeNode* ExpectMeterNode(zovtest::TChannelTreeDouble& tree, TChannelTreeNode* channelNode, int index,
                                  const TSchZovSc* meter) {
  TChannelTreeNode* node = tree.Child(channelNode, index);
  EXPECT_NE(node, nullptr);
  if (node == nullptr) return nullptr;
  EXPECT_EQ(tree.Text(node), QStringLiteral("Счетчик ") + QString::number(meter->Address));
  EXPECT_EQ(tree.Image(node), 25);
  EXPECT_EQ(tree.SelectedImage(node), 25);
  EXPECT_EQ(tree.Data(node), meter);
  EXPECT_EQ(tree.ChildCount(node), 8);
  for (int p = 0; p < 8; ++p) {
    TChannelTreeNode* page = tree.Child(node, p);
    EXPECT_EQ(tree.Text(page), QString::fromUtf8(Pages[p].text)) << p;
    EXPECT_EQ(tree.Image(page), Pages[p].image) << p;
    EXPECT_EQ(tree.Data(page), nullptr) << p;
  }
  return node;
}

TEST_F(TChannelMeters, AMeterWithoutAChannelIsRefused) {
  ExpectBox();
  EXPECT_EQ(list_.AddMeter(1), nullptr);
  EXPECT_EQ(TakeWarning(), QStringLiteral("Добавление счетчика|Сперва нужно добавить канал!"));
}

TEST_F(TChannelMeters, MetersAppearUnderTheirChannelWithTheirPagesAndBecomeCurrent) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  ASSERT_NE(list_.AddChannel(Props(2)), nullptr);
  TSchZovSc* a = list_.AddMeter(7);
  TSchZovSc* b = list_.AddMeter(200);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->Driver, &list_.Channels[1]->Driver);
  EXPECT_EQ(a->Address, 7);
  EXPECT_EQ(list_.CurrentMeter, b);
  EXPECT_EQ(list_.CurrentChannel, list_.Channels[1].get());

  TChannelTreeNode* second = tree_.Child(channelsRoot_, 1);
  EXPECT_EQ(tree_.ChildCount(tree_.Child(channelsRoot_, 0)), 0);
  ExpectMeterNode(tree_, second, 0, a);
  TChannelTreeNode* bNode = ExpectMeterNode(tree_, second, 1, b);
  EXPECT_EQ(tree_.Selected(), bNode);
  EXPECT_EQ(list_.Channels[1]->GetMeterCount(), 2);
  EXPECT_EQ(list_.GetCurrentDriver(), &list_.Channels[1]->Driver);
}

TEST_F(TChannelMeters, AnAddressIsUniqueWithinAChannelOnly) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  ASSERT_NE(list_.AddMeter(5), nullptr);
  ExpectBox();
  EXPECT_EQ(list_.AddMeter(5), nullptr);
  EXPECT_EQ(TakeWarning(), QStringLiteral("Ошибка|Счетчик с адресом 5 уже используется в этом канале!"));
  EXPECT_EQ(list_.CurrentChannel->GetMeterCount(), 1);

  ASSERT_NE(list_.AddChannel(Props(2)), nullptr);
  EXPECT_NE(list_.AddMeter(5), nullptr);
}

struct TKeyCase {
  const char* name;
  const char* storedKey;  // the check sum the meter holding the address reported
  const char* askedKey;
  bool free;
};

TEST_F(TChannelMeters, TheSoftwareCheckSumTellsApartMetersThatShareAnAddress) {
  const TKeyCase cases[] = {
      {"BothUnknown", "", "", false},
      {"KnownDoesNotBlockANewMeter", "d41d8cd9", "", true},
      {"SameKeyAnyCase", "d41d8cd9", "D41D8CD9", false},
      {"OtherKey", "d41d8cd9", "0badf00d", true},
      {"UnknownBlocksAnyKey", "", "0badf00d", false},
  };
  for (const TKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TChannelZovSc channel;
    channel.AddMeter(9)->FirmwareMd5 = QString::fromLatin1(c.storedKey);
    EXPECT_EQ(channel.CheckAddressAndKeyFree(9, QString::fromLatin1(c.askedKey), false), c.free);
    EXPECT_EQ(channel.FindMeterByAddressAndKey(9, QString::fromLatin1(c.askedKey)) == nullptr, c.free);
    EXPECT_TRUE(channel.CheckAddressAndKeyFree(10, QString::fromLatin1(c.askedKey), false));
  }
}

TEST_F(TChannelMeters, FindingByAddressGivesTheFirstMeterInOrder) {
  TChannelZovSc channel;
  TSchZovSc* first = channel.AddMeter(3);
  channel.AddMeter(3);  // the channel itself does not check
  EXPECT_EQ(channel.FindMeterByAddress(3), first);
  EXPECT_EQ(channel.GetMeterByAddress(3), first);
  EXPECT_EQ(channel.FindMeterByAddress(4), nullptr);
  EXPECT_TRUE(channel.CheckAddressFree(3, 3, false));  // keeping the address
  EXPECT_FALSE(channel.CheckAddressFree(3, 4, false));
  EXPECT_TRUE(channel.CheckAddressFree(4, 3, false));
}

// A run that changes what the selected meter or channel is (a read finding another model or name, a
// write moving its address) tells whatever shows it at the run's end; a run that only reads values
// tells nobody, and neither does one after which another meter is selected (its selection drew it).
TEST_F(TChannelMeters, ARunThatChangesWhatTheSelectedMeterIsTellsAtItsEnd) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  TSchZovSc* other = list_.AddMeter(6);
  TSchZovSc* meter = list_.AddMeter(5);
  ASSERT_EQ(list_.CurrentMeter, meter);
  std::vector<const void*> told;
  const int listener = list_.AddNodeChangedListener([&](const void* object) { told.push_back(object); });
  struct TRunCase {
    const char* name;
    std::function<void()> run;
    std::vector<const void*> expected;
  };
  QByteArray family7(TDevInfo::Size, '\0');
  family7[0] = 7;
  const TRunCase cases[] = {
      {"values only", [&] { meter->CurrentRatio = {40.0f, 45000.0}; }, {}},
      {"another model", [&] { meter->DevInfo.Assign(family7); }, {meter}},
      {"another point name", [&] { meter->PointName = QStringLiteral("Подстанция"); }, {meter}},
      {"another address", [&] { meter->Address = 9; }, {meter}},
      {"another meter selected meanwhile",
       [&] {
         meter->PointName = QStringLiteral("Другая");
         list_.SelectMeterNode(other);
       },
       {}},
  };
  for (const TRunCase& c : cases) {
    SCOPED_TRACE(c.name);
    list_.SelectMeterNode(meter);
    told.clear();
    list_.BeginProgress(QStringLiteral("Опрос"), QStringLiteral("Чтение"), 1);
    c.run();
    EXPECT_TRUE(told.empty()) << "told before the run's end";
    list_.EndProgress();
    EXPECT_EQ(told, c.expected);
  }
  EXPECT_EQ(tree_.Text(list_.FindNodeByData(meter)), QStringLiteral("Счетчик 9"));
  list_.RemoveNodeChangedListener(listener);
}

TEST_F(TChannelMeters, ReaddressingRenamesTheNodeTellsWhatShowsItAndResetsOnlyWhenAsked) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  TSchZovSc* meter = list_.AddMeter(5);
  ASSERT_NE(list_.AddMeter(6), nullptr);
  list_.SelectMeterNode(meter);
  ASSERT_EQ(list_.CurrentMeter, meter);
  meter->CurrentRatio = {40.0f, 45000.0};
  std::vector<const void*> told;
  list_.AddNodeChangedListener([&](const void* object) { told.push_back(object); });

  ASSERT_TRUE(list_.ChangeCurrentMeterAddress(12, QString(), false));
  TChannelTreeNode* node = list_.FindNodeByData(meter);
  EXPECT_EQ(tree_.Text(node), QStringLiteral("Счетчик 12"));
  EXPECT_EQ(meter->Address, 12);
  EXPECT_EQ(meter->SessionAddress, 12);
  EXPECT_EQ(told, std::vector<const void*>({meter}));
  EXPECT_FALSE(meter->CurrentRatio.IsEmpty());

  ExpectBox();
  EXPECT_FALSE(list_.ChangeCurrentMeterAddress(6, QString(), true));
  EXPECT_EQ(TakeWarning(), QStringLiteral("Ошибка|Счетчик с адресом 6 уже используется в этом канале!"));
  EXPECT_EQ(meter->Address, 12);
  EXPECT_FALSE(meter->CurrentRatio.IsEmpty());

  ASSERT_TRUE(list_.ChangeCurrentMeterAddress(13, QString(), true));
  EXPECT_TRUE(meter->CurrentRatio.IsEmpty());
  EXPECT_EQ(meter->CurrentRatio.Value, 40.0f);
}

TEST_F(TChannelMeters, ReaddressingInsideASessionKeepsTheSessionAddressApart) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  ASSERT_NE(list_.AddMeter(6), nullptr);
  TSchZovSc* meter = list_.AddMeter(5);
  // The new address equals the one the session was opened with: always allowed.
  EXPECT_TRUE(list_.ChangeCurrentMeterAddresses(5, 5, false));
  ASSERT_TRUE(list_.ChangeCurrentMeterAddresses(30, 5, false));
  EXPECT_EQ(meter->Address, 30);
  EXPECT_EQ(meter->SessionAddress, 5);
  ExpectBox();
  EXPECT_FALSE(list_.ChangeCurrentMeterAddresses(6, 30, false));
  EXPECT_EQ(TakeWarning(), QStringLiteral("Ошибка|Счетчик с адресом 6 уже используется в этом канале!"));
}

TEST_F(TChannelMeters, DeletingLeavesNoPointerToAGoneMeterEvenWithoutASelectionChange) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  TSchZovSc* kept = list_.AddMeter(1);
  TSchZovSc* gone = list_.AddMeter(2);
  // A tree whose selection does not move runs no handler: the list itself must let go.
  tree_.OnChange = nullptr;
  ASSERT_EQ(list_.CurrentMeter, gone);
  ASSERT_TRUE(list_.DeleteCurrentMeter());
  EXPECT_EQ(list_.CurrentMeter, nullptr);
  EXPECT_EQ(list_.FindNodeByData(gone), nullptr);
  EXPECT_EQ(list_.CurrentChannel->GetMeterCount(), 1);
  EXPECT_EQ(tree_.Selected(), channelsRoot_);
  EXPECT_FALSE(list_.DeleteCurrentMeter());  // nothing selected

  list_.CurrentMeter = kept;
  ASSERT_TRUE(list_.DeleteCurrentChannelMeters());
  EXPECT_EQ(list_.CurrentMeter, nullptr);
  EXPECT_EQ(tree_.ChildCount(list_.CurrentChannel->Node), 0);

  ASSERT_NE(list_.AddChannel(Props(2)), nullptr);
  list_.CurrentMeter = list_.AddMeter(3);
  ASSERT_TRUE(list_.DeleteCurrentChannel());
  EXPECT_EQ(list_.CurrentMeter, nullptr);
  EXPECT_EQ(list_.CurrentChannel, list_.Channels[0].get());
}

TEST_F(TChannelMeters, AMeterOfAnotherChannelOrWithoutItsNodeIsNotDeleted) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  TSchZovSc* first = list_.AddMeter(1);
  ASSERT_NE(list_.AddChannel(Props(2)), nullptr);
  EXPECT_FALSE(list_.DeleteMeter(list_.Channels[1].get(), first));
  EXPECT_EQ(list_.Channels[0]->GetMeterCount(), 1);
  tree_.Delete(list_.FindNodeByData(first));
  EXPECT_FALSE(list_.DeleteMeter(list_.Channels[0].get(), first));
  EXPECT_EQ(list_.Channels[0]->GetMeterCount(), 1);
}

TEST_F(TChannelMeters, ThreeChannelsKeepEveryNodeThroughAddChangeReaddressAndDelete) {
  for (int com : {1, 2, 3}) {
    ASSERT_NE(list_.AddChannel(Props(com)), nullptr);
    for (int address : {10 + com, 20 + com}) ASSERT_NE(list_.AddMeter(static_cast<std::uint8_t>(address)), nullptr);
  }
  // Change the second channel's port, re-address its first meter, delete the third channel's
  // second meter, then the first channel.
  list_.SelectNodeByData(list_.Channels[1].get());
  ASSERT_EQ(list_.CurrentMeter, list_.Channels[1]->Meters[0].get());
  TChProp changed = Props(8);
  ASSERT_TRUE(list_.ChangeCurrentChannel(changed));
  ASSERT_TRUE(list_.ChangeCurrentMeterAddress(99, QString(), false));
  ASSERT_TRUE(list_.DeleteMeter(list_.Channels[2].get(), list_.Channels[2]->Meters[1].get()));
  ASSERT_TRUE(list_.DeleteChannel(0));

  ASSERT_EQ(tree_.ChildCount(channelsRoot_), 2);
  const int ports[] = {8, 3};
  const std::vector<std::vector<int>> addresses = {{99, 22}, {13}};
  for (int k = 0; k < 2; ++k) {
    TChannelZovSc* channel = list_.Channels[static_cast<std::size_t>(k)].get();
    TChannelTreeNode* node = tree_.Child(channelsRoot_, k);
    EXPECT_EQ(tree_.Text(node), QStringLiteral("Канал ") + QString::number(ports[k]));
    EXPECT_EQ(tree_.Image(node), 2);
    EXPECT_EQ(tree_.Data(node), channel);
    ASSERT_EQ(channel->GetMeterCount(), static_cast<int>(addresses[static_cast<std::size_t>(k)].size()));
    for (int m = 0; m < channel->GetMeterCount(); ++m) {
      TSchZovSc* meter = channel->Meters[static_cast<std::size_t>(m)].get();
      EXPECT_EQ(meter->Address, addresses[static_cast<std::size_t>(k)][static_cast<std::size_t>(m)]);
      EXPECT_EQ(meter->Driver, &channel->Driver);
      ExpectMeterNode(tree_, node, m, meter);
    }
  }
  EXPECT_EQ(tree_.NodeCount(), 2 + 2 + 3 * 9);
  // The handler moved the selection to the first channel and its first meter.
  EXPECT_EQ(list_.CurrentChannel, list_.Channels[0].get());
  EXPECT_EQ(list_.CurrentMeter, list_.Channels[0]->Meters[0].get());
}

// A meter goes under the node its channel was added with, not the node at the channel's position:
// after an earlier channel went and another came, the two differ.
TEST_F(TChannelMeters, MetersFollowTheirChannelsNodeAfterAChannelIsDeletedAndAnotherAdded) {
  for (int com : {1, 2, 3}) ASSERT_NE(list_.AddChannel(Props(com)), nullptr);
  ASSERT_TRUE(list_.DeleteChannel(1));
  ASSERT_NE(list_.AddChannel(Props(4)), nullptr);
  ASSERT_NE(list_.AddMeter(6), nullptr);  // on COM 4, the current channel
  list_.SelectNodeByData(list_.Channels[1].get());
  ASSERT_EQ(list_.CurrentChannel->Driver.GetComPort(), 3);
  ASSERT_NE(list_.AddMeter(5), nullptr);
  list_.SelectNodeByData(list_.Channels[0].get());
  ASSERT_NE(list_.AddMeter(7), nullptr);

  ASSERT_EQ(tree_.ChildCount(channelsRoot_), 3);
  const int ports[] = {1, 3, 4};
  const int addresses[] = {7, 5, 6};
  for (int k = 0; k < 3; ++k) {
    TChannelZovSc* channel = list_.Channels[static_cast<std::size_t>(k)].get();
    SCOPED_TRACE(ports[k]);
    ASSERT_EQ(channel->Driver.GetComPort(), ports[k]);
    EXPECT_EQ(channel->Node, tree_.Child(channelsRoot_, k));
    EXPECT_EQ(tree_.Data(channel->Node), channel);
    ASSERT_EQ(tree_.ChildCount(channel->Node), 1);
    ASSERT_EQ(channel->GetMeterCount(), 1);
    EXPECT_EQ(channel->Meters[0]->Address, addresses[k]);
    ExpectMeterNode(tree_, channel->Node, 0, channel->Meters[0].get());
  }
}

// Under a selection hold the adds move no selection; when the outer hold ends, the node the last
// successful add would have selected is selected once, with its handler, as if every add had.
TEST_F(TChannelMeters, AddsUnderASelectionHoldSelectTheLastAddedNodeOnceWhenTheHoldEnds) {
  struct TCase {
    const char* title;
    bool lastChannelGetsAMeter;
  };
  for (const TCase& c : {TCase{"a meter last", true}, TCase{"a channel without meters last", false}}) {
    SCOPED_TRACE(c.title);
    const std::size_t before = tree_.Selections().size();
    {
      TAllChannelsZovSc::TSelectionHold outer(list_);
      {
        TAllChannelsZovSc::TSelectionHold inner(list_);
        ASSERT_NE(list_.AddChannel(Props(c.lastChannelGetsAMeter ? 1 : 3)), nullptr);
        ASSERT_NE(list_.AddMeter(4), nullptr);
        ASSERT_NE(list_.AddMeter(5), nullptr);
      }
      EXPECT_EQ(tree_.Selections().size(), before);  // the inner hold's end selects nothing
      ASSERT_NE(list_.AddChannel(Props(c.lastChannelGetsAMeter ? 2 : 4)), nullptr);
      if (c.lastChannelGetsAMeter) {
        ASSERT_NE(list_.AddMeter(6), nullptr);
      }
      EXPECT_EQ(tree_.Selections().size(), before);
    }
    TChannelZovSc* last = list_.Channels.back().get();
    TChannelTreeNode* expected = c.lastChannelGetsAMeter ? tree_.Child(last->Node, 0) : last->Node;
    ASSERT_EQ(tree_.Selections().size(), before + 1);
    EXPECT_EQ(tree_.Selections().back(), expected);
    EXPECT_EQ(tree_.HandlerCalls().back(), expected);
    EXPECT_EQ(list_.CurrentChannel, last);
    EXPECT_EQ(list_.CurrentMeter, c.lastChannelGetsAMeter ? last->Meters[0].get() : nullptr);
  }
}

// A hold in which nothing was added selects nothing when it ends.
TEST_F(TChannelMeters, ASelectionHoldWithoutAddsSelectsNothing) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  const std::size_t before = tree_.Selections().size();
  { TAllChannelsZovSc::TSelectionHold hold(list_); }
  EXPECT_EQ(tree_.Selections().size(), before);
}

TEST_F(TChannelMeters, PagesAreSelectedByNumberAndNothingHappensWithoutAMeter) {
  list_.SelectCurrentMeterItem(3);
  EXPECT_TRUE(tree_.Selections().empty());
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  TSchZovSc* meter = list_.AddMeter(4);
  TChannelTreeNode* node = list_.FindNodeByData(meter);
  const struct {
    int page;
    TChannelTreeNode* expected;
  } cases[] = {{0, node}, {1, tree_.Child(node, 0)}, {3, tree_.Child(node, 2)}, {8, tree_.Child(node, 7)}};
  for (const auto& c : cases) {
    list_.SelectCurrentMeterItem(c.page);
    EXPECT_EQ(tree_.Selected(), c.expected) << c.page;
  }
  EXPECT_EQ(tree_.Text(tree_.Child(node, 2)), QStringLiteral("Время"));
  const std::size_t before = tree_.Selections().size();
  list_.SelectCurrentMeterItem(9);
  EXPECT_EQ(tree_.Selections().size(), before);
  list_.SelectCurrentMeterNode();
  EXPECT_EQ(tree_.Selected(), node);
}

TEST_F(TChannelMeters, TheMeterCaptionNamesWhatIsSelected) {
  EXPECT_EQ(list_.GetCurrentMeterCaption(), QStringLiteral("Счетчик ? Канал ?"));
  ASSERT_NE(list_.AddChannel(Props(6)), nullptr);
  EXPECT_EQ(list_.GetCurrentMeterCaption(), QStringLiteral("Счетчик ? Канал 6"));
  ASSERT_NE(list_.AddMeter(17), nullptr);
  EXPECT_EQ(list_.GetCurrentMeterCaption(), QStringLiteral("Счетчик 17 Канал 6"));
}

TEST_F(TChannelMeters, TheBenchTypeChoosesTheCurrentBenchDevice) {
  EXPECT_EQ(list_.ActiveBench, list_.CUState.get());
  const struct {
    unsigned type;
    TCUManage* expected;
  } cases[] = {{0, list_.CUState.get()}, {1, list_.CUState.get()}, {2, list_.CU7009.get()},
               {3, list_.Omikron.get()}, {4, nullptr},           {0xFFFFFFFFu, nullptr}};
  for (const auto& c : cases) {
    EXPECT_EQ(list_.SelectBenchDevice(c.type), c.expected) << c.type;
    EXPECT_EQ(list_.ActiveBench, c.expected) << c.type;
  }
  EXPECT_NE(list_.CUState.get(), nullptr);
  EXPECT_NE(list_.CU7009.get(), list_.Omikron.get());
}

TEST_F(TChannelMeters, NewMetersAndTheApplyActionTakeTheProgramDefaults) {
  ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
  TSchZovSc* old = list_.AddMeter(1);
  old->Password = QStringLiteral("own");
  ASSERT_TRUE(SetDefaultMeterAccess(QStringLiteral("k7#Qz!2w"), 1));
  TSchZovSc* fresh = list_.AddMeter(2);
  EXPECT_EQ(fresh->Password, QStringLiteral("k7#Qz!2w"));
  EXPECT_EQ(fresh->AccessLevel, 1);
  EXPECT_EQ(old->Password, QStringLiteral("own"));
  list_.ApplyDefaultAccessToAllMeters();
  EXPECT_EQ(old->Password, QStringLiteral("k7#Qz!2w"));
  EXPECT_EQ(old->AccessLevel, 1);
  ResetDefaultMeterAccess();
}

TEST_F(TChannelMeters, EveryWayOfFreeingAMeterTellsOfItFirst) {
  struct TCase {
    const char* name;
    std::function<bool(TAllChannelsZovSc&)> remove;
    int meters;  // of the second channel that go
  };
  const TCase cases[] = {
      {"OneMeter", [](TAllChannelsZovSc& l) { return l.DeleteMeter(l.Channels[1].get(), l.Channels[1]->Meters[0].get()); }, 1},
      {"ChannelMeters", [](TAllChannelsZovSc& l) { return l.DeleteChannelMeters(l.Channels[1].get()); }, 2},
      {"Channel", [](TAllChannelsZovSc& l) { return l.DeleteChannel(1); }, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    list_.CloseAllChannels();
    list_.Channels.clear();
    while (tree_.ChildCount(channelsRoot_) > 0) tree_.Delete(tree_.Child(channelsRoot_, 0));
    ASSERT_NE(list_.AddChannel(Props(1)), nullptr);
    ASSERT_NE(list_.AddMeter(1), nullptr);
    ASSERT_NE(list_.AddChannel(Props(2)), nullptr);
    std::vector<const TSchZovSc*> going = {list_.AddMeter(5), list_.AddMeter(6)};
    going.resize(static_cast<std::size_t>(c.meters));
    std::vector<const TSchZovSc*> told;
    list_.OnMeterDestroying = [&](const TSchZovSc* meter) {
      // Still alive and still owned when told.
      EXPECT_EQ(meter->Driver, &list_.Channels[1]->Driver);
      told.push_back(meter);
    };
    ASSERT_TRUE(c.remove(list_));
    list_.OnMeterDestroying = nullptr;
    std::sort(told.begin(), told.end());
    std::sort(going.begin(), going.end());
    EXPECT_EQ(told, going);
  }
}

}  // namespace

}  // namespace allchannelsmeterstest
}  // namespace modeltest
