// The firmware change before calibration against emulated meters on a pseudo-terminal: the block size
// and file taken from the series settings or asked for, the image the meter gets (length and CRC-32
// checked by Python's own CRC), the refusals that send nothing, the broken write taken up only on its
// own meter, the access the meter is left with, and no password in any log.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "bench/BenchDevices.h"
#include "bench/CntTestNSetupFrm.h"
#include "comm/Comdriver.h"
#include "comm/TimerProc.h"
#include "driver/FirmwareSegments.h"
#include "model/Allchannels.h"
#include "model/Baseschzovsc.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "platform/ComPortMap.h"
#include "shell/MainWForm.h"
#include "shell/ViewSchFormUnit.h"
#include "support/LogSecrets.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/ModalHand.h"
#include "support/AutoAdvanceClock.h"
#include "support/ProgressViewDouble.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace checkfirmwarechangetest {

namespace {

using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;
using zovtest::Prompts;

constexpr int MeterCom = 63;
constexpr std::uint8_t Flashed = 5, Neighbour = 6;
const TEmuKey StartKey{11, 1, 9}, SegmentKey{11, 1, 10};
// Neither is the built-in service password: the change must take the setting's.
const QByteArray ServicePass = "Sv7pQ2xk";
const QByteArray FormPass = "Wq4x9Zp2";

QByteArray Firmware(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  return bytes;
}

QByteArray Bytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

zovemu::TEmuSetupBytes Padded(const QByteArray& password) {
  return zovemu::TEmuSetupBytes(password.begin(), password.end());
}

class CheckFirmwareChangeTest : public ::testing::Test {
 protected:
  CheckFirmwareChangeTest() {
    for (std::uint8_t address : {Flashed, Neighbour}) {
      Emu.AddMeter(address);
      Emu.UpdateMeter(address, [](zovemu::TEmuMeterState& s) {
        s.setup.params[2] = zovemu::EmuFamilyIdentity(2);
        s.passwords[1] = Padded(FormPass);
        s.passwords[2] = Padded(ServicePass);
      });
    }
    SetComPortDevicePath(MeterCom, QString::fromStdString(Pty.SlavePath()));
    Channels.Progress = &Progress;
    Channels.TechnologicalMode = true;
    auto channel = std::make_unique<TChannelZovSc>();
    channel->Driver.SetChannelType(TDrvZOVSC::Rs485Channel);
    channel->Driver.SetComPort(MeterCom);
    channel->Driver.Timeout = 1000;
    channel->AddMeter(Flashed);
    channel->AddMeter(Neighbour);
    // The driver's answer time-out runs on the test clock, which moves only while nothing is on its
    // way on the meters' line: every answer beats it however busy the machine is.
    Clock.AddQuietProbe([this, driver = &channel->Driver] {
      return Pty.Quiet() && zovtest::PortSettled(driver->ComDriver(), Clock);
    });
    Channels.Channels.push_back(std::move(channel));
    Form.SetChannels(&Channels);
  }
  ~CheckFirmwareChangeTest() override {
    Clock.ClearProbes();
    Channels.CloseAllChannels();
    Channels.Channels.clear();
    ClearComPortOverrides();
  }
  void SetUp() override {
    Prompts().Clear();
    MainForm = &Main;
    programsDialog_ = ViewSchForm;
    ViewSchForm = &BlockDialog;
    SetServicePassword(QString::fromLatin1(ServicePass));
    Form.UserLevelComboBox->setCurrentIndex(1);
    Form.PassEdit->setText(QString::fromLatin1(FormPass));
  }
  void TearDown() override {
    SetServicePassword(QLatin1String(DefaultServicePassword));
    ViewSchForm = programsDialog_;
    MainForm = nullptr;
    Prompts().CheckAllUsed();
    Prompts().Clear();
  }

