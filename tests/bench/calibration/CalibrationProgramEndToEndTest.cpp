// The whole program, offscreen, with the technological key beside it: the user finds three family-0
// chip-model meters on an RS485 channel, opens the bench form on its tree node, binds the meters to
// the ЦУ6804М, ticks all eight calibration items and presses "Старт"; the operator answers every
// dialog from the rig. The run ends with its duration line, leaves its log in the dated folder and a
// protocol per meter, and the meters' errors lie within the steps' bounds after their reset. In the
// pause after a firmware change the user closes the main window: the run holds it and goes on. Then
// the service tab sets 230 V and the remote panel shows what the bench reports.
//
// The bench and the meters are the ones `zov-bench-emulator --cu6804m --chip-meters 0` runs, here in
// the test's process: so they follow the test's clock, and the operator can read the true values at
// the terminals off the rig.

#include <QAbstractEventDispatcher>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include "CalibrationOperatorKit.h"
#include "bench/BenchProgramKit.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "support/DuringWait.h"

namespace calibrationprogramendtoendtest {

namespace {

using namespace calibrationtest;

class CalibrationProgramEndToEnd : public benchtest::TBenchProgramTest {
 protected:
  CalibrationProgramEndToEnd() { RealisticRig(Rig); }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SetUpPorts(RigMeters.Path(), true));
    ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
    UnprotectFlash(RigMeters);
  }

  zovemu::TCuRig Rig{Emu};
  zovemu::TCuRigMeters RigMeters{Rig, Family, Draw};  // goes before the rig that feeds it
  TRigOperator Operator{Rig, RigMeters, modals_};
};

TEST_F(CalibrationProgramEndToEnd, StartCalibratesThreeChipMetersThenTheServiceTabSetsTheVoltage) {
  const int code = RunAtTheBench([&](TMainForm& form) {
    ASSERT_NO_FATAL_FAILURE(FindMeters(form, 3));
    ASSERT_TRUE(form.ChannelList.TechnologicalMode) << "the key was not taken";
    TCntTestNSetupForm* bench = OpenBenchForm(form, 3);
    ASSERT_NE(bench, nullptr) << "no bench form on the tree's node";
    ASSERT_EQ(bench->DstList->count(), 3);
    ASSERT_NO_FATAL_FAILURE(SeriesFirmware(form, home_.File(QStringLiteral("q48.bin"))));

    const TSchZovSc& first = *form.ChannelList.Channels.back()->Meters.front();
    const zovemu::TEmuChipInputs nominal =
        NominalPoint(first.DevInfo.GetNominalVoltage(), first.DevInfo.GetNominalCurrent());
    ASSERT_GT(WorstPulseError(RigMeters, nominal), 0.5) << "no hidden errors to find: " << RigMeters.ResidualsText();

    Operator.Answers();
    bench->UseSharePassCBox->setChecked(true);
    bench->UserLevelComboBox->setCurrentIndex(2);
    bench->PassEdit->setText(QStringLiteral("system12"));
    bench->ComSpinEdit->setValue(BenchCom);
    bench->NastrRadioButton->setChecked(true);
    ASSERT_EQ(bench->SetupCheckListBox->count(), 8);
    for (int k = 0; k < bench->SetupCheckListBox->count(); ++k)
      bench->SetupCheckListBox->item(k)->setCheckState(Qt::Checked);
    // The pause after each firmware change is a form wait without a cancel. When the program is
    // about to sleep in the first one, the user closes the main window.
    form.LoadSchPOPrm.Delay = 3000;
    bool firmwareChanging = false;
    int closesInPause = 0;
    const QMetaObject::Connection firmwareLine =
        QObject::connect(bench->LogsMemo, &QPlainTextEdit::textChanged, bench->LogsMemo, [&] {
          if (closesInPause == 0 && bench->LogsMemo->toPlainText().right(200).contains(
                                        QStringLiteral("Обновление ПО счетчика №1 на канале ")))
            firmwareChanging = true;
        });
    const QMetaObject::Connection asleep = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, bench, [&] {
          if (!firmwareChanging || !bench->WaitActive) return;
          firmwareChanging = false;
          zovtest::DuringWait([&] {
            ++closesInPause;
            EXPECT_TRUE(bench->WaitActive) << "the close came after the pause";
            EXPECT_FALSE(form.close());
          });
        });
    bench->StartButton->click();
    QObject::disconnect(firmwareLine);
    QObject::disconnect(asleep);
    Operator.GoesHome();
    EXPECT_EQ(closesInPause, 1) << bench->LogsMemo->toPlainText().left(3000).toStdString();
    EXPECT_TRUE(form.isVisible());

    const QString log = bench->LogsMemo->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Длительность процедуры настройки: "))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Ошибка! Не записан регистр")));
    EXPECT_EQ(Operator.ClockDialogs, 3);
    EXPECT_GE(Operator.TemperatureDialogs, 1);
    EXPECT_GT(Operator.PhaseDialogs, 0);

    // The run log lies in the dated folder under "Настройка".
    const QString runLog = OnlyFileUnder(QStringLiteral("Настройка"), QStringLiteral("*.txt"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Настройка/\\d{4} \\d{2}/\\d{2}/[^/]+$")).match(runLog).hasMatch())
        << runLog.toStdString();

    TCUState* cu = BenchOf(form);
    ASSERT_NE(cu, nullptr);
    QStringList numbers;
    for (void* meter : cu->BoundMeters) numbers << static_cast<TSchZovSc*>(meter)->DevInfo.GetFactoryNumber();
    ASSERT_EQ(numbers.size(), 3);
    ExpectProtocols(numbers, QStringLiteral("5.12"));
    for (std::uint8_t address = 1; address <= 3; ++address)
      EXPECT_GE(RigMeters.Emulator().Meter(address)->setup.resetCommands, 1);
    ExpectResidualsWithinBounds(RigMeters, nominal);
    if (HasFailure()) ADD_FAILURE() << RigMeters.ResidualsText();

    // The service tab: "Установить U" with 230; the remote panel shows the bench's own report, and
    // the source took 230 V (the true phase values lie within the rig's deviations of it).
    zovtest::Prompts().Clear();
    bench->UEdit->setText(QStringLiteral("230"));
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    bench->SetUBitBtn->click();
    const auto boxes = zovtest::Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Установлено напряжение!"));
    EXPECT_DOUBLE_EQ(cu->Voltage, 230);
    EXPECT_EQ(bench->VoltageEdit->text(), FloatToStr(cu->Voltage));
    for (const double volts : Rig.Inputs().volts) EXPECT_NEAR(volts, 230, 230 * 0.003);
    zovtest::Prompts().Clear();
  });
  EXPECT_EQ(code, 0);
}

}  // namespace

}  // namespace calibrationprogramendtoendtest
