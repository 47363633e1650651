// The way back to telemetry mode at the end of a verification run, the same cases on every bench:
// one of three bound meters (at the first, the middle or the last place) does not answer its
// telemetry write, or the operator presses "Отмена" while the middle meter's write waits. Whatever
// failed, every meter gets its telemetry write, the ones that answer are in telemetry mode, and
// each meter that failed is named in red and, once, in the box after the run.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "support/DuringWait.h"
#include "support/MeterEmulator.h"
#include "support/ProgressViewDouble.h"
#include "support/PromptDouble.h"

namespace telemetryreturntest {

constexpr std::uint8_t ClassParams = 9;
constexpr std::uint8_t ModeParameter = 28;  // the pulse-output mode: selector 2, then 1 verification, 0 telemetry
constexpr std::uint8_t WriteOperation = 2;
constexpr std::uint8_t MeterCount = 3;  // at addresses 1..3, bound in that order

struct TTelemetryCase {
  const char* name;
  /// The meter whose telemetry write is not answered.
  std::uint8_t failing;
  /// The operator presses "Отмена" while that write waits; else the meter never answers it.
  bool cancel;
};

inline const TTelemetryCase TelemetryCases[] = {
    {"the first meter silent", 1, false},
    {"the middle meter silent", 2, false},
    {"the last meter silent", 3, false},
    {"\"Отмена\" while the middle meter's write waits", 2, true},
};

/// A write of the pulse-output mode to the meter at `address`; with `telemetry`, only the write of
/// telemetry mode.
inline zovemu::TEmuMatch ModeWrite(std::uint8_t address, bool telemetry) {
  const zovemu::TEmuMatch write = zovemu::TEmuMatch::Op(ClassParams, ModeParameter, WriteOperation).At(address);
  return telemetry ? write.Prefix({2, 0}) : write;
}

/// Sets the case up on the meters' emulator for the next run: every meter in telemetry mode,
/// earlier rules and requests gone, the failing meter's telemetry write unanswered (every one, or
/// with "Отмена" the first, pressed on `progress` from inside the wait).
inline void Arm(zovemu::TMeterEmulator& meters, zovtest::TProgressViewDouble& progress, const TTelemetryCase& c) {
  meters.ClearRules();
  meters.SetObserver({});
  for (std::uint8_t address = 1; address <= MeterCount; ++address)
    meters.UpdateMeter(address, [](zovemu::TEmuMeterState& s) { s.setup.params[ModeParameter] = {0}; });
  meters.ClearRequests();
  const zovemu::TEmuMatch write = ModeWrite(c.failing, true);
  meters.AddRule(write, {zovemu::TEmuReply::Silence()}, !c.cancel);
  if (!c.cancel) return;
  auto pressed = std::make_shared<std::atomic<bool>>(false);
  meters.SetObserver([&progress, write, pressed](const zovemu::TEmuRecord& record) {
    if (write.Matches(record.frame) && !pressed->exchange(true))
      zovtest::DuringWait([&progress] { progress.PressCancel(); });
  });
}

/// The mode writes meter `address` got since the case was armed, oldest first.
inline std::vector<zovemu::TEmuBytes> ModeWrites(const zovemu::TMeterEmulator& meters, std::uint8_t address) {
  const zovemu::TEmuMatch write = ModeWrite(address, false);
  std::vector<zovemu::TEmuBytes> writes;
  for (const zovemu::TEmuRecord& r : meters.Requests())
    if (write.Matches(r.frame)) writes.push_back(r.frame.data);
  return writes;
}

/// The texts of the warning boxes shown after the first `from` records of the prompt double.
inline QStringList WarningsSince(std::size_t from) {
  QStringList texts;
  const std::vector<zovtest::TPromptRecord>& records = zovtest::Prompts().Records();
  for (std::size_t i = from; i < records.size(); ++i)
    if (records[i].kind == zovtest::TPromptKind::Box && records[i].caption == QStringLiteral("Предупреждение!"))
      texts << records[i].text;
  return texts;
}

/// What the run left after the case: every meter's last mode write is telemetry mode ("02 00"),
/// those that answered are in it, and the failing meter, alone, is named in `red` with its channel
/// on COM `port`, and, when it stayed in verification mode, in the one box after the run
/// (`warnings`), once, however often the run tried.
inline void ExpectEveryMeterTried(const zovemu::TMeterEmulator& meters, const QStringList& red, int port,
                                  const TTelemetryCase& c, const QStringList& warnings) {
  const std::string all = red.join(u'\n').toStdString();
  for (std::uint8_t address = 1; address <= MeterCount; ++address) {
    SCOPED_TRACE(testing::Message() << "meter " << int(address));
    const std::vector<zovemu::TEmuBytes> writes = ModeWrites(meters, address);
    ASSERT_GE(writes.size(), 2u) << "into verification mode and back";
    EXPECT_EQ(writes.front(), (zovemu::TEmuBytes{2, 1}));
    EXPECT_EQ(writes.back(), (zovemu::TEmuBytes{2, 0}));
    const std::optional<zovemu::TEmuMeterState> meter = meters.Meter(address);
    ASSERT_TRUE(meter.has_value());
    if (address != c.failing) {
      EXPECT_EQ(meter->setup.params.at(ModeParameter).at(0) & 1, 0);
    }
    const QString named = QStringLiteral("Счетчик %1 на канале %2. Не удалось установить режим телеметрии : ")
                              .arg(address)
                              .arg(port);
    EXPECT_EQ(red.filter(named).isEmpty(), address != c.failing) << all;
  }
  EXPECT_TRUE(red.contains(QStringLiteral("Не удалось cнять режим поверки на счетчиках!"))) << all;
  // A meter that never answers stays in verification mode; one whose cancelled write was tried again
  // later (the test set's run tries twice) is back, and no box names it.
  const std::optional<zovemu::TEmuMeterState> failing = meters.Meter(c.failing);
  ASSERT_TRUE(failing.has_value());
  const bool left = (failing->setup.params.at(ModeParameter).at(0) & 1) != 0;
  if (!c.cancel) EXPECT_TRUE(left);
  if (!left) {
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QStringLiteral(" | ")).toStdString();
    return;
  }
  ASSERT_EQ(warnings.size(), 1) << warnings.join(QStringLiteral(" | ")).toStdString();
  const QString& box = warnings.front();
  EXPECT_TRUE(box.startsWith(QStringLiteral("Счетчик %1 на канале %2 остался в режиме поверки: ").arg(c.failing).arg(port)))
      << box.toStdString();
  EXPECT_EQ(box.count(QStringLiteral("остался в режиме поверки")), 1) << box.toStdString();
  EXPECT_TRUE(box.endsWith(c.cancel ? QStringLiteral("Операция отменена пользователем!")
                                    : QStringLiteral("Нет ответа от счетчика в течение времени ожидания ответа! (1000 мсек)")))
      << box.toStdString();
}

}  // namespace telemetryreturntest
