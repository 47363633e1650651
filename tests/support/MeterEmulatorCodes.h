#pragma once
// The result codes the emulated meter answers with, shared by every request handler.

#include <cstdint>

namespace zovemu {

inline constexpr std::uint8_t CodeUnknown = 1;
inline constexpr std::uint8_t CodeNoAccess = 2;
inline constexpr std::uint8_t CodeBadPassword = 3;
inline constexpr std::uint8_t CodeCrc = 5;
inline constexpr std::uint8_t CodeNoData = 6;
inline constexpr std::uint8_t CodeUnexpectedSegment = 8;
inline constexpr std::uint8_t CodeBadFormat = 11;
inline constexpr std::uint8_t CodeNoAnswerFromModule = 17;

}  // namespace zovemu
