// Answer bytes through the zov_c packet reader, for every answer type: each input is read as it
// came (so the CRC check sees it first) and once more with its last two bytes replaced by a good
// CRC (so the fuzzer gets past the check to the fields). A parse either succeeds with a record
// that answers the request, or fails with one of the packet layer's texts; nothing else escapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/ZovPackets.h"

namespace {

bool KnownFault(const std::string& text) {
  return text == zov_c::TextBadFormat || text == zov_c::TextUnexpectedData ||
         text == zov_c::TextBadChecksum || text == zov_c::TextBadParameters ||
         text == zov_c::TextBadCrcParameters;
}

template <class List>
void CheckList(const List& list, std::size_t size) {
  if (list.count() != list.modules().size()) std::abort();
  if (1 + list.modules().size() * List::module_type::size > size - 11) std::abort();
}

template <std::uint8_t Class, std::uint8_t Object, std::uint8_t Operation, class D>
void Parse(const std::string& bytes) {
  zov_c::TAnswer<Class, Object, Operation, D> answer;
  std::string message;
  if (!zov_c::try_string_to_packet(bytes, answer, message)) {
    if (!KnownFault(message)) std::abort();
    return;
  }
  if (bytes.size() < 11 || !answer.head.is_answer() || answer.answer.command_kind() != zov_c::kAResponse ||
      answer.answer.command_class != Class || answer.answer.object != Object ||
      answer.answer.operation != Operation)
    std::abort();
  if constexpr (zov_c::sized_by_answer<D>) {
    if (answer.answer.result == 0) CheckList(answer.data, bytes.size());
  }
}

void ParseAll(const std::string& bytes) {
  Parse<9, 73, 1, zov_c::version>(bytes);
  Parse<8, 1, 1, zov_c::ts_external_config>(bytes);
  Parse<8, 1, 1, zov_c::tu_external_config>(bytes);
  Parse<8, 1, 2, zov_c::no_data>(bytes);
  Parse<20, 1, 1, zov_c::ts_external_state>(bytes);
  Parse<20, 1, 2, zov_c::tu_external_state>(bytes);
  Parse<20, 1, 3, zov_c::tu_external_state>(bytes);
  Parse<20, 1, 4, zov_c::tu_external_state>(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ParseAll(bytes);
  if (size > 2) ParseAll(zov_c::seal_packet(bytes.substr(0, size - 2)));
  return 0;
}
