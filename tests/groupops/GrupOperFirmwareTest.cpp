// The firmware and GSM-modem operations of the group run against emulated meters: the service values
// (6) with a refused figure, the composite (0) with its ticked steps in ticking order, the modem
// firmware replacement (15) and the meter firmware change (5); and a close of the main window
// during a group run, which waits for nothing and cancels nothing.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>

#include "GroupRunKit.h"
#include "driver/FirmwareSegments.h"
#include "shell/ViewSchFormUnit.h"
#include "support/AnswerHangCheck.h"
#include "support/DuringWait.h"
#include "support/LogSecrets.h"
#include "support/ModalHand.h"
#include "support/ModemEmulator.h"
#include "support/WindowInput.h"

namespace grupoperfirmwaretest {

namespace {

using grouprun::TGroupRun;
using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;
using zovtest::Prompts;

const QString Done = QStringLiteral("Выполнено успешно");
const QString Failed = QStringLiteral("Не выполнено \"ошибка\"");
const TEmuKey Relayout{37, 8, 0}, GsmReprogram{37, 7, 5}, MeterStart{11, 1, 9},
    MeterSegment2{11, 1, 10}, MeterSegment1{11, 1, 6};

QString Heading(const TOngoingActions& record) {
  return record.Heading.mid(20);
}

QByteArray Firmware(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 13 + 1) & 0xFF);
  return bytes;
}

