#pragma once
// The configuration editor against the emulator on a pseudo-terminal, for the tests of one
// category: an emulated identity of a chosen family, TS/TU variant and interface options; the read,
// the profile copied from it and the filter narrowed to the categories under test; what the write
// sent and what it showed.

#include <bit>
#include <cstring>
#include <functional>

#include "FrmParamsKit.h"
#include "platform/Clock.h"
#include "support/NoSleepClock.h"

namespace editortest {

// Top categories by their place in the catalogue (filter item = place + 1).
constexpr int TopMain = 0, TopTsTu = 2, TopComm = 3;

// Option bits of an option-coded identity (byte 23).
constexpr std::uint8_t OptZigBee = 1 << 2, OptEthernet = 1 << 3, OptCoded = 1 << 4, OptTwoRs485 = 1 << 5,
                       OptGsm = 1 << 6, OptCan = 1 << 7;

/// A 26-byte identity: the family, the TS/TU variant (0: no inputs or outputs, 1: one input, 2: one
/// input and one output, 3: two and two, 4: four and two, 5: two inputs) and the option bits.
inline zovemu::TEmuSetupBytes Identity(int family, int variant, std::uint8_t options) {
  zovemu::TEmuSetupBytes info = zovemu::EmuFamilyIdentity(family);
  info[22] = static_cast<std::uint8_t>(variant << 3);
  info[23] = static_cast<std::uint8_t>(options | OptCoded);
  return info;
}

inline zovemu::TEmuSetupBytes Float(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  return {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
}

inline zovemu::TEmuSetupBytes Le32(std::uint32_t value) {
  return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
}

class TCategoryLine : public TEditorLine {
 protected:
  void Emulate(const zovemu::TEmuSetupBytes& identity) {
    UpdateMeter([&identity](zovemu::TEmuMeterState& s) { s.setup.params[2] = identity; });
  }
  void UpdateMeter(const std::function<void(zovemu::TEmuMeterState&)>& change) {
    emu_.UpdateMeter(meterAddress_, change);
  }
  /// The meter read (every category), the profile copied from it and the filter narrowed to `tops`.
  void ReadAndCopy(std::initializer_list<int> tops) {
    Key(0);
    ASSERT_TRUE(Read()) << Box().toStdString();
    form_.actCopyConfigToFileExecute(nullptr);
    for (int i = 0; i < form_.FilterParams->ItemCount(); ++i) form_.FilterParams->SetChecked(i, false);
    for (int top : tops) form_.FilterParams->SetChecked(top + 1, true);
    form_.FilterParamsPropertiesEditValueChanged(nullptr);
    emu_.ClearRequests();
  }
  bool Write() { return form_.WriteConfigToMeter(nullptr, false); }
  void Set(const char* name, const QVariant& value) { form_.SetRowValue(QString::fromLatin1(name), value); }
  QVariant Get(const char* name) const { return form_.GetRowValue(QString::fromLatin1(name)); }
  /// Whether the row is applicable and shown.
  bool Shown(const char* name) const {
    const TCfgPair& pair = form_.Rows().Pair(form_.Row(QString::fromLatin1(name)).Pair);
    return pair.Visible && pair.Mark != 2;
  }
  /// The data of the requests of the key, in the order they came.
  std::vector<std::vector<std::uint8_t>> DataOf(const zovemu::TEmuKey& key) const {
    std::vector<std::vector<std::uint8_t>> data;
    for (const auto& r : emu_.Requests())
      if (zovemu::TEmuKey{r.frame.classId, r.frame.object, r.frame.operation} == key)
        data.emplace_back(r.frame.data.begin(), r.frame.data.end());
    return data;
  }
  /// A CONN parameter as the meter holds it (empty: never written).
  std::vector<std::uint8_t> Conn(std::uint8_t parameter) const {
    const auto conn = emu_.Meter(meterAddress_)->comm.conn;  // a snapshot: Meter() answers a copy
    const auto found = conn.find(parameter);
    return found != conn.end() ? found->second : std::vector<std::uint8_t>{};
  }
  /// The CONN parameters written, in order.
  std::vector<int> ConnWrites() const {
    std::vector<int> written;
    for (const auto& data : DataOf({8, 1, 2})) written.push_back(data.at(0));
    return written;
  }
  /// The class 9 objects written, in order.
  std::vector<int> ParamWrites() const {
    std::vector<int> written;
    for (const auto& r : emu_.Requests())
      if (r.frame.classId == 9 && r.frame.operation == 2) written.push_back(r.frame.object);
    return written;
  }

  // The season flag's settling pause paces a real meter only.
  zovtest::TNoSleepClock clock_;
  TClockScope clockScope_{clock_};
};

}  // namespace editortest
