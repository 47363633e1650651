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
#include <QRegularExpression>
#include <bit>
#include <optional>
#include <QRegularExpression>

#include "VerificationMetersKit.h"
#include "bench/BenchProgramKit.h"
#include "driver/AdeRegisters.h"
#include "model/ADERegTests.h"
#include "model/Schzovsc.h"
#include "shell/DialogsKit.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"

namespace verificationprogramendtoendtest {

namespace {

constexpr std::uint8_t ClassAde = 10;
constexpr std::uint8_t ClassParams = 9;
constexpr std::uint8_t ModeParameter = 28;  // the pulse-output mode (bit 0: verification)
constexpr int DefaultsItem = 15;

class VerificationProgramEndToEnd : public benchtest::TBenchProgramTest {
 protected:
  void SetUp() override {
    for (std::uint8_t address = 1; address <= 3; ++address) {
      Meters.AddMeter(address);
      Meters.UpdateMeter(address, [address](zovemu::TEmuMeterState& s) {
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
    // The system level is offered with the technological key only.
    ASSERT_NO_FATAL_FAILURE(SetUpPorts(Pty.SlavePath(), true));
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

  zovemu::TMeterEmulator Meters;
  zovemu::TEmuPtyLine Pty{Meters};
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
    bench->PoverkaRadioButton->setChecked(true);
    bench->UseSharePassCBox->setChecked(true);
    bench->UserLevelComboBox->setCurrentIndex(2);  // "Системный уровень"
    bench->PassEdit->setText(QStringLiteral("system12"));
    bench->ComSpinEdit->setValue(BenchCom);
    ASSERT_EQ(bench->UserLevelComboBox->currentIndex(), 2);
    for (int k = 0; k < bench->TestCheckListBox->count(); ++k)
      bench->TestCheckListBox->item(k)->setCheckState(k == DefaultsItem ? Qt::Checked : Qt::Unchecked);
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

}  // namespace

}  // namespace verificationprogramendtoendtest
