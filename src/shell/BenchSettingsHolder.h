#pragma once
// What the settings file keeps of the test-bench form, so that the shell reaches the form without
// including it. The bench form implements it; the program entry hands the form over.

#include <QString>

#include "platform/Clock.h"

/// The bench form's values besides its bench type, each named after the control that holds it.
struct TBenchFormSettings {
  /// Serial port of the ЦУ6804М, or of the ЦУ7006 source with the ЦУ7009.
  int ComSpinEdit = 1;
  /// Serial port of the ЦУ7008 wattmeter.
  int ComCU7008 = 1;
  /// Chosen items of the two speed lists: 0 "2400", 1 "9600".
  int FSpeedCh_CU7006 = 1;
  int FSpeedCh_CU7008 = 1;
  /// The ЦУ7009 bench has the newer ЦУ7006 source ("ЦУ7006 100А").
  bool FNewCU7006 = false;
  /// "Записывать журнал обмена с установкой".
  bool CUDebugCheckBox = false;
  /// The bench's number and the number of its verification certificate.
  QString CUNumber;
  QString CertNumber;
  /// The certificate's date of issue and end of validity.
  TDateTime BeginCertDate = 0;
  TDateTime EndCertDate = 0;
  /// 0 calibration, 1 acceptance tests, 2 verification; set when a run starts.
  int WorkMode = 0;
  /// One character per item of the test list, "1" ticked, "0" not.
  QString TestMaskText;

  friend bool operator==(const TBenchFormSettings&, const TBenchFormSettings&) = default;
};

class TBenchSettingsHolder {
 public:
  /// The bench type "Без установки", the first item of "Тип установки".
  static constexpr int NoBenchType = 0;

  virtual ~TBenchSettingsHolder() = default;

  virtual TBenchFormSettings BenchFormSettings() const = 0;
  virtual void SetBenchFormSettings(const TBenchFormSettings& settings) = 0;

  /// The chosen item of "Тип установки"; -1 when nothing is chosen.
  virtual int BenchType() const = 0;
  /// Chooses the bench type as the user would: the form keeps it within -1..3 and runs its own
  /// handling of a newly chosen item (the bench of that type becomes current).
  virtual void ChooseBenchType(int type) = 0;

  /// Runs do not drive a bench.
  virtual bool NoBench() const = 0;
  virtual void SetNoBench(bool noBench) = 0;

  /// The test mask built from the ticks of the test list, kept as the form's mask.
  virtual QString BuildTestMaskText() = 0;
};
