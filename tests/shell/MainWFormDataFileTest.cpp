// The meter data file actions of the main window along a user's path: saving a meter (identified
// against the emulated meter first when it never was), the proposed file name, the overwrite
// question, a failed write, and loading a file into the selected channel: refused, replacing a
// meter's data after the question, or adding the meter.

#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "MainWFormLineKit.h"
#include "model/Channelzovsc.h"
#include "platform/DateTime.h"
#include "platform/SafeFile.h"
#include "shell/SettingsFileKit.h"
#include "support/NoSleepClock.h"

namespace shelltest {
namespace mainwformdatafiletest {

namespace {

using settingstest::ReadBytes;
using settingstest::WriteBytes;
using zovtest::Prompts;

const QString SaveCaption = QStringLiteral("Запись в файл");
const QString LoadCaption = QStringLiteral("Чтение из файла");

class TDataFileActions : public TMainFormLineTest {
 protected:
  void SetUp() override {
    clock_.SetNow(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
    Start();
  }
  void TearDown() override {
    TSafeFile::SetTempOpenerForTests(nullptr);
    TMainFormLineTest::TearDown();
  }
  void Run(const char* action) { form_->Action(QLatin1String(action))->trigger(); }
  /// The user runs the action, picks `path` in its file dialog and gives `answers` to its boxes.
  void RunOnFile(const char* action, const QString& path, std::initializer_list<TPromptAnswer> answers = {}) {
    Prompts().QueueFile(path);
    for (const TPromptAnswer answer : answers) Prompts().QueueAnswer(answer);
    Run(action);
  }
  /// The one box the last action showed, with its caption and text.
  static void ExpectOneBox(const QString& caption, const QString& text) {
    const auto boxes = Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, caption);
    EXPECT_EQ(boxes[0].text, text);
  }
  QString Path(const char* name) const { return home_.File(QLatin1String(name)); }
  /// The selected channel's meter at the address, its node selected.
  TSchZovSc* SelectMeter(std::uint8_t address) {
    TSchZovSc* meter = List().CurrentChannel->GetMeterByAddress(address);
    List().SelectNodeByData(meter);
    return meter;
  }
  /// A meter that holds an identity and a little read data, saved into `path`.
  void SaveMeterFile(std::uint8_t address, const QString& path, const QString& point = QStringLiteral("ТП-5")) {
    TSchZovSc meter;
    meter.Address = address;
    meter.DevInfo.Build(0, QStringLiteral("2211234567890"), 2, 0);
    meter.ParamsReadTime = 45000;
    meter.PointName = point;
    ASSERT_TRUE(meter.SaveDataFile(path));
  }

  zovtest::TNoSleepClock clock_;
  TClockScope clockScope_{clock_};
};

TEST_F(TDataFileActions, SaveIdentifiesTheMeterFirstThenTheFileLoadsBackIntoTheChannelAfterTheMeterIsGone) {
  TChannelZovSc* channel = AddLineChannel();
  ASSERT_NE(channel, nullptr);
  ASSERT_TRUE(SelectMeter(1)->DevInfo.IsEmpty());
  const QString path = Path("saved.dat");
  RunOnFile("actSaveReadedData", path);

  ASSERT_EQ(Prompts().Records().size(), 1u);
  const zovtest::TPromptRecord& chooser = Prompts().Records()[0];
  EXPECT_EQ(chooser.kind, zovtest::TPromptKind::SaveFile);
  EXPECT_EQ(chooser.value, QStringLiteral("Жув-С_0123456789 (2024.03.05 14.07.09).dat"));
  EXPECT_EQ(chooser.filter, QStringLiteral("Данные по счетчикам (*.dat)|*.dat"));
  EXPECT_FALSE(chooser.confirmOverwrite) << "the action asks its own question";
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(form_->SaveSchDataDialog.InitialDir, home_.Path());

  // The user deletes the meter and brings it back from the file.
  ASSERT_TRUE(List().DeleteMeter(channel, channel->GetMeterByAddress(1)));
  List().SelectNodeByData(channel);
  Prompts().Clear();
  RunOnFile("actLoadSavedData", path);
  EXPECT_TRUE(Prompts().Boxes().empty());
  TSchZovSc* back = channel->GetMeterByAddress(1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->DevInfo.GetFactoryNumber(), QStringLiteral("0123456789"));
  EXPECT_EQ(List().CurrentMeter, back);
  EXPECT_EQ(CurrentText(), QStringLiteral("Счетчик 1"));
  EXPECT_EQ(form_->OpenSchDataDialog.InitialDir, home_.Path());
}

TEST_F(TDataFileActions, TheSecondSaveStartsInTheFolderOfTheFirstAndAsksBeforeReplacingAFile) {
  AddChannel(5, {3});
  TSchZovSc* meter = SelectMeter(3);
  meter->DevInfo.Build(0, QStringLiteral("2211234567890"), 2, 0);
  const QString path = Path("meter.dat");
  RunOnFile("actSaveReadedData", path);
  ASSERT_TRUE(QFileInfo::exists(path));

  QFile::remove(path);
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, "old"));
  const QString question = QStringLiteral("Файл ") + path +
                           QStringLiteral(" уже существует в папке назначения.\r\n Заменить этот файл?");
  for (const TPromptAnswer answer : {TPromptAnswer::Cancel, TPromptAnswer::Ok}) {
    Prompts().Clear();
    RunOnFile("actSaveReadedData", path, {answer});
    ASSERT_EQ(Prompts().Records().size(), 2u);
    EXPECT_EQ(Prompts().Records()[0].value,
              home_.Path() + QStringLiteral("/Жув-С_2211234567890 (2024.03.05 14.07.09).dat"));
    const zovtest::TPromptRecord& box = Prompts().Records()[1];
    EXPECT_EQ(box.caption, SaveCaption);
    EXPECT_EQ(box.text, question);
    EXPECT_EQ(box.icon, TPromptIcon::Question);
    EXPECT_EQ(box.buttons, TPromptButtons::OkCancel);
    EXPECT_EQ(ReadBytes(path) == "old", answer == TPromptAnswer::Cancel);
  }
}

TEST_F(TDataFileActions, AWriteThatFailsSaysSoAndKeepsTheOldFile) {
  AddChannel(5, {3});
  SelectMeter(3)->DevInfo.Build(0, QStringLiteral("2211234567890"), 2, 0);
  TSafeFile::SetTempOpenerForTests([](const QString&) { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); });
  const QString path = Path("full.dat");
  RunOnFile("actSaveReadedData", path, {TPromptAnswer::Ok});
  ASSERT_NO_FATAL_FAILURE(ExpectOneBox(SaveCaption, QStringLiteral("Не удалось записать данные в файл ") + path));
  EXPECT_EQ(Prompts().Boxes().at(0).icon, TPromptIcon::Warning);
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(form_->SaveSchDataDialog.InitialDir.isEmpty());
}

