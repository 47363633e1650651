// Every one-shot job failing at every step against an emulated meter: the boxes it shows (the
// session's own first where a session operation failed), the session left for the meter's time-out,
// and the progress run ended with the owner control enabled, also when an exception leaves the job
// and when the user cancels a meter-object read, which shows nothing.

#include <QTimer>
#include <functional>
#include <stdexcept>

#include "AllchannelsJobsKit.h"
#include "protocol/DeviceCatalogueTables.h"

namespace modeltest {
namespace allchannelsjobsfailtest {

namespace {

enum class TJob {
  ReadSms,
  WriteSms,
  ReadTit,
  WriteTit,
  ReadLoss,
  WriteLoss,
  Commissioning,
  TariffProtocol,
  Programming,
  MeterData
};

const char* JobName(TJob job) {
  switch (job) {
    case TJob::ReadSms:
      return "ReadSmsConfigOnce";
    case TJob::WriteSms:
      return "WriteSmsConfigOnce";
    case TJob::ReadTit:
      return "ReadTitParametersOnce";
    case TJob::WriteTit:
      return "WriteTitParametersOnce";
    case TJob::ReadLoss:
      return "ReadLossParametersOnce";
    case TJob::WriteLoss:
      return "WriteLossParametersOnce";
    case TJob::Commissioning:
      return "ReadCommissioningDataOnce";
    case TJob::TariffProtocol:
      return "ReadTariffProtocolDataOnce";
    case TJob::Programming:
      return "ReadProgrammingProtocolDataOnce";
    case TJob::MeterData:
      return "ReadMeterDataOnce";
  }
  return "?";
}

/// A box the job shows: its caption and the start of its text (the rest is the meter's line).
struct TBox {
  const char* caption;
  const char* prefix;
};

const TBox OpenBox{"Открытие сеанса обмена", ""};
const TBox OpenJobBox{"Обмен данными", "Не удалось открыть сеанс со счетчиком : "};
const TBox CloseBox{"Закрытие сеанса обмена", ""};
const TBox CloseJobBox{"Обмен данными", "Не удалось закрыть сеанс со счетчиком : "};

struct TFailCase {
  TJob job;
  std::uint8_t classId, object, operation;
  std::vector<std::uint8_t> dataPrefix;
  std::vector<TBox> boxes;
};

std::ostream& operator<<(std::ostream& out, const TFailCase& c) {
  return out << JobName(c.job) << " at " << int(c.classId) << '/' << int(c.object) << '/' << int(c.operation);
}

/// The session opening and closing of a job fail like any of its steps.
std::vector<TFailCase> WithSession(TJob job, std::vector<TFailCase> steps) {
  steps.insert(steps.begin(), TFailCase{job, 7, 1, 6, {}, {OpenBox, OpenJobBox}});
  steps.push_back(TFailCase{job, 7, 1, 7, {}, {CloseBox, CloseJobBox}});
  return steps;
}

std::vector<TFailCase> AllCases() {
  const TBox exchange{"Обмен данными", "Ошибка при обмене : "};
  std::vector<std::vector<TFailCase>> jobs = {
      WithSession(
          TJob::ReadSms,
          {{TJob::ReadSms, 9, 79, 1, {}, {{"Обмен данными", "Не удалось запросить конфигурацию SMS : "}}}}),
      WithSession(
          TJob::WriteSms,
          {{TJob::WriteSms, 9, 79, 2, {}, {{"Обмен данными", "Не удалось записать конфигурацию SMS : "}}}}),
      WithSession(
          TJob::ReadTit,
          {{TJob::ReadTit, 13, 1, 6, {}, {{"Обмен данными", "Не удалось запросить параметры ТИТ : "}}}}),
      WithSession(
          TJob::WriteTit,
          {{TJob::WriteTit, 13, 1, 7, {}, {{"Обмен данными", "Не удалось записать параметры ТИТ : "}}}}),
      WithSession(
          TJob::ReadLoss,
          {{TJob::ReadLoss, 17, 1, 2, {}, {{"Обмен данными", "Не удалось запросить параметры Потерь : "}}},
           {TJob::ReadLoss, 17, 1, 4, {}, {{"Обмен данными", "Не удалось запросить параметры Потерь : "}}},
           {TJob::ReadLoss, 17, 1, 6, {}, {{"Обмен данными", "Не удалось запросить параметры Потерь : "}}}}),
      WithSession(
          TJob::WriteLoss,
          {{TJob::WriteLoss, 18, 1, 1, {}, {{"Обмен данными", "Не удалось записать параметры потерь : "}}},
           {TJob::WriteLoss, 18, 2, 1, {}, {{"Обмен данными", "Не удалось записать параметры потерь : "}}},
           {TJob::WriteLoss, 18, 3, 1, {}, {{"Обмен данными", "Не удалось записать параметры потерь : "}}}}),
      WithSession(TJob::Commissioning,
                  {{TJob::Commissioning, 1, 27, 1, {}, {{"Запрос параметров счетчика", ""}}},
                   {TJob::Commissioning, 2, 1, 6, {0, 0}, {exchange}}}),
      WithSession(
          TJob::TariffProtocol,
          {{TJob::TariffProtocol, 9, 2, 1, {}, {{"Обмен данными", "Не удалось запросить серийный номер : "}}},
           {TJob::TariffProtocol,
            9,
            24,
            1,
            {},
            {{"Обмен данными", "Не удалось запросить серийный номер : "}}},
           {TJob::TariffProtocol, 9, 1, 1, {}, {exchange}},
           {TJob::TariffProtocol, 9, 34, 1, {}, {exchange}},
           {TJob::TariffProtocol, 9, 32, 1, {}, {exchange}},
           {TJob::TariffProtocol, 2, 1, 6, {0, 0}, {exchange}},
           {TJob::TariffProtocol, 2, 1, 6, {0, 8}, {exchange}},
           {TJob::TariffProtocol, 9, 35, 7, {}, {{"Запрос энергии", ""}}}}),
      WithSession(
          TJob::Programming,
          {{TJob::Programming, 9, 2, 1, {}, {{"Обмен данными", "Не удалось запросить серийный номер: "}}},
           {TJob::Programming, 9, 1, 1, {}, {exchange}},
           {TJob::Programming, 9, 5, 1, {}, {{"Обмен данных", "Не удалось запросить дату выпуска : "}}},
           {TJob::Programming,
            9,
            4,
            1,
            {},
            {{"Обмен данных", "Не удалось запросить наименование точки учета: "}}},
           {TJob::Programming,
            9,
            26,
            1,
            {},
            {{"Обмен данных", "Не удалось запросить интервал интегрирования сом.: "}}},
           {TJob::Programming,
            9,
            27,
            1,
            {},
            {{"Обмен данных", "Не удалось запросить интервал интегрирования тех.: "}}},
           {TJob::Programming, 9, 28, 1, {}, {{"Обмен данными", "Не удалось запросить режим работы : "}}},
           {TJob::Programming, 9, 32, 1, {}, {{"Обмен данными", "Не удалось запросить период индикации : "}}},
           {TJob::Programming, 5, 1, 1, {6}, {{"Обмен данных", "Не удалось запросить переход: "}}},
           {TJob::Programming, 5, 1, 1, {2}, {{"Обмен данных", "Не удалось запросить врем. зону: "}}},
           {TJob::Programming, 5, 1, 1, {7}, {{"Обмен данных", "Не удалось запросить сезон: "}}},
           {TJob::Programming,
            9,
            3,
            1,
            {},
            {{"Обмен данных", "Не удалось запросить время от последнего сброса: "}}},
           {TJob::Programming,
            7,
            1,
            1,
            {2},
            {{"Обмен данных", "Не удалось запросить дату последнего сеанса: "}}},
           {TJob::Programming, 2, 1, 6, {0, 0}, {{"Обмен данными", "Не удалось запросить энергию : "}}},
           {TJob::Programming, 9, 35, 7, {}, {{"Запрос энергии", ""}}}}),
  };
  jobs.push_back(
      WithSession(TJob::MeterData, {{TJob::MeterData, 2, 1, 6, {0, 1}, {{"Запрос энергии", ""}}}}));
  std::vector<TFailCase> all;
  for (const auto& job : jobs) all.insert(all.end(), job.begin(), job.end());
  return all;
}

/// Journal 1 of the all-data read.
const std::uint8_t OneJournal[] = {0x02};

class TJobsFail : public TJobsLine {
 protected:
  void SetUp() override {
    TJobsLine::SetUp();
    ASSERT_TRUE(list_.OpenCurrentChannel());
    meter_->SmsConfig.push_back(SMS{1, 2, "Дверь", "ON", "OFF"});
    meter_->TitParameters.resize(5);
  }
  bool Run(TJob job) {
    switch (job) {
      case TJob::ReadSms:
        return list_.ReadSmsConfigOnce();
      case TJob::WriteSms:
        return list_.WriteSmsConfigOnce();
      case TJob::ReadTit:
        return list_.ReadTitParametersOnce();
      case TJob::WriteTit:
        return list_.WriteTitParametersOnce();
      case TJob::ReadLoss:
        return list_.ReadLossParametersOnce();
      case TJob::WriteLoss:
        return list_.WriteLossParametersOnce({{{1, 1, 2}, {2, 3, 4}, {3, 5, 6}}});
      case TJob::Commissioning:
        return list_.ReadCommissioningDataOnce();
      case TJob::TariffProtocol:
        return list_.ReadTariffProtocolDataOnce();
      case TJob::Programming:
        return list_.ReadProgrammingProtocolDataOnce(message_);
      case TJob::MeterData:
        return list_.ReadMeterDataOnce(meter_, 0x3, OneJournal, {.InstantValues = true}, 0, 0);
    }
    return false;
  }
  QString message_;
};

class TJobsFailAtEveryStep : public TJobsFail, public ::testing::WithParamInterface<TFailCase> {};

TEST_P(TJobsFailAtEveryStep, ShowsItsBoxesLeavesTheSessionAndEndsTheRun) {
  const TFailCase& c = GetParam();
  emu_.AddRule(TEmuMatch::Op(c.classId, c.object, c.operation).Prefix(c.dataPrefix), {TEmuReply::Answer(1)});
  ExpectBoxes(int(c.boxes.size()));
  EXPECT_FALSE(Run(c.job));
  const std::vector<QString> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), c.boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const QString head =
        QString::fromUtf8(c.boxes[i].caption) + QLatin1Char('|') + QString::fromUtf8(c.boxes[i].prefix);
    EXPECT_TRUE(boxes[i].startsWith(head)) << boxes[i].toStdString();
    EXPECT_GT(boxes[i].size(), head.size()) << "the box names the meter's answer";
  }
  ExpectRunEnded();
  EXPECT_EQ(emu_.PendingRules(), 0u) << "the failing request was sent";
  // A failed step leaves the session to the meter's time-out: nothing is closed after it.
  const bool closing = c.classId == 7 && c.operation == 7;
  EXPECT_EQ(CountSent("7/1/7"), closing ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Jobs, TJobsFailAtEveryStep, ::testing::ValuesIn(AllCases()));

// ---- The user's cancel. ---------------------------------------------------------------------------

struct TCancelCase {
  TJob job;
  std::uint8_t classId, object, operation;
  /// The box the cancel shows; none for a meter-object read.
  const char* box;
};

class TJobsCancel : public TJobsFail, public ::testing::WithParamInterface<TCancelCase> {};

TEST_P(TJobsCancel, AMeterObjectReadStaysSilentAndADriverStepReportsIt) {
  const TCancelCase& c = GetParam();
  CancelAt(TEmuMatch::Op(c.classId, c.object, c.operation));
  if (c.box != nullptr) ExpectBoxes(1);
  EXPECT_FALSE(Run(c.job));
  const std::vector<QString> boxes = TakeBoxes();
  if (c.box == nullptr) {
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
  } else {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], QString::fromUtf8(c.box) + OperationCancelledText);
  }
  ExpectRunEnded();
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, TJobsCancel,
    ::testing::Values(
        TCancelCase{TJob::Commissioning, 1, 27, 1, nullptr},
        TCancelCase{TJob::TariffProtocol, 9, 35, 7, nullptr},
        TCancelCase{TJob::Programming, 9, 35, 7, nullptr},
        TCancelCase{TJob::ReadTit, 13, 1, 6, "Обмен данными|Не удалось запросить параметры ТИТ : "},
        TCancelCase{TJob::ReadLoss, 18, 2, 2, "Обмен данными|Не удалось запросить параметры Потерь : "},
        TCancelCase{TJob::TariffProtocol, 2, 1, 6, "Обмен данными|Ошибка при обмене : "}));