  TSchZovSc* Meter(std::uint8_t address) {
    for (const auto& meter : Channels.Channels.front()->Meters)
      if (meter->Address == address) return meter.get();
    return nullptr;
  }
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = Dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  /// The series settings of family 2 (Q64).
  void SeriesQ64(const QString& file, int blockSize) {
    Main.LoadSchPOPrm.TripQ64 = file;
    Main.LoadSchPOPrm.BlokSizQ64 = blockSize;
  }
  /// The block-size dialog comes up next and is confirmed with this size.
  void ChooseBlock(const char* size) {
    Hand.Then([this, size](QDialog& shown) {
      BlockDialog.SendBlockComboBox->setCurrentIndex(
          BlockDialog.SendBlockComboBox->findText(QLatin1String(size)));
      QTest::mouseClick(shown.findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
  }
  zovemu::TEmuMeterState State(std::uint8_t address) { return *Emu.Meter(address); }
  int Count(const TEmuKey& key) {
    int n = 0;
    for (const auto& r : Emu.Requests())
      n += TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == key;
    return n;
  }
  /// Number and length of every block written, in order (the number is the frame's first two bytes).
  std::vector<std::pair<int, int>> Blocks() {
    std::vector<std::pair<int, int>> blocks;
    for (const auto& r : Emu.Requests())
      if (TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == SegmentKey &&
          r.frame.data.size() >= 2)
        blocks.emplace_back(r.frame.data[0] | r.frame.data[1] << 8,
                            static_cast<int>(r.frame.data.size()) - 2);
    return blocks;
  }
  QStringList TakeBoxes() {
    QStringList shown;
    for (const zovtest::TPromptRecord& box : Prompts().Boxes())
      shown << box.caption + QLatin1Char('|') + box.text;
    Prompts().Clear();
    return shown;
  }
  /// The meter object's access is the form's.
  void ExpectFormAccess(const TSchZovSc* meter) {
    EXPECT_EQ(meter->AccessLevel, 1);
    EXPECT_EQ(meter->Password, QString::fromLatin1(FormPass));
  }

  zovtest::TFreshHome Home;
  zovtest::TAutoAdvanceClock Clock;
  TClockScope ClockScope{Clock};
  timer_proc::TTimerProc Timers;
  timer_proc::TTimerProcScope TimerScope{Timers};
  zovemu::TMeterEmulator Emu;
  zovemu::TEmuPtyLine Pty{Emu};
  zovtest::TProgressViewDouble Progress;
  TMainForm Main;
  TViewSchForm BlockDialog;
  TViewSchForm* programsDialog_ = nullptr;
  zovtest::TModalHand Hand;
  QTemporaryDir Dir;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

// The series settings decide block size and file when they can; otherwise the operator is asked. A
// family without series settings always chooses its file and writes in blocks of 256.
TEST_F(CheckFirmwareChangeTest, SeriesSettingsOrTheDialogsChooseBlockSizeAndFile) {
  struct TCase {
    const char* name;
    int family;
    int seriesBlock;          // BlokSizQ64
    bool seriesFileExists;    // TripQ64 names the written file, or a path that does not exist
    const char* dialogBlock;  // the block-size dialog comes up and takes this; null: no dialog
    bool fileDialog;
    int block;  // the block size on the wire
  } cases[] = {
      {"512 configured", 2, 512, true, nullptr, false, 512},
      {"300 configured", 2, 300, true, "128", false, 128},
      {"missing path", 2, 1024, false, nullptr, true, 1024},
      {"family 3", 3, 16, true, nullptr, true, 256},
  };
  int round = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Emu.ClearRequests();
    Emu.UpdateMeter(Flashed, [](zovemu::TEmuMeterState& s) { s.setup.meterFirmware = {}; });
    const QByteArray firmware = Firmware(3000 + 17 * round);
    const QString path = WriteFile(QStringLiteral("fw%1.bin").arg(round++), firmware);
    SeriesQ64(c.seriesFileExists ? path : Dir.filePath(QStringLiteral("absent.bin")), c.seriesBlock);
    if (c.dialogBlock != nullptr) ChooseBlock(c.dialogBlock);
    if (c.fileDialog) Prompts().QueueFile(path);
    TSchZovSc* meter = Meter(Flashed);

    EXPECT_TRUE(Form.CheckFirmwareChange(c.family, meter));
    EXPECT_EQ(Hand.Seen().contains(QStringLiteral("ViewSchForm")), c.dialogBlock != nullptr);
    Hand.Clear();
    int choosers = 0;
    for (const zovtest::TPromptRecord& shown : Prompts().Records())
      if (shown.kind == zovtest::TPromptKind::OpenFile) {
        ++choosers;
        EXPECT_EQ(shown.filter, QStringLiteral("Прошивки счетчика (*.bin)|*.bin|Любые файлы|*.*"));
      }
    EXPECT_EQ(choosers, c.fileDialog ? 1 : 0);
    EXPECT_TRUE(TakeBoxes().isEmpty());
    const QByteArray image = FrameFirmwareImage(firmware);
    const std::vector<std::pair<int, int>> blocks = Blocks();
    const int count = static_cast<int>((image.size() + c.block - 1) / c.block);
    ASSERT_EQ(static_cast<int>(blocks.size()), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(blocks[i].first, i);
      EXPECT_EQ(blocks[i].second, i < count - 1 ? c.block : image.size() - c.block * (count - 1));
    }
    EXPECT_EQ(Count(StartKey), 1);
    const zovemu::TEmuMeterState state = State(Flashed);
    EXPECT_TRUE(Bytes(state.setup.meterFirmware.image) == image);
    EXPECT_EQ(state.setup.meterFirmware.flashStarts, 1);
    EXPECT_EQ(Form.FirmwareFileName, path);
    EXPECT_EQ(Main.BenchFirmwareFileName, path);
    EXPECT_EQ(Main.WriteResume.Next, -1);
    // The progress run stays for the calibration run, standing at the flashing order.
    EXPECT_EQ(Progress.Maximum(), image.size() + 2);
    EXPECT_EQ(Progress.Text(), QStringLiteral("Старт перепрограммирования"));
    Channels.EndProgress();
    EXPECT_TRUE(meter->DevInfo.IsEmpty()) << "what was read is forgotten";
    ExpectFormAccess(meter);
  }
}

// The image as the meter stored it, checked by an independent CRC-32: Python's binascii.
TEST_F(CheckFirmwareChangeTest, TheImagesLengthAndCrcMatchAnIndependentComputation) {
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QByteArray firmware = Firmware(1000);
  SeriesQ64(WriteFile(QStringLiteral("fw.bin"), firmware), 512);
  ASSERT_TRUE(Form.CheckFirmwareChange(2, Meter(Flashed)));
  Channels.EndProgress();
  EXPECT_EQ(Blocks(), (std::vector<std::pair<int, int>>{{0, 512}, {1, 496}}));
  const QByteArray image = Bytes(State(Flashed).setup.meterFirmware.image);
  ASSERT_EQ(image.size(), 1008);
  EXPECT_TRUE(image.mid(4, 1000) == firmware);
  const QString stored = WriteFile(QStringLiteral("image.bin"), image);

  QProcess check;
  check.start(python, {QStringLiteral("-c"),
                       QStringLiteral("import binascii,struct,sys\n"
                                      "d=open(sys.argv[1],'rb').read()\n"
                                      "print(len(d), struct.unpack('<I',d[:4])[0], "
                                      "binascii.crc32(d[:-4]) & 0xFFFFFFFF, struct.unpack('<I',d[-4:])[0])"),
                       stored});
  ASSERT_TRUE(check.waitForFinished(30000));
  const QStringList values =
      QString::fromLatin1(check.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
  ASSERT_EQ(values.size(), 4) << check.readAllStandardError().toStdString();
  EXPECT_EQ(values[0], QStringLiteral("1008"));
  EXPECT_EQ(values[1], QStringLiteral("1008")) << "the length word";
  EXPECT_EQ(values[2], values[3]) << "the CRC-32 word";
  EXPECT_EQ(State(Flashed).setup.meterFirmware.flashStarts, 1);
}

// Files that cannot go out are refused before the meter's channel is opened.
TEST_F(CheckFirmwareChangeTest, RefusedFilesSendNothing) {
  struct TCase {
    int size;
    int block;
    const char* box;
  } cases[] = {
      {999, 512, "Открытие файла|Неподходящий размер файла! : "},
      {5000001, 1024, "Открытие файла|Неподходящий размер файла! : "},
      // 65,537 blocks of 16: the block numbers would wrap on the wire.
      {65536 * 16 - 7, 16, "Открытие файла|Слишком много блоков для передачи: выберите больший размер блока"},
      {-1, 512, "Чтение из файла|Не удалось открыть файл "},  // the series path names a folder
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.size);
    const QString path = c.size < 0 ? Dir.path() : WriteFile(QStringLiteral("bad.bin"), Firmware(c.size));
    SeriesQ64(path, c.block);
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(Form.CheckFirmwareChange(2, Meter(Flashed)));
    const QStringList boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8(c.box))) << boxes[0].toStdString();
    EXPECT_FALSE(Meter(Flashed)->Driver->IsActive()) << "the channel stays closed";
    EXPECT_TRUE(Emu.Requests().empty());
  }
}

// A write broken at block 7 leaves the meter at its own level and is taken up on that meter with its
// file and block size, whatever the series settings say now; on another meter of the same port, or
// while a ZigBee module write is pending, nothing is offered and a fresh write starts.
TEST_F(CheckFirmwareChangeTest, ABrokenWriteIsResumedOnlyOnItsOwnMeter) {
  const QByteArray first = Firmware(4000);  // 16 blocks of 256
  const QString firstPath = WriteFile(QStringLiteral("first.bin"), first);
  SeriesQ64(firstPath, 256);
  Emu.AddRule(TEmuMatch::Op(11, 1, 10).Prefix({7, 0}), {TEmuReply::Answer(15)});
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Form.CheckFirmwareChange(2, Meter(Flashed)));
  const QStringList failure = TakeBoxes();
  ASSERT_EQ(failure.size(), 1);
  EXPECT_TRUE(failure[0].startsWith(QStringLiteral("Обмен данных|Счетчик вернул ошибку : ")))
      << failure[0].toStdString();
  EXPECT_EQ(Main.WriteResume.Next, 7);
  EXPECT_EQ(State(Flashed).sessionLevel, 1) << "back at the meter's own level, not the service level";
  Emu.ClearRules();

