// The bench sender's cost for one key: how long TSendDrv::Send holds its caller for a one-byte
// write to a pseudo-terminal, and how long until the byte can be read at the far end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <stdexcept>

#include "comm/SendDrv.h"
#include "comm/Zvcomm.h"
#include "platform/ComPortMap.h"
#include "../BenchmarkApplication.h"

namespace {

constexpr std::int32_t sendDrvCom = 12;

struct TLine {
  TLine() {
    BenchmarkApplication();
    qputenv("ZOVCONF_HOME", home.path().toLocal8Bit());
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    for (const int fd : {master, slave}) {
      termios t{};
      ::tcgetattr(fd, &t);
      ::cfmakeraw(&t);
      ::tcsetattr(fd, TCSANOW, &t);
    }
    SetComPortDevicePath(sendDrvCom, QString::fromLocal8Bit(::ptsname(master)));
    port.SetPortNumber(sendDrvCom);
    if (!port.SetActive(true)) throw std::runtime_error("open");
  }
  ~TLine() {
    port.SetActive(false);
    SetComPortDevicePath(sendDrvCom, QString());
    ::close(master);
    ::close(slave);
  }
  void ReadOne() {
    char byte = 0;
    pollfd entry{master, POLLIN, 0};
    ::poll(&entry, 1, 5000);
    if (::read(master, &byte, 1) != 1) throw std::runtime_error("no byte");
  }
  QTemporaryDir home;
  int master = -1;
  int slave = -1;
  ZVCOM::TComDriver port{false};
};

void BM_SendDrvSendReturns(benchmark::State& state) {
  TLine line;
  TSendDrv sender;
  const QByteArray key(1, '=');
  for (auto _ : state) {
    if (!sender.Send(key, &line.port)) state.SkipWithError("send failed");
    state.PauseTiming();
    line.ReadOne();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SendDrvSendReturns)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SendDrvSendArrives(benchmark::State& state) {
  TLine line;
  TSendDrv sender;
  const QByteArray key(1, '=');
  for (auto _ : state) {
    if (!sender.Send(key, &line.port)) state.SkipWithError("send failed");
    line.ReadOne();
  }
}
BENCHMARK(BM_SendDrvSendArrives)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
