#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "support/MeterEmulatorTransport.h"

namespace zovemu {

TEmuGprsPeer::TEmuGprsPeer(TMeterEmulator& emulator, std::string host, std::uint16_t port)
    : emulator_(emulator), host_(std::move(host)), port_(port) {
  StartThread();
}

TEmuGprsPeer::~TEmuGprsPeer() {
  StopThread();
}

void TEmuGprsPeer::Connect() {
  Command(ECommand::Connect);
}

void TEmuGprsPeer::WakeUp() {
  Command(ECommand::Connect);
}

void TEmuGprsPeer::Drop() {
  Command(ECommand::Drop);
}

void TEmuGprsPeer::Command(ECommand command) {
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(command);
  }
  wake_.Signal();
}

void TEmuGprsPeer::SetRetry(int attempts, int retryMs) {
  std::lock_guard lock(mutex_);
  attempts_ = attempts < 1 ? 1 : attempts;
  retryMs_ = retryMs < 0 ? 0 : retryMs;
}

void TEmuGprsPeer::SetStayConnected(bool stay) {
  std::lock_guard lock(mutex_);
  stayConnected_ = stay;
}

bool TEmuGprsPeer::IsConnected() const {
  std::lock_guard lock(mutex_);
  return connection_ != 0;
}

int TEmuGprsPeer::Connection() const {
  std::lock_guard lock(mutex_);
  return connection_;
}

int TEmuGprsPeer::ConnectCount() const {
  std::lock_guard lock(mutex_);
  return connectCount_;
}

bool TEmuGprsPeer::WaitConnected(bool connected, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return (connection_ != 0) == connected; });
}

bool TEmuGprsPeer::WaitConnectCount(int count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return connectCount_ >= count; });
}

void TEmuGprsPeer::SetConnected(int connection) {
  {
    std::lock_guard lock(mutex_);
    connection_ = connection;
    if (connection != 0) ++connectCount_;
  }
  changed_.notify_all();
}

bool TEmuGprsPeer::TryConnect(int& fd) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found) != 0 || !found)
    return false;
  fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const bool started =
      fd >= 0 && (::connect(fd, found->ai_addr, found->ai_addrlen) == 0 || errno == EINPROGRESS);
  ::freeaddrinfo(found);
  if (!started && fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  return started;
}

void TEmuGprsPeer::Run() {
  // States: idle (fd < 0, no attempts left), waiting to retry (fd < 0, attempts left), connecting (fd >= 0
  // without a stream), connected (a stream).
  int fd = -1;
  std::unique_ptr<TEmuSlipStream> stream;
  int attemptsLeft = 0;
  TEmuClock::time_point nextTry{};
  const auto close = [&] {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (stream) SetConnected(0);
    stream.reset();
  };
  while (!Stopping()) {
    std::deque<ECommand> commands;
    int retryMs = 0;
    bool stay = false;
    {
      std::lock_guard lock(mutex_);
      commands.swap(commands_);
      retryMs = retryMs_;
      stay = stayConnected_;
      for (const ECommand command : commands) {
        if (command == ECommand::Connect && fd < 0 && attemptsLeft == 0) {
          attemptsLeft = attempts_;
          nextTry = TEmuClock::now();
        }
      }
    }
    for (const ECommand command : commands) {
      if (command != ECommand::Drop) continue;
      close();
      attemptsLeft = 0;
    }
    if (fd < 0 && attemptsLeft > 0 && TEmuClock::now() >= nextTry) {
      --attemptsLeft;
      if (!TryConnect(fd)) nextTry = TEmuClock::now() + std::chrono::milliseconds(retryMs);
    }
    pollfd entries[2] = {{wake_.Fd(), POLLIN, 0}, {fd, short(stream ? stream->Events() : POLLOUT), 0}};
    int timeout = stream ? stream->TimeoutMs() : -1;
    if (fd < 0 && attemptsLeft > 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextTry - TEmuClock::now()).count();
      timeout = left > 0 ? int(left) : 0;
    }
    const int ready = ::poll(entries, fd >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && entries[0].revents) wake_.Clear();
    if (fd < 0) continue;
    const short revents = ready > 0 ? entries[1].revents : 0;
    if (stream) {
      if (stream->Step(revents)) continue;
      close();
      if (stay) {
        std::lock_guard lock(mutex_);
        attemptsLeft = attempts_;
        nextTry = TEmuClock::now() + std::chrono::milliseconds(retryMs);
      }
      continue;
    }
    if (!revents) continue;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
      close();  // refused: try again later if attempts are left
      nextTry = TEmuClock::now() + std::chrono::milliseconds(retryMs);
      continue;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    attemptsLeft = 0;
    stream = std::make_unique<TEmuSlipStream>(emulator_, fd, emulator_.NewConnectionId());
    SetConnected(stream->Connection());
  }
  close();
}

}  // namespace zovemu
