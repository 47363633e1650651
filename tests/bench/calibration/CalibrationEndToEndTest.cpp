// A whole calibration as the bench operator runs it: three family-0 meters with chip models and
// drawn hidden errors on the ЦУ6804М emulator's places, the bench form in the technological mode
// with the main window behind it, all eight items ticked and "Старт". The operator answers every
// dialog from the rig (the true phase values at the terminals, the meter's clock output, the room's
// temperature) and switches the bench when a box asks. Afterwards every step has run, the register
// check passes, each meter has its protocol, and what the meters measure after their reset lies
// within the bounds the steps aim for.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QVariant>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <optional>

#include "GainPhaseKit.h"
#include "bench/Correctuiunit.h"
#include "bench/calibration/CntTestNSetupFrm_Calibration.h"
#include "bench/calibration/CntTestNSetupFrm_CalibrationRun.h"
#include "driver/CurrentValues.h"
#include "model/Schzovsc.h"
#include "platform/ProgramFolder.h"
#include "shell/MainWForm.h"
#include "shell/ViewSchFormUnit.h"
#include "shell/VvodFreqUnit.h"
#include "support/CuBenchEmulatorRig.h"
#include "support/CuBenchEmulatorRigMeters.h"
#include "support/ModalHand.h"
#include "support/WorkbookReader.h"

