#pragma once
// The modal window "Настройка параметров индикатора": a working copy of a meter's display settings
// that the properties panel presets, shows and reads back after "Записать". The check marks of the
// 38 display items follow `paramsMask` when shown and rebuild it only when closed with OK.

#include <array>
#include <cstdint>

#include "shell/ScrollWindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

class TAuotMenuForm : public TScrollWindow {
  Q_OBJECT

 public:
  /// Display items, bit i = item i (byte i / 8, bit i mod 8); bits 38 and 39 carry no item.
  static constexpr int ItemCount = 38;

  explicit TAuotMenuForm(QWidget* parent = nullptr);

  std::array<std::uint8_t, 5> paramsMask{};

  QGroupBox* GroupBox1;
  QLabel* Label1;
  QSpinBox* PeriodAuotMenuCSpinEdit;
  QLabel* Label2;
  QSpinBox* TimeoutAuotMenuCSpinEdit;
  QLabel* PodsvetLabel;
  QSpinBox* PodsvetCSEdit;
  QGroupBox* GroupBox2;
  QLabel* ViewEnergyLabel;
  QComboBox* ViewEnergyComboBox;
  QCheckBox* EnergyBySumCheckBox;
  QLabel* Label3;
  QListWidget* ParAuotMenuCheckListBox;
  QCheckBox* CheckBoxSellALL;
  QPushButton* OkButton;
  QPushButton* Button1;

  void FormShow(QObject* sender) override;
  void CheckBoxSellALLClick();
  void OkButtonClick();
  /// "Запросить": a one-step progress run that sets the check marks from `paramsMask` again.
  void Button1Click();

 protected:
  /// On OK only: `paramsMask` from the check marks.
  bool ModalCloseQuery() override;

 private:
  void ShowMask();
  bool AllChecked() const;
};

extern TAuotMenuForm* AuotMenuForm;