class GroupFirmware : public TGroupRun {
 protected:
  QString WriteFirmware(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  int Count(std::uint8_t meter, const TEmuKey& key) {
    int n = 0;
    for (const auto& record : Emu(meter).Requests())
      if (record.frame.address == meter &&
          TEmuKey{record.frame.classId, record.frame.object, record.frame.operation} == key)
        ++n;
    return n;
  }
  std::vector<QString> Headings(int address) {
    std::vector<QString> headings;
    for (const TOngoingActions& record : MeterObject(address)->OngoingActions)
      headings.push_back(Heading(record));
    return headings;
  }
  zovemu::TEmuMeterState State(std::uint8_t meter) {
    zovemu::TEmuMeterState copy;
    Emu(meter).UpdateMeter(meter, [&copy](zovemu::TEmuMeterState& s) { copy = s; });
    return copy;
  }
  QTemporaryDir dir_;
};

TEST_F(GroupFirmware, ServiceValuesShowARefusedFigureByItsNoteAndAskNothingOfAMeterWithoutModem) {
  Start();
  WithGsm(1);
  Emu(1).UpdateMeter(1, [](zovemu::TEmuMeterState& s) {
    s.comm.gsmServiceCodes[0] = 20;
    s.comm.gsmService[1] = {0x10, 0x27, 0, 0};  // 10000
  });
  Select({1, 2});
  Emu(1).ClearRequests();
  RunAnswered(6);
  const TSchZovSc* gsm = MeterObject(1);
  ASSERT_EQ(gsm->OngoingActions.size(), 1u);
  EXPECT_EQ(gsm->OngoingActions[0].Result, Done);
  ASSERT_EQ(gsm->OngoingActions[0].Description.size(), 1);
  const QString line = gsm->OngoingActions[0].Description[0];
  EXPECT_EQ(line.count(QLatin1Char('\n')), 7);
  EXPECT_TRUE(line.endsWith(QLatin1Char('\n')));
  EXPECT_TRUE(line.startsWith(QStringLiteral("Размер программы: Ошибка 20\nОстаток: 10000\n")))
      << line.toStdString();

  const TSchZovSc* plain = MeterObject(2);
  ASSERT_EQ(plain->OngoingActions.size(), 1u);
  EXPECT_EQ(plain->OngoingActions[0].Result, Failed);
  EXPECT_TRUE(plain->OngoingActions[0].Description.isEmpty());
  int gsmRequests = 0;
  for (const auto& record : Emu(2).Requests())
    gsmRequests += record.frame.address == 2 && record.frame.classId == 37;
  EXPECT_EQ(gsmRequests, 0);
}

TEST_F(GroupFirmware, CompositeRunsTheTicksInTheirOrderAndStopsAtTheFirstFailure) {
  Start();
  WithGsm(1);
  WithGsm(3);
  panel_.FormatGSMModemCheckBox->setChecked(true);
  panel_.RecomposedGSMCheckBox->setChecked(true);
  // Meter 3 refuses the format: its relayout is not sent and its channel is closed.
  Emu(3).AddRule(TEmuMatch::Op(37, 8, 1), {TEmuReply::Answer(15)});
  Select({1, 3});
  RunAnswered(0);
  const std::vector<QString> all{GroupProcedure(9).Name, GroupProcedure(13).Name, GroupProcedure(12).Name};
  EXPECT_EQ(Headings(1), all);
  for (const TOngoingActions& record : MeterObject(1)->OngoingActions) EXPECT_EQ(record.Result, Done);
  EXPECT_EQ(Headings(3), (std::vector<QString>{GroupProcedure(9).Name, GroupProcedure(13).Name}));
  EXPECT_EQ(MeterObject(3)->OngoingActions[1].Result, Failed);
  ASSERT_EQ(MeterObject(3)->OngoingActions[1].Description.size(), 1);
  EXPECT_TRUE(
      MeterObject(3)->OngoingActions[1].Description[0].startsWith(QStringLiteral("Обмен данными - ")));
  EXPECT_EQ(Count(3, Relayout), 0);
  EXPECT_EQ(State(1).setup.gsmMemoryCommands, 2);
  EXPECT_FALSE(AnyChannelOpen());
}

TEST_F(GroupFirmware, ModemFirmwareReplacementNeedsItsSettingsAndTellsTheMetersRefusalFromSuccess) {
  Start();
  WithGsm(1);
  WithGsm(2);
  panel_.ReplaseSoftPOGSMModemCheckBox->setChecked(true);
  panel_.CbOpenChannel->setChecked(true);
  Select({1, 2});
  // No file chosen: the box once per meter, no record of row 15.
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  RunAnswered(0);
  std::size_t warnings = 0;
  for (const auto& box : Prompts().Boxes())
    warnings +=
        box.text == QStringLiteral("Не установлен размер блока передачи данных или не выбран файл прошивки");
  EXPECT_EQ(warnings, 2u);
  EXPECT_EQ(Headings(1), std::vector<QString>{GroupProcedure(9).Name});

  const QByteArray file = Firmware(3000);
  form_->GroupOper.LoadPOParametrGSM.FileName = WriteFirmware(QStringLiteral("modem.dwl"), file);
  form_->GroupOper.LoadPOParametrGSM.LenSeg = 512;
  // Meter 2 answers the start of reprogramming with 3, its own refusal.
  TEmuMatch refusal = TEmuMatch::Op(37, 7, 5);
  refusal.address = 2;  // meter 1 shares the line
  Emu(2).AddRule(refusal, {TEmuReply::Answer(3)});
  Prompts().Clear();
  RunAnswered(0);
  ASSERT_EQ(MeterObject(1)->OngoingActions.size(), 2u);
  EXPECT_EQ(MeterObject(1)->OngoingActions[1].Result, Done)
      << MeterObject(1)->OngoingActions[1].Description.join('|').toStdString();
  EXPECT_EQ(MeterObject(1)->OngoingActions[1].Description,
            QStringList{QStringLiteral("Файл прошивки GSM модема счетчика - ") +
                        form_->GroupOper.LoadPOParametrGSM.FileName});
  const auto stored = State(1).setup.gsmFirmware.image;
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored.data()), qsizetype(stored.size())),
            FrameFirmwareImage(file));
  EXPECT_EQ(State(1).setup.gsmFirmware.flashStarts, 1);
  ASSERT_EQ(MeterObject(2)->OngoingActions.size(), 2u);
  EXPECT_EQ(MeterObject(2)->OngoingActions[1].Result, Failed);
  ASSERT_EQ(MeterObject(2)->OngoingActions[1].Description.size(), 2);
  EXPECT_TRUE(MeterObject(2)->OngoingActions[1].Description[1].startsWith(
      QStringLiteral("Обмен данными - Счетчик вернул ошибку : ")));
}