  const QByteArray second = Firmware(6000);
  SeriesQ64(WriteFile(QStringLiteral("second.bin"), second), 1024);

  // Another meter of the same port: no question, its own fresh write.
  Emu.ClearRequests();
  EXPECT_TRUE(Form.CheckFirmwareChange(2, Meter(Neighbour)));
  Channels.EndProgress();
  EXPECT_TRUE(TakeBoxes().isEmpty());
  EXPECT_EQ(Count(StartKey), 1);
  ASSERT_FALSE(Blocks().empty());
  EXPECT_EQ(Blocks().front(), std::make_pair(0, 1024));
  EXPECT_TRUE(Bytes(State(Neighbour).setup.meterFirmware.image) == FrameFirmwareImage(second));
  EXPECT_EQ(State(Flashed).setup.meterFirmware.flashStarts, 0);
}

TEST_F(CheckFirmwareChangeTest, YesTakesUpTheBrokenWriteWithItsFileAndBlockSize) {
  const QByteArray first = Firmware(4000);  // 16 blocks of 256
  SeriesQ64(WriteFile(QStringLiteral("first.bin"), first), 256);
  Emu.AddRule(TEmuMatch::Op(11, 1, 10).Prefix({7, 0}), {TEmuReply::Answer(15)});
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Form.CheckFirmwareChange(2, Meter(Flashed)));
  TakeBoxes();
  Emu.ClearRules();
  SeriesQ64(WriteFile(QStringLiteral("second.bin"), Firmware(6000)), 1024);

