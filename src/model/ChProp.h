#pragma once
// The settings of one communication channel, carried between the main window's settings file,
// the channel dialogs and the channel's meter driver.

#include <QString>
#include <QStringList>
#include <cstdint>

class TDrvZOVSC;

struct TChProp {
  /// The two texts and the command list start empty, every other field at its default.
  TChProp();

  /// Sets every field to its default except PhoneNumber and ModemCommands, which keep their
  /// contents: the dialog's "defaults" button must not wipe a number the user typed.
  void SetDefaults();

  /// The answer time-out a channel kind gets when the record asks for the default (0): the modem
  /// and GPRS kinds answer through a network and need far longer than a wire.
  static std::int32_t DefaultAnswerTimeout(std::int32_t channelType);

  /// Hands every field to the driver, in the record's order; an answer time-out of 0 becomes the
  /// kind's default. Port, speed and port selection reach a closed driver only.
  void ApplyTo(TDrvZOVSC& driver) const;
  /// Fills every field from the driver (the answer time-out as the driver holds it).
  void ReadFrom(const TDrvZOVSC& driver);

  /// COM port, and the channel's number: no two channels share it, whatever their kind.
  std::int32_t ComPort = 1;
  std::int32_t Parity = 0;
  std::int32_t BaudRate = 9600;
  /// 0 RS485, 1 optical port, 2 CAN converter, 3 Ethernet, 4 GSM-GPRS/CSD, 5 GSM-DATA, 6 modem.
  std::int32_t ChannelType = 0;
  /// ms; 0 = the kind's default.
  std::int32_t AnswerTimeout = 0;
  std::int32_t RetryCount = 3;
  /// 0 off, 1 driver log, 2 driver and serial-port logs.
  std::int32_t LogLevel = 0;
  QString IpAddress;
  std::int32_t IpPort = 5050;
  QString PhoneNumber;
  std::int32_t GsmDataComPort = 1;
  bool UseGsmDataComPort = false;
  QStringList ModemCommands;
  std::int32_t ModemConnectTimeout = 60000;
  std::int32_t ModemDialAttempts = 1;
  bool GprsCallByPhone = true;
  std::int32_t MeterConnectTimeout = 60000;
  std::int32_t CanConverterType = 1;
  /// s; an open channel idle longer is closed by the channel poll; 0 = never.
  std::int32_t IdleTimeout = 0;
};
