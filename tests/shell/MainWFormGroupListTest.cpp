// The group panel's meter list as the main window fills it: the line of a meter with each choice of
// details, the order of the lines, the count of all meters, and the meters selected in the tree of
// the reprogramming mode.

#include "MainWFormModesKit.h"

namespace shelltest {
namespace mainwformgrouplisttest {

namespace {

/// Channel COM 3 with meters 7 and 2, COM 1 with meter 5, COM 2 without meters.
const QString TreeSettings = QStringLiteral(
    "[MainPar]\r\n0ChComPort=3\r\n0SchAdr0=7\r\n0SchAdr1=2\r\n1ChComPort=1\r\n1SchAdr0=5\r\n2ChComPort="
    "2\r\n");

class TGroupList : public TModesTest {
 protected:
  void SetUp() override { StartWithCodes(TreeSettings); }
  TSchZovSc& Meter(int channel, int meter) {
    return *List().Channels[static_cast<std::size_t>(channel)]->Meters[static_cast<std::size_t>(meter)];
  }
};

enum class TIdentity { Never, Identified };

struct TMeterState {
  TIdentity identity;
  double readTime;
  std::uint32_t major, minor;
  const char* point;
};

struct TCaptionCase {
  const char* name;
  TMeterState meter;
  TMeterListDetails ticked;
  /// The details, with "{MODEL}" and "{NUMBER}" for the meter's designation and factory number.
  const char* details;
};

constexpr TMeterListDetails None{};
constexpr TMeterListDetails All{true, true, true, true};

const TCaptionCase CaptionCases[] = {
    {"nothing ticked", {TIdentity::Identified, 2, 4, 77, "ТП-1"}, None, ""},
    {"never identified nor read, all ticked",
     {TIdentity::Never, 0, 0, 0, ""},
     All,
     "-  Код Н/Д-  Заводской номер Н/Д-  Версия ПО Н/Д-  Точка учета Н/Д"},
    {"identified and read, all ticked",
     {TIdentity::Identified, 2, 4, 77, "ТП-1"},
     All,
     "-  Код № {MODEL}- Заводской номер № {NUMBER}- Версия ПО № v4.77- Точка учета ТП-1"},
    {"read with an empty metering point name",
     {TIdentity::Identified, 2, 4, 77, ""},
     {false, false, false, true},
     "- Точка учета неопределенна"},
    {"minor version 5 without a leading zero",
     {TIdentity::Never, 2, 4, 5, ""},
     {false, false, true, false},
     "- Версия ПО № v4.5"},
    {"identified, not read",
     {TIdentity::Identified, 0, 4, 77, "ТП-1"},
     {true, false, true, false},
     "-  Код № {MODEL}-  Версия ПО Н/Д"},
    {"read, not identified",
     {TIdentity::Never, 2, 4, 77, "ТП-1"},
     {true, true, true, false},
     "-  Код Н/Д-  Заводской номер Н/Д- Версия ПО № v4.77"},
    {"a read time of 0.01 is no read",
     {TIdentity::Identified, 0.01, 4, 77, "ТП-1"},
     {false, false, true, true},
     "-  Версия ПО Н/Д-  Точка учета Н/Д"},
};

class TMeterLines : public TGroupList, public ::testing::WithParamInterface<TCaptionCase> {};

TEST_P(TMeterLines, TheLineNamesChannelAndMeterWithTheTickedDetails) {
  const TCaptionCase& c = GetParam();
  TSchZovSc& meter = Meter(0, 0);
  if (c.meter.identity == TIdentity::Identified)
    meter.DevInfo.Build(0, QStringLiteral("0123456789012"), 2, 0);
  meter.ParamsReadTime = c.meter.readTime;
  meter.FirmwareMajor = c.meter.major;
  meter.FirmwareMinor = c.meter.minor;
  meter.PointName = QString::fromUtf8(c.meter.point);
  group_.Details = c.ticked;

  QString details = QString::fromUtf8(c.details);
  details.replace(QStringLiteral("{MODEL}"), meter.DevInfo.GetModelName());
  details.replace(QStringLiteral("{NUMBER}"), QStringLiteral("0123456789012"));
  EXPECT_EQ(form_->BuildMeterListCaption(&meter), details);
  ASSERT_EQ(form_->SelectList(true), 3);
  EXPECT_EQ(group_.Lines.first(), QStringLiteral("Канал №3 : Счетчик №7") + details);
}

INSTANTIATE_TEST_SUITE_P(Details, TMeterLines, ::testing::ValuesIn(CaptionCases));

TEST_F(TGroupList, AllMetersInChannelListOrderAndTheSelectedOnesInTreeOrderAgree) {
  const QStringList all = {QStringLiteral("Канал №3 : Счетчик №7"), QStringLiteral("Канал №3 : Счетчик №2"),
                           QStringLiteral("Канал №1 : Счетчик №5")};
  group_.Lines = QStringList{QStringLiteral("старая строка")};
  EXPECT_EQ(form_->SelectList(true), 3);
  EXPECT_EQ(group_.Lines, all);

  // Selected from last to first: the lines still follow the tree.
  List().ReprogrammingMode = true;
  Click(Node({"Каналы связи", "Канал 1", "Счетчик 5"}));
  Click(Node({"Каналы связи", "Канал 3", "Счетчик 2"}), Qt::LeftButton, Qt::ControlModifier);
  Click(Node({"Каналы связи", "Канал 3", "Счетчик 7"}), Qt::LeftButton, Qt::ControlModifier);
  ASSERT_EQ(Tree()->SelectedCount(), 3);
  EXPECT_EQ(group_.Lines, all) << "the tree's handler fills the list once several are selected";
  group_.Lines.clear();
  EXPECT_EQ(form_->SelectList(false), 0);
  EXPECT_EQ(group_.Lines, all);

  // AddSchMItemClick appends without emptying.
  form_->AddSchMItemClick(nullptr);
  EXPECT_EQ(group_.Lines.size(), 6);
}

TEST_F(TGroupList, NoSelectedMeterGivesAnEmptyListAndChannelsWithoutMetersCountNothing) {
  Click(Node({"Каналы связи", "Канал 2"}));
  group_.Lines = QStringList{QStringLiteral("старая строка")};
  EXPECT_EQ(form_->SelectList(false), 0);
  EXPECT_TRUE(group_.Lines.isEmpty());

  // A page node is selected, not its meter: no line.
  Click(Node({"Каналы связи", "Канал 3", "Счетчик 7", "Энергия"}));
  form_->SelectList(false);
  EXPECT_TRUE(group_.Lines.isEmpty());

  Click(Node({"Каналы связи", "Канал 3"}));
  ASSERT_TRUE(List().DeleteCurrentChannelMeters());
  Click(Node({"Каналы связи", "Канал 1"}));
  ASSERT_TRUE(List().DeleteCurrentChannelMeters());
  EXPECT_EQ(form_->SelectList(true), 0);
  EXPECT_TRUE(group_.Lines.isEmpty());
}

TEST_F(TGroupList, TheDetailsAreReadAtEachFill) {
  EXPECT_EQ(form_->SelectList(true), 3);
  EXPECT_EQ(group_.Lines.last(), QStringLiteral("Канал №1 : Счетчик №5"));
  group_.Details.Version = true;
  form_->SelectList(true);
  EXPECT_EQ(group_.Lines.last(), QStringLiteral("Канал №1 : Счетчик №5-  Версия ПО Н/Д"));
}

TEST_F(TModesTest, InTheReprogrammingModeTwoSelectedMetersShowTheGroupPanelListingThem) {
  WriteFile(ReprogrammingKey(), TestReprogrammingCode + "\r\n");
  StartWithCodes(TreeSettings);
  ASSERT_TRUE(List().ReprogrammingMode);
  Click(Node({"Каналы связи", "Канал 3", "Счетчик 2"}));
  EXPECT_TRUE(Tree()->MultiSelect());
  EXPECT_FALSE(group_.isVisible());
  Click(Node({"Каналы связи", "Канал 1", "Счетчик 5"}), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(group_.isVisible());
  EXPECT_EQ(group_.Lines,
            (QStringList{QStringLiteral("Канал №3 : Счетчик №2"), QStringLiteral("Канал №1 : Счетчик №5")}));
  EXPECT_EQ(group_.Refreshes, 2);
}

}  // namespace

}  // namespace mainwformgrouplisttest
}  // namespace shelltest
