// Binding meters to the bench on the bench form: the available list from the channel tree, the
// limits of the bench types, the copy into the active bench's list, and what showing and hiding
// the form do to the bindings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <string>

#include "bench/CntTestNSetupFrm.h"
#include "model/Allchannels.h"
#include "model/CUManage.h"
#include "model/Channelzovsc.h"
#include "support/PromptDouble.h"

namespace cnttestnsetupfrmbindingtest {

namespace {

using zovtest::Prompts;

class CntTestNSetupFrmBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    Prompts().Clear();
    Form.SetChannels(&Channels);
  }
  void TearDown() override { Prompts().CheckAllUsed(); }

  /// A channel on COM port `port` with meters at `addresses`.
  void AddChannel(int port, std::initializer_list<int> addresses) {
    auto channel = std::make_unique<TChannelZovSc>();
    channel->Driver.SetComPort(port);
    for (int address : addresses) channel->AddMeter(static_cast<std::uint8_t>(address));
    Channels.Channels.push_back(std::move(channel));
  }
  /// The user's click on a row: that item alone is selected.
  static void Pick(QListWidget* list, int row) { list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect); }
  void ChooseAndShow(int benchType) {
    Form.SelectUstRG.SetItemIndex(benchType);
    Form.FormShow(&Form);
  }
  /// The user's include of the first available meter; true when it moved.
  bool IncludeFirst() {
    const int before = Form.DstList->count();
    Pick(Form.SrcList, 0);
    Form.IncludeBtn->click();
    return Form.DstList->count() == before + 1;
  }
  void ExcludeFirst() {
    Pick(Form.DstList, 0);
    Form.ExcludeBtn->click();
  }
  /// The items of a list, one text for readable failures.
  static std::string Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts.join(QLatin1Char('|')).toStdString();
  }

  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

TEST_F(CntTestNSetupFrmBinding, EveryMeterOfEveryChannelIsAvailableInTreeOrder) {
  AddChannel(3, {17, 5});
  AddChannel(4, {});
  AddChannel(3, {9});
  ChooseAndShow(1);
  EXPECT_EQ(Texts(Form.SrcList), "Канал 3 Счетчик 17|Канал 3 Счетчик 5|Канал 3 Счетчик 9");
  EXPECT_EQ(Texts(Form.DstList), "");
  EXPECT_EQ(Form.SrcList->currentRow(), 0);
  EXPECT_TRUE(Form.IncludeBtn->isEnabled());
  EXPECT_FALSE(Form.ExcludeBtn->isEnabled());

  ASSERT_TRUE(IncludeFirst());
  EXPECT_EQ(Texts(Form.DstList), "Канал 3 Счетчик 17");
  EXPECT_TRUE(Form.ExcludeBtn->isEnabled());
  Pick(Form.SrcList, 1);
  Form.IncludeBtn->click();
  EXPECT_EQ(Texts(Form.DstList), "Канал 3 Счетчик 17|Канал 3 Счетчик 9");
  ExcludeFirst();
  // A moved item goes to the end of the other list.
  EXPECT_EQ(Texts(Form.SrcList), "Канал 3 Счетчик 5|Канал 3 Счетчик 17");
}

TEST_F(CntTestNSetupFrmBinding, NothingAvailableMovesNothing) {
  ChooseAndShow(1);
  EXPECT_FALSE(Form.IncludeBtn->isEnabled());
  Form.IncludeBtnClick();
  Form.ExcludeBtnClick();
  EXPECT_EQ(Form.SrcList->count() + Form.DstList->count(), 0);
}

