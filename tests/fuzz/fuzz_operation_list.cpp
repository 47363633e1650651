// Any bytes of an operation-list file load: only codes 0..15 of its first 300 bytes come back, in
// their order, and encoding their names gives those bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "groupops/GroupProcedures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<int> codes = DecodeOperationList(bytes);
  if (codes.size() > OperationListCapacity) std::abort();
  QStringList names;
  QByteArray expected;
  for (int code : codes) {
    if (code < 0 || code >= ProcedureCount) std::abort();
    names << GroupProcedure(code).Name;
    expected.append(static_cast<char>(code));
  }
  if (EncodeOperationList(names) != expected) std::abort();
  return 0;
}
