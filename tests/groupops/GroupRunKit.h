#pragma once
// The started main window in the reprogramming mode with the real group panel and two channels
// whose ports are pseudo-terminals: COM 71 with emulated meters 1 and 2, COM 72 with meter 3. The
// counted pauses pass at once (answer time-outs stay real, long enough to be only a hang check); the
// report templates lie beside the program.

#include <QDir>

#include "groupops/GrupOper.h"
#include "platform/ProgramFolder.h"
#include "shell/MainWFormModesKit.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/NoPauseClock.h"
#include "support/WorkbookReader.h"

namespace grouprun {

inline constexpr int ComA = 71;
inline constexpr int ComB = 72;
/// Identity byte 23: option-coded (bit 4) with a GSM modem (bit 6).
inline constexpr std::uint8_t GsmOption = 0x50;

class TGroupRun : public shelltest::TModesTest {
 protected:
  TGroupRun() : lineA_(emuA_), lineB_(emuB_) {
    groupWidget_ = &panel_;
    groupPanel_ = &panel_;
    emuA_.AddMeter(1);
    emuA_.AddMeter(2);
    emuB_.AddMeter(3);
    SetComPortDevicePath(ComA, QString::fromStdString(lineA_.SlavePath()));
    SetComPortDevicePath(ComB, QString::fromStdString(lineB_.SlavePath()));
  }
  ~TGroupRun() override {
    if (form_) List().CloseAllChannels();
    form_.reset();
  }

  void Start() {
    ASSERT_TRUE(zovtest::InstallReportTemplates(ProgramFolder()));
    WriteFile(ReprogrammingKey(), shelltest::TestReprogrammingCode + "\r\n");
    // Every meter here answers, and a run's exchanges go on the real clock with the whole window:
    // the channels' answer time-out is a hang check, not the 1.5 s a busy machine can outlast.
    StartWithCodes(QStringLiteral("[MainPar]\r\n0ChComPort=71\r\n0ChTimeout=30000\r\n0SchAdr0=1\r\n"
                                  "0SchAdr1=2\r\n1ChComPort=72\r\n1ChTimeout=30000\r\n1SchAdr0=3\r\n"));
    ASSERT_TRUE(List().ReprogrammingMode);
    protocols_ = ProgramFolder() + QStringLiteral("/protocols");
    QDir().mkpath(protocols_);
    form_->GroupOper.DefaultFileLog = protocols_;
  }
  zovemu::TMeterEmulator& Emu(std::uint8_t meter) { return meter == 3 ? emuB_ : emuA_; }
  void WithGsm(std::uint8_t meter) {
    Emu(meter).UpdateMeter(meter, [](zovemu::TEmuMeterState& s) { s.setup.params[2][23] |= GsmOption; });
  }
  /// Selects the meters' nodes as the user does: the first click alone, the others with Ctrl.
  void Select(std::initializer_list<int> meters) {
    bool first = true;
    for (int meter : meters) {
      const char* channel = meter == 3 ? "Канал 72" : "Канал 71";
      const std::string name = "Счетчик " + std::to_string(meter);
      Click(Node({"Каналы связи", channel, name.c_str()}), Qt::LeftButton,
            first ? Qt::NoModifier : Qt::ControlModifier);
      first = false;
    }
  }
  TSchZovSc* MeterObject(int address) {
    for (const auto& channel : List().Channels)
      for (const auto& meter : channel->Meters)
        if (meter->Address == address) return meter.get();
    return nullptr;
  }
  /// The protocol workbooks written so far, below the protocol folder.
  QStringList Protocols() const {
    QStringList found;
    QDir dir(protocols_);
    for (const QString& month : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QString& day : QDir(dir.filePath(month)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& file : QDir(dir.filePath(month + QLatin1Char('/') + day)).entryList(QDir::Files))
          found << dir.filePath(month + QLatin1Char('/') + day + QLatin1Char('/') + file);
    return found;
  }
  /// Runs the operation as its button would, answering the completion box.
  void RunAnswered(int code) {
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    panel_.RunOperation(code);
  }
  bool AnyChannelOpen() {
    for (const auto& channel : List().Channels)
      if (channel->Driver.IsActive()) return true;
    return false;
  }

  zovtest::TNoPauseClock clock_;
  TClockScope clockScope_{clock_};
  zovemu::TMeterEmulator emuA_;
  zovemu::TMeterEmulator emuB_;
  zovemu::TEmuPtyLine lineA_;
  zovemu::TEmuPtyLine lineB_;
  TFrmGrupOper panel_;
  QString protocols_;
};

}  // namespace grouprun
