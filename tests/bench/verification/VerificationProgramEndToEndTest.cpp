// The whole program, offscreen, in Omsk: the user finds three family-1 meters on an RS485 channel,
// opens the bench form on its tree node, binds them to the ЦУ6804М, chooses "Режим поверки" at the
// system level, ticks only the default parameters (item 15) and presses "Старт". The run leaves its
// log in the dated folder with its steps in order up to "Конец поверки"; the bench was prepared and
// reset, every meter got the computer's standard zone, verification mode and then its telemetry mode
// back, two register reads (before and after the tests) and the default profile, and kept its address.
//
// The bench and the meters run in the test's process, on the test's clock, so that the run's
// pauses pass at once.
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <bit>
#include <functional>
#include <optional>

#include "VerificationMetersKit.h"
#include "bench/BenchProgramKit.h"
#include "driver/AdeRegisters.h"
#include "editors/FrmCounterParams.h"
#include "model/ADERegTests.h"
#include "model/Schzovsc.h"
#include "shell/DialogsKit.h"
#include "shell/SettingsFile.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/WindowInput.h"

namespace verificationprogramendtoendtest {

namespace {

constexpr std::uint8_t ClassAde = 10;
constexpr std::uint8_t ClassParams = 9;
constexpr std::uint8_t ModeParameter = 28;  // the pulse-output mode (bit 0: verification)
constexpr int DefaultsItem = 15;

class VerificationProgramEndToEnd : public benchtest::TBenchProgramTest {
 protected:
  void SetUp() override {
    for (std::uint8_t address = 1; address <= 3; ++address) ReadyMeter(Meters, address);
    ReadyMeter(OtherMeters, OtherAddress);
    ReadyMeter(OtherMeters, OtherAddress + 1);
    // The system level is offered with the technological key only.
    ASSERT_NO_FATAL_FAILURE(
        SetUpPorts(Pty.SlavePath(), true, {{OtherCom, QString::fromStdString(OtherPty.SlavePath())}}));
  }

  /// A family-1 meter at `address` that answers a verification as a good 230 V meter does.
  static void ReadyMeter(zovemu::TMeterEmulator& meters, std::uint8_t address) {
    meters.AddMeter(address);
    meters.UpdateMeter(address, [address](zovemu::TEmuMeterState& s) {
      s.setup.params[2] = verificationtest::Identity(1, 0, QStringLiteral("560000123%1").arg(address));
      s.reading.clock.timeZone = 180;
      s.comm.generation = 1;  // a family-1 meter's communication parameters are of the older set
      // Every register the check reads holds its required value for a 230 V meter.
      for (const TADERegTest& entry : BuiltInAdeRegisterTestsQ64()) {
        const double value = entry.NormalValueD;
        s.setup.ade.at(std::size_t(entry.Code)) =
            IsAdeLsbRegister(entry.Code) ? std::bit_cast<std::uint32_t>(float(value))
                                         : static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
      }
    });
  }

  /// The user's choices for a defaults-only run at the system level.
  static void ChooseDefaultsRun(TCntTestNSetupForm& bench) {
    bench.PoverkaRadioButton->setChecked(true);
    bench.UseSharePassCBox->setChecked(true);
    bench.UserLevelComboBox->setCurrentIndex(2);  // "Системный уровень"
    bench.PassEdit->setText(QStringLiteral("system12"));
    bench.ComSpinEdit->setValue(BenchCom);
    for (int k = 0; k < bench.TestCheckListBox->count(); ++k)
      bench.TestCheckListBox->item(k)->setCheckState(k == DefaultsItem ? Qt::Checked : Qt::Unchecked);
  }

  /// The requests of a class (and, from 0 on, an object and an operation) that reached the meter.
  std::vector<zovemu::TEmuBytes> RequestsTo(std::uint8_t address, std::uint8_t classId, int object = -1,
                                            int operation = -1) const {
    std::vector<zovemu::TEmuBytes> found;
    for (const zovemu::TEmuRecord& r : Meters.Requests())
      if (r.frame.address == address && r.frame.classId == classId && (object < 0 || r.frame.object == object) &&
          (operation < 0 || r.frame.operation == operation))
        found.push_back(r.frame.data);
    return found;
  }

  /// The requests of a class and operation that reached meter 4 on the other line.
  std::size_t OtherRequests(std::uint8_t classId, std::uint8_t operation) const {
    std::size_t n = 0;
    for (const zovemu::TEmuRecord& r : OtherMeters.Requests())
      n += r.frame.address == OtherAddress && r.frame.classId == classId && r.frame.operation == operation ? 1 : 0;
    return n;
  }

