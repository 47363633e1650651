// A whole calibration as the bench operator runs it: three family-0 meters with chip models and
// drawn hidden errors on the ЦУ6804М emulator's places, the bench form in the technological mode
// with the main window behind it, all eight items ticked and "Старт". The operator answers every
// dialog from the rig (the true phase values at the terminals, the meter's clock output, the room's
// temperature) and switches the bench when a box asks. Afterwards every step has run, the register
// check passes, each meter has its protocol, and what the meters measure after their reset lies
// within the bounds the steps aim for.
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

#include "CalibrationOperatorKit.h"
#include "GainPhaseKit.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_CalibrationRun.h"
#include "model/Schzovsc.h"
#include "shell/ViewSchFormUnit.h"

namespace calibrationendtoendtest {

namespace {

using namespace calibrationtest;

class CalibrationEndToEnd : public gainphasetest::TMetersOnCU {
 protected:
  CalibrationEndToEnd() { RealisticRig(Rig); }
  ~CalibrationEndToEnd() override {
    Operator.GoesHome();
    Bench().BoundMeters.clear();
    Channels.CloseAllChannels();
    Channels.Channels.clear();
  }
  void SetUp() override {
    TMetersOnCU::SetUp();
    MainForm = &Main;
    programsDialog_ = ViewSchForm;
    ViewSchForm = &BlockDialog;
  }
  void TearDown() override {
    ViewSchForm = programsDialog_;
    MainForm = nullptr;
    TMetersOnCU::TearDown();
  }

  bool LogHas(const QString& text) const {
    for (const QString& line : LogLines())
      if (line.contains(text)) return true;
    return false;
  }

  zovemu::TCuRig Rig{Emu};
  zovemu::TCuRigMeters RigMeters{Rig, Family, Draw};  // goes before the rig that feeds it
  TMainForm Main;
  TViewSchForm BlockDialog;
  zovtest::TModalHand Hand;
  TRigOperator Operator{Rig, RigMeters, Hand};

 private:
  TViewSchForm* programsDialog_ = nullptr;
};

TEST_F(CalibrationEndToEnd, AllEightItemsOnThreeChipMetersLeaveTheirErrorsWithinBounds) {
  UnprotectFlash(RigMeters);
  ASSERT_NO_FATAL_FAILURE(BindOn(RigMeters.Path(), 3, Family));
  ASSERT_NO_FATAL_FAILURE(SeriesFirmware(Main, Home.File(QStringLiteral("q48.bin"))));
  ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  Operator.Answers();

  // The hidden errors are there to be found.
  const zovemu::TEmuChipInputs nominal =  // the meters' own nominal point (220 V, 5 A)
      NominalPoint(Meter(0).DevInfo.GetNominalVoltage(), Meter(0).DevInfo.GetNominalCurrent());
  ASSERT_GT(WorstPulseError(RigMeters, nominal), 0.5) << RigMeters.ResidualsText();

  // The calibration is checked at the system level: the operator logs the meters on with it.
  Form.UserLevelComboBox->setCurrentIndex(2);
  Form.PassEdit->setText(QStringLiteral("system12"));
  Form.ComSpinEdit->setValue(Com);
  Form.NastrRadioButton->setChecked(true);
  for (int k = 0; k < Form.SetupCheckListBox->count(); ++k) Form.SetupCheckListBox->item(k)->setCheckState(Qt::Checked);
  ASSERT_EQ(Form.SetupCheckListBox->count(), 8);
  Form.StartButton->click();
  Operator.GoesHome();

  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
  for (std::uint8_t address = 1; address <= 3; ++address)
    EXPECT_TRUE(LogHas(QStringLiteral("Обновление ПО счетчика №%1 на канале 48 прошло успешно...").arg(address)));
  for (int item = 1; item <= 7; ++item) EXPECT_TRUE(LogHas(calibration::StepProgressText(item))) << item;
  EXPECT_FALSE(LogHas(QStringLiteral("Ошибка! Не записан регистр")));
  EXPECT_TRUE(LogHas(QStringLiteral("Процедура настройки завершена")));
  EXPECT_TRUE(LogHas(QStringLiteral("Длительность процедуры настройки: ")))
      << LogLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_GT(Operator.PhaseDialogs, 0);
  EXPECT_EQ(Operator.ClockDialogs, 3);
  EXPECT_GE(Operator.TemperatureDialogs, 1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (int item = 0; item < 8; ++item)
      EXPECT_EQ(Meter(i).CalibrationValues[std::size_t(item)], calibration::StateDone) << "item " << item;
    EXPECT_FALSE(Meter(i).AdeRegValues.empty());
  }
  for (std::uint8_t address = 1; address <= 3; ++address)
    EXPECT_GE(RigMeters.Emulator().Meter(address)->setup.resetCommands, 1);

  EXPECT_EQ(FilesUnder(QStringLiteral("Настройка"), QStringLiteral("*.txt")).size(), 1);
  ExpectProtocols(QStringList(3, Meter(0).DevInfo.GetFactoryNumber()), QStringLiteral("5.12"));
  ExpectResidualsWithinBounds(RigMeters, nominal);
  if (HasFailure()) ADD_FAILURE() << RigMeters.ResidualsText();
}

}  // namespace

}  // namespace calibrationendtoendtest