// On a GSM-DATA channel the modem restarts as soon as it is told to reprogram and the call may go
// with it: "NO CARRIER" instead of an answer is a success, while a meter that answers 3 over the
// same call has refused.
TEST_F(GroupFirmware, ModemFirmwareReplacementOverGsmDataTakesADroppedCallAsSuccess) {
  constexpr int ModemCom = 73;
  constexpr std::uint8_t ModemMeter = 4;
  zovemu::TMeterEmulator meters;
  meters.AddMeter(ModemMeter);
  meters.UpdateMeter(ModemMeter, [](zovemu::TEmuMeterState& s) { s.setup.params[2][23] |= grouprun::GsmOption; });
  zovemu::TModemEmulator modem(&meters);
  SetComPortDevicePath(ModemCom, QString::fromStdString(modem.Path()));
  Start();
  TChProp properties;
  properties.ComPort = ModemCom;
  properties.ChannelType = TDrvZOVSC::GsmDataChannel;
  properties.AnswerTimeout = zovtest::AnswerHangCheckMs;
  properties.RetryCount = 1;
  properties.PhoneNumber = QStringLiteral("1234");
  properties.ModemCommands = {QStringLiteral("ATZ")};
  properties.ModemConnectTimeout = zovtest::AnswerHangCheckMs;
  ASSERT_NE(List().AddChannel(properties), nullptr);
  ASSERT_NE(List().AddMeter(ModemMeter), nullptr);
  const QByteArray file = Firmware(3000);
  form_->GroupOper.LoadPOParametrGSM.FileName = WriteFirmware(QStringLiteral("modem.dwl"), file);
  form_->GroupOper.LoadPOParametrGSM.LenSeg = 512;
  panel_.ReplaseSoftPOGSMModemCheckBox->setChecked(true);
  panel_.CbOpenChannel->setChecked(true);
  Click(Node({"Каналы связи", "Канал 73", "Счетчик 4"}));

  struct Row {
    const char* name;
    TEmuReply reply;
    const QString& result;
  } rows[] = {{"the call dropped", TEmuReply::Silence().WithDrop(), Done},
              {"the meter's refusal", TEmuReply::Answer(3), Failed}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    meters.ClearRules();
    meters.AddRule(TEmuMatch::Op(37, 7, 5), {row.reply});
    meters.ClearRequests();
    const int calls = modem.CallCount();
    TSchZovSc* meter = MeterObject(ModemMeter);
    meter->OngoingActions.clear();
    RunAnswered(0);
    EXPECT_EQ(modem.CallCount(), calls + 1);
    ASSERT_EQ(meter->OngoingActions.size(), 2u);
    EXPECT_EQ(Heading(meter->OngoingActions[1]), GroupProcedure(15).Name);
    EXPECT_EQ(meter->OngoingActions[1].Result, row.result)
        << meter->OngoingActions[1].Description.join('|').toStdString();
    int starts = 0;
    for (const auto& record : meters.Requests())
      starts += TEmuKey{record.frame.classId, record.frame.object, record.frame.operation} == GsmReprogram;
    EXPECT_EQ(starts, 1);
    zovemu::TEmuMeterState state;
    meters.UpdateMeter(ModemMeter, [&state](zovemu::TEmuMeterState& s) { state = s; });
    EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(state.setup.gsmFirmware.image.data()),
                           qsizetype(state.setup.gsmFirmware.image.size())) == FrameFirmwareImage(file));
  }
  List().CloseAllChannels();  // before the modem goes
  EXPECT_TRUE(modem.WaitForState(zovemu::EModemState::Command, std::chrono::seconds(10)));
}

/// The main window's walk over the selected meters, answered as the user answers it: each meter's
/// block-size dialog with 1024, the file chosen, and the box that follows with OK.
class TWalkAnswers {
 public:
  TWalkAnswers() : was_(ViewSchForm) { ViewSchForm = &blockDialog_; }
  ~TWalkAnswers() { ViewSchForm = was_; }
  TWalkAnswers(const TWalkAnswers&) = delete;
  TWalkAnswers& operator=(const TWalkAnswers&) = delete;

  void ForMeters(int count, const QString& path) {
    for (int meter = 0; meter < count; ++meter) {
      hand_.Then([this](QDialog& d) {
        auto* sizes = blockDialog_.SendBlockComboBox;
        sizes->setCurrentIndex(sizes->findText(QStringLiteral("1024")));
        zovtest::Child<QPushButton>(d, "OkButton")->click();
      });
      Prompts().QueueFile(path);
      Prompts().QueueAnswer(TPromptAnswer::Ok);
    }
  }
  QStringList Seen() const { return hand_.Seen(); }

