// The firmware actions of the main window against an emulated meter on a pseudo-terminal, driven as
// the user does: the block-size dialog and the file chooser answered, the resume question asked or
// not, the read-back saved and compared.

#include <sys/resource.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>

#include "MainWFormLineKit.h"
#include "driver/FirmwareSegments.h"
#include "shell/ViewSchFormUnit.h"
#include "support/ModalHand.h"
#include "support/NoSleepClock.h"

namespace shelltest {
namespace mainwformfirmwaretest {

namespace {

using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;
using zovtest::Prompts;

const TEmuKey MeterStart{11, 1, 9}, Segment2{11, 1, 10};

QByteArray Firmware(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + 5) & 0xFF);
  return bytes;
}

QByteArray Bytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

class FirmwareActions : public TMainFormLineTest {
 protected:
  void SetUp() override {
    Start();
    programs_ = ViewSchForm;
    ViewSchForm = &blockDialog_;
    channel_ = AddLineChannel();
    ASSERT_NE(channel_, nullptr);
    meter_ = channel_->Meters.front().get();
    List().SelectNodeByData(meter_);
    Prompts().Clear();
  }
  void TearDown() override {
    ViewSchForm = programs_;
    TMainFormLineTest::TearDown();
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  /// The block-size dialog comes up next and is confirmed with this size.
  void ChooseBlock(const char* size) {
    hand_.Then([this, size](QDialog& shown) {
      blockDialog_.SendBlockComboBox->setCurrentIndex(
          blockDialog_.SendBlockComboBox->findText(QLatin1String(size)));
      QTest::mouseClick(shown.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
  }
  void Trigger(const char* action) { form_->Action(QLatin1String(action))->trigger(); }
  /// The action again, answering Yes to finishing the broken change it offers.
  void ResumeWith(const char* action) {
    Prompts().Clear();
    hand_.Clear();
    emu_.ClearRequests();
    Prompts().QueueAnswer(TPromptAnswer::Yes);
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    Trigger(action);
  }
  zovemu::TEmuMeterState State() {
    zovemu::TEmuMeterState copy;
    emu_.UpdateMeter(LineMeter, [&copy](zovemu::TEmuMeterState& s) { copy = s; });
    return copy;
  }
  int Count(const TEmuKey& key) {
    int n = 0;
    for (const auto& r : emu_.Requests())
      n += TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == key;
    return n;
  }
  std::vector<int> Segments(const TEmuKey& key) {
    std::vector<int> numbers;
    for (const auto& r : emu_.Requests())
      if (TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == key && r.frame.data.size() >= 2)
        numbers.push_back(r.frame.data[0] | r.frame.data[1] << 8);
    return numbers;
  }
  QString LastBox() { return Prompts().Boxes().empty() ? QString() : Prompts().Boxes().back().text; }

  TViewSchForm blockDialog_;
  TViewSchForm* programs_ = nullptr;
  zovtest::TModalHand hand_;
  QTemporaryDir dir_;
  TChannelZovSc* channel_ = nullptr;
  TSchZovSc* meter_ = nullptr;
};

TEST_F(FirmwareActions, AChangeWritesTheFramedFileFlashesOnceAndForgetsWhatWasRead) {
  // The largest file takes 4,883 blocks: the driver's pauses before each request only pace a real
  // line and would cost a minute here.
  zovtest::TNoSleepClock clock;
  TClockScope noPauses(clock);
  for (int size : {1000, 1016, 5000000}) {
    SCOPED_TRACE(size);
    emu_.UpdateMeter(LineMeter, [](zovemu::TEmuMeterState& s) { s.setup.meterFirmware = {}; });
    const QByteArray file = Firmware(size);
    ChooseBlock("1024");
    Prompts().QueueFile(Write(QStringLiteral("meter.bin"), file));
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    Trigger("actChangeSoftwareCounter");
    EXPECT_EQ(LastBox(),
              QStringLiteral("Файл программы записан в счетчик!\r\nНачался процесс перепрошивки счетчика!"));
    const zovemu::TEmuMeterState state = State();
    EXPECT_TRUE(Bytes(state.setup.meterFirmware.image) == FrameFirmwareImage(file));
    EXPECT_EQ(state.setup.meterFirmware.flashStarts, 1);
    EXPECT_TRUE(meter_->DevInfo.IsEmpty());
    EXPECT_EQ(form_->ResumeWriteBlock, -1);
    Prompts().Clear();
  }
}

TEST_F(FirmwareActions, FilesOfTheWrongSizeOrTooManyBlocksAreRefusedBeforeAnythingIsSent) {
  struct Row {
    int size;
    const char* block;
    const char* text;
  } rows[] = {
      {999, "1024", "Неподходящий размер файла! : "},
      {5000001, "1024", "Неподходящий размер файла! : "},
      {65536 * 16 - 7, "16", "Слишком много блоков для передачи: выберите больший размер блока"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    emu_.ClearRequests();
    ChooseBlock(row.block);
    Prompts().QueueFile(Write(QStringLiteral("bad.bin"), Firmware(row.size)));
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    Trigger("actChangeSoftwareCounter");
    ASSERT_FALSE(Prompts().Boxes().empty());
    EXPECT_EQ(Prompts().Boxes().back().caption, QStringLiteral("Открытие файла"));
    EXPECT_TRUE(LastBox().startsWith(QString::fromUtf8(row.text))) << LastBox().toStdString();
    EXPECT_TRUE(emu_.Requests().empty());
    Prompts().Clear();
  }
}

TEST_F(FirmwareActions, ABrokenChangeResumesAtItsBlockWithItsBlockSizeOnlyForItsMeter) {
  const QByteArray file = Firmware(4000);  // 16 blocks of 256
  const QString path = Write(QStringLiteral("meter.bin"), file);
  emu_.AddRule(TEmuMatch::Op(11, 1, 10).Prefix({7, 0}), {TEmuReply::Answer(15)});
  ChooseBlock("256");
  Prompts().QueueFile(path);
  Prompts().QueueAnswer(TPromptAnswer::Ok);  // "Счетчик вернул ошибку"
  Trigger("actChangeSoftwareCounter");
  EXPECT_EQ(form_->ResumeWriteBlock, 7);
  Prompts().Clear();

  // The dialog now shows 1024; Yes resumes with the 256 the meter counts with, without a dialog.
  blockDialog_.SendBlockComboBox->setCurrentIndex(
      blockDialog_.SendBlockComboBox->findText(QStringLiteral("1024")));
  emu_.ClearRequests();
  Prompts().QueueAnswer(TPromptAnswer::Yes);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Trigger("actChangeSoftwareCounter");
  ASSERT_EQ(Prompts().Boxes().size(), 2u);
  EXPECT_EQ(Prompts().Boxes()[0].caption, QStringLiteral("Смена ПО"));
  EXPECT_TRUE(Prompts().Boxes()[0].text.startsWith(
      QStringLiteral("Прошлая процедура смены ПО счетчика 1 на канале 71")));
  EXPECT_EQ(Count(MeterStart), 0);
  EXPECT_EQ(Segments(Segment2), (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_TRUE(Bytes(State().setup.meterFirmware.image) == FrameFirmwareImage(file));
  EXPECT_EQ(hand_.Seen(), QStringList{QStringLiteral("ViewSchForm")});
}

// Answering No to the question and then cancelling either dialog starts nothing new: the broken
// change stays with its meter, block and block size, and is offered again.
TEST_F(FirmwareActions, NoThenACancelledDialogKeepsTheBrokenChangeResumable) {
  const QByteArray file = Firmware(4000);  // 16 blocks of 256
  emu_.AddRule(TEmuMatch::Op(11, 1, 10).Prefix({7, 0}), {TEmuReply::Answer(15)});
  ChooseBlock("256");
  Prompts().QueueFile(Write(QStringLiteral("meter.bin"), file));
  Prompts().QueueAnswer(TPromptAnswer::Ok);  // "Счетчик вернул ошибку"
  Trigger("actChangeSoftwareCounter");
  ASSERT_EQ(form_->ResumeWriteBlock, 7);
  emu_.ClearRules();

  struct Row {
    const char* name;
    bool blockDialogConfirmed;  // then the file chooser is cancelled
  } rows[] = {{"the block-size dialog cancelled", false}, {"the file chooser cancelled", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Prompts().Clear();
    hand_.Clear();
    emu_.ClearRequests();
    Prompts().QueueAnswer(TPromptAnswer::No);
    if (row.blockDialogConfirmed) {
      ChooseBlock("1024");
      Prompts().QueueFile(QString());
    } else {
      hand_.Then([](QDialog& shown) {
        QTest::mouseClick(shown.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
      });
    }
    Trigger("actChangeSoftwareCounter");
    ASSERT_EQ(Prompts().Boxes().size(), 1u);
    EXPECT_EQ(Prompts().Boxes()[0].caption, QStringLiteral("Смена ПО"));
    EXPECT_EQ(hand_.Seen(), QStringList{QStringLiteral("ViewSchForm")});
    EXPECT_TRUE(emu_.Requests().empty());
    EXPECT_EQ(form_->ResumeWriteBlock, 7);
    EXPECT_EQ(form_->WriteResume.Meter, meter_);
    EXPECT_EQ(form_->WriteResume.BlockSize, 256);
  }

  // Still offered; Yes finishes it from block 7.
  ResumeWith("actChangeSoftwareCounter");
  EXPECT_EQ(Segments(Segment2), (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_TRUE(Bytes(State().setup.meterFirmware.image) == FrameFirmwareImage(file));
  EXPECT_EQ(State().setup.meterFirmware.flashStarts, 1);
  EXPECT_EQ(form_->ResumeWriteBlock, -1);
}

// The meter change and the ZigBee module change of one meter: a new change of either drops the
// other's broken one, and a pending ZigBee change is resumed by its own action only.
TEST_F(FirmwareActions, AZigBeeChangePendingTakesThePlaceOfABrokenMeterChange) {
  meter_->ParamsReadTime = 45000;
  meter_->HasZigBee = 1;
  const QString meterFile = Write(QStringLiteral("meter.bin"), Firmware(4000));
  const QByteArray zigbee = Firmware(3000);  // 12 blocks of 256
  const QString zigbeeFile = Write(QStringLiteral("zb.bin"), zigbee);
  const auto breakAt = [this](std::uint8_t block) {
    emu_.ClearRules();
    emu_.AddRule(TEmuMatch::Op(11, 1, 10).Prefix({block, 0}), {TEmuReply::Answer(15)});
  };
  const auto cancelBlockDialog = [this] {
    hand_.Then([](QDialog& shown) {
      QTest::mouseClick(shown.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    });
  };
  // A ZigBee change that breaks at block 2.
  const auto startBrokenZigBeeChange = [&] {
    breakAt(2);
    Prompts().Clear();
    ChooseBlock("256");
    Prompts().QueueFile(zigbeeFile);
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    Trigger("actConfigSofrwareZigBee");
  };
  breakAt(7);
  ChooseBlock("256");
  Prompts().QueueFile(meterFile);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Trigger("actChangeSoftwareCounter");
  ASSERT_EQ(form_->ResumeWriteBlock, 7);

  // A new ZigBee change, broken at block 2, drops the meter change.
  startBrokenZigBeeChange();
  ASSERT_EQ(Prompts().Boxes().size(), 1u) << "no resume question for the meter change";
  EXPECT_EQ(form_->ResumeZigBeeBlock, 2);
  EXPECT_EQ(form_->ResumeWriteBlock, -1);
  emu_.ClearRules();

  // The meter change action asks nothing; its dialog cancelled, the ZigBee change stays pending.
  Prompts().Clear();
  cancelBlockDialog();
  Trigger("actChangeSoftwareCounter");
  EXPECT_TRUE(Prompts().Boxes().empty());
  EXPECT_EQ(form_->ResumeZigBeeBlock, 2);

  // The ZigBee action offers its own change and finishes it from block 2.
  ResumeWith("actConfigSofrwareZigBee");
  ASSERT_EQ(Prompts().Boxes().size(), 2u);
  EXPECT_EQ(Prompts().Boxes()[0].caption, QStringLiteral("Смена ПО модуля ZigBee счетчика"));
  EXPECT_TRUE(hand_.Seen().isEmpty());
  EXPECT_EQ(Segments(Segment2), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_TRUE(Bytes(State().setup.zigbeeFirmware.image) == FrameFirmwareImage(zigbee));
  EXPECT_EQ(State().setup.zigbeeFirmware.flashStarts, 1);
  EXPECT_EQ(form_->ResumeZigBeeBlock, -1);

  // Broken again, then a new meter change that goes through: the ZigBee change is dropped.
  startBrokenZigBeeChange();
  ASSERT_EQ(form_->ResumeZigBeeBlock, 2);
  emu_.ClearRules();
  Prompts().Clear();
  ChooseBlock("1024");
  Prompts().QueueFile(meterFile);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Trigger("actChangeSoftwareCounter");
  EXPECT_EQ(State().setup.meterFirmware.flashStarts, 1);
  EXPECT_EQ(form_->ResumeZigBeeBlock, -1);
  meter_->ParamsReadTime = 45000;  // read again after the change forgot it
  meter_->HasZigBee = 1;
  Prompts().Clear();
  cancelBlockDialog();
  Trigger("actConfigSofrwareZigBee");
  EXPECT_TRUE(Prompts().Boxes().empty());
}

TEST_F(FirmwareActions, APendingChangeIsNotOfferedAfterAReadBackOfAnotherMeter) {
  // A second meter on the same channel.
  emu_.AddMeter(2);
  TSchZovSc* other = List().AddMeter(2);
  ASSERT_NE(other, nullptr);
  List().SelectNodeByData(meter_);
  emu_.AddRule(TEmuMatch::Op(11, 1, 10).Prefix({2, 0}), {TEmuReply::Answer(15)});
  ChooseBlock("256");
  Prompts().QueueFile(Write(QStringLiteral("meter.bin"), Firmware(3000)));
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Trigger("actChangeSoftwareCounter");
  ASSERT_EQ(form_->ResumeWriteBlock, 2);
  emu_.ClearRules();
  // The read-back of meter 2 makes it the programmed meter; the change stays meter 1's.
  List().SelectNodeByData(other);
  Prompts().Clear();
  ChooseBlock("1024");
  emu_.UpdateMeter(2, [](zovemu::TEmuMeterState& s) {
    const QByteArray image = FrameFirmwareImage(Firmware(1200));
    s.setup.meterFirmware.image.assign(image.begin(), image.end());
  });
  Prompts().QueueFile(QString());  // no file to save
  Trigger("actReadSoftwareCounter");
  EXPECT_EQ(Bytes(form_->ReadBackImage), Firmware(1200));
  // On meter 2 a change starts anew: no question.
  Prompts().Clear();
  hand_.Then([](QDialog& shown) {
    QTest::mouseClick(shown.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
  });
  Trigger("actChangeSoftwareCounter");
  EXPECT_TRUE(Prompts().Boxes().empty());
  EXPECT_EQ(form_->ResumeWriteBlock, 2);  // a cancelled new change keeps the broken one
}

TEST_F(FirmwareActions, ReadBackSavesTheFirmwareExactlyAndComparesByTheNewerRule) {
  const QByteArray firmware = Firmware(3000);
  emu_.UpdateMeter(LineMeter, [&firmware](zovemu::TEmuMeterState& s) {
    const QByteArray image = FrameFirmwareImage(firmware);
    s.setup.meterFirmware.image.assign(image.begin(), image.end());
  });
  // Over a longer file: the file is exactly the firmware afterwards.
  const QString target = Write(QStringLiteral("read.bin"), Firmware(9000));
  ChooseBlock("512");
  Prompts().QueueFile(target);
  Prompts().QueueAnswer(TPromptAnswer::Ok);  // replace?
  Prompts().QueueAnswer(TPromptAnswer::Ok);  // done
  Trigger("actReadSoftwareCounter");
  EXPECT_EQ(LastBox(), QStringLiteral("Чтение успешно завершено!"));
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll() == firmware);

  struct Row {
    const char* name;
    QByteArray file;
    const char* box;
  } rows[] = {{"same", firmware, "Сравнение успешно завершено. Программы идентичны!"},
              {"prefix", firmware.left(2000), "Программы не идентичны"},
              {"longer", firmware + QByteArray(10, '\0'), "Программы не идентичны"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Prompts().Clear();
    ChooseBlock("1024");
    Prompts().QueueFile(Write(QStringLiteral("cmp.bin"), row.file));
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    Trigger("actCompareSoftwareCounter");
    EXPECT_EQ(LastBox(), QString::fromUtf8(row.box));
  }
}

TEST_F(FirmwareActions, ZigBeeChangeNeedsAReadMeterWithTheModule) {
  struct Row {
    double readTime;
    std::uint8_t zigbee;
    const char* text;
  } rows[] = {{0, 1, "Опросите счетчик для определения его модификации."},
              {45000, 0, "Счетчик не имеет в своем составе ZigBee модуля!"}};
  for (const Row& row : rows) {
    Prompts().Clear();
    meter_->ParamsReadTime = row.readTime;
    meter_->HasZigBee = row.zigbee;
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    Trigger("actConfigSofrwareZigBee");
    EXPECT_EQ(LastBox(), QString::fromUtf8(row.text));
    EXPECT_TRUE(emu_.Requests().empty());
  }
  Prompts().Clear();
  meter_->HasZigBee = 1;
  const QByteArray file = Firmware(1);
  ChooseBlock("16");
  Prompts().QueueFile(Write(QStringLiteral("zb.bin"), file));
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Trigger("actConfigSofrwareZigBee");
  EXPECT_EQ(LastBox(),
            QStringLiteral(
                "Файл программы записан в модуль ZigBee счетчика!\r\nНачался процесс перепрошивки модуля!"));
  EXPECT_TRUE(Bytes(State().setup.zigbeeFirmware.image) == FrameFirmwareImage(file));
  EXPECT_EQ(Count(MeterStart), 0);
}

// A save that cannot be written: in a child process that may not write files beyond 256 bytes
// (SIGXFSZ ignored, so the write itself fails), the user is warned and never told the read
// succeeded, and the file from before stays as it was, with no temporary file beside it.
class FirmwareSaveDeathTest : public FirmwareActions {
 protected:
  [[noreturn]] void SaveWithSmallFileLimit(const QString& target) {
    emu_.UpdateMeter(LineMeter, [](zovemu::TEmuMeterState& s) {
      const QByteArray image = FrameFirmwareImage(Firmware(3000));
      s.setup.meterFirmware.image.assign(image.begin(), image.end());
    });
    ChooseBlock("1024");
    Prompts().QueueFile(target);
    Prompts().QueueAnswer(TPromptAnswer::Ok);  // replace?
    Prompts().QueueAnswer(TPromptAnswer::Ok);  // the warning
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
    const rlimit small{256, limit.rlim_max};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) std::_Exit(3);
    Trigger("actReadSoftwareCounter");
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
    for (const zovtest::TPromptRecord& box : Prompts().Boxes())
      std::fprintf(stderr, "BOX %s\n", box.text.toUtf8().constData());
    std::fprintf(stderr, "END\n");
    std::fflush(stderr);
    std::_Exit(0);
  }
};

TEST_F(FirmwareSaveDeathTest, AFailedSaveWarnsLeavesTheOldFileAndShowsNoSuccess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from its start: it takes the parent's file from the environment.
  constexpr const char* TargetVariable = "ZOV_FIRMWARE_SAVE_TARGET";
  if (!qEnvironmentVariableIsSet(TargetVariable))
    qputenv(TargetVariable, dir_.filePath(QStringLiteral("kept.bin")).toLocal8Bit());
  const QString target = qEnvironmentVariable(TargetVariable);
  const QByteArray old = Firmware(100);
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
  }
  EXPECT_EXIT(SaveWithSmallFileLimit(target), ::testing::ExitedWithCode(0),
              "BOX Файл [^\n]+ уже существует в папке назначения.\r\n Заменить этот файл[?]\n"
              "BOX Не удалось записать данные в файл [^\n]+\nEND");
  qunsetenv(TargetVariable);
  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_TRUE(kept.readAll() == old);
  EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("kept.bin")});
}

}  // namespace

}  // namespace mainwformfirmwaretest
}  // namespace shelltest
