// The TS/TU module list readers and the module records of the journals. The first two bytes give
// the length the reader is told (little-endian), the rest is the stream, which may be shorter. A
// list read succeeds only within both, consumes exactly its entries and writes back to the bytes
// it read. The same bytes taken as a TS state, TU state and TU event round-trip through their
// layouts, and their texts never raise, whatever numbers and channel states they hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>

#include "protocol/ZovTsTu.h"

namespace {

template <class List>
void ReadList(const std::string& stream, std::size_t length) {
  std::istringstream is(stream);
  List list;
  try {
    list.read(is, length);
  } catch (const zov_c::EZOVProto& e) {
    if (e.what() != zov_c::TextBadFormat) std::abort();
    return;
  }
  const std::size_t used = 1 + list.modules().size() * List::module_type::size;
  if (list.count() != list.modules().size() || used > length || used > stream.size()) std::abort();
  if (static_cast<std::size_t>(is.tellg()) != used) std::abort();
  std::ostringstream os;
  list.write(os);
  if (os.str() != stream.substr(0, used)) std::abort();
}

template <class Record>
Record RoundTrip(const std::uint8_t* bytes) {
  const std::span<const std::uint8_t, Record::size> in(bytes, Record::size);
  const Record record = Record::from_bytes(in);
  const auto out = record.to_bytes();
  if (!std::equal(out.begin(), out.end(), in.begin())) std::abort();
  return record;
}

void Texts(const std::uint8_t* bytes) {
  std::ostringstream os;
  const auto ts = RoundTrip<zov_c::ts_external_state>(bytes);
  os << zov_c::ts_external_state_text(ts);
  zov_c::write_ts_external_state(os, ts);
  os << zov_c::tu_external_state_text(RoundTrip<zov_c::tu_external_state>(bytes));
  zov_c::write_tu_external_event(os, RoundTrip<zov_c::tu_external_event>(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t length = data[0] | (data[1] << 8);
  const std::string stream(reinterpret_cast<const char*>(data + 2), size - 2);
  ReadList<zov_c::ts_external_config>(stream, length);
  ReadList<zov_c::tu_external_config>(stream, length);
  if (size - 2 >= zov_c::ts_external_state::size) Texts(data + 2);
  return 0;
}
