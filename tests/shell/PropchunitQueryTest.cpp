// The address-less query of the channel panel against the meter emulator on a pseudo-terminal. The
// emulator answers address 0 from the first meter on the line; what that meter reports as its own
// address is the test's choice.

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>
#include <vector>

#include "PropchunitKit.h"
#include "model/Allchannels.h"
#include "platform/ComPortMap.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "support/AnswerHangCheck.h"
#include "support/DuringWait.h"
#include "support/WorkbookReader.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"

namespace propchunitquerytest {

namespace {

using propchtest::TPanelTest;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;

constexpr int LineCom = 71;
constexpr std::uint8_t NoMeter = 0xFF;
/// The emulator's parameter of the meter's own address, as the parameter read asks for it.
constexpr std::uint8_t MeterAddressParameter = 3;

class TQueryFixture : public TPanelTest {
 protected:
  TQueryFixture() : line_(emu_) {
    SetComPortDevicePath(LineCom, QString::fromStdString(line_.SlavePath()));
    // Tariff 1 and the instantaneous values: the read then shows that the dialog's choices reach it.
    query_.Tariffs = 0x1;
    query_.Choices.Tune = false;
    query_.Choices.TekData = true;
    query_.Choices.QTarif = false;
    query_.Choices.QPowerComm = false;
    query_.Choices.QPowerTech = false;
  }
  ~TQueryFixture() override { list_.CloseAllChannels(); }

  /// The meter on the line at `address`, reporting `reports` as its own address.
  void MeterOnLine(std::uint8_t address, std::uint8_t reports) {
    emu_.AddMeter(address);
    emu_.UpdateMeter(
        address, [reports](zovemu::TEmuMeterState& s) { s.comm.conn[MeterAddressParameter] = {reports}; });
  }
  /// The line channel with meter objects at these addresses. On a line with a meter the answer
  /// time-out is a hang check; on a silent one nothing answers, and every wait runs its short
  /// time-out out.
  TChannelZovSc* LineChannel(const std::vector<std::uint8_t>& meters, bool silentLine = false) {
    TChProp p = Props(LineCom);
    p.AnswerTimeout = silentLine ? 300 : zovtest::AnswerHangCheckMs;
    p.RetryCount = 1;
    TChannelZovSc* channel = list_.AddChannel(p);
    for (std::uint8_t address : meters) list_.AddMeter(address);
    list_.SelectNodeByData(channel);
    return channel;
  }
  void Query() { Find<QPushButton>("QAllDataButton")->click(); }

  std::vector<int> Addresses(const TChannelZovSc& channel) const {
    std::vector<int> out;
    for (const auto& meter : channel.Meters) out.push_back(meter->Address);
    return out;
  }
  QString NodeText(const TSchZovSc* meter) { return tree_.Text(list_.FindNodeByData(meter)); }
  void ExpectWarnings(int count) {
    for (int i = 0; i < count; ++i) prompt_.QueueAnswer(TPromptAnswer::Ok);
  }
  /// Every request the line carried went to address 0.
  bool AllToAddressZero() const {
    for (const auto& record : emu_.Requests())
      if (record.frame.address != 0) return false;
    return !emu_.Requests().empty();
  }