namespace {

constexpr int Family = 0;
constexpr unsigned Draw = 1;
constexpr double RoomCelsius = 21.5;

/// The files under a folder of the program's, by pattern.
QStringList FilesUnder(const QString& folder, const QString& pattern) {
  QStringList found;
  QDirIterator it(ProgramPath(folder), {pattern}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  return found;
}

class CalibrationEndToEnd : public gainphasetest::TMetersOnCU {
 protected:
  CalibrationEndToEnd() {
    // The source's phases depart a little from the keyed values, as a real one does.
    Rig.SetDeviation(0, 0.0015, -0.001);
    Rig.SetDeviation(1, -0.001, 0.002);
    Rig.SetDeviation(2, 0.002, 0.0005);
    Rig.SetRoomCelsius(RoomCelsius);
  }
  ~CalibrationEndToEnd() override {
    Hand.Always({});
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

  /// The operator at the bench: switches what a box asks for, enters what the rig shows.
  void OperatorAnswersFromTheRig() {
    zovtest::Prompts().SetOperator([this](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      if (box.text.contains(QStringLiteral("тумблер \"Ток\" в положение \"трехфазный\""))) {
        Rig.SetSinglePhaseCurrent(false);
        return TPromptAnswer::Ok;
      }
      if (box.text.startsWith(QStringLiteral("Переведите установку в режим измерения "))) {
        Rig.SetPowerMode(box.text.contains(QStringLiteral("РЕАКТИВНОЙ")) ? 2 : 0);
        return TPromptAnswer::Ok;
      }
      return std::nullopt;
    });
    Hand.Always([this](QWidget& window) {
      if (auto* phases = qobject_cast<TCorrectUIForm*>(&window)) {
        const bool voltage = phases->windowTitle() == QStringLiteral("Ввод напряжения");
        const zovemu::TEmuChipInputs at = Rig.Inputs();
        QLineEdit* edits[3] = {phases->FAEdit, phases->FBEdit, phases->FCEdit};
        for (std::size_t k = 0; k < 3; ++k)
          edits[k]->setText(QString::number(voltage ? at.volts[k] : at.amps[k], 'f', 4));
        ++PhaseDialogs;
        phases->OkButton->click();
        return;
      }
      if (auto* value = qobject_cast<TVvodFreqForm*>(&window)) {
        const QString label = value->LabelOutText->text();
        if (label.contains(QStringLiteral("частоты"))) {
          // The operator's frequency meter is on the meter in clock-setting mode.
          double hz = 0;
          for (std::uint8_t address = 1; address <= 3; ++address)
            if (RigMeters.Bank().ClockOutputHz(address) != 0) hz = RigMeters.Bank().ClockOutputHz(address);
          EXPECT_NE(hz, 0) << "no meter shows its clock";
          value->FreqValEdit->setText(QString::number(hz, 'f', 6));
          ++ClockDialogs;
        } else if (label.contains(QStringLiteral("температуры"))) {
          value->FreqValEdit->setText(QString::number(RoomCelsius, 'f', 1));
          ++TemperatureDialogs;
        } else {
          ADD_FAILURE() << "unexpected value dialog: " << label.toStdString();
          value->CancelButton->click();
          return;
        }
        value->OkButton->click();
        return;
      }
      ADD_FAILURE() << "unexpected window " << window.objectName().toStdString();
      window.close();
    });
  }

  /// A firmware image for the series' setting, and the series' block size.
  void SeriesFirmware() {
    QByteArray image(4000, '\0');
    for (int i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    const QString path = Home.File(QStringLiteral("q48.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
    Main.LoadSchPOPrm.TripQ48 = path;
    Main.LoadSchPOPrm.BlokSizQ48 = 512;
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
  int PhaseDialogs = 0, ClockDialogs = 0, TemperatureDialogs = 0;

 private:
  TViewSchForm* programsDialog_ = nullptr;
};

TEST_F(CalibrationEndToEnd, AllEightItemsOnThreeChipMetersLeaveTheirErrorsWithinBounds) {
  for (std::uint8_t address = 1; address <= 3; ++address)
    RigMeters.Emulator().UpdateMeter(address, [](zovemu::TEmuMeterState& s) {
      s.reading.current.values[SelfDiagnosticsParameter - 1] = 16;  // FLASH write protection off
    });
  ASSERT_NO_FATAL_FAILURE(BindOn(RigMeters.Path(), 3, Family));
  ASSERT_NO_FATAL_FAILURE(SeriesFirmware());
  ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
  OperatorAnswersFromTheRig();

  // The hidden errors are there to be found.
  zovemu::TEmuChipInputs nominal;  // the meters' own nominal point (220 V, 5 A)
  nominal.volts.fill(Meter(0).DevInfo.GetNominalVoltage());
  nominal.amps.fill(Meter(0).DevInfo.GetNominalCurrent());
  nominal.roomCelsius = RoomCelsius;
  double worstBefore = 0;
  for (std::uint8_t address = 1; address <= 3; ++address)
    for (double e : RigMeters.Bank().Residuals(address, nominal).pulsePercent) worstBefore = std::max(worstBefore, std::abs(e));
  ASSERT_GT(worstBefore, 0.5) << RigMeters.ResidualsText();

  // The calibration is checked at the system level: the operator logs the meters on with it.
  Form.UserLevelComboBox->setCurrentIndex(2);
  Form.PassEdit->setText(QStringLiteral("system12"));
  Form.ComSpinEdit->setValue(Com);
  Form.NastrRadioButton->setChecked(true);
  for (int k = 0; k < Form.SetupCheckListBox->count(); ++k) Form.SetupCheckListBox->item(k)->setCheckState(Qt::Checked);
  ASSERT_EQ(Form.SetupCheckListBox->count(), 8);
  Form.StartButton->click();
  Hand.Always({});

  EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join(QLatin1Char('\n')).toStdString();
  for (std::uint8_t address = 1; address <= 3; ++address)
    EXPECT_TRUE(LogHas(QStringLiteral("Обновление ПО счетчика №%1 на канале 48 прошло успешно...").arg(address)));
  for (int item = 1; item <= 7; ++item) EXPECT_TRUE(LogHas(calibration::StepProgressText(item))) << item;
  EXPECT_FALSE(LogHas(QStringLiteral("Ошибка! Не записан регистр")));
  EXPECT_TRUE(LogHas(QStringLiteral("Процедура настройки завершена")));
  EXPECT_TRUE(LogHas(QStringLiteral("Длительность процедуры настройки: ")))
      << LogLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_GT(PhaseDialogs, 0);
  EXPECT_EQ(ClockDialogs, 3);
  EXPECT_GE(TemperatureDialogs, 1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    for (int item = 0; item < 8; ++item)
      EXPECT_EQ(Meter(i).CalibrationValues[std::size_t(item)], calibration::StateDone) << "item " << item;
    EXPECT_FALSE(Meter(i).AdeRegValues.empty());
  }
  for (std::uint8_t address = 1; address <= 3; ++address)
    EXPECT_GE(RigMeters.Emulator().Meter(address)->setup.resetCommands, 1);

  EXPECT_EQ(FilesUnder(QStringLiteral("Настройка"), QStringLiteral("*.txt")).size(), 1);
  const QStringList protocols = FilesUnder(QStringLiteral("Протоколы настройки"), QStringLiteral("*.xlsx"));
  EXPECT_EQ(protocols.size(), 3);
  for (const QString& protocol : protocols) {
    SCOPED_TRACE(protocol.toStdString());
    zovtest::TWorkbookCells cells;
    ASSERT_TRUE(cells.Read(protocol)) << cells.Error().toStdString();
    QMap<QString, QString> shown;  // each value by the label beside it
    for (int row = 1; row <= cells.MaxRow(0); ++row)
      shown[cells.Text(0, QStringLiteral("A%1").arg(row))] = cells.Value(0, QStringLiteral("B%1").arg(row)).toVariant().toString();
    EXPECT_EQ(shown.value(QStringLiteral("Заводской номер")), Meter(0).DevInfo.GetFactoryNumber());
    EXPECT_EQ(shown.value(QStringLiteral("Версия ПО счетчика")), QStringLiteral("5.12"));
  }

  // What the meters make of their inputs after the reset, against the truth: RMS at the points the
  // current and voltage step calibrates at (100 V and 250 V, 5 A), the pulse output at the nominal
  // point at power factor 1 and 0.5 L, the clock and the temperature at the room's.
  for (const double volts : {100.0, 250.0}) {
    zovemu::TEmuChipInputs at = nominal;
    at.volts.fill(volts);
    at.amps.fill(5);
    for (std::uint8_t address = 1; address <= 3; ++address) {
      const zovemu::TEmuChipResiduals r = RigMeters.Bank().Residuals(address, at);
      for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "meter " << int(address) << " phase " << k << " at " << volts << " V");
        EXPECT_LE(std::abs(r.volts[k] / at.volts[k]) * 100, 0.1);
        EXPECT_LE(std::abs(r.amps[k] / at.amps[k]) * 100, 0.1);
      }
    }
  }
  struct TPoint {
    double lagDeg, pulsePercent;
  };
  for (const TPoint point : {TPoint{0, 0.1}, TPoint{60, 0.25}}) {
    zovemu::TEmuChipInputs at = nominal;
    at.lagDeg.fill(point.lagDeg);
    for (std::uint8_t address = 1; address <= 3; ++address) {
      const zovemu::TEmuChipResiduals r = RigMeters.Bank().Residuals(address, at);
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_LE(std::abs(r.pulsePercent[k]), point.pulsePercent)
            << "meter " << int(address) << " phase " << k << " lag " << point.lagDeg;
      EXPECT_LE(std::abs(r.clockPpm), 2.5) << int(address);
      EXPECT_LE(std::abs(r.tempCelsius), 1.0) << int(address);
    }
  }
  if (HasFailure()) ADD_FAILURE() << RigMeters.ResidualsText();
}

}  // namespace
