// Register test file bytes: reading must never crash and never yield an empty table, and whatever
// a read stored, once written, must read back and write again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/ADERegTests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  TADERegTests table;
  ReadAdeRegisterTestsXmlText(input, table, BuiltInAdeRegisterTestsQ92());
  if (table.empty()) std::abort();

  // "%g" keeps six digits, so the first write may round; after that the bytes must stay put.
  const std::string written = AdeRegisterTestsXmlText(table);
  TADERegTests again;
  ReadAdeRegisterTestsXmlText(written, again, BuiltInAdeRegisterTestsQ48());
  if (again.size() != table.size()) std::abort();
  const std::string rewritten = AdeRegisterTestsXmlText(again);
  TADERegTests third;
  ReadAdeRegisterTestsXmlText(rewritten, third, BuiltInAdeRegisterTestsQ64());
  if (third != again || AdeRegisterTestsXmlText(third) != rewritten) std::abort();
  return 0;
}
