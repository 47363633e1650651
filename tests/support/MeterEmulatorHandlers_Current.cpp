// Current values (class 1 DATA) as a meter sends them: floats, the tariff byte and the
// self-diagnostics word, all 0xFF for an absent value.

#include <cmath>

#include "support/MeterEmulator.h"
#include "support/MeterEmulatorClasses.h"
#include "support/MeterEmulatorCodes.h"

namespace zovemu {
namespace {

void PutValue(TEmuBytes& out, const TEmuCurrentState& s, int parameter) {
  const std::size_t i = static_cast<std::size_t>(parameter - 1);
  const int width = parameter == 25 ? 1 : 4;
  if (s.absent[i]) {
    out.insert(out.end(), static_cast<std::size_t>(width), 0xFF);
  } else if (parameter == 25) {
    out.push_back(static_cast<std::uint8_t>(s.values[i]));
  } else if (parameter == 26) {
    EmuPutU32(out, static_cast<std::uint32_t>(s.values[i]));
  } else {
    EmuPutF32(out, static_cast<float>(s.values[i]));
  }
}

bool Exists(int parameter) { return (parameter >= 1 && parameter <= 26) || (parameter >= 29 && parameter <= 37); }

TEmuResult readCurrentValue(TEmuMeterState& meter, const TEmuFrame& request) {
  if (request.data.size() != 1) return {CodeBadFormat, {}};
  TEmuResult r;
  if (request.object == 27) {
    for (int p = 1; p <= 26; ++p) PutValue(r.data, meter.reading.current, p);
    return r;
  }
  if (!Exists(request.object)) return {CodeUnknown, {}};
  PutValue(r.data, meter.reading.current, request.object);
  return r;
}

TEmuResult readByMask(TEmuMeterState& meter, const TEmuFrame& request) {
  const TEmuBytes& mask = request.data;
  TEmuResult r;
  r.data = EmuCp56(meter.reading.current.captureTime, false, false);
  r.data.push_back(static_cast<std::uint8_t>(mask.size() + 1));
  r.data.insert(r.data.end(), mask.begin(), mask.end());
  for (std::size_t bit = 0; bit < 37 && bit < 8 * mask.size(); ++bit) {
    if ((mask[bit / 8] >> (bit % 8) & 1) == 0) continue;
    if (Exists(static_cast<int>(bit) + 1)) PutValue(r.data, meter.reading.current, static_cast<int>(bit) + 1);
  }
  return r;
}

}  // namespace

std::array<double, 37> EmuDefaultCurrentValues() {
  std::array<double, 37> v{};
  for (int phase = 0; phase < 3; ++phase) {
    v[static_cast<std::size_t>(phase)] = 1100;       // P, W
    v[static_cast<std::size_t>(4 + phase)] = 250;    // Q, var
    v[static_cast<std::size_t>(8 + phase)] = 1150;   // S, VA
    v[static_cast<std::size_t>(13 + phase)] = 230;   // U, V
    v[static_cast<std::size_t>(16 + phase)] = 5;     // I, A
    v[static_cast<std::size_t>(20 + phase)] = 0.95;  // cos
  }
  v[3] = 3300;
  v[7] = 750;
  v[11] = 3450;
  v[12] = 50;
  v[19] = 25.5;
  v[23] = 0.95;
  v[24] = 1;  // tariff
  v[25] = 0;  // self-diagnostics word
  v[28] = 230;
  v[29] = 0.5;
  v[30] = 0.25;
  v[31] = 5;
  v[32] = 0.125;
  v[33] = 0.0625;
  v[34] = 120;
  v[35] = 120;
  v[36] = 120;
  return v;
}

void EmuRegisterCurrentHandlers(TMeterEmulator& emulator) {
  for (int object = 1; object <= 37; ++object)
    emulator.SetHandler({ClassData, static_cast<std::uint8_t>(object), 1}, readCurrentValue);
  emulator.SetHandler({ClassData, 1, 7}, readByMask);
}

}  // namespace zovemu
