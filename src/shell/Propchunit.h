#pragma once
// The channel properties panel, shown while a channel node is selected. It shows the connection
// settings of the selected channel, changes the answer time-out, the attempts, the idle time-out
// and the exchange log straight in the channel's driver, opens and closes the channel, opens the
// channel parameters dialog and runs the address-less query.
//
// The panel holds no data of its own: it reads the selected channel afresh at every refresh and
// writes into its driver at once.

#include <QWidget>

#include "shell/HostedPanels.h"

class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QSpinBox;
class TDrvZOVSC;
class TReportQuerySettings;

class TPropChForm : public QWidget, public TChannelListUser {
  Q_OBJECT

 public:
  /// Topic of the program's help file for this panel.
  static constexpr int HelpContext = 1001;

  explicit TPropChForm(QWidget* parent = nullptr);
  ~TPropChForm() override;

  TPropChForm(const TPropChForm&) = delete;
  TPropChForm& operator=(const TPropChForm&) = delete;

  void SetChannels(TAllChannelsZovSc* channels) override { Channels = channels; }
  TAllChannelsZovSc* GetChannels() const { return Channels; }
  /// Another channel became the selected one while the panel stays shown: everything the show
  /// handler does is done for it (its link-closed notice, the log box, the values and state).
  void CurrentObjectChanged() override;
  /// The report query dialog the address-less query shows; without one the query ends as after
  /// Cancel.
  void SetReportQuery(TReportQuerySettings* dialog) { ReportQuery = dialog; }

  /// Fills the panel from the selected channel: spin edits, state, node image, rows by kind. The
  /// log box is left alone, and nothing reaches the driver.
  void RefreshChannelInfo();
  /// Opens the channel parameters dialog on the selected channel's properties and applies them
  /// after OK. The main window calls it too (sender null).
  void ChangeChPropButtonClick(QObject* sender);
  /// What the driver calls when its link closed: the panel shows the state afresh.
  void ChannelStateChanged();

  // ---- Handlers of the panel's controls. ----
  void FormShow(QObject* sender);
  void FormClose(QObject* sender);
  void Button2Click();
  void DebugCheckBoxClick();
  void TaAnswCSpinEditPropertiesEditValueChanged();
  void RepCountCSEPropertiesEditValueChanged();
  void TimeOutCloseChPropertiesEditValueChanged();
  void QAllDataButtonClick();

  // ---- Controls. ----
  QLabel* Label1;
  QLabel* Label1Name;
  QLineEdit* Label1Val;
  QLabel* Label3NameGSMData;
  QLineEdit* Edit3NameGSMData;
  QLabel* Label2Name;
  QLineEdit* Label2Val;
  QLabel* Label3Name;
  QLineEdit* Label3Val;
  QLabel* Label4Name;
  QLineEdit* Label4Val;
  QLabel* TaChLabel;
  QSpinBox* TaAnswCSpinEdit;
  QLabel* Label7;
  QSpinBox* RepCountCSE;
  QLabel* Label2;
  QSpinBox* TimeOutCh;
  QPushButton* ChangeChPropButton;
  QLabel* Label4;
  QPushButton* Button2;
  QCheckBox* DebugCheckBox;
  QFrame* Panel2;
  QPushButton* QAllDataButton;
  QLabel* Image1;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ConnectHandlers();
  /// The selected channel's driver; null without a channel list or a selected channel.
  TDrvZOVSC* CurrentDriver() const;
  /// Shows the rows and captions the channel kind needs; returns the recommended answer time-out.
  int LayOutRows(const TDrvZOVSC& driver);

  TAllChannelsZovSc* Channels = nullptr;
  TReportQuerySettings* ReportQuery = nullptr;
};

extern TPropChForm* PropChForm;
