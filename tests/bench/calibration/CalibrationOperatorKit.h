// What a whole calibration run needs around the bench form, whether the form stands alone or the
// program hosts it: three family-0 chip-model meters on the ЦУ6804М emulator's rig, an operator who
// answers every dialog from what the rig shows (the true phase values at the terminals, the
// meter's clock output, the room's temperature) and switches the bench when a box asks, the
// series' firmware, and the checks of what the run leaves behind: the protocols and, after the
// meters' reset, their residuals against the bounds the steps aim for.
#pragma once

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>

#include "bench/Correctuiunit.h"
#include "driver/CurrentValues.h"
#include "platform/ProgramFolder.h"
#include "shell/MainWForm.h"
#include "shell/VvodFreqUnit.h"
#include "support/CuBenchEmulatorRig.h"
#include "support/CuBenchEmulatorRigMeters.h"
#include "support/ModalHand.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"
#include "support/WorkbookReader.h"

namespace calibrationtest {

constexpr int Family = 0;
constexpr unsigned Draw = 1;
constexpr double RoomCelsius = 21.5;

/// The files under a folder of the program's, by pattern.
inline QStringList FilesUnder(const QString& folder, const QString& pattern) {
  QStringList found;
  QDirIterator it(ProgramPath(folder), {pattern}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) found << it.next();
  return found;
}

/// The source's phases depart a little from the keyed values, as a real one does; the room has
/// its temperature.
inline void RealisticRig(zovemu::TCuRig& rig) {
  rig.SetDeviation(0, 0.0015, -0.001);
  rig.SetDeviation(1, -0.001, 0.002);
  rig.SetDeviation(2, 0.002, 0.0005);
  rig.SetRoomCelsius(RoomCelsius);
}

/// The meters let their FLASH be written (their write protection off), so that the firmware
/// change may run.
inline void UnprotectFlash(zovemu::TCuRigMeters& meters) {
  for (std::uint8_t address = 1; address <= 3; ++address)
    meters.Emulator().UpdateMeter(address, [&](zovemu::TEmuMeterState& s) {
      s.reading.current.values[std::size_t(SelfDiagnosticsParameter - 1)] = 16;
    });
}

/// A firmware image for the series' setting of the main window, and the series' block size.
inline void SeriesFirmware(TMainForm& main, const QString& path) {
  QByteArray image(4000, '\0');
  for (int i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(image);
  main.LoadSchPOPrm.TripQ48 = path;
  main.LoadSchPOPrm.BlokSizQ48 = 512;
}

/// The operator at the bench: switches what a box asks for, enters what the rig shows. Counts the
/// dialogs answered.
class TRigOperator {
 public:
  TRigOperator(zovemu::TCuRig& rig, zovemu::TCuRigMeters& meters, zovtest::TModalHand& hand)
      : rig_(rig), meters_(meters), hand_(hand) {}
  ~TRigOperator() { GoesHome(); }
  TRigOperator(const TRigOperator&) = delete;
  TRigOperator& operator=(const TRigOperator&) = delete;

  void Answers() {
    zovtest::Prompts().SetOperator([this](const zovtest::TPromptRecord& box) -> std::optional<TPromptAnswer> {
      if (box.text.contains(QStringLiteral("тумблер \"Ток\" в положение \"трехфазный\""))) {
        rig_.SetSinglePhaseCurrent(false);
        return TPromptAnswer::Ok;
      }
      if (box.text.startsWith(QStringLiteral("Переведите установку в режим измерения "))) {
        rig_.SetPowerMode(box.text.contains(QStringLiteral("РЕАКТИВНОЙ")) ? 2 : 0);
        return TPromptAnswer::Ok;
      }
      return std::nullopt;
    });
    hand_.Always([this](QWidget& window) { Answer(window); });
  }
  /// The operator leaves: boxes and dialogs are the test's again.
  void GoesHome() {
    hand_.Always({});
    zovtest::Prompts().SetOperator({});
  }

  int PhaseDialogs = 0, ClockDialogs = 0, TemperatureDialogs = 0;

 private:
  void Answer(QWidget& window) {
    if (auto* phases = qobject_cast<TCorrectUIForm*>(&window)) {
      const bool voltage = phases->windowTitle() == QStringLiteral("Ввод напряжения");
      const zovemu::TEmuChipInputs at = rig_.Inputs();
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
          if (meters_.Bank().ClockOutputHz(address) != 0) hz = meters_.Bank().ClockOutputHz(address);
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
  }

  zovemu::TCuRig& rig_;
  zovemu::TCuRigMeters& meters_;
  zovtest::TModalHand& hand_;
};

/// The meters' own nominal point (their nominal voltage and current on every phase), at the room's
/// temperature.
inline zovemu::TEmuChipInputs NominalPoint(double volts, double amps) {
  zovemu::TEmuChipInputs nominal;
  nominal.volts.fill(volts);
  nominal.amps.fill(amps);
  nominal.roomCelsius = RoomCelsius;
  return nominal;
}

/// The worst pulse error of the three meters at the point, in percent.
inline double WorstPulseError(zovemu::TCuRigMeters& meters, const zovemu::TEmuChipInputs& at) {
  double worst = 0;
  for (std::uint8_t address = 1; address <= 3; ++address)
    for (double e : meters.Bank().Residuals(address, at).pulsePercent) worst = std::max(worst, std::abs(e));
  return worst;
}

/// What the meters make of their inputs after the reset, against the truth: RMS at the points the
/// current and voltage step calibrates at (100 V and 250 V, 5 A) within 0.1 %, the pulse output at
/// the nominal point within 0.1 % at power factor 1 and 0.25 % at 0.5 L, the clock within 2.5 ppm
/// and the temperature within 1 °C at the room's.
inline void ExpectResidualsWithinBounds(zovemu::TCuRigMeters& meters, const zovemu::TEmuChipInputs& nominal) {
  for (const double volts : {100.0, 250.0}) {
    zovemu::TEmuChipInputs at = nominal;
    at.volts.fill(volts);
    at.amps.fill(5);
    for (std::uint8_t address = 1; address <= 3; ++address) {
      const zovemu::TEmuChipResiduals r = meters.Bank().Residuals(address, at);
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
      const zovemu::TEmuChipResiduals r = meters.Bank().Residuals(address, at);
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_LE(std::abs(r.pulsePercent[k]), point.pulsePercent)
            << "meter " << int(address) << " phase " << k << " lag " << point.lagDeg;
      EXPECT_LE(std::abs(r.clockPpm), 2.5) << int(address);
      EXPECT_LE(std::abs(r.tempCelsius), 1.0) << int(address);
    }
  }
}

/// The protocols under "Протоколы настройки" as openpyxl reads them: one per meter, each with the
/// meter's factory number and the firmware version it was left with.
inline void ExpectProtocols(const QStringList& factoryNumbers, const QString& version) {
  const QStringList protocols = FilesUnder(QStringLiteral("Протоколы настройки"), QStringLiteral("*.xlsx"));
  EXPECT_EQ(protocols.size(), factoryNumbers.size());
  QStringList numbers;
  for (const QString& protocol : protocols) {
    SCOPED_TRACE(protocol.toStdString());
    zovtest::TWorkbookCells cells;
    ASSERT_TRUE(cells.Read(protocol)) << cells.Error().toStdString();
    QMap<QString, QString> shown;  // each value by the label beside it
    for (int row = 1; row <= cells.MaxRow(0); ++row)
      shown[cells.Text(0, QStringLiteral("A%1").arg(row))] = cells.Value(0, QStringLiteral("B%1").arg(row)).toVariant().toString();
    numbers << shown.value(QStringLiteral("Заводской номер"));
    EXPECT_EQ(shown.value(QStringLiteral("Версия ПО счетчика")), version);
  }
  QStringList wanted = factoryNumbers;
  numbers.sort();
  wanted.sort();
  EXPECT_EQ(numbers, wanted);
}

}  // namespace calibrationtest