TEST_F(CntTestNSetupFrmBinding, EachBenchTypeTakesItsNumberOfMeters) {
  const std::pair<int, int> limits[] = {{1, 3}, {2, 12}, {0, 12}, {3, 12}};
  AddChannel(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  for (const auto& [type, limit] : limits) {
    SCOPED_TRACE(testing::Message() << "bench type " << type);
    Prompts().Clear();
    ChooseAndShow(type);
    for (int i = 0; i < limit; ++i) ASSERT_TRUE(IncludeFirst()) << i;
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(IncludeFirst());
    ASSERT_EQ(Prompts().Boxes().size(), 1u);
    EXPECT_EQ(Prompts().Boxes()[0].caption, QStringLiteral("Привязка счетчика к установке"));
    EXPECT_EQ(Prompts().Boxes()[0].text,
              QStringLiteral("Установка одновременно работает только с %1 счетчиками").arg(limit));
    EXPECT_EQ(Prompts().Boxes()[0].icon, TPromptIcon::Warning);
    Form.FormHide(&Form);
  }
}

TEST_F(CntTestNSetupFrmBinding, TwelveOnTheCU7009ThenTheCU6804MTakesNoMoreUntilBelowThree) {
  AddChannel(5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  ChooseAndShow(2);
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(IncludeFirst());
  Form.SelectUstRG.SetItemIndex(1);
  EXPECT_EQ(Form.DstList->count(), 12) << "changing the type unbinds nothing";
  for (int i = 0; i < 9; ++i) ExcludeFirst();
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(IncludeFirst()) << "three bound is the limit";
  ExcludeFirst();
  EXPECT_TRUE(IncludeFirst());
}

TEST_F(CntTestNSetupFrmBinding, BindingCopiesTheListToTheActiveBench) {
  AddChannel(3, {17, 18});
  TSchZovSc* first = Channels.Channels[0]->Meters[0].get();
  TSchZovSc* second = Channels.Channels[0]->Meters[1].get();
  first->AccessLevel = 0;
  first->Password = QStringLiteral("own");
  ChooseAndShow(2);

  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Form.BindMetersToBench());
  ASSERT_EQ(Prompts().Boxes().size(), 1u);
  EXPECT_EQ(Prompts().Boxes()[0].caption, QStringLiteral("Работа с установкой"));
  EXPECT_EQ(Prompts().Boxes()[0].text, QStringLiteral("К установке не привязаны счетчики"));

  Pick(Form.SrcList, 1);
  Form.IncludeBtn->click();
  ASSERT_TRUE(IncludeFirst());
  ASSERT_TRUE(Form.BindMetersToBench());
  EXPECT_EQ(Channels.CU7009->BoundMeters, (std::vector<void*>{second, first}));
  EXPECT_EQ(Form.GetBoundMeter(0), second);
  EXPECT_EQ(Form.GetBoundMeter(1), first);
  EXPECT_EQ(Form.GetBoundMeter(2), nullptr) << "at the count";
  EXPECT_EQ(Form.GetBoundMeter(static_cast<unsigned>(-1)), nullptr);
  EXPECT_EQ(first->Password, QStringLiteral("own")) << "the shared password is not asked for";

  Form.UseSharePassCBox->setChecked(true);
  Form.UserLevelComboBox->setCurrentIndex(1);
  Form.PassEdit->setText(QStringLiteral("12345678"));
  ASSERT_TRUE(Form.BindMetersToBench());
  for (TSchZovSc* meter : {first, second}) {
    EXPECT_EQ(meter->AccessLevel, 1);
    EXPECT_EQ(meter->Password, QStringLiteral("12345678"));
  }
  EXPECT_EQ(Channels.CU7009->BoundMeters.size(), 2u) << "a second binding replaces the first";
}

TEST_F(CntTestNSetupFrmBinding, HidingUnbindsAndShowingStartsAfresh) {
  AddChannel(3, {17, 18});
  ChooseAndShow(1);
  ASSERT_TRUE(IncludeFirst());
  ASSERT_TRUE(Form.BindMetersToBench());
  Channels.CU7009->BoundMeters = {Channels.Channels[0]->Meters[1].get()};
  Channels.Omikron->BoundMeters = {Channels.Channels[0]->Meters[1].get()};

  Form.FormHide(&Form);
  EXPECT_EQ(Form.SrcList->count() + Form.DstList->count(), 0);
  EXPECT_TRUE(Channels.CUState->BoundMeters.empty());
  EXPECT_TRUE(Channels.CU7009->BoundMeters.empty());
  EXPECT_EQ(Channels.Omikron->BoundMeters.size(), 1u) << "the OMICRON keeps its list";

  Form.FormShow(&Form);
  EXPECT_EQ(Form.SrcList->count(), 2);
  EXPECT_EQ(Form.DstList->count(), 0);
  EXPECT_EQ(Form.GetBoundMeter(0), nullptr);
}

}  // namespace

}  // namespace cnttestnsetupfrmbindingtest
