#pragma once
// The answer time-out of a line whose meter always answers, in a test on the real clock.

namespace zovtest {

/// A hang check only: the emulated meter answers within milliseconds, but a busy machine may hold
/// the program or the emulator for seconds, and only a test that lost an answer waits this long. A
/// test that keeps a meter silent on purpose gives that wait a short time-out of its own, or runs
/// it on a test clock.
inline constexpr int AnswerHangCheckMs = 30000;

}  // namespace zovtest