  static constexpr int OtherCom = 47;
  static constexpr std::uint8_t OtherAddress = 4;
  zovemu::TMeterEmulator Meters;
  zovemu::TEmuPtyLine Pty{Meters};
  zovemu::TMeterEmulator OtherMeters;  // meters 4 and 5, on a channel of their own
  zovemu::TEmuPtyLine OtherPty{OtherMeters};
};

TEST_F(VerificationProgramEndToEnd, ADefaultsRunAtTheSystemLevelInOmsk) {
  if (!zovtest::HasZoneRules("Asia/Omsk")) GTEST_SKIP() << "no zone rules for Asia/Omsk";
  zovtest::TTimeZoneScope zone("Asia/Omsk");
  QStringList boxes;  // what the run showed; each box is acknowledged as the operator would
  const int code = RunAtTheBench([&](TMainForm& form) {
    ASSERT_NO_FATAL_FAILURE(FindMeters(form, 3));
    TCntTestNSetupForm* bench = OpenBenchForm(form, 3);
    ASSERT_NE(bench, nullptr) << "no bench form on the tree's node";
    ASSERT_EQ(bench->DstList->count(), 3);
    const std::size_t tableSize = BuiltInAdeRegisterTestsQ64().size();
    ASSERT_GT(tableSize, 0u);

    zovtest::Prompts().SetOperator([&](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      boxes << box.caption + QLatin1Char('|') + box.text;
      return box.buttons == TPromptButtons::Ok ? std::optional(TPromptAnswer::Ok) : std::nullopt;
    });
    Meters.ClearRequests();
    Emu.ClearKeys();
    ChooseDefaultsRun(*bench);
    ASSERT_EQ(bench->UserLevelComboBox->currentIndex(), 2);
    bench->StartButton->click();
    zovtest::Prompts().SetOperator({});
    // The run log: in the dated folder, 13.102's steps in order, the last "Конец поверки".
    const QString runLog = OnlyFileUnder(QStringLiteral("Поверка"), QStringLiteral("Поверка*.txt"));
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^Поверка/\\d{4} \\d{2}/\\d{2}/Поверка[\\d_]+\\.txt$"))
                    .match(runLog)
                    .hasMatch())
        << runLog.toStdString() << "\n" << bench->LogsMemo->toPlainText().toStdString();
    QFile file(ProgramPath(runLog));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const QStringList steps{QStringLiteral("Начало процедуры поверки"),
                            QStringLiteral("Сброс установки..."),
                            QStringLiteral("Установка напряжения и тока..."),
                            QStringLiteral("Установка режима поверки счетчиков..."),
                            QStringLiteral("На счетчиках установлен режим поверки"),
                            QStringLiteral("Установка параметров счетчика по-умолчанию..."),
                            QStringLiteral("Установка параметров счетчика по-умолчанию завершена"),
                            QStringLiteral("Снятие режима поверки на счетчиках..."),
                            QStringLiteral("На счетчиках установлен режим телеметрии"),
                            QStringLiteral("Процедура поверки завершена"),
                            QStringLiteral("Конец поверки")};
    benchtest::ExpectStepsInOrder(text, steps);

    // The bench: reset and set to nominal before the registers of these meters without backup
    // supply are read, and reset again at the end.
    const std::vector<std::uint8_t> keys = Emu.KeyBytes();
    EXPECT_GE(std::count(keys.begin(), keys.end(), TCUState::KeyReset), 2) << "the bench was not reset";
    EXPECT_NE(std::find(keys.begin(), keys.end(), TCUState::KeyU), keys.end()) << "the bench was not set to nominal";
    const auto lastNominal = std::find(keys.rbegin(), keys.rend(), TCUState::KeyU);
    EXPECT_NE(std::find(keys.rbegin(), lastNominal, TCUState::KeyReset), lastNominal) << "no reset at the end";

    for (std::uint8_t address = 1; address <= 3; ++address) {
      SCOPED_TRACE(int(address));
      const std::optional<zovemu::TEmuMeterState> meter = Meters.Meter(address);
      ASSERT_TRUE(meter.has_value()) << "the meter's address changed";
      EXPECT_EQ(meter->reading.clock.timeZone, 360);
      // Verification mode before the tests, telemetry mode at the end: the byte behind the selector.
      const std::vector<zovemu::TEmuBytes> modes = RequestsTo(address, ClassParams, ModeParameter, 2);
      ASSERT_EQ(modes.size(), 2u);
      ASSERT_EQ(modes[0].size(), 2u);
      ASSERT_EQ(modes[1].size(), 2u);
      EXPECT_EQ(modes[0][1], 1);
      EXPECT_EQ(modes[1][1], 0);
      EXPECT_EQ(meter->setup.params.at(ModeParameter).back() & 1, 0);
      // Two register reads: before the tests and after.
      EXPECT_EQ(RequestsTo(address, ClassAde).size(), 2 * tableSize);
      // The default profile went in; the address is not part of it.
      EXPECT_GT(RequestsTo(address, ClassParams, -1, 2).size(), modes.size()) << "no profile written";
      for (const zovemu::TEmuBytes& data : RequestsTo(address, 8, -1, 2))
        EXPECT_FALSE(!data.empty() && data[0] == 3) << "the network address was written";
      EXPECT_TRUE(bench->LogsMemo->toPlainText().contains(
          QStringLiteral("Конфигурирование завершено успешно: Счетчик %1 на канале %2").arg(address).arg(MeterCom)));
    }
    zovtest::Prompts().Clear();
  });
  EXPECT_EQ(code, 0);
  if (HasFailure()) ADD_FAILURE() << "boxes: " << boxes.join(QStringLiteral(" / ")).toStdString();
}


// While the default-parameters step reads meter 1, the user closes the configuration editor and then
// acts in the main window: a click on another node of the tree, or a deletion of meter 4, which the
// run holds on another channel that is idle meanwhile. The run keeps every meter it began with: each
// is named in the step and gets its telemetry mode back, meter 4 stays in the tree and on the form, and
// the run ends once with the window given back. Meter 4 is bound from a channel of its own, so its
// clock is set on its own line.
TEST_F(VerificationProgramEndToEnd, TheDefaultsStepKeepsItsMetersWhenItsEditorIsClosedMidRead) {
  struct TAct {
    const char* name;
    std::function<void(TMainForm&)> act;
    const char* refusal;  // the warning, "caption|text"; none for an act that is simply not taken
  };
  const auto meter4 = [](TMainForm& form) {
    const QList<QTreeWidgetItem*> found =
        form.TreeViewMain->findItems(QStringLiteral("Счетчик 4"), Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found[0] : nullptr;
  };
  const TAct acts[] = {
      {"click on meter 4's node",
       [&](TMainForm& form) {
         QTreeWidgetItem* node = meter4(form);
         ASSERT_NE(node, nullptr);
         form.TreeViewMain->scrollToItem(node);
         zovtest::ClickThroughWindow(*form.TreeViewMain->viewport(), Qt::LeftButton,
                                     form.TreeViewMain->visualItemRect(node).center());
       },
       nullptr},
      {"delete meter 4",
       [](TMainForm& form) {
         TChannelZovSc& other = *form.ChannelList.Channels.back();
         form.ChannelList.CurrentChannel = &other;
         form.ChannelList.CurrentMeter = other.Meters.front().get();
         form.DelSchMItemClick(nullptr);
       },
       "Удаление счетчика|Счетчик 4 (Канал 47) занят работой с поверочной установкой"},
  };
  if (!zovtest::HasZoneRules("Asia/Omsk")) GTEST_SKIP() << "no zone rules for Asia/Omsk";
  zovtest::TTimeZoneScope zone("Asia/Omsk");
  // Each act starts the program from these settings: no channel of an earlier run.
  const QByteArray settingsBytes = settingstest::ReadBytes(TSettingsFile::DefaultPath());
  for (const TAct& act : acts) {
    SCOPED_TRACE(act.name);
    ASSERT_NO_FATAL_FAILURE(settingstest::WriteBytes(TSettingsFile::DefaultPath(), settingsBytes));
    OtherMeters.UpdateMeter(OtherAddress, [](zovemu::TEmuMeterState& s) { s.reading.clock.timeZone = 180; });
    QStringList boxes;
    const int code = RunAtTheBench([&](TMainForm& form) {
      ASSERT_NO_FATAL_FAILURE(FindMeters(form, 3));
      ASSERT_NO_FATAL_FAILURE(FindMeters(form, 2, OtherCom, OtherAddress));
      // The bench takes three: meters 1 and 2 of the first channel, meter 4 of the other.
      TCntTestNSetupForm* bench = OpenBenchForm(form, 2);
      ASSERT_NE(bench, nullptr) << "no bench form on the tree's node";
      BindMeters(*bench, OtherCom, 1);
      ASSERT_EQ(bench->DstList->count(), 3);
      ASSERT_NE(FrmParams, nullptr);
      zovtest::Prompts().SetOperator([&](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
        boxes << box.caption + QLatin1Char('|') + box.text;
        if (box.buttons == TPromptButtons::Ok) return TPromptAnswer::Ok;
        if (box.caption.startsWith(QStringLiteral("Удаление"))) return TPromptAnswer::Yes;
        return std::nullopt;
      });
      Meters.ClearRequests();
      OtherMeters.ClearRequests();
      const std::size_t channels = form.ChannelList.Channels.size();
      ChooseDefaultsRun(*bench);
      QTreeWidgetItem* const selected = form.TreeViewMain->currentItem();

      // The first read of the step: once it waits for the meter, the user closes the editor, then acts.
      bool acted = false;
      bool editorClosed = true;
      const QMetaObject::Connection reading =
          QObject::connect(bench->LogsMemo, &QPlainTextEdit::textChanged, bench->LogsMemo, [&] {
            if (acted || !bench->LogsMemo->toPlainText().endsWith(QStringLiteral("Читаем текущую конфигурацию счетчика...")))
              return;
            acted = true;
            QTimer::singleShot(0, bench, [&] {
              editorClosed = FrmParams->close();
              act.act(form);
            });
          });
      ASSERT_TRUE(bench->StartButton->isEnabled());
      bench->StartButton->click();
      QObject::disconnect(reading);
      zovtest::Prompts().SetOperator({});

      EXPECT_TRUE(acted) << boxes.join(QStringLiteral(" / ")).toStdString() << "\n" << bench->LogsMemo->toPlainText().toStdString();
      EXPECT_FALSE(editorClosed) << "the editor closed under the read";
      EXPECT_EQ(form.TreeViewMain->currentItem(), selected);
      EXPECT_TRUE(form.isVisible());
      EXPECT_FALSE(form.ChannelList.BenchRunHeld());
      EXPECT_TRUE(form.TreeViewMain->isEnabled());
      ASSERT_EQ(form.ChannelList.Channels.size(), channels);
      EXPECT_EQ(form.ChannelList.Channels.back()->Meters.size(), 2u);
      EXPECT_NE(meter4(form), nullptr);
      EXPECT_EQ(bench->DstList->count(), 3);
      const QString log = bench->LogsMemo->toPlainText();
      EXPECT_EQ(log.count(QStringLiteral("Конец поверки")), 1) << log.toStdString();
      // The step went through every meter of the run, on its own channel.
      for (int address = 1; address <= 2; ++address)
        EXPECT_TRUE(log.contains(QStringLiteral("Счетчик %1 на канале %2").arg(address).arg(MeterCom))) << address;
      EXPECT_TRUE(log.contains(QStringLiteral("Конфигурирование завершено успешно: Счетчик 4 на канале %1").arg(OtherCom)))
          << log.toStdString();
      // The closing phase gave every meter its telemetry mode back.
      for (std::uint8_t address = 1; address <= 2; ++address) {
        const std::vector<zovemu::TEmuBytes> modes = RequestsTo(address, ClassParams, ModeParameter, 2);
        ASSERT_FALSE(modes.empty()) << int(address);
        EXPECT_EQ(modes.back().at(1), 0) << int(address);
      }
      const std::optional<zovemu::TEmuMeterState> other = OtherMeters.Meter(OtherAddress);
      ASSERT_TRUE(other.has_value());
      EXPECT_EQ(other->reading.clock.timeZone, 360) << "meter 4's clock was set on another line";
      EXPECT_EQ(other->setup.params.at(ModeParameter).back() & 1, 0);
      EXPECT_GE(OtherRequests(ClassParams, 2), 2u) << "meter 4 got neither its profile nor its modes";
      zovtest::Prompts().Clear();
    });
    EXPECT_EQ(code, 0);
    if (act.refusal != nullptr) {
      EXPECT_EQ(boxes.filter(QString::fromUtf8(act.refusal)).size(), 1) << boxes.join(QStringLiteral(" / ")).toStdString();
    }
  }
}

}  // namespace

}  // namespace verificationprogramendtoendtest
