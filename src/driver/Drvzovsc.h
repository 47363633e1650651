#pragma once
// The meter driver of one communication channel. This part holds what the frame routines need:
// the channel kind, the copy of the last request (the answer must echo it) and the driver log.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "comm/LogFile.h"

/// Which bytes the answer check covers with the CRC.
enum class TCrcExtent {
  /// The classic frame's rule: from byte 0, or from byte 1 on a CAN converter channel, where a good
  /// answer then gets its answer flag set (the converter carries flags 2 in both directions).
  Channel,
  /// Every byte but the CRC on every channel, the frame left untouched: zov_c packets, whose own
  /// reader checks the same extent afterwards.
  WholeFrame,
};

class TDrvZOVSC {
 public:
  /// Channel kind of a CAN converter on a serial port.
  static constexpr int CanChannel = 2;

  TDrvZOVSC() : log_(QStringLiteral("Log\\ZovSC.txt")) {}
  TDrvZOVSC(const TDrvZOVSC&) = delete;
  TDrvZOVSC& operator=(const TDrvZOVSC&) = delete;

  /// Channel kind 0..6 (0 RS485, 1 optical port, 2 CAN, 3 Ethernet, 4 GSM-GPRS/CSD, 5 GSM-DATA, 6 modem).
  void SetChannelType(int kind) { channelType_ = kind; }
  int GetChannelType() const { return channelType_; }

  /// The last frame sent, unwrapped; the answer check compares the answer's echo with it.
  void SetRequestCopy(const QByteArray& frame) { requestCopy_ = frame; }
  const QByteArray& RequestCopy() const { return requestCopy_; }

  /// The driver log "Log\ZovSC.txt".
  LogFile& Log() { return log_; }

  /// Stores the CRC of the first total - 2 bytes, low byte first, in the last two; returns 2.
  /// A buffer of fewer than 2 bytes is left alone and 0 is returned.
  int AppendCrc(std::uint8_t* buffer, int total);

  /// The answer data length D = (word & 0x1FFF) - 7, with the command kind (word >> 13) in
  /// `command`. A frame too short to hold the word gives -1 and command 0, which no operation
  /// takes for a valid length.
  int ParseAnswerWord(const QByteArray& frame, int& command) const;
  /// D alone.
  int AnswerDataLength(const QByteArray& frame) const;

  /// Checks a received answer step by step against the last request and returns the driver result
  /// code: 0 or the meter's code 1..13 (its code 30 reads as 6), 5 for a bad CRC, 19 for any other
  /// fault. `message` gets the verdict; the log gets the error or the accepted header. With the
  /// Channel extent on a CAN channel byte 1 of a good answer is set to 1; nothing else is changed.
  int ValidateAnswer(std::uint8_t* frame, int length, QString& message,
                     TCrcExtent extent = TCrcExtent::Channel);
  int ValidateAnswer(QByteArray& frame, QString& message, TCrcExtent extent = TCrcExtent::Channel);

 private:
  QString EchoMismatchText(const std::uint8_t* answer, int answerKind) const;

  int channelType_ = 0;
  QByteArray requestCopy_;
  LogFile log_;

 // The driver's operations, one group per file pair: Drvzovsc_<Group>.inc declares the members
 // inside this class, Drvzovsc_<Group>.cpp defines them.
 public:
#include "driver/Drvzovsc_Session.inc"
#include "driver/Drvzovsc_Clock.inc"
#include "driver/Drvzovsc_Current.inc"
#include "driver/Drvzovsc_Energy.inc"
#include "driver/Drvzovsc_Journal.inc"
#include "driver/Drvzovsc_Profile.inc"
#include "driver/Drvzovsc_Loss.inc"
#include "driver/Drvzovsc_Pke.inc"
#include "driver/Drvzovsc_Tit.inc"
#include "driver/Drvzovsc_Conn.inc"
#include "driver/Drvzovsc_Iec101.inc"
#include "driver/Drvzovsc_Relay.inc"
#include "driver/Drvzovsc_Params.inc"
#include "driver/Drvzovsc_Tariff.inc"
#include "driver/Drvzovsc_Telecontrol.inc"
#include "driver/Drvzovsc_Chip.inc"
#include "driver/Drvzovsc_Firmware.inc"
#include "driver/Drvzovsc_Gsm.inc"
#include "driver/Drvzovsc_Modbus.inc"
};