TEST_F(TJobsFail, ACancelOfTheLossReadStopsItAtOnce) {
  CancelAt(TEmuMatch::Op(17, 1, 3));
  ExpectBoxes(1);
  EXPECT_FALSE(Run(TJob::ReadLoss));
  TakeBoxes();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"7/1/6", "17/1/2", "17/1/3"}));
}

TEST_F(TJobsFail, ACancelDuringTheSmsPauseStopsBeforeTheClose) {
  // The block read empties the list; from then on the job is in its pause, where Cancel is pressed.
  std::function<void()> cancelInPause = [&] {
    if (meter_->SmsConfig.empty())
      progress_.PressCancel();
    else
      QTimer::singleShot(1, cancelInPause);
  };
  emu_.SetObserver([&](const zovemu::TEmuRecord& record) {
    if (record.frame.classId == 9 && record.frame.object == 79) DuringWait(cancelInPause);
  });
  ExpectBoxes(1);
  EXPECT_FALSE(Run(TJob::ReadSms));
  EXPECT_TRUE(meter_->SmsConfig.empty());
  EXPECT_EQ(TakeBoxes(),
            (std::vector<QString>{QStringLiteral("Обмен данными|Не удалось запросить конфигурацию SMS : ") +
                                  OperationCancelledText}));
  EXPECT_EQ(CountSent("7/1/7"), 0);
  ExpectRunEnded();
}

