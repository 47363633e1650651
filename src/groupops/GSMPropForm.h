#pragma once
// The GSM modem service dialog "Сервисные параметры GSM модема счетчика" for the meter selected in
// the tree: the seven memory figures of the modem's program store, its three memory commands
// (re-layout, formatting, deleting the program), and the replacement of the modem's firmware. The
// main window sets Channels and Meter and shows it modally; the dialog lives for the whole run and
// keeps its session tick between showings. A broken replacement can be resumed only while the
// dialog stays open.

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "model/FirmwareTransfer.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QShowEvent;
class TAllChannelsZovSc;
class TDrvZOVSC;
class TSchZovSc;

/// Replaces the modem firmware of the resume record's meter: loads its file, opens the meter's
/// channel with `owner` holding the progress, sends the image and, when it opened a service
/// session for that, returns the meter to its own level whatever the outcome.
bool ReplaceGsmFirmwareFromFile(QWidget* owner, TAllChannelsZovSc& channels, TFirmwareResume& resume,
                                TFirmwareReport& report, const TGsmFirmwareOptions& options);

class TGSMForm : public QDialog {
  Q_OBJECT

 public:
  explicit TGSMForm(QWidget* parent = nullptr);

  void FormShow();
  void ShowOpenSessionOption();
  void CbOpenChannelClick();
  bool QueryServiceValues();
  void QueryButtonClick();
  void DefragMemButtonClick();
  void FormatMemButtonClick();
  void DelPOButtonClick();
  void SavePOButtonClickOnly();

  TAllChannelsZovSc* Channels = nullptr;
  TSchZovSc* Meter = nullptr;
  bool OpenMeterSession = false;
  std::vector<std::uint32_t> GsmServiceValues;
  QStringList GsmServiceNotes;
  /// The replacement under way or broken: its meter, file, block size and next block.
  TFirmwareResume GsmResume;
  std::int32_t& GsmResumeBlock = GsmResume.Next;
  QString GsmFirmwareFileName;

  QLabel* ValueLabels[7] = {};  ///< SizeProgLabel ... NumDelBloksLabel
  QPushButton* QueryButton = nullptr;
  QPushButton* DefragMemButton = nullptr;
  QPushButton* FormatMemButton = nullptr;
  QPushButton* DelPOButton = nullptr;
  QPushButton* Button1 = nullptr;
  QCheckBox* CbOpenChannel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  /// The channel, a progress run and the session when ticked; false (run ended) when one fails.
  bool BeginService();
  void MemoryCommand(int (TDrvZOVSC::*command)(std::uint8_t, QString&));
};

extern TGSMForm* GSMForm;