struct TNameCase {
  const char* factoryNumber;
  bool paramsRead;
  const char* point;
  const char* name;
};

TEST(ProposedDataFileName, FactoryNumberPointNameAndStamp) {
  const TNameCase cases[] = {
      {"2211234567890", false, "ТП-5", "Жув-С_2211234567890 (2024.03.05 14.07.09).dat"},
      {"2211234567890", true, "ТП/5: ввод", "Жув-С_2211234567890_ТП`5` ввод (2024.03.05 14.07.09).dat"},
      {"2211234567890", true, "", "Жув-С_2211234567890 (2024.03.05 14.07.09).dat"},
      {"../12/34", true, "a\\b*?\"<>|", "Жув-С_..`12`34_a`b`````` (2024.03.05 14.07.09).dat"},
  };
  for (const TNameCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSchZovSc meter;
    meter.DevInfo.Build(0, QString::fromUtf8(c.factoryNumber), 2, 0);
    meter.ParamsReadTime = c.paramsRead ? 45000 : 0;
    meter.PointName = QString::fromUtf8(c.point);
    EXPECT_EQ(ProposedDataFileName(meter, EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)), QString::fromUtf8(c.name));
  }
}

TEST_F(TDataFileActions, AFileOfAnUnsupportedVersionIsRefusedWithItsTagAndName) {
  AddChannel(5, {});
  const QString path = Path("newer.dat");
  SaveMeterFile(7, path);
  QByteArray bytes = ReadBytes(path);
  bytes.replace(0, 12, "VerFile02.06");
  ASSERT_NO_FATAL_FAILURE(WriteBytes(path, bytes));
  RunOnFile("actLoadSavedData", path, {TPromptAnswer::Ok});
  ASSERT_NO_FATAL_FAILURE(ExpectOneBox(LoadCaption, QStringLiteral("Неподдерживаемая версия файла! [VerFile02.06] ") + path));
  EXPECT_EQ(List().CurrentChannel->GetMeterByAddress(7), nullptr) << "nothing is added";
}

TEST_F(TDataFileActions, AMeterWithTheFilesAddressIsAskedForAndCancelChangesNothing) {
  AddChannel(5, {7});
  TSchZovSc* meter = SelectMeter(7);
  meter->PointName = QStringLiteral("до загрузки");
  const QString path = Path("seven.dat");
  SaveMeterFile(7, path);
  const QString question = QStringLiteral(
      "Из файла считан адрес счетчика 7, а в канале уже присутствует счетчик с таким адресом.\r\n "
      "Заменить данные этого счетчика?");
  for (const TPromptAnswer answer : {TPromptAnswer::Cancel, TPromptAnswer::Ok}) {
    Prompts().Clear();
    RunOnFile("actLoadSavedData", path, {answer});
    ASSERT_NO_FATAL_FAILURE(ExpectOneBox(LoadCaption, question));
    EXPECT_EQ(Prompts().Boxes().at(0).buttons, TPromptButtons::OkCancel);
    EXPECT_EQ(meter->PointName, answer == TPromptAnswer::Ok ? QStringLiteral("ТП-5") : QStringLiteral("до загрузки"));
  }
  EXPECT_EQ(List().CurrentChannel->Meters.size(), 1u);
}

TEST_F(TDataFileActions, AMissingAddressAddsTheMeterAndADamagedFileLeavesTheOldDataWithAWarning) {
  TChannelZovSc* channel = AddChannel(5, {2});
  List().SelectNodeByData(channel);
  const QString path = Path("nine.dat");
  SaveMeterFile(9, path);
  RunOnFile("actLoadSavedData", path);
  TSchZovSc* added = channel->GetMeterByAddress(9);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->PointName, QStringLiteral("ТП-5"));
  EXPECT_EQ(CurrentText(), QStringLiteral("Счетчик 9"));

  // The same file cut short: the meter keeps what it held.
  QFile::resize(path, 600);
  List().SelectNodeByData(channel);
  // The question whether to replace the data of meter 9, then the warning.
  RunOnFile("actLoadSavedData", path, {TPromptAnswer::Ok, TPromptAnswer::Ok});
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, LoadCaption);
  EXPECT_EQ(boxes[1].text, QStringLiteral("Не удалось считать данные из файла ") + path);
  EXPECT_EQ(boxes[1].icon, TPromptIcon::Warning);
  EXPECT_EQ(added->PointName, QStringLiteral("ТП-5"));
  EXPECT_EQ(added->DevInfo.GetFactoryNumber(), QStringLiteral("2211234567890"));
}

}  // namespace

}  // namespace mainwformdatafiletest
}  // namespace shelltest
