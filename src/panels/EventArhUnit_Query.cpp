// The event-journal panel's exchanges: the journal query, the parameter read run before it, and the
// four service queries on the highlighted journal with their frame.

#include <QListWidget>
#include <array>

#include "comm/ByteTextUtils.h"
#include "driver/Drvzovsc.h"
#include "driver/JournalRecords.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "panels/EventArhUnit.h"
#include "panels/PanelExchange.h"
#include "platform/ApplicationTitle.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"

namespace {

const QString JournalQueryCaption = QStringLiteral("Запрос журнала событий");
const QString JournalExchangeCaption = QStringLiteral("Обмен со счетчиком");
const QString JournalExchangeText = QStringLiteral("Подождите идёт опрос счетчика");

/// How one exchange of the panel went: whether its read ran and succeeded, and whether the session
/// was closed after it.
struct TOutcome {
  bool closed = false;
  bool readRan = false;
  bool readOk = false;
  QString error;
};

TOutcome RunExchange(TAllChannelsZovSc& channels, const QString& caption, const QString& text, int steps,
                     const TMeterRead& read) {
  TOutcome outcome;
  TMeterExchange exchange{caption, text, steps,
                          [&](TSchZovSc& meter, QString& error, TStepReporter& reporter) {
                            outcome.readRan = true;
                            outcome.readOk = read(meter, error, reporter);
                            return outcome.readOk;
                          }};
  outcome.closed = RunMeterExchange(channels, exchange, outcome.error);
  return outcome;
}

}  // namespace

void TEventArhForm::QEventButtonClick() {
  TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr) return;
  if (meter->ParamsReadTime == 0) ReadMeterParameters();
  // The parameter read may have run the message loop: the meter of the query is the one selected now.
  meter = SelectedMeter();
  if (meter == nullptr) return;
  std::array<std::uint8_t, (EventJournalCount + 7) / 8> mask{};
  for (int i = 0; i < ArhTypeLBox->count() && i < EventJournalCount; ++i)
    if (ArhTypeLBox->item(i)->checkState() == Qt::Checked) SetBit(mask.data(), i);
  const TOutcome outcome = RunExchange(*GetChannels(), JournalExchangeCaption, JournalExchangeText, 1,
                                       [&mask](TSchZovSc& m, QString& error, TStepReporter& steps) {
                                         return m.ReadJournals(mask, error, &steps);
                                       });
  ShowJournal();
  if (outcome.readRan && !outcome.readOk && !IsCancelledText(outcome.error))
    Prompt().Warn(JournalQueryCaption, outcome.error, this);
}

void TEventArhForm::ReadMeterParameters() {
  if (SelectedMeter() == nullptr) return;
  const TOutcome outcome = RunExchange(
      *GetChannels(), QStringLiteral("Подождите идёт опрос счетчика"),
      QStringLiteral("Открытие сеанса обмена"), 19,
      [](TSchZovSc& m, QString& error, TStepReporter& steps) { return m.ReadParameters(error, &steps); });
  if (outcome.closed) {
    ShowJournal();
    return;
  }
  if (outcome.readRan && !outcome.readOk && !IsCancelledText(outcome.error))
    Prompt().Warn(QStringLiteral("Запрос параметров счетчика"), outcome.error, this);
}

bool TEventArhForm::RunServiceQuery(TWorker worker) {
  if (SelectedMeter() == nullptr) return false;
  const TOutcome outcome = RunExchange(*GetChannels(), JournalExchangeCaption, JournalExchangeText, 1,
                                       [this, worker](TSchZovSc&, QString& error, TStepReporter& steps) {
                                         return (this->*worker)(error, steps);
                                       });
  if (outcome.closed) {
    ShowJournal();
    return true;
  }
  // Also after a cancel: the service queries say how each one ended.
  if (outcome.readRan && !outcome.readOk) Prompt().Info(JournalQueryCaption, outcome.error, this);
  return false;
}

void TEventArhForm::Button1Click() {
  RunServiceQuery(&TEventArhForm::QueryJournalVolume);
}
void TEventArhForm::Button2Click() {
  RunServiceQuery(&TEventArhForm::QueryJournalState);
}
void TEventArhForm::Button3Click() {
  RunServiceQuery(&TEventArhForm::QueryAllJournalStates);
}
void TEventArhForm::Button4Click() {
  ByIndexEnd = TByIndexEnd::Read;
  if (!RunServiceQuery(&TEventArhForm::QueryRecordsByIndex)) return;
  const TSchZovSc* meter = SelectedMeter();
  if (meter == nullptr || ByIndexEnd == TByIndexEnd::Abandoned) return;
  if (meter->Journals[static_cast<std::size_t>(HighlightedJournal())].empty())
    Prompt().Info(JournalQueryCaption, QStringLiteral("Журнал пуст!"), this);
}

