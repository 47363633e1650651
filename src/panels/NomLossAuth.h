#pragma once
// The nominal power-loss calculator: from the line, the power transformer and the measuring
// transformers it computes the six nominal losses of a meter's loss model, winter and summer each
// from its own column while its box is ticked. Its inputs live in the selected meter object
// (NominalLossInputs). Opened by the energy panel, the result goes to PanelResult and the dialog
// closes after "Рассчитать"; opened by the main window, to StandaloneResult and the result dialog.
//
// NomLossAuth.cpp holds the form, the inputs and the calculation; NomLossAuth_Transformer.cpp the
// transformer catalogue's list and the filling of the transformer fields from it.

#include <QDialog>
#include <array>
#include <vector>

#include "driver/EnergyRecords.h"
#include "panels/NomLossAuth_Transformer.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TAllChannelsZovSc;
class TFloatSpinEdit;
class TSchZovSc;

/// One column's values as the calculation takes them (see ComputeNominalLosses).
struct TNomLossColumn {
  double P = 0;     ///< rated power, kVA
  double Ulow = 0;  ///< low-side voltage, kV
  double Um = 0;    ///< measuring-VT voltage, V
  double Im = 0;    ///< measuring-CT current, A
  double Kt = 0;    ///< current ratio
  double Kn = 0;    ///< voltage ratio
  double L = 0;     ///< line length, m
  double R = 0;     ///< line resistance, ohm
  double X = 0;     ///< line reactance, ohm
  double Pk = 0;    ///< short-circuit loss, kW
  double P0 = 0;    ///< no-load loss, kW
  double uk = 0;    ///< short-circuit voltage, %
  double i0 = 0;    ///< no-load current, %
};

/// The six nominal losses in loss-model order (line, windings, core; active W then reactive var).
/// False, with `losses` untouched, for a zero P, Ulow or Um or when any step or value is not finite
/// or does not fit a float32.
bool ComputeNominalLosses(const TNomLossColumn& column, std::array<float, 6>& losses);

/// The six loss fields of a loss-model season, in the order of ComputeNominalLosses.
const std::array<const TLossFieldDesc*, 6>& NominalLossFields();
/// The captions of the six nominal losses' rows, in the same order.
const std::array<const char*, 6>& NominalLossCaptions();

class TFNomLossAuto : public QDialog {
  Q_OBJECT

 public:
  explicit TFNomLossAuto(QWidget* parent = nullptr);

  /// Set by the opener: true for the energy panel, false for the main window.
  bool FromEnergyForm = false;
  /// Set by the opener; the dialog works on its selected meter. Not owned.
  TAllChannelsZovSc* Channels = nullptr;
  /// Winter, summer: the result for the energy panel and for the main window.
  std::array<TLossSeasonParams, 2> PanelResult{};
  std::array<TLossSeasonParams, 2> StandaloneResult{};

  QCheckBox* ChbEnblWinter;
  QCheckBox* ChbEnblSumm;
  QComboBox* CBTransform;
  QPushButton* Button3;
  QComboBox* TypeSoedWint;
  QComboBox* TypeSoedSumm;
  QPushButton* Button2;
  QPushButton* Button1;
  // The fields, winter and summer, in the order of the form's rows.
  TFloatSpinEdit *ActRLWint, *ActRLSumm, *ReactRLWint, *ReactRLSumm, *LineLengthWint, *LineLengthSumm;
  TFloatSpinEdit *cxPowWint, *cxPowSumm, *cxUWinter_L, *cxUSumm_L, *cxUWinter_H, *cxUSumm_H;
  TFloatSpinEdit *cxActivLossinTransObmWinter, *cxActivLossinTransObmSumm, *cxActivLossinIrWinter,
      *cxActivLossinIrSumm;
  TFloatSpinEdit *cxNaorKZWinter, *cxNaorKZSunmm, *cxIMagnettWinter, *cxIMagnettSumm;
  TFloatSpinEdit *cxUWinter, *cxUSumm, *cxIWinter, *cxISumm, *cxTNWinter, *cxTNSumm, *cxTTWinter, *cxTTSumm;

  /// The fields from the selected meter's inputs (the defaults for a meter never read).
  void ShowInputs();
  void ShowDefaultInputs();
  void UpdateEnabledState();
  /// Field texts into the meter's inputs; false at the first text that is no number (the ones
  /// before it stay stored).
  bool StoreInputs();
  /// The six values of each ticked season from its column's texts; the others stay zero.
  bool CalculateLosses(std::array<float, 6>& winter, std::array<float, 6>& summer);
  /// ClearResults, CalculateLosses, then the result pair of the mode; false leaves both pairs as they were.
  bool Calculate();
  /// StoreInputs, Calculate and ShowInputs, warning at the step that fails; true when all went.
  bool StoreAndCalculate();
  bool StorePanelResult(const std::array<float, 6>& winter, const std::array<float, 6>& summer);
  bool StoreStandaloneResult(const std::array<float, 6>& winter, const std::array<float, 6>& summer);
  static void ClearResults(std::array<float, 6>& winter, std::array<float, 6>& summer);

  // ---- Handlers ----
  void Button2Click();
  void Button1Click();
  void ChbEnblWinterClick();
  void ChbEnblSummClick();
  void cxUWinterPropertiesChange();
  void CBTransformChange();
  void Button3Click();

  // ---- The transformer catalogue ----
  /// Reads the catalogue and lists its titles; on failure the list stays and `message` says why
  /// (unchanged when the file cannot be opened).
  bool LoadTransformerBase(QString& message);
  bool ReadTransformerBase(std::vector<TLossEngPrmCalcBase>& rows, const QString& path, QString& message);
  static bool CanOpenFile(const QString& path);
  bool FillTransformerCombo(const std::vector<TLossEngPrmCalcBase>& rows);
  /// Reads the catalogue again and fills the transformer fields of both seasons from the chosen row,
  /// or from the meter's stored inputs for item 0. Raises when the chosen item has no row now.
  bool ApplySelectedTransformer(QString& message);

 protected:
  /// Every showing reloads the catalogue and fills the fields from the meter; becoming active
  /// again (after a message box, another window) keeps what the user typed.
  void showEvent(QShowEvent* event) override;

 private:
  struct TRow;
  static const std::vector<TRow>& Rows();
  TSchZovSc* Meter() const;
  TFloatSpinEdit* Field(const TRow& row, int season) const;
  /// The seven transformer fields of one season from a set of inputs, each scaled.
  void ShowTransformer(const TNomLossSeasonInput& values, int season, bool fromFile);
  bool StoreResult(std::array<TLossSeasonParams, 2>& pair, const std::array<float, 6>& winter,
                   const std::array<float, 6>& summer);
  void BuildForm();
};

extern TFNomLossAuto* FNomLossAuto;

/// The main window's opening: stand-alone mode on the channel list's selected meter, its result
/// pair zeroed, shown modally.
void ShowNominalLossStandalone(TFNomLossAuto& calculator, TAllChannelsZovSc& channels);
