// The meter search dialog against emulated meters on a pseudo-terminal: what it shows, which
// addresses a search probes and lists, the refused range, a second search merging into the first,
// and the adding of the listed meters with their identity.

#include <QEvent>

#include "AddSchKit.h"

namespace addschtest {
namespace addschunittest {

namespace {

using zovtest::Prompts;

TEST_F(TAddSchTest, ShowsItsControlsWithTheChannelsSettingsAndNothingFound) {
  AddLineChannel();
  const int result = RunModal([&] {
    EXPECT_EQ(form_.windowTitle(), QStringLiteral("Поиск и добавление счетчика"));
    EXPECT_EQ(Control<QSpinBox>(form_, "TaAnswCSpinEdit")->value(), ChannelTimeout);
    EXPECT_EQ(Control<QSpinBox>(form_, "RepCountCSE")->value(), ChannelAttempts);
    EXPECT_TRUE(Control<QRadioButton>(form_, "AllAdrRadBut")->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(form_, "FindAllRadBut")->isChecked());
    EXPECT_EQ(FindButton()->toolTip(), QStringLiteral("Искать"));
    EXPECT_EQ(StopButton()->toolTip(), QStringLiteral("Остановить поиск"));
    EXPECT_EQ(ClearButton()->toolTip(), QStringLiteral("Очистить"));
    EXPECT_EQ(OkButton()->text(), QStringLiteral("Добавить счетчики"));
    EXPECT_TRUE(FindButton()->isEnabled());
    EXPECT_FALSE(StopButton()->isEnabled());
    EXPECT_FALSE(OkButton()->isEnabled());
    EXPECT_EQ(Status(1), QStringLiteral("Найдено:"));
    EXPECT_TRUE(Rows().isEmpty());
    CancelButton()->click();
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(emu_.RequestCount(), 0u);
  EXPECT_EQ(list_.CurrentChannel->GetMeterCount(), 0);
}

// Without a selected channel there is no driver to probe through: nothing is shown at all.
TEST_F(TAddSchTest, WithoutASelectedChannelShowsNothing) {
  struct TShowSpy : QObject {
    int shows = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show) ++shows;
      return false;
    }
  } spy;
  form_.installEventFilter(&spy);
  EXPECT_EQ(form_.exec(), QDialog::Rejected);
  form_.SetChannels(nullptr);
  EXPECT_EQ(form_.exec(), QDialog::Rejected);
  form_.removeEventFilter(&spy);
  EXPECT_EQ(spy.shows, 0);
  EXPECT_TRUE(Prompts().Records().empty());
}

struct TSearchCase {
  const char* name;
  int first, last;   // 0: all addresses
  const char* kind;  // the radio button of how many to find
  int wanted;        // N of "Найти первые"
  std::vector<int> probed;
  std::vector<std::uint8_t> listed;
};

// Every search ends on its own: the list shows what it found, probed in rising order from the first
// address; a code-9 answer and a failed identity read list nothing and count for nothing.
TEST_F(TAddSchTest, ProbesTheChosenAddressesAndListsWhatAnswers) {
  const TSearchCase cases[] = {
      {"a range, all found", 1, 13, "FindAllRadBut", 1, Span(1, 13), {3, 7, 12}},
      {"a range inside", 4, 8, "FindAllRadBut", 1, Span(4, 8), {7}},
      {"up to the first found", 1, 13, "FindFirstRadBut", 1, Span(1, 3), {3}},
      {"the first found may have a password", 4, 13, "FindFirstRadBut", 1, Span(4, 7), {7}},
      {"the first N", 1, 13, "FindFirstNRadBut", 2, Span(1, 7), {3, 7}},
      {"more wanted than there are", 1, 13, "FindFirstNRadBut", 5, Span(1, 13), {3, 7, 12}},
  };
  // The fixture's two identified meters show both forms of the model column.
  EXPECT_FALSE(MeterRow(IdentifiedMeter).endsWith(QStringLiteral("Тип неизвестен")));
  EXPECT_TRUE(MeterRow(UnknownTypeMeter).endsWith(QStringLiteral("|Тип неизвестен")));
  AddLineChannel();
  for (const TSearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRequests();
    RunModal([&] {
      Choose(c.first, c.last);
      Control<QSpinBox>(form_, "WCntSchCSpinEdit")->setValue(c.wanted);
      Control<QRadioButton>(form_, c.kind)->setChecked(true);
      FindButton()->click();
      QStringList expected;
      for (std::uint8_t address : c.listed) expected << MeterRow(address);
      EXPECT_EQ(Rows(), expected);
      EXPECT_EQ(Status(0), QStringLiteral("Поиск завершен."));
      EXPECT_EQ(Status(2), QString::number(c.listed.size()));
      EXPECT_TRUE(OkButton()->isEnabled());
      EXPECT_FALSE(StopButton()->isEnabled());
      EXPECT_TRUE(FindButton()->isEnabled());
      CancelButton()->click();
    });
    EXPECT_EQ(Sent(OpenOperation), c.probed);
    // Only an identified meter's session is closed: not the one whose identity read failed.
    std::vector<int> closed;
    for (int address : c.probed)
      if (address == IdentifiedMeter || address == UnknownTypeMeter) closed.push_back(address);
    EXPECT_EQ(Sent(CloseOperation), closed);
  }
  EXPECT_EQ(list_.CurrentChannel->GetMeterCount(), 0);
}

// "По всем адресам" probes 1 to 254 and nothing else. The empty addresses refuse at once here, so
// that 250 of them do not each cost a time-out.
TEST_F(TAddSchTest, AllAddressesProbesOneTo254InOrder) {
  for (int address = 0; address <= 255; ++address)
    if (!emu_.Meter(static_cast<std::uint8_t>(address)))
      emu_.AddRule(TEmuMatch::Any().At(static_cast<std::uint8_t>(address)), {TEmuReply::Answer(2)}, true);
  AddLineChannel();
  RunModal([&] {
    Choose(2, 9);  // a range chosen before is left by choosing all addresses again
    Choose(0, 0);
    FindButton()->click();
    EXPECT_EQ(Rows(), QStringList({MeterRow(3), MeterRow(7), MeterRow(12)}));
    CancelButton()->click();
  });
  EXPECT_EQ(Sent(OpenOperation), Span(1, 254));
}

// The first address must lie below the last; otherwise the search does not start.
TEST_F(TAddSchTest, RefusesARangeWhoseFirstAddressIsNotBelowTheLast) {
  AddLineChannel();
  for (const auto& [firstAddress, lastAddress] : {std::pair{9, 9}, std::pair{12, 4}}) {
    const int first = firstAddress;
    const int last = lastAddress;
    SCOPED_TRACE(first);
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    RunModal([&] {
      Choose(first, last);
      EXPECT_TRUE(Control<QRadioButton>(form_, "AdrDiapRadBut")->isChecked());
      FindButton()->click();
      EXPECT_EQ(Status(0), QStringLiteral("Инициализация поиска"));
      EXPECT_EQ(Status(2), QStringLiteral("0"));
      EXPECT_TRUE(FindButton()->isEnabled());
      EXPECT_FALSE(StopButton()->isEnabled());
      CancelButton()->click();
    });
    const auto boxes = Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Ошибка установки адресов"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Начальный адрес должен быть меньше чем конечный!"));
    Prompts().Clear();
  }
  EXPECT_EQ(emu_.RequestCount(), 0u);
}

// A second search keeps what the first found; an address found again keeps its place in the list
// and takes what was read this time. Clear, and every new showing, start from nothing.
TEST_F(TAddSchTest, ASecondSearchMergesIntoTheFirst) {
  AddLineChannel();
  RunModal([&] {
    Choose(1, 4);
    FindButton()->click();
    EXPECT_EQ(Rows(), QStringList({MeterRow(3)}));

    const QString firstRow = MeterRow(3);
    emu_.UpdateMeter(IdentifiedMeter,
                     [](TEmuMeterState& m) { m.setup.params[2] = IdentityBytes(3, "00000000000333"); });
    // While the search runs, a row found again is appended; the list is rebuilt at its end.
    QStringList rowsDuring;
    QString countDuring;
    OnProbeOf(emu_, 4, [&] {
      rowsDuring = Rows();
      countDuring = Status(2);
    });
    Choose(2, 13);
    FindButton()->click();
    emu_.SetObserver(nullptr);
    EXPECT_EQ(rowsDuring, QStringList({firstRow, MeterRow(3)}));
    EXPECT_EQ(countDuring, QStringLiteral("1"));
    EXPECT_EQ(Rows(), QStringList({MeterRow(3), MeterRow(7), MeterRow(12)}));
    EXPECT_TRUE(Rows()[0].contains(QStringLiteral("00000000000333")));
    EXPECT_EQ(Status(2), QStringLiteral("3"));
    ASSERT_EQ(form_.FoundList().size(), 3u);

    ClearButton()->click();
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(Status(0).isEmpty());
    EXPECT_TRUE(Status(2).isEmpty());
    EXPECT_FALSE(OkButton()->isEnabled());

    Choose(1, 4);
    FindButton()->click();
    CancelButton()->click();
  });
  RunModal([&] {
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(form_.FoundList().empty());
    // The choices stay from the showing before.
    EXPECT_TRUE(Control<QRadioButton>(form_, "AdrDiapRadBut")->isChecked());
    EXPECT_EQ(Control<QSpinBox>(form_, "BegAdrCSpinEdit")->value(), 1);
    EXPECT_EQ(Control<QSpinBox>(form_, "EndAdrCSpinEdit")->value(), 4);
    CancelButton()->click();
  });
}

// The search probes with the dialog's wait and repeats (a silent address gets every attempt) and
// gives the channel its own settings back afterwards.
TEST_F(TAddSchTest, ProbesWithItsOwnWaitAndRepeatsAndRestoresTheChannels) {
  AddLineChannel();
  RunModal([&] {
    Choose(1, 3, 3);
    FindButton()->click();
    CancelButton()->click();
  });
  EXPECT_EQ(Sent(OpenOperation), (std::vector<int>{1, 1, 1, 2, 2, 2, 3}));
  EXPECT_EQ(Driver().Timeout, ChannelTimeout);
  EXPECT_EQ(Driver().Attempts, ChannelAttempts);
}

// The editors choose what they belong to.
TEST_F(TAddSchTest, ChangingAnEditorChoosesItsOption) {
  AddLineChannel();
  RunModal([&] {
    Control<QRadioButton>(form_, "AllAdrRadBut")->setChecked(true);
    Control<QSpinBox>(form_, "EndAdrCSpinEdit")->setValue(100);
    EXPECT_TRUE(Control<QRadioButton>(form_, "AdrDiapRadBut")->isChecked());
    Control<QRadioButton>(form_, "AllAdrRadBut")->setChecked(true);
    Control<QSpinBox>(form_, "BegAdrCSpinEdit")->setValue(5);
    EXPECT_TRUE(Control<QRadioButton>(form_, "AdrDiapRadBut")->isChecked());
    Control<QSpinBox>(form_, "WCntSchCSpinEdit")->setValue(4);
    EXPECT_TRUE(Control<QRadioButton>(form_, "FindFirstNRadBut")->isChecked());
    CancelButton()->click();
  });
}

// "Добавить счетчики" adds every listed meter with what was read from it; an address the channel
// already has is refused with one warning and that meter stays as it was.
TEST_F(TAddSchTest, AddsTheListedMetersWithTheirIdentity) {
  AddLineChannel();
  TSchZovSc* existing = list_.AddMeter(UnknownTypeMeter);
  ASSERT_NE(existing, nullptr);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  const int result = RunModal([&] {
    Choose(1, 13);
    FindButton()->click();
    OkButton()->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Ошибка"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("Счетчик с адресом 12 уже используется в этом канале!"));

  TChannelZovSc& channel = *list_.CurrentChannel;
  ASSERT_EQ(channel.GetMeterCount(), 3);
  EXPECT_EQ(channel.Meters[0].get(), existing);
  EXPECT_TRUE(existing->DevInfo.IsEmpty());
  const TSchZovSc* identified = channel.GetMeterByAddress(IdentifiedMeter);
  ASSERT_NE(identified, nullptr);
  const auto read = AsDevInfo(emu_.Meter(IdentifiedMeter)->setup.params.at(2)).Bytes();
  EXPECT_EQ(identified->DevInfo.Bytes(), read);
  const TSchZovSc* withPassword = channel.GetMeterByAddress(PasswordMeter);
  ASSERT_NE(withPassword, nullptr);
  EXPECT_TRUE(withPassword->DevInfo.IsEmpty());
  EXPECT_EQ(withPassword->Password, GetDefaultMeterPassword());
  EXPECT_EQ(withPassword->AccessLevel, GetDefaultAccessLevel());
  // Each new meter has its node with the pages under its channel.
  TChannelTreeNode* node = tree_.FindByData(withPassword);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(tree_.Text(node), QStringLiteral("Счетчик 7"));
  EXPECT_EQ(tree_.ChildCount(node), TAllChannelsZovSc::PageCount);
}

}  // namespace

}  // namespace addschunittest
}  // namespace addschtest