 private:
  TViewSchForm blockDialog_;
  zovtest::TModalHand hand_;
  TViewSchForm* was_;
};

// "Смена ПО у выделенных счетчиков" of the main window, over meters 1 and 2 of one channel and meter
// 3 of the other: one after the other, each with its own block size and file; a failure on the
// second ends the walk before the third is touched.
TEST_F(GroupFirmware, TheMainWindowWalkOverSelectedMetersStopsAtTheFirstFailure) {
  TWalkAnswers answers;
  Start();
  Select({1, 2, 3});
  ASSERT_EQ(Tree()->SelectedCount(), 3);
  TEmuMatch broken = TEmuMatch::Op(11, 1, 10).Prefix({1, 0});
  broken.address = 2;
  Emu(2).AddRule(broken, {TEmuReply::Answer(15)});
  const QByteArray file = Firmware(3000);
  // success, then "Счетчик вернул ошибку"
  answers.ForMeters(2, WriteFirmware(QStringLiteral("meter.bin"), file));
  Emu(1).ClearRequests();
  Emu(3).ClearRequests();
  form_->Action(QStringLiteral("actChangeSoftwhereAllCounter"))->trigger();
  EXPECT_EQ(answers.Seen(), QStringList({QStringLiteral("ViewSchForm"), QStringLiteral("ViewSchForm")}));
  ASSERT_EQ(Prompts().Boxes().size(), 2u);
  EXPECT_EQ(Prompts().Boxes()[0].caption, QStringLiteral("Смена ПО"));
  EXPECT_EQ(Prompts().Boxes()[1].caption, QStringLiteral("Обмен данных"));
  const auto first = State(1).setup.meterFirmware;
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(first.image.data()), qsizetype(first.image.size())),
            FrameFirmwareImage(file));
  EXPECT_EQ(first.flashStarts, 1);
  EXPECT_EQ(State(2).setup.meterFirmware.flashStarts, 0);
  EXPECT_TRUE(Emu(3).Requests().empty());
  EXPECT_EQ(form_->ResumeWriteBlock, 1);
  EXPECT_EQ(form_->WriteResume.Meter, MeterObject(2));
}

// The same walk with the window manager's close of the main window at its first request, and again
// while the notice is up: the window stays with one notice, and every selected meter gets its firmware.
TEST_F(GroupFirmware, TheMainWindowWalkGoesOnOverEveryMeterWhenTheWindowIsClosed) {
  TWalkAnswers answers;
  Start();
  form_->show();
  Select({1, 2, 3});
  const QByteArray file = Firmware(3000);
  answers.ForMeters(3, WriteFirmware(QStringLiteral("meter.bin"), file));
  emuA_.AddRule(TEmuMatch::Any(), {TEmuReply::Meter().WithDelay(100)});
  // The close comes while the first meter's first request waits for its answer.
  bool closedDuringRun = true;
  std::atomic<bool> fired{false};
  emuA_.SetObserver([&](const zovemu::TEmuRecord&) {
    if (fired.exchange(true)) return;
    zovtest::DuringWait([&] {
      closedDuringRun = zovtest::CloseThroughWindow(*form_) || zovtest::CloseThroughWindow(*form_);
    });
  });
  form_->Action(QStringLiteral("actChangeSoftwhereAllCounter"))->trigger();
  emuA_.SetObserver({});
  EXPECT_TRUE(fired);
  EXPECT_FALSE(closedDuringRun);
  EXPECT_EQ(Prompts().NoticesUp(), 0u) << "the close notice outlived the walk";
  EXPECT_EQ(Prompts().NoticeTexts().toStdString(), "Идет групповая операция со счетчиками. Дождитесь ее окончания!");
  for (int address : {1, 2, 3}) {
    SCOPED_TRACE(address);
    const auto stored = State(address).setup.meterFirmware;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored.image.data()), qsizetype(stored.image.size())),
              FrameFirmwareImage(file));
    EXPECT_EQ(stored.flashStarts, 1);
  }
  Prompts().CloseNotices();
  EXPECT_TRUE(zovtest::CloseThroughWindow(*form_));
}

