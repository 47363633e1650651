#pragma once
// The group-operation panel. Its box "Активные счетчики" lists the meters chosen in the main
// window's tree, one line each with the details ticked under "Отображаемые параметры"; the main
// window fills that list (TMainForm::SelectList). The box and the operation area show only in the
// reprogramming mode. The group operations themselves are not built yet: the operation area says so.

#include <QWidget>

#include "shell/HostedPanels.h"

class QCheckBox;
class QGroupBox;
class QListWidget;
class QSplitter;
class QStatusBar;

class TFrmGrupOper : public QWidget, public TGroupPanel {
  Q_OBJECT

 public:
  explicit TFrmGrupOper(QWidget* parent = nullptr);

  void SetChannels(TAllChannelsZovSc* channels) override { Channels = channels; }
  TAllChannelsZovSc* GetChannels() const { return Channels; }

  /// Lists every meter of the program and, when their number equals the number of nodes selected in
  /// the tree, the selected meters instead with "Выбрать все счетчики" ticked; otherwise an empty
  /// list with that box unticked. Changing that tick runs its click handler.
  void RefreshActiveMeters() override;
  /// In the reprogramming mode shows "Групповые операции над счетчиками", "Активные счетчики", the
  /// status bar and the splitter; otherwise nothing changes.
  void InitFormsFrmGrupOper() override;
  TMeterListDetails MeterListDetails() const override;
  void ClearMeterList() override;
  void AddMeterListLines(const QStringList& lines) override;

  /// Ticked: every meter listed and every meter node of the tree selected; unticked: the selected
  /// meters listed.
  void CheckBox2Click();
  /// The four detail boxes rebuild the lines of the selected meters.
  void CheckBox15Click();
  void CheckBox16Click();
  void CheckBox17Click();
  void CheckBox18Click();
  /// Selects exactly the meter nodes of the main window's tree.
  void SelectAllMetersInTree();

  QGroupBox* GroupBox1 = nullptr;  ///< "Групповые операции над счетчиками"
  QGroupBox* GroupBox2 = nullptr;  ///< "Активные счетчики"
  QSplitter* Splitter1 = nullptr;
  QGroupBox* GroupBox5 = nullptr;
  QCheckBox* CheckBox2 = nullptr;  ///< "Выбрать все счетчики"
  QListWidget* CheckListBoxSch = nullptr;
  QGroupBox* GroupBox4 = nullptr;   ///< "Отображаемые параметры"
  QCheckBox* CheckBox13 = nullptr;  ///< "Номер канала", always ticked
  QCheckBox* CheckBox14 = nullptr;  ///< "Номер счетчика", always ticked
  QCheckBox* CheckBox15 = nullptr;  ///< "Код счетчика"
  QCheckBox* CheckBox16 = nullptr;  ///< "Заводской номер"
  QCheckBox* CheckBox17 = nullptr;  ///< "Версия ПО счетчика"
  QCheckBox* CheckBox18 = nullptr;  ///< "Точка учета"
  QStatusBar* StatusBarGroupOper = nullptr;

 private:
  void BuildActiveMeters();
  void BuildOperations();

  TAllChannelsZovSc* Channels = nullptr;
};

extern TFrmGrupOper* FrmGrupOper;