  const QString question = QStringLiteral(
      "Смена ПО|Прошлая процедура смены ПО счетчика 5 на канале 63 завершилась неудачно!\r\n"
      "Продолжить незавершенную процедуру смены ПО счетчика? (Да)\r\n"
      "Начать новую процедуру записи ПО? (Нет)");

  // While a ZigBee module write is pending nothing is offered: a new procedure asks for its file
  // (the series path is gone), and the operator cancels that.
  Main.ZigBeeResume.Start(Meter(Flashed), QStringLiteral("zb.bin"), 64);
  Main.ZigBeeResume.Next = 3;
  SeriesQ64(Dir.filePath(QStringLiteral("absent.bin")), 1024);
  Prompts().QueueFile(QString());
  EXPECT_FALSE(Form.CheckFirmwareChange(2, Meter(Flashed)));
  EXPECT_TRUE(TakeBoxes().isEmpty());
  Main.ZigBeeResume.Clear();
  SeriesQ64(Dir.filePath(QStringLiteral("second.bin")), 1024);

  Emu.ClearRequests();
  Prompts().QueueAnswer(TPromptAnswer::Cancel);
  EXPECT_FALSE(Form.CheckFirmwareChange(2, Meter(Flashed)));
  EXPECT_EQ(TakeBoxes(), QStringList{question});
  EXPECT_TRUE(Emu.Requests().empty());
  EXPECT_EQ(Main.WriteResume.Next, 7);

