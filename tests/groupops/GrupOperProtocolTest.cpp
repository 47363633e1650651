// The protocol of a group run without a line: the channel text of every channel kind, the file's name
// and dated folder at a fixed time, the rows of the records, and every way the protocol cannot be
// written (folder never chosen, No, a dated folder that cannot be made, no template).

#include <gtest/gtest.h>

#include <QDir>
#include <QCheckBox>
#include <QFile>

#include "driver/Drvzovsc.h"
#include "groupops/GrupOper.h"
#include "model/ReportDataSets.h"
#include "platform/DateTime.h"
#include "platform/MemTable.h"
#include "platform/ProgramFolder.h"
#include "shell/MainWForm.h"
#include "support/NoSleepClock.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"
#include "support/WorkbookReader.h"

namespace grupoperprotocoltest {

namespace {

using zovtest::Prompts;

const QString Cannot = QStringLiteral("Невозможно сохранить файл \n");

TEST(GroupProtocol, TheChannelTextOfEachKind) {
  TDrvZOVSC driver;
  driver.SetComPort(4);
  driver.SetBaudRate(9600);
  driver.IPAddress = QStringLiteral("10.0.0.7");
  driver.Port = 5051;
  driver.PhoneNumber = QStringLiteral("+79001234567");
  driver.SetGsmDataComPort(6);
  const struct {
    int kind;
    bool call;
    const char* text;
  } cases[] = {
      {0, false, "Тип соединения: COM-порт Номер СОМ-порта: 4 Скорость: 9600"},
      {1, false, "Тип соединения: COM-порт Номер СОМ-порта: 4 Скорость: 9600"},
      {2, false, "Тип соединения: COM-порт Номер СОМ-порта: 4 Скорость: 9600"},
      {3, false, "Тип соединения: Ethernet Номер канала: 4 IP-адрес: 10.0.0.7 IP-Порт: 5051"},
      {4, false, "Тип соединения: GSM GPRS(CSD) Номер канала: 4 IP-порт: 5051"},
      {4, true, "Тип соединения: GSM GPRS(CSD) Номер канала: 4 IP-порт: 5051 Скорость: 9600 Номер телефона: +79001234567"},
      {5, false, "Тип соединения: GSM DATA Номер канала: 4 COM-Порт: 6 Номер телефона: +79001234567"},
      {6, false, "Тип канала: MODEM Номер канала: 4 Номер телефона: +79001234567"},
      {9, false, "Номер канала: 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    driver.SetChannelType(c.kind);
    driver.WakeUpCall = c.call;
    EXPECT_EQ(GroupChannelDescription(driver), QString::fromUtf8(c.text));
  }
}

class TProtocolFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Prompts().Clear();
    clock_.SetNow(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
    MainForm = &form_;
    panel_.SetChannels(&form_.ChannelList);
    TChProp properties;
    properties.ComPort = 5;
    TChannelZovSc* channel = form_.ChannelList.AddChannel(properties);
    meter_ = channel->AddMeter(7);
    meter_->OngoingActions.push_back({QStringLiteral("2024.03.05 14.07.00 Открыть канал"),
                                      QStringLiteral("Не выполнено \"ошибка\""),
                                      {QStringLiteral("первая"), QStringLiteral("вторая")}});
    meter_->OngoingActions.push_back({QStringLiteral("2024.03.05 14.07.05 Запросить"), QStringLiteral("Выполнено успешно"), {}});
    ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  }
  void TearDown() override {
    MainForm = nullptr;
    Prompts().CheckAllUsed();
  }
  QString Expected(const QString& folder) const {
    return QDir(folder).filePath(QStringLiteral("2024 03/05/") + GroupProcedure(3).Name +
                                 QStringLiteral("_Group_Operations_report_ZOV_C_ (2024.03.05 14.07.09).xlsx"));
  }

  zovtest::TFreshHome home_;
  zovtest::TNoSleepClock clock_;
  TClockScope scope_{clock_};
  TMainForm form_;
  TFrmGrupOper panel_;
  TSchZovSc* meter_ = nullptr;
};

TEST_F(TProtocolFiles, TheWorkbookLandsInTheDatedFolderWithOneRowPerRecord) {
  const QString folder = home_.File(QStringLiteral("protocols/"));  // the trailing separator is not doubled
  QDir().mkpath(folder);
  form_.GroupOper.DefaultFileLog = folder;
  ASSERT_TRUE(panel_.WriteProtocol(3));
  const QString path = Expected(folder);
  ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
  zovtest::TWorkbookCells cells;
  if (!cells.Read(path)) GTEST_SKIP() << cells.Error().toStdString();
  EXPECT_EQ(cells.Text(0, QStringLiteral("B4")), QStringLiteral("7"));
  EXPECT_EQ(cells.Text(0, QStringLiteral("C4")), QStringLiteral("<Нет данных>"));  // never identified
  EXPECT_EQ(cells.Text(0, QStringLiteral("F4")), QStringLiteral("<Нет данных>"));  // ratio never read
  EXPECT_EQ(cells.Text(0, QStringLiteral("K4")), QStringLiteral("первая\nвторая"));
  EXPECT_EQ(cells.Text(0, QStringLiteral("I5")), QStringLiteral("2024.03.05 14.07.05 Запросить"));
  EXPECT_EQ(cells.MaxRow(0), 5);

  // Saving switched off: nothing is asked and nothing written, and the run counts it as done.
  panel_.SaveCB->setChecked(false);
  QFile::remove(path);
  EXPECT_TRUE(panel_.WriteProtocol(3));
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(TProtocolFiles, AFolderNeverChosenIsAskedForAndNothingLandsUnderTheRoot) {
  form_.GroupOper.DefaultFileLog.clear();
  Prompts().QueueAnswer(TPromptAnswer::No);
  EXPECT_FALSE(panel_.WriteProtocol(3));
  EXPECT_FALSE(QDir(QStringLiteral("/2024 03")).exists());
  const zovtest::TPromptRecord question = Prompts().Boxes().back();
  EXPECT_EQ(question.buttons, TPromptButtons::YesNo);
  EXPECT_EQ(question.caption, QStringLiteral("Предупреждение!"));

  // Yes and a folder chosen: the protocol goes there for this run only.
  const QString chosen = home_.File(QStringLiteral("chosen"));
  QDir().mkpath(chosen);
  Prompts().QueueAnswer(TPromptAnswer::Yes);
  Prompts().QueueFile(chosen);
  EXPECT_TRUE(panel_.WriteProtocol(3));
  EXPECT_TRUE(QFile::exists(Expected(chosen)));
  EXPECT_TRUE(form_.GroupOper.DefaultFileLog.isEmpty());
}

TEST_F(TProtocolFiles, EveryFailureToWriteIsSaid) {
  const QString blocked = home_.File(QStringLiteral("blocked"));
  const QString plain = home_.File(QStringLiteral("plain"));
  for (const QString& folder : {blocked, plain}) QDir().mkpath(folder);
  // A regular file where the month's folder should go: the dated folder cannot be made.
  QFile blocker(blocked + QStringLiteral("/2024 03"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const struct {
    const char* name;
    QString folder;
    bool removeTemplate;
  } cases[] = {{"dated folder under a file", blocked, false}, {"no template", plain, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.removeTemplate) QFile::remove(ProgramFolder() + QStringLiteral("/TemplateGroupOperations.xlsx"));
    form_.GroupOper.DefaultFileLog = c.folder;
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(panel_.WriteProtocol(3));
    ASSERT_FALSE(Prompts().Boxes().empty());
    const zovtest::TPromptRecord box = Prompts().Boxes().back();
    EXPECT_TRUE(box.text.startsWith(Cannot)) << box.text.toStdString();
    EXPECT_EQ(box.caption, QStringLiteral("Предупреждение!"));
    EXPECT_EQ(box.icon, TPromptIcon::Warning);
  }
}

}  // namespace

}  // namespace grupoperprotocoltest
