// The whole program, offscreen, at the bench: the ЦУ6804М emulator and the meters' line run in the
// test's own process on the test's clock, which jumps over a run's long pauses once both lines are
// quiet. The settings file maps the bench's and the meters' COM numbers to their pseudo-terminals;
// the user finds the meters on an RS485 channel and opens the bench form on its tree node, the
// ЦУ6804М chosen and the meters bound to it.
#pragma once

#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>

#include "bench/BenchFormCUKit.h"
#include "bench/CUState.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/EmulatorProgramKit.h"
#include "bench/calibration/GainPhaseKit.h"
#include "comm/TimerProc.h"
#include "platform/ProgramFolder.h"
#include "shell/ServiceAccess.h"
#include "support/AutoAdvanceClock.h"
#include "support/CuBenchEmulator.h"
#include "support/PromptDouble.h"
#include "support/WindowInput.h"

namespace benchtest {

class TBenchProgramTest : public TEmulatorProgramTest {
 protected:
  static constexpr int BenchCom = 45;
  static constexpr int MeterCom = 46;

  TBenchProgramTest() { WatchKitLines(); }
  ~TBenchProgramTest() override { Clock.ClearProbes(); }

  /// Maps the bench's COM number and the meters' to their lines, and `more` (other devices of the
  /// bench) as well; with `technological` the key of the technological mode lies beside the program.
  void SetUpPorts(const std::string& metersPath, bool technological, const QList<QPair<int, QString>>& more = {}) {
    QList<QPair<int, QString>> ports{{MeterCom, QString::fromStdString(metersPath)},
                                     {BenchCom, QString::fromStdString(Emu.Path())}};
    ASSERT_NO_FATAL_FAILURE(MapPorts(ports + more));
    if (!technological) return;
    const QString key = TechnologicalKeyFileName(ProgramFileName());
    QDir().mkpath(QFileInfo(key).absolutePath());
    QFile file(key);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(DefaultTechnologicalCode) + "\r\n");
  }

  /// Runs the program as RunAndClose does; once the user is done the program closes its lines
  /// without the clock asking after them. A later run watches the kit's lines again (a test's own
  /// probes are gone by then).
  int RunAtTheBench(const std::function<void(TMainForm&)>& user) {
    if (kitLinesDropped_) WatchKitLines();
    return RunAndClose([&](TMainForm& form) {
      const auto done = qScopeGuard([this] {
        Clock.ClearProbes();
        kitLinesDropped_ = true;
        for (auto& line : meterLines_) line = nullptr;
        benchPort_ = nullptr;
      });
      user(form);
    });
  }

  /// The user finds the meters at addresses first..first+count-1 on a new RS485 channel on `com`. The
  /// search takes two addresses at least, and every address searched must answer: the clock waits for
  /// an answer as long as it is awaited.
  void FindMeters(TMainForm& form, int count, int com = MeterCom, int first = 1) {
    AddRs485Channel(form, com);
    ASSERT_FALSE(form.ChannelList.Channels.empty());
    TChannelZovSc& channel = *form.ChannelList.Channels.back();
    ASSERT_EQ(channel.Driver.GetComPort(), com);
    // From now on the clock waits for this line's answers too.
    const auto free = std::find(meterLines_.begin(), meterLines_.end(), nullptr);
    ASSERT_NE(free, meterLines_.end()) << "more meter lines than the clock watches";
    *free = &channel.Driver;
    modals_.Then([count, first](QDialog& d) {
      zovtest::Child<QSpinBox>(d, "BegAdrCSpinEdit")->setValue(first);
      zovtest::Child<QSpinBox>(d, "EndAdrCSpinEdit")->setValue(first + count - 1);
      zovtest::Child<QRadioButton>(d, "AdrDiapRadBut")->setChecked(true);
      zovtest::Child<QSpinBox>(d, "TaAnswCSpinEdit")->setValue(500);
      zovtest::Child<QSpinBox>(d, "RepCountCSE")->setValue(1);
      zovtest::Child<QToolButton>(d, "FindBitBtn")->click();
      zovtest::Child<QPushButton>(d, "OkButton")->click();
    });
    ClickToolButton(form, "actFindCounter");
    ASSERT_EQ(channel.Meters.size(), std::size_t(count));
  }

