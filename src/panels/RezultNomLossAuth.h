#pragma once
// The result dialog of a stand-alone nominal-loss calculation: the six losses of winter and summer in
// read-only fields.

#include <QDialog>
#include <array>

#include "driver/EnergyRecords.h"

class QLineEdit;

class TFormDialogBoxYesNoDonotAsk : public QDialog {
  Q_OBJECT

 public:
  explicit TFormDialogBoxYesNoDonotAsk(QWidget* parent = nullptr);

  QLineEdit *LineLossActiveEdit, *CuprumLossActiveEdit, *FerrumLossActiveEdit;
  QLineEdit *LineLossReactiveEdit, *CuprumLossReactiveEdit, *FerrumLossReactiveEdit;
  QLineEdit *LineLossActiveEdit_Sm, *CuprumLossActiveEdit_Sm, *FerrumLossActiveEdit_Sm;
  QLineEdit *LineLossReactiveEdit_Sm, *CuprumLossReactiveEdit_Sm, *FerrumLossReactiveEdit_Sm;

  /// Fills the twelve fields from the pair (winter, summer) and shows the dialog modally.
  void ShowResult(const std::array<TLossSeasonParams, 2>& result);
  /// The filling alone.
  void FillResult(const std::array<TLossSeasonParams, 2>& result);
};

extern TFormDialogBoxYesNoDonotAsk* FormDialogBoxYesNoDonotAsk;
