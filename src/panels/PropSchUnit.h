#pragma once
// The meter properties panel: the identity and configuration of the selected meter as its object
// holds them, the query that reads them in one session, and the buttons of the meter's settings.
// A refresh reads only the meter object and writes only controls; it never talks to the meter.
//
// PropSchUnit.cpp builds the form and refreshes it; PropSchUnit_Query.cpp holds the query and the
// trap-journal information read. The handlers of the other buttons live in files of their own.

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "shell/MeterPropertiesPanel.h"
#include "shell/ScrollWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextStream;
class QGridLayout;
class TSchZovSc;
class TMeterParameterDialog;
class TSMSConfig_Form;

/// Texts the panel's handlers share.
extern const QString UnknownValueText;      ///< "Неизвестно"
extern const QString QueryWaitCaption;      ///< "Подождите идёт опрос счетчика"
extern const QString OpenSessionStepText;   ///< "Открытие сеанса обмена"
extern const QString DataExchangeStepText;  ///< "Обмен данными"
extern const QString SetWorkModeStepText;   ///< "Установка режима работы"

/// Writes the word of a TU state operation: 0 "чтение", 1 "включение", 2 "отключение"; any other
/// code writes nothing.
QTextStream& StreamTuActionText(QTextStream& stream, int operation);

class TPropSchForm : public TScrollWindow, public TMeterPropertiesPanel {
  Q_OBJECT

 public:
  explicit TPropSchForm(QWidget* parent = nullptr);

  /// The trap-journal records of the last reading, each its byte ranges as the meter sent them.
  QList<QByteArray> trapRecordTexts;

  // ---- Controls, by their names. ----
  QLabel* Label1;
  QLabel* Label18;
  QLineEdit* UserLevelEdit;
  QPushButton* ChangeUserButton;
  QPushButton* ChangeAdrButton;
  QPushButton* ChangePaswButton;

  QLabel *Label4, *Label2, *Label12, *Label3, *Label6, *Label7, *Label8, *Label9, *Label10, *Label17,
      *Label16, *TypeShemaLabel, *LabelMD5, *Label34;
  QLineEdit *AdrSchLabel, *VerPoLabel, *TextTypeSchLabel, *SerNumEdit, *NameTochEdit, *KILabel, *KULabel,
      *SumCommerchLabel, *SumTechLabel, *WorkTimeLabel, *LastAuthLabel, *lbTypeShemaText, *EditMD5,
      *txtTestSoftwareVersion;
  QLabel *NewIntSumCLabel, *NewIntSumTLabel;

  QLabel *Label11, *Label21, *Label33, *Label13, *Label23, *Label14, *Label15, *Label19, *Label20, *Label22,
      *Label25, *Label30;
  QLineEdit *ReleaseDateLabel, *PlantIdLabel, *PoverDateLabel, *ConstTMSchLabel, *ConstPoverSchLabel, *UNomLabel,
      *INomLabel, *TypePortsLabel, *ClassTochActLabel, *ClassTochReactLabel, *WorkModeLabel;
  QLabel *CTSMLabel, *CPSMLabel;
  QTableWidget* SostTS_SGrid;
  QPushButton* Btn_SMSConfig;

  QPushButton *SetPrmButton, *SetAuotMenuButton, *TULineButton, *ResetSchButton, *ServiceButton, *TmPoverkaButton,
      *trapBtn;
  QPushButton* QPropSchButton;

  /// Hides the service button outside the technological mode, then the full refresh.
  void FormShow(QObject* sender) override;
  /// The tree moved to another meter while the panel stays shown: the full refresh.
  void CurrentObjectChanged() override;

  /// The query, then the SMS button and the six action buttons, also when the query stopped early.
  void QPropSchButtonClick();
  /// Reads the selected meter's parameters in one session under the progress window (in the
  /// reprogramming mode a family-7 meter's trap-journal information too) and refreshes the panel.
  /// True only when the channel and session opened, the read went through and the session closed.
  bool QueryMeterProperties();
  /// Reads the trap journal's access version and information block inside the caller's session and
  /// progress run; a failure ends the run, says why and leaves `info` as it was.
  bool QueryTrapJournalInfo(std::uint8_t (&info)[12]);
  bool QueryTrapJournalInfo(TSchZovSc& meter, std::uint8_t (&info)[12]);