namespace {

/// The progress line of every service query names the journal.
void SayJournal(TStepReporter& steps, int journal) {
  steps.SetText(QStringLiteral("Запрос объема архива : ") +
                EventJournalDescs[static_cast<std::size_t>(journal)].Name);
}

}  // namespace

bool TEventArhForm::QueryJournalVolume(QString& message, TStepReporter& steps) {
  TSchZovSc* meter = SelectedMeter();
  const int journal = HighlightedJournal();
  SayJournal(steps, journal);
  std::uint16_t volume = 0;
  if (meter->Driver->ReadJournalVolume(meter->Address, journal, message, volume) != 0) return false;
  steps.Advance(1);
  SayJournal(steps, journal);
  std::uint32_t count = 0;
  if (meter->Driver->ReadJournalRecordCount(meter->Address, journal, message, count) != 0) return false;
  Prompt().Plain(ApplicationTitle(),
                 QStringLiteral("Объем архива ") + QString::number(volume) + QStringLiteral("\r\n") +
                     QStringLiteral("Число записей ") + QString::number(count & 0xFFFF),
                 this);
  steps.Advance(1);
  return true;
}

bool TEventArhForm::ShowJournalState(TSchZovSc* meter, int journal, QString& message, TStepReporter& steps,
                                     TCondEventArh& state) {
  SayJournal(steps, journal);
  if (meter->Driver->ReadJournalState(meter->Address, journal, message, state) != 0) return false;
  Prompt().Plain(ApplicationTitle(), StateText(state), this);
  steps.Advance(1);
  return true;
}

bool TEventArhForm::QueryJournalState(QString& message, TStepReporter& steps) {
  TCondEventArh state;
  return ShowJournalState(SelectedMeter(), HighlightedJournal(), message, steps, state);
}

bool TEventArhForm::QueryAllJournalStates(QString& message, TStepReporter& steps) {
  TSchZovSc* meter = SelectedMeter();
  SayJournal(steps, HighlightedJournal());
  std::vector<TCondEventArh> states;
  if (meter->Driver->ReadAllJournalStates(meter->Address, message, states) != 0) return false;
  for (const QString& box : AllStatesTexts(states)) Prompt().Plain(ApplicationTitle(), box, this);
  return true;
}

std::optional<int> TEventArhForm::AskNumber(const QString& caption, const QString& prompt,
                                            const QString& offer, int minimum, int maximum) {
  QString text = offer;
  if (!Prompt().InputText(caption, prompt, text, this)) return std::nullopt;
  const std::optional<int> value = WholeNumberIn(text, minimum, maximum);
  if (!value) Prompt().Warn(JournalQueryCaption, QStringLiteral("Недопустимое значение: ") + text, this);
  return value;
}

bool TEventArhForm::QueryRecordsByIndex(QString& message, TStepReporter& steps) {
  TSchZovSc* meter = SelectedMeter();
  const int journal = HighlightedJournal();
  TCondEventArh state;
  if (!ShowJournalState(meter, journal, message, steps, state)) return false;
  if (state.RecordCount == 0) {
    ByIndexEnd = TByIndexEnd::Nothing;
    return true;
  }
  // Each entry goes into a wire field: the count into one byte, the start into two. An entry that does
  // not fit, or a closed box, reads nothing; the session is still closed by the frame.
  const std::optional<int> count = AskNumber(QStringLiteral("Ввод колличества записей для запроса"),
                                             QStringLiteral("Сколько записей нужно прочитать"),
                                             QString::number(state.RecordCount), 1, 0xFF);
  if (!count) {
    ByIndexEnd = TByIndexEnd::Abandoned;
    return true;
  }
  const std::optional<int> start =
      AskNumber(QStringLiteral("Ввод индекса для запроса"), QStringLiteral("Введите индекс записи"),
                QString::number(OfferedStartIndex(state)), 0, 0xFFFF);
  if (!start) {
    ByIndexEnd = TByIndexEnd::Abandoned;
    return true;
  }
  std::vector<TEventRecExt> records;
  if (meter->Driver->ReadJournalRecordsByIndex(meter->Address, journal, static_cast<std::uint16_t>(*start),
                                               static_cast<std::uint8_t>(*count), message, records,
                                               meter->DevInfo.GetFamily()) != 0)
    return false;
  meter->Journals[static_cast<std::size_t>(journal)] = std::move(records);
  ByIndexEnd = TByIndexEnd::Read;
  return true;
}
