#pragma once
// The meter emulator program answering on a pseudo-terminal from its own process (so its CPU is not
// counted by the benchmark), and a driver opened on it. The program is found through
// ZOV_METER_EMULATOR or beside the build's tests folder.

#include <QByteArray>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "BenchmarkApplication.h"
#include "driver/Drvzovsc.h"
#include "platform/ComPortMap.h"
#include "platform/PumpingWait.h"

/// The address the emulated meter of the driver benchmarks answers on.
inline constexpr std::uint8_t EmulatorMeterAddress = 1;

inline QString EmulatorProgram() {
  const QString fromEnvironment = qEnvironmentVariable("ZOV_METER_EMULATOR");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -3) +
         QStringLiteral("/tests/zov-meter-emulator");
}

/// Starts the program with "--pty" and `arguments`, maps COM `com` to the device path it prints and
/// opens a driver there with one attempt per request and `timeoutMs` for an answer. Error() says
/// what went wrong, or is null.
class TEmulatorLine {
 public:
  TEmulatorLine(int com, const QStringList& arguments, int timeoutMs) : com_(com) {
    BenchmarkApplication();
    emulator_.start(EmulatorProgram(), QStringList{QStringLiteral("--pty")} + arguments);
    if (!emulator_.waitForStarted(10000)) {
      error_ = "zov-meter-emulator did not start (set ZOV_METER_EMULATOR)";
      return;
    }
    const QString path = QString::fromLocal8Bit(ReadLine()).trimmed();
    if (!path.startsWith(QStringLiteral("/dev/"))) {
      error_ = "zov-meter-emulator printed no device path";
      return;
    }
    SetComPortDevicePath(com_, path);
    driver_.SetComPort(com_);
    driver_.Timeout = timeoutMs;
    driver_.Attempts = 1;
    driver_.SetActive(true);
    if (!driver_.IsActive()) error_ = "the driver could not open the pseudo-terminal";
  }
  ~TEmulatorLine() {
    driver_.SetActive(false);
    SetComPortDevicePath(com_, QString());
    emulator_.terminate();
    emulator_.waitForFinished(10000);
  }
  TEmulatorLine(const TEmulatorLine&) = delete;
  TEmulatorLine& operator=(const TEmulatorLine&) = delete;

  const char* Error() const { return error_; }
  TDrvZOVSC& Driver() { return driver_; }
  QProcess& Emulator() { return emulator_; }

  /// The program's next line of output; empty when none came within 10 s or the program ended.
  QByteArray ReadLine() {
    TPumpingWait line(
        [this] { return emulator_.canReadLine() || emulator_.state() == QProcess::NotRunning; });
    const auto wake =
        QObject::connect(&emulator_, &QProcess::readyReadStandardOutput, [&line] { line.Wake(); });
    line.Run(10000);
    QObject::disconnect(wake);
    return emulator_.readLine();
  }

 private:
  const int com_;
  QProcess emulator_;
  TDrvZOVSC driver_;
  const char* error_ = nullptr;
};