  /// The refresh from the selected meter's object; nothing without a selected meter.
  void ShowMeterProperties() override;
  void EnableMeterButtons(bool enabled);
  /// Rows that a family-7 meter does not have are hidden; the trap-journal button is shown in the
  /// reprogramming mode for family 7 and enabled while the meter reported records.
  void ShowRowsForFamily(bool family7);
  void ArrangeVersionRows(int family);
  /// Family 2 only: the SMS button, enabled from the device test version SmsMinDeviceTestVersion.
  bool UpdateSmsButton();
  void ShowWorkMode();
  void ShowConnectionScheme();

  /// The network address dialog preset with the selected meter's address; a new address that no
  /// other meter of the channel has becomes the meter's network and session address, everything
  /// read from the meter is forgotten and the panel refreshed. Nothing is sent to the meter.
  void ChangeAdrButtonClick(QObject* sender) override;
  /// The level name of the selected meter; the service button visible exactly in the
  /// technological mode. Nothing without a selected meter.
  void ShowAccessLevel() override;

  /// The SMS notification editor for the selected meter, made for this use and destroyed when it
  /// closes; a second press while it is open only focuses it (PropSchUnit_Sms).
  void Btn_SMSConfigClick();
  /// The editor while it is open.
  QPointer<TSMSConfig_Form> SMSConfigForm;

  // ---- Meter commands (PropSchUnit_Access, _Telecontrol, _Commands, _Display, _Trap). ----

  /// Changes the password of the stored level or the one below it in the meter; the stored session
  /// password follows when its own level changed.
  void ChangePaswButtonClick();
  void ChangeUserButtonClick();
  void TULineButtonClick();
  /// One telecontrol command to an output or switch object, or through the TU register of a
  /// single-output meter; the meter's answer is shown and its TS state kept.
  void ExecuteTuCommand();
  /// The parameter dialog handed over by the program entry; null: the button says it is not built.
  void SetParameterDialog(TMeterParameterDialog* dialog) { ParameterDialog = dialog; }
  void SetPrmButtonClick();
  void ResetSchButtonClick();
  void TmPoverkaButtonClick();
  void ServiceButtonClick();
  /// Reads the display settings in a session of its own; true when read and the session closed.
  bool QueryDisplaySettings();
  void SetAuotMenuButtonClick();
  /// Reads every record of the trap journal into `records` (emptied first).
  bool ReadTrapRecords(QList<QByteArray>& records);
  void trapBtnClick();
  /// Clears the meter's trap journal; true when cleared and the session closed.
  bool deleteAllTrapRecords();

 private:
  /// The selected meter, or null.
  TSchZovSc* Meter() const;
  void BuildTopPanel();
  void BuildColumns();
  void BuildButtons();
  /// The buttons whose actions come later say so when pressed.
  void ConnectNotBuiltButtons();
  /// The handlers of the command buttons.
  void ConnectCommandButtons();
  /// The channel list and its selected meter when both are there, else false.
  bool SelectedMeter(TAllChannelsZovSc*& channels, TSchZovSc*& meter) const;
  /// Opens the selected channel and a session on `meter`, which must still be the selected one (a
  /// dialog may have run the message loop); a failed session ends the progress run.
  bool OpenCommandSession(TAllChannelsZovSc& channels, TSchZovSc& meter);
  /// While a command without a progress run waits, the panel's controls are disabled.
  void SetCommandsBusy(bool busy);
  /// The telecontrol routes.
  void SendTuByDialog(TAllChannelsZovSc& channels, TSchZovSc& meter);
  void SendTuByRegister(TAllChannelsZovSc& channels, TSchZovSc& meter);
  void ShowReadValues(const TSchZovSc& meter, int family);
  void ShowIdentity(const TSchZovSc& meter, int family);
  void ShowTsStates(const TSchZovSc& meter);

  QGridLayout* LeftColumn = nullptr;
  TMeterParameterDialog* ParameterDialog = nullptr;
};

extern TPropSchForm* PropSchForm;
