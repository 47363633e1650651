// The families' chip scales and the hidden errors drawn at random for a meter.
#include <random>

#include "support/MeterEmulatorChip.h"

namespace zovemu {

TEmuChipScales TEmuChipScales::ForFamily(int family, double nominalVolts) {
  TEmuChipScales scales;
  scales.family = family;
  switch (family) {
    case 1:  // counts per watt: the constant 1.8 of its energy step
      scales.nominalVolts = 230;
      scales.energyCounts = 1.8;
      scales.pulseConstant = 900;
      break;
    case 2:
    case 7: {  // N * 4 / 1.08e9 * APCFDEN * 600 counts per watt before WDIV
      scales.nominalVolts = family == 2 ? 57 : 57.7;
      scales.nominalAmps = 1;
      scales.apcfden = family == 2 ? 18000 : 9000;
      scales.wdiv = family == 2 ? 2 : 1;
      break;
    }
    default:  // 4 * APCFDEN * 10000 / (C * 1000 * 3600), C = 2 above 200 V
      break;
  }
  if (nominalVolts > 0) scales.nominalVolts = nominalVolts;
  if (family == 2 || family == 7)
    scales.energyCounts = scales.pulseConstant * 4.0 / 1080000000.0 * scales.apcfden * 600;
  else if (family != 1)
    scales.energyCounts = 4.0 * scales.apcfden * 10000 / ((scales.nominalVolts > 200 ? 2 : 1) * 1000.0 * 3600);
  return scales;
}

TEmuChipErrors TEmuChipErrors::Drawn(unsigned draw, const TEmuChipScales& scales) {
  std::mt19937 source(draw);
  std::uniform_real_distribution<double> unit(-1, 1);
  const double phaseWatts = scales.nominalVolts * scales.nominalAmps;
  TEmuChipErrors e;
  for (std::size_t k = 0; k < 3; ++k) {
    e.voltGain[k] = 0.03 * unit(source);
    e.ampGain[k] = 0.03 * unit(source);
    e.voltOffset[k] = 0.003 * scales.nominalVolts * scales.voltCounts * unit(source);
    e.ampOffset[k] = 0.003 * scales.nominalAmps * scales.ampCounts * unit(source);
    e.wattGain[k] = 0.03 * unit(source);
    e.varGain[k] = 0.03 * unit(source);
    e.phaseDeg[k] = 0.3 * unit(source);
    e.wattOffset[k] = 0.0002 * phaseWatts * unit(source);
  }
  e.clockPpm = 60 * unit(source);
  e.tempCelsius = 10 * unit(source);
  return e;
}

}  // namespace zovemu
