#pragma once
// The float32 that request data carry in their first four bytes, as the tests read it back.

#include <cstdint>
#include <cstring>
#include <vector>

namespace zovtest {

inline float FloatOf(const std::vector<std::uint8_t>& bytes) {
  float value = 0;
  std::memcpy(&value, bytes.data(), 4);
  return value;
}

}  // namespace zovtest
