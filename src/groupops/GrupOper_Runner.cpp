// The group runner: one operation over every selected meter of the main window's tree, in tree
// order. Each meter becomes the channel list's current one, its channel is opened, the body runs,
// its outcome becomes a record in the meter, and the channel is closed again; the protocol of the
// run follows.
//
// The bodies wait for meters with the message loop running, so the user could otherwise click
// into the tree or the panel, or delete a meter, under a running body. The run therefore walks a
// list of the tree's meters taken at its start, whose entries let go of a meter the moment the
// channel list destroys it, keeps the panel's controls and the tree disabled until it ends, and
// holds its meters' channels in the channel list.

#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <vector>

#include "driver/Drvzovsc.h"
#include "groupops/GrupOper.h"
#include "platform/DateTime.h"
#include "platform/Prompt.h"
#include "shell/MainWForm.h"
#include "shell/TreeViewMain.h"

namespace {

constexpr int MeterLevel = 2;
const QString RunCaption = QStringLiteral("Групповые операции");

/// A meter of the tree as the run found it; Meter becomes null once the meter is destroyed.
struct TRunMeter {
  TSchZovSc* Meter = nullptr;
  TChannelZovSc* Channel = nullptr;
  bool Selected = false;
};

std::vector<TRunMeter> TakeTreeMeters(TTreeViewMain* tree) {
  std::vector<TRunMeter> meters;
  // Pre-order is the tree's index order.
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
    QTreeWidgetItem* node = *it;
    if (TTreeViewMain::Level(node) != MeterLevel) continue;
    auto* meter = static_cast<TSchZovSc*>(TTreeViewMain::ItemData(node));
    auto* channel = static_cast<TChannelZovSc*>(TTreeViewMain::ItemData(node->parent()));
    if (meter != nullptr && channel != nullptr) meters.push_back({meter, channel, node->isSelected()});
  }
  return meters;
}

}  // namespace

void TFrmGrupOper::LockForRun(bool locked) {
  RunUnderWay = locked;
  GroupBox1->setEnabled(!locked);
  GroupBox2->setEnabled(!locked);
  if (MainForm != nullptr) MainForm->TreeViewMain->setEnabled(!locked);
}

void TFrmGrupOper::ShowStatus(const QString& first, const QString& second, int panel) {
  if (panel >= 0 && panel < 2) StatusPanels[panel]->setText(first + QLatin1Char(' ') + second);
}

bool TFrmGrupOper::AddOngoingAction(Procedures row, bool success, QStringList lines) {
  TSchZovSc* meter = Channels != nullptr ? Channels->CurrentMeter : nullptr;
  if (meter == nullptr) return false;
  TOngoingActions record;
  record.Heading = FormatDateTime(QStringLiteral("yyyy.mm.dd hh.nn.ss"), Clock().Now()) + QLatin1Char(' ') + row.Name;
  record.Result = success ? QStringLiteral("Выполнено успешно") : QStringLiteral("Не выполнено \"ошибка\"");
  record.Description = std::move(lines);
  meter->OngoingActions.push_back(std::move(record));
  return true;
}

bool TFrmGrupOper::OpenMeterChannel() {
  return SwitchMeterChannel(true);
}

bool TFrmGrupOper::CloseMeterChannel() {
  const bool closed = SwitchMeterChannel(false);
  WaitSeconds(2);
  return closed;
}

void TFrmGrupOper::RunOperation(int code) {
  if (RunUnderWay || Channels == nullptr || MainForm == nullptr || code < 0 || code >= ProcedureCount) return;
  StatusPanels[0]->setText(QString());
  std::vector<TRunMeter> meters = TakeTreeMeters(MainForm->TreeViewMain);
  const int listener = Channels->AddMeterDestroyingListener([&meters](const TSchZovSc* gone) {
    for (TRunMeter& entry : meters)
      if (entry.Meter == gone) entry.Meter = nullptr;
  });
  // The run holds its meters' channels: the main window's work actions are off and nobody else
  // opens, closes, polls or queries them until it ends.
  std::vector<const TChannelZovSc*> held;
  for (const TRunMeter& entry : meters)
    if (entry.Selected && std::find(held.begin(), held.end(), entry.Channel) == held.end())
      held.push_back(entry.Channel);
  const int hold = Channels->HoldForGroupRun(held);
  LockForRun(true);
  const auto finish = [&] {
    Channels->RemoveMeterDestroyingListener(listener);
    LockForRun(false);
    Channels->ReleaseRun(hold);
  };
  bool protocolWritten = false;
  try {
    const Procedures row = GroupProcedure(code);
    for (TRunMeter& entry : meters) {
      if (entry.Meter == nullptr) continue;
      entry.Meter->OngoingActions.clear();
      if (!entry.Selected) continue;
      Channels->CurrentChannel = entry.Channel;
      Channels->CurrentMeter = entry.Meter;
      ShowStatus(QStringLiteral(" Кн. №") + QString::number(entry.Channel->Driver.GetComPort()),
                 QStringLiteral("Сч. №") + QString::number(entry.Meter->Address), 1);
      if (!OpenMeterChannel()) {
        if (entry.Meter != nullptr)
          AddOngoingAction(row, false, {QStringLiteral("Не удалось открыть канал связи!")});
        continue;
      }
      QStringList lines;
      bool hasBody = true;
      bool success = false;
      switch (code) {
        case 0:  // files its own records
          hasBody = false;
          RunModemComposite();
          break;
        case 3: success = QueryMeterParameters(lines); break;
        case 5: success = ChangeMeterFirmware(lines); break;
        case 6: success = QueryGsmServiceValues(lines); break;
        case 4: success = SetGsmDataTimeout(MinCSEdit->value(), lines); break;
        case 7: success = LoadConfiguration(); break;
        case 8: success = CheckModemPresence(lines); break;
        case 9: success = QueryModemParameters(lines); break;
        case 11: success = QueryModemFirmwareVersion(lines); break;
        default: hasBody = false; break;  // 1, 2, 10 and the composite's steps run directly
      }
      // A meter destroyed while its body waited gets no record; its channel is closed only while
      // the run's channel is still the current one.
      if (entry.Meter == nullptr) continue;
      Channels->CurrentChannel = entry.Channel;
      Channels->CurrentMeter = entry.Meter;
      if (hasBody) AddOngoingAction(row, success, lines);
      CloseMeterChannel();
    }
    finish();
    protocolWritten = WriteProtocol(code);
  } catch (...) {
    Channels->EndProgress();
    finish();
    Prompt().Warn(RunCaption, QStringLiteral("Ошибка!"), this);
    return;
  }
  if (protocolWritten)
    Prompt().Info(RunCaption, QStringLiteral("Все операций над счетчиками завершены! \n"), this);
}