  zovemu::TMeterEmulator emu_;
  zovemu::TEmuPtyLine line_;
};

struct TQueryCase {
  const char* name;
  std::vector<std::uint8_t> meters;  // meter objects of the channel before the query
  std::uint8_t lineMeter;            // NoMeter: the line is silent
  std::uint8_t reports;
  bool read;
  std::vector<int> after;  // addresses of the channel's meter objects afterwards, in order
};

void PrintTo(const TQueryCase& c, std::ostream* os) {
  *os << c.name;
}

class TAddressLessQueryTest : public TQueryFixture, public ::testing::WithParamInterface<TQueryCase> {};

TEST_P(TAddressLessQueryTest, TheFirstMeterObjectTakesTheReportedAddress) {
  const TQueryCase& c = GetParam();
  if (c.lineMeter != NoMeter) MeterOnLine(c.lineMeter, c.reports);
  TChannelZovSc* channel = LineChannel(c.meters, c.lineMeter == NoMeter);
  ASSERT_NE(channel, nullptr);
  TSchZovSc* before = channel->Meters.empty() ? nullptr : channel->Meters.front().get();
  if (before != nullptr) {
    before->Password = QStringLiteral("pw");
    before->AccessLevel = TBaseSchZovSc::SellerLevel;
    // Data read before the query.
    before->InstantValues[0] = 230.5;
    before->InstantReadTime = 45000.5;
    before->ParamsReadTime = 45000.25;
    before->PointName = QStringLiteral("ТП-12");
  }
  panel_.show();
  if (c.read)
    prompt_.QueueAnswer(TPromptAnswer::Cancel);  // no Excel report
  else
    ExpectWarnings(2);  // the session's own box and the read's

  Query();

  EXPECT_EQ(query_.Shown, 1);
  EXPECT_TRUE(AllToAddressZero());
  EXPECT_EQ(Addresses(*channel), c.after);
  ASSERT_FALSE(channel->Meters.empty());
  TSchZovSc* vehicle = channel->Meters.front().get();
  // The vehicle is never deleted: the first object is the one that was first before.
  if (before != nullptr) {
    EXPECT_EQ(vehicle, before);
  }
  EXPECT_EQ(NodeText(vehicle), QStringLiteral("Счетчик ") + QString::number(c.after.front()));
  EXPECT_FALSE(progress_.Visible());
  if (c.read) {
    EXPECT_EQ(list_.CurrentMeter, vehicle);
    EXPECT_EQ(tree_.Selected(), list_.FindNodeByData(vehicle));
    EXPECT_EQ(vehicle->MeterAddressRead, c.reports);
    EXPECT_GT(vehicle->InstantReadTime, 0);
    EXPECT_GT(vehicle->EnergyReadTime[0], 0);
    EXPECT_EQ(vehicle->EnergyReadTime[1], 0);
    const auto boxes = prompt_.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Question);
    EXPECT_EQ(boxes[0].buttons, TPromptButtons::OkCancel);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Формирование отчета"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Сформировать отчет в Excel файл?"));
  } else if (before != nullptr) {
    // A failed read gives back what the object was addressed and opened with, and what it held.
    EXPECT_EQ(vehicle->Password, QStringLiteral("pw"));
    EXPECT_EQ(vehicle->AccessLevel, TBaseSchZovSc::SellerLevel);
    EXPECT_EQ(vehicle->InstantValues[0], 230.5);
    EXPECT_EQ(vehicle->InstantReadTime, 45000.5);
    EXPECT_EQ(vehicle->ParamsReadTime, 45000.25);
    EXPECT_EQ(vehicle->PointName, QStringLiteral("ТП-12"));
    EXPECT_EQ(vehicle->Driver, &channel->Driver);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TAddressLessQueryTest,
    ::testing::Values(
        TQueryCase{
            "a channel without meters gets meter 1, which takes the reported address", {}, 7, 7, true, {7}},
        TQueryCase{"a silent line leaves the added meter at address 1", {}, NoMeter, 0, false, {1}},
        TQueryCase{"the meter object at the reported address goes", {5, 7}, 7, 7, true, {7}},
        TQueryCase{"a failed read keeps the first meter at its address and the others",
                   {5, 7},
                   NoMeter,
                   0,
                   false,
                   {5, 7}},
        TQueryCase{"a meter reporting the vehicle's address deletes nothing", {5, 7}, 5, 5, true, {5, 7}},
        TQueryCase{
            "a meter reporting 0 leaves the vehicle at 0 and deletes nothing", {5, 7}, 3, 0, true, {0, 7}},
        TQueryCase{
            "a meter reporting 0 deletes the other object at 0, never the vehicle", {5, 0}, 3, 0, true, {0}}),
    [](const ::testing::TestParamInfo<TQueryCase>& info) { return "Case" + std::to_string(info.index); });

class TQueryEdgeTest : public TQueryFixture {};

TEST_F(TQueryEdgeTest, CancelOrNoDialogStopsBeforeAnythingIsOpenedOrAdded) {
  MeterOnLine(7, 7);
  TChannelZovSc* channel = LineChannel({});
  panel_.show();
  query_.Confirm = false;
  Query();
  EXPECT_EQ(query_.Shown, 1);

  panel_.SetReportQuery(nullptr);
  Query();

  EXPECT_TRUE(channel->Meters.empty());
  EXPECT_FALSE(Driver().IsActive());
  EXPECT_EQ(emu_.RequestCount(), 0u);
  EXPECT_TRUE(prompt_.Records().empty());
}

