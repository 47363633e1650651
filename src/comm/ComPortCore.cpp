// The core's construction, line settings, opening, closing and stopping, and the modem outputs.
#include "comm/ComPortCore.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>

#include "comm/ComErrorText.h"
#include "comm/LineStatus.h"
#include "platform/ComPortMap.h"
#include "platform/MessagePoster.h"

namespace {

constexpr std::uint32_t MAXDWORD = 0xFFFFFFFFu;
constexpr int readChunkBytes = 0xFFFE;

QString onOff(bool on) {
  return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString timeoutText(std::uint32_t value) {
  return value == MAXDWORD ? QStringLiteral("MAXDWORD") : QString::number(value);
}

}  // namespace

TComPortCore::TComPortCore(TOwner& owner, LogFile& log, TNamedThread& thread, bool mailboxMode)
    : owner_(owner),
      log_(log),
      thread_(thread),
      mailboxMode_(mailboxMode),
      messageType_(RegisterMessage(QStringLiteral("WM_COMDRV_EVENT_ZovCompany"))),
      window_(std::make_unique<TMessagePoster>()),
      wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  window_->SetHandler(
      [this](QEvent::Type type, quintptr wParam, quintptr lParam) { WndProc(type, wParam, lParam); });
  // Modem inputs that cannot be waited for are read only while the log reports them: the port
  // thread must hear when it opens.
  log_.SetActiveWatcher([this] { Wake(); });
}

TComPortCore::~TComPortCore() {
  {
    TPortHold hold(portLock_);
    if (fd_ >= 0) ReleasePort(false);
  }
  log_.SetActiveWatcher(nullptr);
  window_.reset();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

TLineSettings TComPortCore::Settings() const {
  TPortHold hold(portLock_);
  return settings_;
}

void TComPortCore::SetBaudRate(std::int32_t baud) {
  TPortHold hold(portLock_);
  if (baud == settings_.baudRate) return;
  settings_.baudRate = baud;
  if (owner_.DriverActive()) ApplyComSettings();
  log_.WriteEntry(QStringLiteral("Смена скорости обмена (speed=") + QString::number(baud) + QLatin1Char(')'));
}

void TComPortCore::ApplySetting(std::int32_t TLineSettings::*field, std::int32_t value) {
  TPortHold hold(portLock_);
  settings_.*field = value;
  if (owner_.DriverActive()) ApplyComSettings();
}

void TComPortCore::SetDataBits(std::int32_t index) {
  ApplySetting(&TLineSettings::dataBitsIndex, index);
}
void TComPortCore::SetStopBits(std::int32_t code) {
  ApplySetting(&TLineSettings::stopBitsCode, code);
}
void TComPortCore::SetParity(std::int32_t code) {
  ApplySetting(&TLineSettings::parityCode, code);
}

bool TComPortCore::ApplyComSettings() {
  if (fd_ < 0) return false;
  bool applied = true;
  if (const int error = ApplyLineSettings(fd_, settings_)) {
    log_.WriteEntry(
        ComErrorText(std::uint32_t(error), QStringLiteral("в SetCommState() (ApplyCOMSettings())")));
    applied = false;
  }
  if (const int error = PurgeLine(fd_, true, true))
    log_.WriteEntry(ComErrorText(std::uint32_t(error),
                                 QStringLiteral("в PurgeComm() (FlushBuffers() в ApplyCOMSettings())")));
  else
    TransmitPurged();
  // The system's queues have a fixed size here; there is nothing to set up.
  return applied;
}

void TComPortCore::ApplyTimeouts(std::int32_t readTimeOut, std::int32_t writeTimeOut) {
  if (fd_ < 0) return;
  // A read returns at once with what has arrived; a write must end within constant + 10 ms per byte.
  readIntervalTimeout_ = MAXDWORD;
  readTotalMultiplier_ = 0;
  readTotalConstant_ = std::uint32_t(readTimeOut);
  writeTotalMultiplier_ = 10;
  writeTotalConstant_ = std::uint32_t(writeTimeOut);
  if (log_.Active())
    log_.WriteLine(
        QStringLiteral("SetCommTimeouts(): ReadIntervalTimeout=") + timeoutText(readIntervalTimeout_) +
        QStringLiteral(" ms,\r\nReadTotalTimeoutMultiplier =") + timeoutText(readTotalMultiplier_) +
        QStringLiteral(" ms,\r\nReadTotalTimeoutConstant =") + QString::number(readTotalConstant_) +
        QStringLiteral(" ms,\r\nWriteTotalTimeoutMultiplier=") + QString::number(writeTotalMultiplier_) +
        QStringLiteral(" ms, WriteTotalTimeoutConstant=") + QString::number(writeTotalConstant_) +
        QStringLiteral(" ms"));
}

bool TComPortCore::SetTimeouts(bool write, std::int32_t ms) {
  TPortHold hold(portLock_);
  if (fd_ < 0) return false;
  if (write) {
    writeTotalMultiplier_ = 100;
    writeTotalConstant_ = std::uint32_t(ms);
  } else {
    readTotalConstant_ = std::uint32_t(ms);
  }
  return true;
}

bool TComPortCore::Open(std::int32_t readTimeOut, std::int32_t writeTimeOut) {
  const std::int32_t number = owner_.PortNumberToOpen();
  log_.WriteEntry(QStringLiteral("Попытка открыть COM порт ") + QString::number(number));
  const QByteArray path = QFile::encodeName(ComPortDevicePath(number));
  // O_NOCTTY: a serial port must never become the program's controlling terminal.
  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    log_.WriteEntry(LastComErrorText(QStringLiteral("при открытии порта")));
    return false;
  }
  // No sharing: a second driver on the same device is refused, also one running as root.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    log_.WriteEntry(ComErrorText(std::uint32_t(error), QStringLiteral("при открытии порта")));
    return false;
  }
  SetExclusiveUse(fd, true);
  // The system raises DTR and RTS on opening; only SetDtr and SetRts may drive them.
  SetModemOutput(fd, TModemOutput::Dtr, false);
  SetModemOutput(fd, TModemOutput::Rts, false);
  {
    TPortHold hold(portLock_);
    // Made at the first opening, before the port thread can read into it: a large installation
    // has a thousand channels, most of them never opened in a session.
    if (readBuffer_.empty()) readBuffer_.resize(readChunkBytes);
    fd_ = fd;
    ++generation_;
    txPending_ = false;
    pendingErrors_ = 0;
    ApplyComSettings();
    ApplyTimeouts(readTimeOut, writeTimeOut);
    lastModemStatus_ = 0xFFFFFF0Fu;
    // Errors counted before this opening are not this opening's. The counts are taken before the
    // inputs are read, so that the watch also tells of a change between the two.
    countersKnown_ = LineStatus().ReadLineCounters(fd, counters_);
    modemLinesAnswer_ = CheckModemStatus();
    modemLinesStale_ = false;
    if (modemLinesAnswer_ && countersKnown_)
      modemWatch_ = std::make_unique<TModemLineWatch>(fd, counters_, [this] { Wake(); });
  }
  if (!threadStopped_) thread_.Resume();
  TPortHold hold(portLock_);
  log_.WriteEntry(QStringLiteral("COM порт открыт (speed=") + QString::number(settings_.baudRate) +
                  QLatin1Char(')'));
  return true;
}

