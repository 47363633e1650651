#include "shell/SettingsChannelTree.h"

#include <QString>

#include "model/Allchannels.h"
#include "model/ChProp.h"
#include "model/ChannelTree.h"
#include "shell/SettingsFile.h"

namespace {

constexpr int FirstChannelPort = 1;
constexpr int FirstMeterAddress = 1;

QString ChannelKey(int channel, const char* name) {
  return QString::number(channel) + QLatin1String(name);
}

QString ItemKey(int channel, const char* name, int item) {
  return ChannelKey(channel, name) + QString::number(item);
}

/// The channel's properties from its keys; `port` is already read.
TChProp ReadChannel(const TSettingsFile& file, int i, int port) {
  TChProp p = DefaultSettingsChannel();
  auto integer = [&](const char* name, int defaultValue) {
    return file.ReadInteger(TSettingsFile::MainParSection, ChannelKey(i, name), defaultValue);
  };
  p.ComPort = port;
  p.BaudRate = integer("ChBoudrate", 9600);
  p.Parity = integer("ChParity", 0);
  p.ChannelType = integer("ChType", 1);
  p.LogLevel = integer("ChDebug", 2);
  p.RetryCount = integer("ChRetryCount", 3);
  p.AnswerTimeout = integer("ChTimeout", 500);
  p.IpAddress = file.ReadString(TSettingsFile::MainParSection, ChannelKey(i, "ChIPAdr"),
                                QLatin1String(DefaultChannelIpAddress));
  p.IpPort = integer("ChIPPort", 5050);
  p.PhoneNumber = file.ReadString(TSettingsFile::MainParSection, ChannelKey(i, "ChPhoneNumber"), QString());
  p.GsmDataComPort = integer("ComPortNumGSMData", 1);
  p.UseGsmDataComPort =
      file.ReadBool(TSettingsFile::MainParSection, ChannelKey(i, "UseGSMDataCOMPort"), false);
  p.ModemConnectTimeout = integer("ChTaModemConnect", 60000);
  p.ModemDialAttempts = integer("ChRepCountModemConnect", 1);
  p.GprsCallByPhone = integer("ChGPRSByPhone", 1) != 0;
  p.MeterConnectTimeout = integer("ChTaWaitConnectSch", 60000);
  p.CanConverterType = integer("ChTypeCAN", 1);
  p.IdleTimeout = integer("TimeOutCh", 0);
  p.ModemCommands.clear();
  const int commands = integer("ChModemCmdCount", 0);
  for (int k = 0; k < commands; ++k) {
    const QString command =
        file.ReadString(TSettingsFile::MainParSection, ItemKey(i, "ChModemCmd", k), QString());
    // An empty command ends the list: what follows it is not read.
    if (command.isEmpty()) break;
    p.ModemCommands.append(command);
  }
  return p;
}

void ReadMeters(const TSettingsFile& file, TAllChannelsZovSc& list, int i) {
  int address = file.ReadInteger(TSettingsFile::MainParSection, ItemKey(i, "SchAdr", 0),
                                 i == 0 ? FirstMeterAddress : -1);
  for (int m = 1; address >= 0; ++m) {
    // A network address is one byte: the low byte of what is stored.
    list.AddMeter(static_cast<std::uint8_t>(address & 0xFF));
    address = file.ReadInteger(TSettingsFile::MainParSection, ItemKey(i, "SchAdr", m), -1);
  }
}

}  // namespace

TChProp DefaultSettingsChannel() {
  TChProp p;
  p.ComPort = FirstChannelPort;
  p.LogLevel = 2;
  p.RetryCount = 3;
  p.BaudRate = 9600;
  p.Parity = 0;
  p.ChannelType = 1;
  p.AnswerTimeout = 500;
  p.IpAddress = QLatin1String(DefaultChannelIpAddress);
  p.IpPort = 5050;
  p.PhoneNumber.clear();
  p.GsmDataComPort = 1;
  p.UseGsmDataComPort = false;
  p.ModemConnectTimeout = 60000;
  p.ModemDialAttempts = 1;
  p.MeterConnectTimeout = 60000;
  p.GprsCallByPhone = true;
  p.CanConverterType = 1;
  p.IdleTimeout = 0;
  p.ModemCommands.clear();
  return p;
}

void ReadChannelTree(const TSettingsFile& file, TAllChannelsZovSc& list) {
  // The node selected at the end is the one the last add selects, as if each had selected its own.
  TAllChannelsZovSc::TSelectionHold hold(list);
  // Ten thousand meters enter the view with their channels at the end, not one by one.
  TChannelTree::TInsertHold inserts(list.TreeView);
  int port = file.ReadInteger(TSettingsFile::MainParSection, ChannelKey(0, "ChComPort"), FirstChannelPort);
  for (int i = 0; port != 0;) {
    // A refused channel (its port is taken) keeps its meters out: they would land in the channel
    // read before it.
    if (list.AddChannel(ReadChannel(file, i, port)) != nullptr) ReadMeters(file, list, i);
    ++i;
    port = file.ReadInteger(TSettingsFile::MainParSection, ChannelKey(i, "ChComPort"), 0);
  }
  // A file whose first port reads 0 yields no channel, and the list stays empty: every action
  // refuses quietly without a selected channel.
}

void WriteChannelTree(TSettingsFile& file, TAllChannelsZovSc& list) {
  for (int i = 0; i < list.GetChannelCount(); ++i) {
    TChannelZovSc* channel = list.Channels[static_cast<std::size_t>(i)].get();
    TChProp p;
    list.ReadChannelProperties(channel, p);
    auto integer = [&](const char* name, int value) {
      file.WriteInteger(TSettingsFile::MainParSection, ChannelKey(i, name), value);
    };
    integer("ChComPort", p.ComPort);
    integer("ChDebug", p.LogLevel);
    integer("ChRetryCount", p.RetryCount);
    integer("ChBoudrate", p.BaudRate);
    integer("ChParity", p.Parity);
    integer("ChType", p.ChannelType);
    integer("ChTimeout", p.AnswerTimeout);
    file.WriteString(TSettingsFile::MainParSection, ChannelKey(i, "ChIPAdr"), p.IpAddress);
    integer("ChIPPort", p.IpPort);
    file.WriteString(TSettingsFile::MainParSection, ChannelKey(i, "ChPhoneNumber"), p.PhoneNumber);
    integer("ComPortNumGSMData", p.GsmDataComPort);
    file.WriteBool(TSettingsFile::MainParSection, ChannelKey(i, "UseGSMDataCOMPort"), p.UseGsmDataComPort);
    integer("ChTaModemConnect", p.ModemConnectTimeout);
    integer("ChRepCountModemConnect", p.ModemDialAttempts);
    integer("ChTaWaitConnectSch", p.MeterConnectTimeout);
    integer("ChGPRSByPhone", p.GprsCallByPhone ? 1 : 0);
    integer("ChTypeCAN", p.CanConverterType);
    integer("TimeOutCh", p.IdleTimeout);
    integer("ChModemCmdCount", static_cast<int>(p.ModemCommands.size()));
    for (int k = 0; k < p.ModemCommands.size(); ++k)
      file.WriteString(TSettingsFile::MainParSection, ItemKey(i, "ChModemCmd", k), p.ModemCommands[k]);
    int m = 0;
    for (const auto& meter : channel->Meters)
      file.WriteInteger(TSettingsFile::MainParSection, ItemKey(i, "SchAdr", m++), meter->Address);
  }
}
