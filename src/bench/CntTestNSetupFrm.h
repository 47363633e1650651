#pragma once
// The test-bench form. Its controls are not built yet: it shows its caption and says so, and holds
// the values that the settings file keeps under the names of the controls that will show them.
// The bench type keeps the radio group's rules: choosing a type makes that bench the channel
// list's current bench device and sets the no-bench flag for "Без установки".

#include <QString>

#include "platform/RadioGroupChoice.h"
#include "shell/BenchSettingsHolder.h"
#include "shell/ScrollWindow.h"
#include "shell/SettingsFile.h"

class TCntTestNSetupForm : public TScrollWindow,
                           public TBenchFormSettings,
                           public TBenchSettingsHolder,
                           public TSettingsPart {
  Q_OBJECT

 public:
  explicit TCntTestNSetupForm(QWidget* parent = nullptr);

  /// "Тип установки": "Без установки", "ЦУ6804М", "ЦУ7009", "Омикрон"; designed on item 0.
  TRadioGroupChoice SelectUstRG;
  // ComSpinEdit, ComCU7008, the speed lists FSpeedCh_CU7006 and FSpeedCh_CU7008 (designed on
  // "9600"), FNewCU7006, CUDebugCheckBox, CUNumber and CertNumber (at most 20 characters typed),
  // BeginCertDate and EndCertDate (designed on 1 January 1970; a stored date outside the edits'
  // typing range is kept as it is), the work mode and the test mask come from TBenchFormSettings.

  /// Set when "Без установки" is chosen: runs do not drive a bench.
  bool NoBenchFlag = false;

  /// The handling of a chosen bench type: that bench becomes current and the no-bench flag follows
  /// the choice.
  void SelectUstRGClick();
  /// One character per item of the test list, "1" ticked and "0" not, kept as the test mask. With
  /// no test list yet, the mask held.
  QString BuildTestMaskText() override;
  /// Showing the form makes the chosen bench current and sets the no-bench flag from the choice.
  void FormShow(QObject* sender) override;

  // What the settings file keeps.
  TBenchFormSettings BenchFormSettings() const override;
  void SetBenchFormSettings(const TBenchFormSettings& settings) override;
  int BenchType() const override { return SelectUstRG.ItemIndex(); }
  void ChooseBenchType(int type) override { SelectUstRG.SetItemIndex(type); }
  bool NoBench() const override { return NoBenchFlag; }
  void SetNoBench(bool noBench) override { NoBenchFlag = noBench; }
  void ReadSettings(TSettingsReadStep step, const TSettingsFile& file) override;
  void WriteSettings(TSettingsWriteStep step, TSettingsFile& file) override;

 private:
  void ApplyBenchChoice();
};

extern TCntTestNSetupForm* CntTestNSetupForm;