TEST_F(TQueryEdgeTest, AChannelThatDoesNotOpenStopsAfterItsWarning) {
  SetComPortDevicePath(LineCom, home_.Path() + QStringLiteral("/no-such-port"));
  TChannelZovSc* channel = LineChannel({});
  panel_.show();
  ExpectWarnings(1);
  Query();
  EXPECT_EQ(TakeWarning(), QStringLiteral("Изменение состояния канала связи|Не удалось открыть канал 71"));
  EXPECT_TRUE(channel->Meters.empty());
}

TEST_F(TQueryEdgeTest, CancelDuringTheReadGivesTheVehicleItsAddressBack) {
  MeterOnLine(7, 7);
  TChannelZovSc* channel = LineChannel({5});
  Driver().Timeout = 60000;  // only the cancel ends the wait
  panel_.show();
  // The user presses Cancel while the session close waits; everything before it was read.
  const TEmuMatch close = TEmuMatch::Op(7, 1, 7);
  emu_.AddRule(close, {TEmuReply::Silence()});
  zovtest::TProgressViewDouble* progress = &progress_;
  emu_.SetObserver([progress, close](const zovemu::TEmuRecord& record) {
    if (close.Matches(record.frame)) zovtest::DuringWait([progress] { progress->PressCancel(); });
  });
  ExpectWarnings(2);
  Query();
  EXPECT_EQ(Addresses(*channel), std::vector<int>{5});
  EXPECT_EQ(NodeText(channel->Meters.front().get()), QStringLiteral("Счетчик 5"));
}

/// Confirms the Excel report after a good read of the meter that reports `serial` as its factory
/// number, choosing a fresh folder: the one workbook lands there under `named`, openpyxl reads the
/// meter's identity back, and the document is opened when the dialog says so.
class TQueryExcelTest : public TQueryFixture {
 protected:
  void Run(const std::string& serial, const QString& named, bool open) {
    ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
    QTemporaryDir out;
    MeterOnLine(7, 7);
    emu_.UpdateMeter(7, [&serial](zovemu::TEmuMeterState& state) {
      zovemu::TEmuBytes& identity = state.setup.params[2];
      std::fill(identity.begin() + 6, identity.begin() + 20, std::uint8_t(0));
      std::copy(serial.begin(), serial.end(), identity.begin() + 6);
    });
    TChannelZovSc* channel = LineChannel({});
    QStringList opened;
    SetDocumentOpener([&opened](const QUrl& url) {
      opened << url.toLocalFile();
      return true;
    });
    query_.Choices.runExcel = open;
    panel_.show();
    prompt_.QueueAnswer(TPromptAnswer::Ok);  // "Сформировать отчет в Excel файл?"
    prompt_.QueueFile(out.path());
    Query();
    SetDocumentOpener({});
    ASSERT_EQ(prompt_.Boxes().size(), 1u);
    EXPECT_EQ(prompt_.Boxes()[0].text, QStringLiteral("Сформировать отчет в Excel файл?"));
    EXPECT_EQ(Addresses(*channel), std::vector<int>{7});
    // Nothing outside the chosen folder: it holds the one workbook and no sub-folder.
    const QStringList files = QDir(out.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("Report_Жув-Q_") + named + " (")) << files[0].toStdString();
    EXPECT_TRUE(files[0].endsWith(".xlsx"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
    EXPECT_EQ(opened, open ? QStringList{out.filePath(files[0])} : QStringList{});
    zovtest::TWorkbookCells cells;
    ASSERT_TRUE(cells.Read(out.filePath(files[0]))) << cells.Error().toStdString();
    EXPECT_EQ(cells.Number(0, "B3"), 7);
    EXPECT_EQ(cells.Text(0, "B4"), QString::fromStdString(serial));
    EXPECT_EQ(cells.Text(0, "B6"), channel->Meters.front()->DevInfo.GetModelName());
  }
};

TEST_F(TQueryExcelTest, ConfirmingTheReportWritesTheWorkbookInTheChosenFolderAndOpensIt) {
  Run("1234567", "1234567", true);
}

TEST_F(TQueryExcelTest, AFactoryNumberThatClimbsOutOfTheFolderStaysInIt) {
  Run("../x/1234567", "..`x`1234567", false);
}

}  // namespace

}  // namespace propchunitquerytest
