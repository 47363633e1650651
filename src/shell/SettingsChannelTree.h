#pragma once
// The channel tree in section "MainPar" of the settings file: every channel's properties and modem
// commands under keys led by the channel's index ("0ChComPort", "1ChModemCmd0"), and its meters'
// network addresses ("0SchAdr0", "0SchAdr1", ...). Channels are rebuilt through the channel list's
// own AddChannel and AddMeter, so each one gets its node, its driver settings and the selection.

class TAllChannelsZovSc;
class TSettingsFile;
struct TChProp;

/// The IP address a channel gets when its "ChIPAdr" key is missing.
inline constexpr const char* DefaultChannelIpAddress = "192.168.0.1";

/// Channel 0 as a missing settings file gives it: COM 1, optical port, 9600 bit/s, answer time-out
/// 500 ms, driver and serial-port logs on.
TChProp DefaultSettingsChannel();

/// Reads the channels from index 0 up to the first whose "ChComPort" reads 0 (a missing key
/// included), with their meters. The meters of a channel that AddChannel refused are skipped.
/// A file that yields no channel ("0ChComPort=0") leaves the list empty.
void ReadChannelTree(const TSettingsFile& file, TAllChannelsZovSc& list);

/// Writes every channel in list order from its driver's values, with its modem commands and the
/// addresses of its meters.
void WriteChannelTree(TSettingsFile& file, TAllChannelsZovSc& list);
