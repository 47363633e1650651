// The protection status of the OMICRON test set: overload and overheating of its outputs, overload
// of AUX DC and of its inputs, shown on the lamps of ErrorPanelOmikron and logged. A lasting
// overload asks the operator whether to go on.
#include <QGridLayout>
#include <QLabel>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bench/BenchDevices.h"
#include "bench/BenchLamp.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/Omikron.h"
#include "bench/omicron/OmicronNumbers.h"
#include "model/Allchannels.h"
#include "platform/Clock.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "platform/Win1251.h"

namespace {

const char* const StatusQueries[] = {"sys:status?(2)", "sys:status?(3)", "sys:status?(4)", "sys:status?(5)",
                                     "sys:status?(7)"};
/// How many status checks in a row may go without the first status word before the run stops.
constexpr int FirstQueryFailureLimit = 3;
/// An overload lasting longer than this asks the operator.
constexpr std::int64_t OverloadPersistMs = 3000;

}  // namespace

bool TCntTestNSetupForm::SendOmicronCommand(const QString& command, QString* reply) {
  TAllChannelsZovSc* channels = GetChannels();
  TOmikron* omikron = channels ? BenchAs<TOmikron>(channels->Omikron.get()) : nullptr;
  if (omikron == nullptr) return false;
  TOmikronReply buffer{};
  const bool done = omikron->Execute(EncodeWin1251(command), 0, buffer);
  if (reply) *reply = DecodeWin1251(buffer.data(), static_cast<qsizetype>(strnlen(buffer.data(), buffer.size())));
  return done;
}

void TCntTestNSetupForm::SwitchOmicronOutputsOff() {
  AddLog(QStringLiteral("Выключение выходов установки: out:off"), false, clWindowText);
  TAllChannelsZovSc* channels = GetChannels();
  const TOmikron* testSet = channels ? BenchAs<TOmikron>(channels->Omikron.get()) : nullptr;
  // Without a live connection this run put nothing on the outputs, and nothing refused the command.
  if (testSet == nullptr || !testSet->Executes()) return;
  QString reply;
  if (SendOmicronCommand(QStringLiteral("out:off"), &reply)) return;
  // The outputs may still carry voltage and current: the operator must know before touching a meter.
  reply = reply.trimmed();
  const QString text = QStringLiteral("Ошибка при выключении выходов установки: ") +
                       (reply.isEmpty() ? QStringLiteral("команда out:off не выполнена") : reply);
  LogError(text, true);
  TellAfterRun(text);
}

void TCntTestNSetupForm::BuildOmicronStatusPanel() {
  auto* layout = new QGridLayout(ErrorPanelOmikron);
  const auto lamp = [this](const char* name) {
    return Named(new TBenchLamp(TBenchLamp::TShape::Round, clGreen, ErrorPanelOmikron), name);
  };
  const auto label = [this](const QString& text) { return new QLabel(text, ErrorPanelOmikron); };
  struct TGroup {
    QString caption;
    std::array<TBenchLamp**, 3> voltage;
    std::array<const char*, 3> voltageNames;
    std::array<TBenchLamp**, 3> current;
    std::array<const char*, 3> currentNames;
  };
  const TGroup groups[] = {
      {QStringLiteral("Перегрузка"),
       {&OverloadU1, &OverloadU2, &OverloadU3},
       {"OverloadU1", "OverloadU2", "OverloadU3"},
       {&OverloadI1, &OverloadI2, &OverloadI3},
       {"OverloadI1", "OverloadI2", "OverloadI3"}},
      {QStringLiteral("Перегрев"),
       {&OverTempiratureU1, &OverTempiratureU2, &OverTempiratureU3},
       {"OverTempiratureU1", "OverTempiratureU2", "OverTempiratureU3"},
       {&OverTempiratureI1, &OverTempiratureI2, &OverTempiratureI3},
       {"OverTempiratureI1", "OverTempiratureI2", "OverTempiratureI3"}},
  };
  int row = 0;
  for (const TGroup& group : groups) {
    layout->addWidget(label(group.caption), row++, 0, 1, 4);
    for (int column = 0; column < 3; ++column)
      layout->addWidget(label(QString::number(column + 1)), row, column + 1, Qt::AlignCenter);
    ++row;
    layout->addWidget(label(QStringLiteral("Напряжения")), row, 0);
    for (int k = 0; k < 3; ++k) {
      *group.voltage[static_cast<std::size_t>(k)] = lamp(group.voltageNames[static_cast<std::size_t>(k)]);
      layout->addWidget(*group.voltage[static_cast<std::size_t>(k)], row, k + 1, Qt::AlignCenter);
    }
    ++row;
    layout->addWidget(label(QStringLiteral("Тока")), row, 0);
    for (int k = 0; k < 3; ++k) {
      *group.current[static_cast<std::size_t>(k)] = lamp(group.currentNames[static_cast<std::size_t>(k)]);
      layout->addWidget(*group.current[static_cast<std::size_t>(k)], row, k + 1, Qt::AlignCenter);
    }
    ++row;
  }
  layout->addWidget(label(QStringLiteral("Перегрузка auxdc:")), row, 0, 1, 3);
  OverloadAUXDC = lamp("OverloadAUXDC");
  layout->addWidget(OverloadAUXDC, row, 3, Qt::AlignCenter);
  layout->setRowStretch(row + 1, 1);
}