void TComPortCore::ReleasePort(bool logFailure) {
  const int fd = fd_.exchange(-1);
  if (fd < 0) return;
  // The user-interface thread's notifier must not watch a closed descriptor (or the next device
  // given its number).
  if (directReceive_) StopDirectReceive();
  // The watch's wait holds the descriptor: it ends before the descriptor (and its number) goes.
  modemWatch_.reset();
  Wake();
  // The exclusive mark belongs to the terminal, not to this descriptor: lift it so that the
  // device can be opened again while someone else still holds it open.
  SetExclusiveUse(fd, false);
  if (::close(fd) != 0 && logFailure && log_.Active())
    log_.WriteEntry(LastComErrorText(QStringLiteral("в CloseHandle()")));
}

bool TComPortCore::Close() {
  {
    TPortHold hold(portLock_);
    log_.WriteEntry(QStringLiteral("Попытка закрыть COM порт ") + QString::number(owner_.PortNumberToOpen()));
    ReleasePort(true);
    log_.WriteEntry(QStringLiteral("Ожидание останова потока COM порта"));
  }
  if (!threadStopped_) thread_.WaitUntilSuspended();
  log_.WriteEntry(QStringLiteral("COM порт закрыт"));
  return true;
}

void TComPortCore::StopPort() {
  if (threadStopped_) return;
  thread_.Terminate();
  {
    TPortHold hold(portLock_);
    ReleasePort(false);
    Wake();
  }
  ownStop_.SetEvent();
  thread_.Resume();
  threadStopped_ = true;
}

void TComPortCore::SetDtr(bool on) {
  TPortHold hold(portLock_);
  if (owner_.DriverActive() && fd_ >= 0) SetModemOutput(fd_, TModemOutput::Dtr, on);
  log_.WriteEntry(QStringLiteral("Изменили DTR : ") + onOff(on));
}

void TComPortCore::SetRts(bool on) {
  TPortHold hold(portLock_);
  if (owner_.DriverActive() && fd_ >= 0) SetModemOutput(fd_, TModemOutput::Rts, on);
  log_.WriteEntry(QStringLiteral("Изменили RTS : ") + onOff(on));
}

bool TComPortCore::Purge(bool receive, bool transmit) {
  TPortHold hold(portLock_);
  if (fd_ < 0 || PurgeLine(fd_, receive, transmit) != 0) return false;
  if (transmit) TransmitPurged();
  return true;
}

// The port thread sleeps until the bytes of the last send should have left: those a purge dropped
// leave at once, so it looks now.
void TComPortCore::TransmitPurged() {
  if (txPending_) Wake();
}

// The eventfd is a counter: any write makes it readable until the port thread drains it, so a
// failed write here can only mean it is readable already.
void TComPortCore::Wake() {
  if (wakeFd_ < 0) return;
  const std::uint64_t one = 1;
  const ssize_t written = ::write(wakeFd_, &one, sizeof one);
  (void)written;
}

void TComPortCore::DrainWake() {
  if (wakeFd_ < 0) return;
  std::uint64_t count = 0;
  const ssize_t got = ::read(wakeFd_, &count, sizeof count);
  (void)got;
}
