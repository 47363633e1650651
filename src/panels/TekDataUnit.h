#pragma once
// The current-data panel. Only its "Анализ" and "Запросить по маске..." buttons are built; the rest
// says it is not built yet.

#include "shell/ScrollWindow.h"

class QPushButton;
class TFormAnaliz;
class TMaskFrm;

class TTekDataForm : public TScrollWindow {
  Q_OBJECT

 public:
  explicit TTekDataForm(QWidget* parent = nullptr);

  QPushButton* BtnAnaliz;
  /// "Запросить по маске...": its visibility is kept in the settings file, and each redraw of a
  /// meter shows it exactly when the meter is not of family 7.
  QPushButton* QByMaskButton;

  /// The dialogs the buttons open; null: the program's own.
  TFormAnaliz* AnalizDialog = nullptr;
  TMaskFrm* MaskDialog = nullptr;

  void FormShow(QObject* sender) override;
  void CurrentObjectChanged() override;

  /// Opens the monitoring dialog for a meter whose parameters were read.
  void BtnAnalizClick();
  /// The mask dialog, then the values the mask selects.
  void QByMaskButtonClick();

 private:
  void ShowMeter();
};

extern TTekDataForm* TekDataForm;