  Prompts().QueueAnswer(TPromptAnswer::Yes);
  EXPECT_TRUE(Form.CheckFirmwareChange(2, Meter(Flashed)));
  EXPECT_EQ(TakeBoxes(), QStringList{question});
  Channels.EndProgress();
  EXPECT_EQ(Count(StartKey), 0) << "a resumed write sends no start";
  std::vector<std::pair<int, int>> expected;
  for (int i = 7; i < 15; ++i) expected.emplace_back(i, 256);
  expected.emplace_back(15, 4008 - 15 * 256);
  EXPECT_EQ(Blocks(), expected);
  EXPECT_TRUE(Bytes(State(Flashed).setup.meterFirmware.image) == FrameFirmwareImage(first));
  EXPECT_EQ(State(Flashed).setup.meterFirmware.flashStarts, 1);
  EXPECT_EQ(BlockDialog.SelectedBlockSize(), 256);
  EXPECT_EQ(Form.FirmwareFileName, Dir.filePath(QStringLiteral("first.bin")));
  EXPECT_EQ(Main.BenchFirmwareFileName, Form.FirmwareFileName) << "the protocol names the file sent";
}

// After the flashing order a family-7 meter's session is closed: the flashed meter's family counts,
// not that of the meter selected in the channel list. Either way the meter keeps the form's access.
TEST_F(CheckFirmwareChangeTest, TheFlashedMetersFamilyDecidesTheClosingOfItsSession) {
  SeriesQ64(WriteFile(QStringLiteral("fw.bin"), Firmware(2000)), 1024);
  Main.LoadSchPOPrm.TripQ92 = Main.LoadSchPOPrm.TripQ64;
  Main.LoadSchPOPrm.BlokSizQ92 = 1024;
  Emu.UpdateMeter(Flashed,
                  [](zovemu::TEmuMeterState& s) { s.setup.params[2] = zovemu::EmuFamilyIdentity(7); });
  Channels.CurrentChannel = Channels.Channels.front().get();
  ASSERT_TRUE(Channels.OpenChannel(&Channels.Channels.front()->Driver));
  struct TCase {
    std::uint8_t flashed, selected;
    int family;
    int sessionAfter;
  } cases[] = {
      {Flashed, Neighbour, 7, -1},
      {Neighbour, Flashed, 2, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.flashed);
    Meter(c.selected)->DevInfo = {};
    Channels.CurrentMeter = Meter(c.selected);
    QString text;
    ASSERT_TRUE(Meter(c.selected)->EnsureIdentified(text, true, true)) << text.toStdString();
    EXPECT_TRUE(Form.CheckFirmwareChange(c.family, Meter(c.flashed)));
    Channels.EndProgress();
    EXPECT_EQ(State(c.flashed).sessionLevel, c.sessionAfter);
    ExpectFormAccess(Meter(c.flashed));
  }
}

// The service session and the form's session go through the line logged at its most detailed level;
// neither password appears in the logs, as text or as dumped bytes.
TEST_F(CheckFirmwareChangeTest, NeitherPasswordReachesALog) {
  Channels.Channels.front()->Driver.SetLogLevel(2);
  SeriesQ64(WriteFile(QStringLiteral("fw.bin"), Firmware(1500)), 512);
  EXPECT_TRUE(Form.ChangeFirmwareAndPause(2, Meter(Flashed)));
  Channels.EndProgress();
  EXPECT_EQ(State(Flashed).setup.meterFirmware.flashStarts, 1) << "the service password was the setting's";
  Channels.CloseAllChannels();
  EXPECT_FALSE(Form.LogsMemo->toPlainText().contains(QString::fromLatin1(ServicePass)));
  zovtest::ExpectLineLogsKeepSecrets(Home.Path(), {ServicePass, FormPass});
}

}  // namespace

}  // namespace checkfirmwarechangetest