  /// The bench form on its tree node, the bench of that caption chosen and the first `count` meters of
  /// the meter line's channel taken; null when the node or the form is missing.
  static TCntTestNSetupForm* OpenBenchForm(TMainForm& form, int count,
                                           const QString& benchCaption = QStringLiteral("ЦУ6804М")) {
    const QList<QTreeWidgetItem*> nodes =
        form.TreeViewMain->findItems(QStringLiteral("Настройка и поверка"), Qt::MatchExactly | Qt::MatchRecursive);
    if (nodes.size() != 1) return nullptr;
    form.TreeViewMain->SelectItem(nodes[0]);
    auto* bench = form.findChild<TCntTestNSetupForm*>(QStringLiteral("CntTestNSetupForm"));
    if (bench == nullptr || !bench->isVisible()) return nullptr;
    for (QRadioButton* choice : bench->findChildren<QRadioButton*>())
      if (choice->text() == benchCaption) choice->click();
    BindMeters(*bench, MeterCom, count);
    return bench;
  }
  /// Takes the first `count` meters of the channel on `com` that the form lists and has not bound yet.
  static void BindMeters(TCntTestNSetupForm& bench, int com, int count) {
    const QString ours = QStringLiteral("Канал %1 ").arg(com);
    for (int row = 0, taken = 0; row < bench.SrcList->count() && taken < count;) {
      if (!bench.SrcList->item(row)->text().startsWith(ours)) {
        ++row;
        continue;
      }
      const int listed = bench.SrcList->count();
      bench.SrcList->setCurrentRow(row);
      bench.IncludeBtn->click();
      if (bench.SrcList->count() == listed) return;  // the form refused it
      ++taken;
    }
  }

  static TCUState* BenchOf(TMainForm& form) { return BenchAs<TCUState>(form.ChannelList.CUState.get()); }

  /// The form set for a run in `mode` (one of its mode buttons) at the system level with the
  /// technological password, the bench on `com`, the bench tests `ticked` says ticked.
  static void ChooseSystemLevelRun(TCntTestNSetupForm& bench, QRadioButton* mode, int com,
                                   const std::function<bool(int kind)>& ticked) {
    mode->setChecked(true);
    bench.UseSharePassCBox->setChecked(true);
    bench.UserLevelComboBox->setCurrentIndex(2);  // "Системный уровень"
    bench.PassEdit->setText(QStringLiteral("system12"));
    bench.ComSpinEdit->setValue(com);
    for (int k = 0; k < bench.TestCheckListBox->count(); ++k)
      bench.TestCheckListBox->item(k)->setCheckState(ticked(k) ? Qt::Checked : Qt::Unchecked);
  }