// ---- An exception leaving a job. ------------------------------------------------------------------

/// A prompt whose boxes throw, as a failing window system would.
class TThrowingPrompt final : public TPrompt {
 public:
  TPromptAnswer Box(const TPromptBox&) override { throw std::runtime_error("box"); }
  bool InputText(const QString&, const QString&, QString&, QWidget*) override { return false; }
  QString OpenFile(const TFileRequest&) override { return {}; }
  QString SaveFile(const TFileRequest&) override { return {}; }
  QString ChooseFolder(const QString&, const QString&, QWidget*) override { return {}; }
};

TEST_F(TJobsFail, AnExceptionLeavingAJobStillEndsItsRun) {
  TThrowingPrompt throwing;
  for (const TJob job : {TJob::ReadTit, TJob::Programming, TJob::WriteSms, TJob::MeterData}) {
    SCOPED_TRACE(JobName(job));
    // The session's own box is shown while the run is still going.
    emu_.AddRule(TEmuMatch::Op(7, 1, 6), {TEmuReply::Answer(1)});
    SetPrompt(&throwing);
    EXPECT_THROW(Run(job), std::runtime_error);
    SetPrompt(&prompt_);
    ExpectRunEnded();
  }
}

}  // namespace

}  // namespace allchannelsjobsfailtest
}  // namespace modeltest