TEST_F(GroupFirmware, MeterFirmwareChangeUsesTheNewerSetWhateverTheOldAlgorithmSettingSays) {
  Start();
  form_->UseOldAlgProg = true;
  const QByteArray file = Firmware(2500);
  form_->GroupOper.LoadPOParametr.FileName = WriteFirmware(QStringLiteral("meter.bin"), file);
  form_->GroupOper.LoadPOParametr.LenSeg = 1024;
  Select({1});
  RunAnswered(5);
  const TSchZovSc* meter = MeterObject(1);
  ASSERT_EQ(meter->OngoingActions.size(), 1u);
  EXPECT_EQ(meter->OngoingActions[0].Result, Done)
      << meter->OngoingActions[0].Description.join('|').toStdString();
  EXPECT_EQ(meter->OngoingActions[0].Description, QStringList{QStringLiteral("Файл прошивки счетчика - ") +
                                                              form_->GroupOper.LoadPOParametr.FileName});
  const auto stored = State(1).setup.meterFirmware;
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored.image.data()), qsizetype(stored.image.size())),
            FrameFirmwareImage(file));
  EXPECT_EQ(stored.flashStarts, 1);
  EXPECT_EQ(Count(1, MeterSegment1), 0);
  EXPECT_TRUE(meter->DevInfo.IsEmpty());  // what was read is forgotten
}

// The window manager's close of the main window at the run's first request, and again while its
// notice is up: the run goes on over both meters, one notice says why the window stays and goes
// with the run, and once the run is over a close closes. Each group operation: a parameter read and a firmware change.
class GroupRunClose : public GroupFirmware, public ::testing::WithParamInterface<int> {};

TEST_P(GroupRunClose, GetsOneNoticeAndEveryMeterIsStillDone) {
  Start();
  form_->GroupOper.LoadPOParametr.FileName = WriteFirmware(QStringLiteral("meter.bin"), Firmware(2500));
  form_->GroupOper.LoadPOParametr.LenSeg = 1024;
  form_->show();
  Select({1, 2});
  emuA_.AddRule(TEmuMatch::Any(), {TEmuReply::Meter().WithDelay(100)});
  bool closedDuringRun = true;
  zovtest::DuringWait([&] {
    closedDuringRun = zovtest::CloseThroughWindow(*form_) || zovtest::CloseThroughWindow(*form_);
  });
  RunAnswered(GetParam());
  EXPECT_FALSE(closedDuringRun);
  EXPECT_EQ(Prompts().NoticesUp(), 0u) << "the close notice outlived the run";
  EXPECT_EQ(Prompts().NoticeTexts().toStdString(), "Идет групповая операция со счетчиками. Дождитесь ее окончания!");
  for (int address : {1, 2}) {
    const TSchZovSc* meter = MeterObject(address);
    ASSERT_EQ(meter->OngoingActions.size(), 1u) << address;
    EXPECT_EQ(meter->OngoingActions[0].Result.toStdString(), Done.toStdString())
        << address << ": " << meter->OngoingActions[0].Description.join('|').toStdString();
  }
  Prompts().CloseNotices();
  EXPECT_TRUE(zovtest::CloseThroughWindow(*form_));
}

INSTANTIATE_TEST_SUITE_P(Operations, GroupRunClose, ::testing::Values(3, 5));

TEST_F(GroupFirmware, FilesOfTheWrongSizeAreRefusedBeforeTheServiceSession) {
  Start();
  Select({1});
  form_->GroupOper.LoadPOParametr.LenSeg = 1024;
  for (int size : {999, 5000001}) {
    SCOPED_TRACE(size);
    form_->GroupOper.LoadPOParametr.FileName = WriteFirmware(QStringLiteral("meter.bin"), Firmware(size));
    Emu(1).ClearRequests();
    RunAnswered(5);
    const TSchZovSc* meter = MeterObject(1);
    ASSERT_EQ(meter->OngoingActions.size(), 1u);
    EXPECT_EQ(meter->OngoingActions[0].Description.back(),
              QStringLiteral("Открытие файла - Неподходящий размер файла! : ") +
                  form_->GroupOper.LoadPOParametr.FileName);
    EXPECT_EQ(Count(1, MeterStart), 0);
    EXPECT_EQ(Count(1, MeterSegment2), 0);
  }
}

}  // namespace

}  // namespace grupoperfirmwaretest