  /// The text of the one run log in the program's folder "Поверка"; empty, and a failure, when there
  /// is not exactly one or it cannot be read.
  static QString RunLogText() {
    const QString runLog = OnlyFileUnder(QStringLiteral("Поверка"), QStringLiteral("Поверка*.txt"));
    EXPECT_FALSE(runLog.isEmpty()) << "not exactly one run log";
    QFile file(ProgramPath(runLog));
    if (runLog.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
  }

  /// From now on the clock waits for the bench's answers too while its port holds them: read from
  /// the line and not yet handed to the bench.
  void WatchBenchPort(TCUState& bench) { benchPort_ = &bench.Com; }

  /// The path of the single file under a folder of the program's, relative to the program's
  /// folder; empty when there is not exactly one.
  static QString OnlyFileUnder(const QString& folder, const QString& pattern) {
    QStringList found;
    QDirIterator it(ProgramPath(folder), {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found.size() == 1 ? QDir(ProgramFolder()).relativeFilePath(found[0]) : QString();
  }

  zovtest::TAutoAdvanceClock Clock;
  TClockScope ClockScope{Clock};
  timer_proc::TTimerProc Timers;
  timer_proc::TTimerProcScope TimerScope{Timers};
  zovtest::TEmuClockOfTest EmuClock;
  zovemu::TCu6804Emulator Emu{EmuClock};

 private:
  /// The clock moves only while the bench emulator, every meter line the user found and the bench's
  /// port have nothing in flight.
  void WatchKitLines() {
    kitLinesDropped_ = false;
    Clock.AddQuietProbe([this] { return Emu.Idle() && Emu.PendingToDriver() == 0; });
    Clock.AddQuietProbe([this] {
      for (const auto& held : meterLines_) {
        const TDrvZOVSC* line = held.load();
        if (line != nullptr && TDrvZOVSCTestAccess::AwaitsLine(*line)) return false;
      }
      return true;
    });
    Clock.AddQuietProbe([this] {
      const ZVCOM::TComDriver* port = benchPort_.load();
      return port == nullptr || benchformtest::PortSettled(*port, Clock);
    });
  }

  bool kitLinesDropped_ = false;
  std::array<std::atomic<const TDrvZOVSC*>, 2> meterLines_{};
  std::atomic<const ZVCOM::TComDriver*> benchPort_{nullptr};
};

/// The notice a close gets while a bench run holds, as "caption|text".
inline const QString BenchRunNotice =
    QStringLiteral("Предупреждение!|Идет работа с поверочной установкой. Дождитесь ее окончания!");

/// The notices shown since the prompt's records were last cleared, as "caption|text" of a warning.
inline QStringList NoticesShown() {
  QStringList notices;
  for (const zovtest::TPromptRecord& r : zovtest::Prompts().Records())
    if (r.kind == zovtest::TPromptKind::Notice)
      notices << (r.icon == TPromptIcon::Warning ? QString() : QStringLiteral("(not a warning) ")) +
                     r.caption + QLatin1Char('|') + r.text;
  return notices;
}

/// The user asks the main window to close while a bench run holds: the window manager's close, the
/// same again while its notice is up, and, that notice closed, once more and again while the new
/// one is up. In a window that is enabled the second and third are "Выход" (Alt+X); a disabled
/// window gets no keys, and the window manager's close stands in for them. What each left, as
/// "gesture: stays|closed, <notices shown by then> shown, <notices up> up", after a first line that
/// says whether the window was enabled.
inline QStringList CloseDuringRun(TMainForm& form) {
  const bool enabled = form.isEnabled();
  QStringList seen{enabled ? QStringLiteral("window enabled") : QStringLiteral("window disabled")};
  const qsizetype before = NoticesShown().size();
  const auto close = [&](bool exit, const char* when) {
    if (exit)
      zovtest::KeyThroughWindow(form, Qt::Key_X, Qt::AltModifier);
    else
      zovtest::CloseThroughWindow(form);
    seen << QStringLiteral("%1%2: %3, %4 shown, %5 up")
                .arg(exit ? QStringLiteral("Выход") : QStringLiteral("close"), QString::fromUtf8(when),
                     form.isVisible() ? QStringLiteral("stays") : QStringLiteral("closed"))
                .arg(NoticesShown().size() - before)
                .arg(zovtest::Prompts().NoticesUp());
  };
  close(false, "");
  close(enabled, " while up");
  zovtest::Prompts().CloseNotices();
  close(enabled, "");
  close(false, " while up");
  return seen;
}

/// What CloseDuringRun sees when each close is held off with one notice at a time, in a window
/// that is `enabled` or not.
inline QStringList ClosesHeldOff(bool enabled) {
  const QString second = enabled ? QStringLiteral("Выход") : QStringLiteral("close");
  return {enabled ? QStringLiteral("window enabled") : QStringLiteral("window disabled"),
          QStringLiteral("close: stays, 1 shown, 1 up"),
          second + QStringLiteral(" while up: stays, 1 shown, 1 up"),
          second + QStringLiteral(": stays, 2 shown, 1 up"),
          QStringLiteral("close while up: stays, 2 shown, 1 up")};
}

/// Lines as one text for a failure message.
inline std::string Lines(const QStringList& lines) {
  return lines.join(QStringLiteral(" / ")).toStdString();
}

/// Every step of `steps` in a run's log `text`, in that order; the log ends with `last`.
inline void ExpectStepsInOrder(const QString& text, const QStringList& steps,
                               const QString& last = QStringLiteral("Конец поверки")) {
  qsizetype at = 0;
  for (const QString& step : steps) {
    const qsizetype found = text.indexOf(step, at);
    EXPECT_GE(found, 0) << "missing or out of order: " << step.toStdString() << "\n" << text.toStdString();
    if (found >= 0) at = found + step.size();
  }
  EXPECT_TRUE(text.trimmed().endsWith(last)) << text.right(300).toStdString();
}

}  // namespace benchtest