bool TCntTestNSetupForm::CheckOmicronStatus() {
  struct TRow {
    int query;
    int firstBit;  // bits firstBit.. firstBit + lamps - 1
    std::array<TBenchLamp*, 3> lamps;
    int lampCount;
    const char16_t* message;
    const char16_t* suffix;
    std::int64_t* since;  // the persistence rule; none for overheating
  };
  const TRow rows[] = {
      {0, 0, {OverloadU1, OverloadU2, OverloadU3}, 3, u"Ошибка! Перегрузка цепей напряжения.\n", u")",
       &VoltageOverloadSince},
      {1, 0, {OverloadI1, OverloadI2, OverloadI3}, 3, u"Ошибка! Перегрузка цепей тока.\n", u").",
       &CurrentOverloadSince},
      {1, 30, {OverloadAUXDC, nullptr, nullptr}, 1, u"Ошибка! Перегрузка Aux DC.\n", u").", &AuxDcOverloadSince},
      {2, 0, {OverTempiratureU1, OverTempiratureU2, OverTempiratureU3}, 3, u"Ошибка! Перегрев цепей напряжения!\n",
       u").", nullptr},
      {3, 0, {OverTempiratureI1, OverTempiratureI2, OverTempiratureI3}, 3, u"ошибка! Перегрев цепей тока!\n",
       u").", nullptr},
  };
  const auto paint = [](const TRow& row, const std::array<bool, 32>& flags) {
    for (int k = 0; k < row.lampCount; ++k)
      if (TBenchLamp* lamp = row.lamps[static_cast<std::size_t>(k)])
        lamp->SetColor(flags[static_cast<std::size_t>(row.firstBit + k)] ? clRed : clGreen);
  };

  for (int query = 0; query < static_cast<int>(std::size(StatusQueries)); ++query) {
    const QString command = QString::fromLatin1(StatusQueries[query]);
    QString reply;
    if (!SendOmicronCommand(command, &reply)) {
      // A test set that does not answer cannot protect its outputs unwatched: said once per run and
      // query; three checks in a row without the first word stop the run.
      if ((StatusFailuresLogged & (1u << query)) == 0) {
        StatusFailuresLogged |= 1u << query;
        LogError(QStringLiteral("Установка не ответила на запрос состояния ") + command, true);
      }
      if (query == 0 && ++StatusFirstQueryFailures >= FirstQueryFailureLimit) {
        LogError(QStringLiteral("Состояние установки не удаётся прочитать: поверка остановлена"), true);
        return false;
      }
      return true;
    }
    if (query == 0) StatusFirstQueryFailures = 0;
    const qsizetype comma = reply.indexOf(u',');
    if (reply.isEmpty() || comma < 0) continue;
    const QString valueText = reply.mid(comma + 1);
    // Bit 31 is no sign of "no fault": the protection bits below it count whatever it says.
    const std::int32_t number = AsciiToLong(valueText) & INT32_MAX;
    const std::array<bool, 32> flags = IntToBitArray(number);
    const auto faultText = [&](const TRow& row) {
      return QString::fromUtf16(row.message) + QStringLiteral("(") + valueText + QString::fromUtf16(row.suffix);
    };

    if (query == 4) {
      if (number > 0) {
        LogError(QStringLiteral("Ошибка! Перегрузка входов!\n(") + valueText + QStringLiteral(")."), false);
        AddLog(QStringLiteral("Ошибка! Перегрузка входов!\n(") + valueText + QStringLiteral(")."), false, clWindowText);
      }
      continue;
    }
    for (const TRow& row : rows) {
      if (row.query != query) continue;
      bool any = false;
      for (int k = 0; k < row.lampCount; ++k) any = any || flags[static_cast<std::size_t>(row.firstBit + k)];
      if (!any) {
        paint(row, flags);
        if (row.since) *row.since = 0;
        continue;
      }
      const QString fault = faultText(row);
      if (row.since == nullptr) {
        LogError(fault, true);
        AddLog(fault, false, clWindowText);
        paint(row, flags);
        continue;
      }
      // The field holds the clock + 1, so that a clock reading of 0 still counts as seen.
      const std::int64_t now = Clock().SteadyMs();
      if (*row.since == 0) {
        *row.since = now + 1;
      } else if (std::abs(now + 1 - *row.since) > OverloadPersistMs) {
        const QString message = QString::fromUtf16(row.message);
        LogError(message, true);
        TPromptBox box;
        box.icon = TPromptIcon::Warning;
        box.buttons = TPromptButtons::OkCancel;
        box.caption = QStringLiteral("Ошибка!!!");
        box.text = message;
        box.parent = this;
        if (Prompt().Box(box) == TPromptAnswer::Cancel) return false;
        *row.since = 0;
      }
      LogError(fault, false);
      AddLog(fault, false, clWindowText);
      paint(row, flags);
    }
  }
  return true;
}
