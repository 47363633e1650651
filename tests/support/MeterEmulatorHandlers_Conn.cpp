// The meter's side of the communication settings: CONN parameters (class 8, object 1) and the class 9
// objects of the IEC 60870-5-101 output and the SMS settings (object 79, the SMS block, of any width).
// Each setting is stored as the bytes the meter keeps; a request of the wrong shape gets code 11, a
// parameter the meter's generation lacks code 1.

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

constexpr std::uint8_t PollCentres = 16, MeterAddressParam = 3;
constexpr std::uint8_t SmsBlock = 79;

/// Width of a CONN parameter in a meter of this generation; -1 when it has none.
int ConnWidth(int generation, std::uint8_t parameter) {
  const bool older = generation == 1;
  switch (parameter) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      return 1;
    case 6:
      return 5;
    case 7:
      return older ? 19 : 21;
    case 8:
      return 26;
    case 9:
    case 10:
      return older ? 34 : -1;
    case 11:
    case 12:
      return 7;
    case 13:
      return 9;
    case 14:
    case 15:
      return older ? -1 : 36;
    case 16:
      return 4;
    case 17:
      return 14;
    case 18:
      return 36;
    case 21:
      return 7;
    case 22:
      return 76;
    case 23:
      return older ? 6 : 7;
    case 26:
    case 27:
      return 4;
    default:
      return -1;
  }
}

/// The width of a CONN parameter in this meter; -1 when it has none.
int MeterConnWidth(const TEmuMeterState& meter, std::uint8_t parameter) {
  if (!meter.comm.channelParams && (parameter == 11 || parameter == 12)) return -1;
  return ConnWidth(meter.comm.generation, parameter);
}

TEmuCommBytes Stored(const std::map<std::uint8_t, TEmuCommBytes>& store, std::uint8_t key, int width) {
  const auto found = store.find(key);
  return found != store.end() ? found->second : TEmuCommBytes(std::size_t(width), 0);
}

TEmuResult readConn(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.empty()) return {CodeBadFormat, {}};
  const std::uint8_t parameter = request.data[0];
  const int width = MeterConnWidth(meter, parameter);
  if (width < 0) return {CodeUnknown, {}};
  const TEmuCommBytes record = Stored(meter.comm.conn, parameter, width);
  if (parameter == PollCentres) {
    // The read names the count and reserved bytes; the meter answers the two addresses alone.
    if (request.data != TEmuCommBytes{PollCentres, 2, 0}) return {CodeBadFormat, {}};
    return {0, TEmuCommBytes(record.begin() + 2, record.end())};
  }
  if (request.data.size() != 1) return {CodeBadFormat, {}};
  // The meter knows its own address, also before anybody wrote it (a test may set another).
  if (parameter == MeterAddressParam && meter.comm.conn.count(parameter) == 0) return {0, {meter.address}};
  return {0, record};
}

TEmuResult writeConn(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.empty()) return {CodeBadFormat, {}};
  const std::uint8_t parameter = request.data[0];
  const int width = MeterConnWidth(meter, parameter);
  if (width < 0) return {CodeUnknown, {}};
  if (request.data.size() != std::size_t(width) + 1) return {CodeBadFormat, {}};
  meter.comm.conn[parameter] = TEmuCommBytes(request.data.begin() + 1, request.data.end());
  if (parameter == MeterAddressParam) meter.address = request.data[1];
  return {};
}

/// Width of one of these class 9 objects; -1 when the meter's generation has none.
int PrmWidth(int generation, std::uint8_t object) {
  if (object >= 56 && object <= 65) return 4;
  if (object >= 66 && object <= 69) return 1;
  if (object == 74 || object == 75) return generation == 1 ? -1 : 1;
  if (object == 76 || object == 77) return generation == 1 ? -1 : 2;
  if (object == 78) return 2;
  if (object == 80 || object == 81) return 1;
  return -1;
}

TEmuResult readPrm(TEmuMeterState& meter, const TEmuFrame& request) {
  const int width = PrmWidth(meter.comm.generation, request.object);
  if (width < 0) return {CodeUnknown, {}};
  if (request.data != TEmuCommBytes{2}) return {CodeBadFormat, {}};
  return {0, Stored(meter.comm.prm, request.object, width)};
}

TEmuResult writePrm(TEmuMeterState& meter, const TEmuFrame& request) {
  const int width = PrmWidth(meter.comm.generation, request.object);
  if (width < 0) return {CodeUnknown, {}};
  if (request.data.size() != std::size_t(width) + 1 || request.data[0] != 2) return {CodeBadFormat, {}};
  meter.comm.prm[request.object] = TEmuCommBytes(request.data.begin() + 1, request.data.end());
  return {};
}

// The SMS settings block has no fixed width: a write keeps what follows the selector (the entry
// count and the packed entries) as it came, and a read answers it as stored; never written, it is
// the empty block (no entries).
TEmuResult readSmsBlock(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data != TEmuCommBytes{2}) return {CodeBadFormat, {}};
  const auto found = meter.comm.prm.find(SmsBlock);
  return {0, found != meter.comm.prm.end() ? found->second : TEmuCommBytes{0}};
}

TEmuResult writeSmsBlock(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() < 2 || request.data[0] != 2) return {CodeBadFormat, {}};
  meter.comm.prm[SmsBlock] = TEmuCommBytes(request.data.begin() + 1, request.data.end());
  return {};
}

}  // namespace

void EmuRegisterConnHandlers(TMeterEmulator& emulator) {
  emulator.SetHandler({ClassConn, 1, 1}, readConn);
  emulator.SetHandler({ClassConn, 1, 2}, writeConn);
  for (int object = 56; object <= 81; ++object) {
    if (PrmWidth(2, std::uint8_t(object)) < 0) continue;
    emulator.SetHandler({ClassPrm, std::uint8_t(object), 1}, readPrm);
    emulator.SetHandler({ClassPrm, std::uint8_t(object), 2}, writePrm);
  }
  emulator.SetHandler({ClassPrm, SmsBlock, 1}, readSmsBlock);
  emulator.SetHandler({ClassPrm, SmsBlock, 2}, writeSmsBlock);
}

void EmuRegisterCommHandlers(TMeterEmulator& emulator) {
  EmuRegisterConnHandlers(emulator);
  EmuRegisterGsmHandlers(emulator);
}

}  // namespace zovemu
