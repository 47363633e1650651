// The event lines of the test set's buffer during the pulse tests, of any bytes: a line with fewer
// than five fields or naming a counter the test did not set is ignored; no crash, hang or sanitizer
// report. Input: a byte with the number of meters (1..12) and the test, then the event lines, one
// per line feed, which the simulated test set replies before its own events.
#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "OmicronFuzzForm.h"
#include "model/Channelzovsc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  omicronfuzz::Setup("fuzz_omicron_events");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  omicronfuzz::TOmicronFuzzForm& fuzz = omicronfuzz::Setup("fuzz_omicron_events");
  fuzz.Fresh();
  TCntTestNSetupForm& form = *fuzz.form;
  TOmikron& omikron = *fuzz.omikron();
  const int meters = data[0] % 12 + 1;
  const int test = (data[0] / 12) % 3;

  auto channel = std::make_unique<TChannelZovSc>();
  omikron.BoundMeters.clear();
  for (int i = 0; i < meters; ++i) omikron.BoundMeters.push_back(channel->AddMeter(std::uint8_t(i + 1)));
  form.ResetOmicronResults(meters);
  form.MeterConstants.assign(std::size_t(meters), 1000.0);
  form.FirstMeterHalf = true;
  form.RelaySwitched = (data[0] & 0x80) != 0;
  for (int k = 1; k <= 3; ++k) {
    form.SendOmicronCommand(QStringLiteral("out:v(1:%1):a(230);p(0);f(50)").arg(k));
    form.SendOmicronCommand(QStringLiteral("out:i(1:%1):a(5);p(0);f(50)").arg(k));
    form.OutVoltage[std::size_t(k - 1)] = 230;
    form.OutCurrent[std::size_t(k - 1)] = 5;
  }
  form.SendOmicronCommand(QStringLiteral("out:on"));
  form.NominalValues[43] = 2;
  form.AccuracyValues.Limits[10] = 1;
  form.AccuracyValues.Time = 60000;

  const QList<QByteArray> lines =
      QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)).split('\n');
  int fed = 0;
  for (const QByteArray& line : lines) {
    if (++fed > 200) break;
    fuzz.Sim("event " + line.toStdString());
  }
  if (test == 2) {
    form.CurrentSection = 4;
    form.CheckEnergyByPulses(0);
  } else {
    form.CurrentSection = test;
    form.CheckStartOrCreep();
  }
  omikron.BoundMeters.clear();
  return 0;
}
