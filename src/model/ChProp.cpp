#include "model/ChProp.h"

#include "driver/Drvzovsc.h"

TChProp::TChProp() { SetDefaults(); }

void TChProp::SetDefaults() {
  ComPort = 1;
  Parity = 0;
  BaudRate = 9600;
  ChannelType = 0;
  AnswerTimeout = 0;
  RetryCount = 3;
  LogLevel = 0;
  IpAddress = QStringLiteral("127.0.0.1");
  IpPort = 5050;
  GsmDataComPort = 1;
  UseGsmDataComPort = false;
  ModemConnectTimeout = 60000;
  ModemDialAttempts = 1;
  GprsCallByPhone = true;
  MeterConnectTimeout = 60000;
  CanConverterType = 1;
  IdleTimeout = 0;
}

std::int32_t TChProp::DefaultAnswerTimeout(std::int32_t channelType) {
  switch (channelType) {
    case TDrvZOVSC::GprsChannel:
    case TDrvZOVSC::GsmDataChannel:
      return 10000;
    case TDrvZOVSC::ModemChannel:
      return 4000;
    default:
      return 1500;
  }
}

void TChProp::ApplyTo(TDrvZOVSC& driver) const {
  driver.SetComPort(ComPort);
  driver.SetParity(Parity);
  driver.SetBaudRate(BaudRate);
  driver.SetChannelType(ChannelType);
  driver.Timeout = AnswerTimeout;
  driver.SetLogLevel(LogLevel);
  driver.Attempts = RetryCount;
  // Addresses are typed by hand; "192.168. 1. 5" must still resolve.
  QString address = IpAddress;
  address.remove(QLatin1Char(' '));
  driver.IPAddress = address;
  driver.Port = IpPort;
  driver.PhoneNumber = PhoneNumber;
  driver.SetGsmDataComPort(GsmDataComPort);
  driver.SetUseGsmDataComPort(UseGsmDataComPort);
  driver.InitStrings = ModemCommands;
  driver.ModemConnectTimeout = ModemConnectTimeout;
  driver.DialAttempts = ModemDialAttempts;
  driver.WakeUpCall = GprsCallByPhone;
  driver.MeterConnectTimeout = MeterConnectTimeout;
  driver.SetCanConverterType(CanConverterType);
  driver.SetIdlePeriod(IdleTimeout);
  if (driver.Timeout == 0) driver.Timeout = DefaultAnswerTimeout(driver.GetChannelType());
}

void TChProp::ReadFrom(const TDrvZOVSC& driver) {
  ComPort = driver.GetComPort();
  Parity = driver.GetParity();
  BaudRate = driver.GetBaudRate();
  ChannelType = driver.GetChannelType();
  AnswerTimeout = driver.Timeout;
  RetryCount = driver.Attempts;
  LogLevel = driver.GetLogLevel();
  IpAddress = driver.IPAddress;
  IpPort = driver.Port;
  PhoneNumber = driver.PhoneNumber;
  GsmDataComPort = driver.GetGsmDataComPort();
  UseGsmDataComPort = driver.GetUseGsmDataComPort();
  ModemCommands = driver.InitStrings;
  ModemConnectTimeout = driver.ModemConnectTimeout;
  ModemDialAttempts = driver.DialAttempts;
  GprsCallByPhone = driver.WakeUpCall;
  MeterConnectTimeout = driver.MeterConnectTimeout;
  CanConverterType = driver.GetCanConverterType();
  IdleTimeout = driver.GetIdlePeriod();
}
