// The address-less query end to end, as a new user meets it: the channel panel's "Безадресный
// запрос..." shows the report query dialog with its first-run choices, the meter emulator on a
// pseudo-terminal is read through address 0, "Сформировать отчет в Excel файл?" is confirmed, a
// folder is chosen, and the workbook written there is read back by openpyxl and opened.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QRadioButton>
#include <QTime>
#include <QTimeEdit>
#include <cmath>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/ComPortMap.h"
#include "platform/DateTime.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "reports/MainReportUnit.h"
#include "shell/PropchunitKit.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorProfileModel.h"
#include "support/MeterEmulatorTransport.h"
#include "support/ModalDriver.h"
#include "support/WorkbookReader.h"

namespace addresslessexceltest {

namespace {

constexpr int LineCom = 72;
constexpr std::uint8_t MeterAddressParameter = 3;

class AddressLessExcelTest : public propchtest::TPanelTest {
 protected:
  AddressLessExcelTest() : line_(emu_) {
    SetComPortDevicePath(LineCom, QString::fromStdString(line_.SlavePath()));
    panel_.SetReportQuery(&dialog_);
    dialog_.SetRememberedChoices(TReportQueryChoices());  // a first run: no settings file yet
  }
  ~AddressLessExcelTest() override { list_.CloseAllChannels(); }

  /// The meter at address 7 reporting 7, with the given factory number, on a selected channel.
  void MeterOnLine(const std::string& serial) {
    emu_.AddMeter(7);
    const zovemu::TEmuProfileModel model{zovemu::TEmuProfileModelSetup()};
    emu_.UpdateMeter(7, [&serial, &model](zovemu::TEmuMeterState& state) {
      model.Apply(state);
      state.comm.conn[MeterAddressParameter] = {7};
      zovemu::TEmuBytes& identity = state.setup.params[2];
      std::fill(identity.begin() + 6, identity.begin() + 20, std::uint8_t(0));
      std::copy(serial.begin(), serial.end(), identity.begin() + 6);
    });
    TChProp p = Props(LineCom);
    // Nothing here waits for a time-out to run out; a loaded machine may hold an answer past a short one.
    p.AnswerTimeout = 3000;
    p.RetryCount = 1;
    channel_ = list_.AddChannel(p);
    list_.SelectNodeByData(channel_);
  }

  /// Presses "Безадресный запрос...", keeps the dialog's first-run ticks but asks the load profile
  /// of two hours the emulator's history holds (its clock stands at 12.06.2024 14:00), confirms the
  /// report and chooses `folder`; returns the files opened.
  QStringList QueryAndReport(const QString& folder) {
    QStringList opened;
    SetDocumentOpener([&opened](const QUrl& url) {
      opened << url.toLocalFile();
      return true;
    });
    prompt_.QueueAnswer(TPromptAnswer::Ok);  // "Сформировать отчет в Excel файл?"
    prompt_.QueueFile(folder);
    panel_.show();
    zovtest::RunModalForm(dialog_, [&] { Find<QPushButton>("QAllDataButton")->click(); return 0; },
                          [&] {
                            dialog_.IntervalRBtn->click();
                            dialog_.BegDateDTP->setDate(QDate(2024, 6, 12));
                            dialog_.BegTimeDTP->setTime(QTime(10, 0));
                            dialog_.EndDateDTP->setDate(QDate(2024, 6, 12));
                            dialog_.EndTimeDTP->setTime(QTime(12, 0));
                            dialog_.OkButton->click();
                          });
    SetDocumentOpener({});
    return opened;
  }

  zovemu::TMeterEmulator emu_;
  zovemu::TEmuPtyLine line_;
  TMainReportForm dialog_;
  TChannelZovSc* channel_ = nullptr;
  QTemporaryDir out_;
};

TEST_F(AddressLessExcelTest, FirstRunQueryWritesAndOpensTheWorkbookOfWhatTheMeterHolds) {
  ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  MeterOnLine("1234567");
  const QStringList opened = QueryAndReport(out_.path());
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].text, "Сформировать отчет в Excel файл?");
  const QStringList files = QDir(out_.path()).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
  EXPECT_TRUE(files[0].startsWith(QStringLiteral("Report_Жув-Q_1234567"))) << files[0].toStdString();
  EXPECT_EQ(opened, QStringList{out_.filePath(files[0])});  // the first-run choice opens it

  const TSchZovSc& meter = *channel_->Meters.front();
  zovtest::TWorkbookCells cells;
  ASSERT_TRUE(cells.Read(out_.filePath(files[0]))) << cells.Error().toStdString();
  EXPECT_EQ(cells.Number(0, "B3"), 7);
  EXPECT_EQ(cells.Text(0, "B4"), "1234567");
  EXPECT_EQ(cells.Text(0, "B6"), meter.DevInfo.GetModelName());
  EXPECT_GT(meter.CurrentRatio.ReadTime, 0);  // the ratios are the emulator's, as read
  EXPECT_NEAR(cells.Number(0, "B7"), meter.CurrentRatio.Value, 1e-6);
  EXPECT_NEAR(cells.Number(0, "B8"), meter.VoltageRatio.Value, 1e-6);
  // Every commercial slice the query read from the emulator is a row of the commercial sheet.
  ASSERT_FALSE(meter.CommercialProfile.empty());
  for (std::size_t i = 0; i < meter.CommercialProfile.size(); ++i) {
    const TPowerData& slice = meter.CommercialProfile[i];
    const QString row = QString::number(6 + i);
    EXPECT_EQ(cells.Date(1, "A" + row), QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(std::llround(slice.Time * 86400000.0))).toString(Qt::ISODate)) << i;
    for (int n = 0; n < 4; ++n) {
      const QString column(QChar('C' + 2 * n));
      const bool missing = slice.Counts[n] == TPowerData::Missing;
      EXPECT_EQ(cells.Number(1, column + row), missing ? 0 : slice.Counts[n]) << i << " " << n;
    }
  }
  EXPECT_TRUE(cells.Value(1, "A" + QString::number(6 + meter.CommercialProfile.size())).isNull());
}

TEST_F(AddressLessExcelTest, AFactoryNumberThatClimbsOutStaysInTheChosenFolder) {
  ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  QDir(out_.path()).mkdir("chosen");
  MeterOnLine("../x/1234567");
  QueryAndReport(out_.filePath("chosen"));
  const QStringList files = QDir(out_.filePath("chosen")).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].startsWith(QStringLiteral("Report_Жув-Q_..`x`1234567 ("))) << files[0].toStdString();
  EXPECT_EQ(QDir(out_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"chosen"});
}

}  // namespace

}  // namespace addresslessexceltest
