// The clock code tables and the code of a measured frequency.
#include "bench/calibration/CntTestNSetupFrm_SetupClock.h"

const std::array<TClockCodeRow, 32> ClockCodesAbove512{{
    {512.0011, 0},  {512.0033, 1},  {512.0056, 2},  {512.0078, 3},  {512.0100, 4},  {512.0122, 5},
    {512.0144, 6},  {512.0167, 7},  {512.0189, 8},  {512.0211, 9},  {512.0233, 10}, {512.0256, 11},
    {512.0278, 12}, {512.0300, 13}, {512.0322, 14}, {512.0344, 15}, {512.0367, 16}, {512.0389, 17},
    {512.0411, 18}, {512.0433, 19}, {512.0456, 20}, {512.0478, 21}, {512.0500, 22}, {512.0522, 23},
    {512.0544, 24}, {512.0567, 25}, {512.0589, 26}, {512.0611, 27}, {512.0633, 28}, {512.0656, 29},
    {512.0678, 30}, {512.0700, 31},
}};

const std::array<TClockCodeRow, 32> ClockCodesBelow512{{
    {511.9989, 0},  {511.9967, 33}, {511.9944, 34}, {511.9922, 35}, {511.9900, 36}, {511.9878, 37},
    {511.9856, 38}, {511.9833, 39}, {511.9811, 40}, {511.9789, 41}, {511.9767, 42}, {511.9744, 43},
    {511.9722, 44}, {511.9700, 45}, {511.9678, 46}, {511.9656, 47}, {511.9633, 48}, {511.9611, 49},
    {511.9589, 50}, {511.9567, 51}, {511.9544, 52}, {511.9522, 53}, {511.9500, 54}, {511.9478, 55},
    {511.9456, 56}, {511.9433, 57}, {511.9411, 58}, {511.9389, 59}, {511.9367, 60}, {511.9344, 61},
    {511.9322, 62}, {511.9300, 63},
}};

namespace {

constexpr double NominalClock = 512.0;
constexpr int LargestAbove = 31;
constexpr int LargestBelow = 63;

}  // namespace

int ClockCodeForFrequency(double frequency) {
  const bool above = frequency > NominalClock;
  const auto& table = above ? ClockCodesAbove512 : ClockCodesBelow512;
  // Each row covers the band between the previous row's edge (512 Hz for the first) and its own.
  double bound = NominalClock;
  for (const TClockCodeRow& row : table) {
    const bool inBand = above ? row.Frequency > frequency && bound <= frequency
                              : row.Frequency < frequency && frequency <= bound;
    if (inBand) return static_cast<int>(row.Code);
    bound = row.Frequency;
  }
  return above ? LargestAbove : LargestBelow;
}
