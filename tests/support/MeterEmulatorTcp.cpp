#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "support/MeterEmulatorTransport.h"

namespace zovemu {

TEmuTcpListener::TEmuTcpListener(TMeterEmulator& emulator, std::uint16_t port, const std::string& bindAddress)
    : emulator_(emulator) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (::inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) != 1)
    throw std::runtime_error("not an IPv4 address: " + bindAddress);
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error(std::string("socket failed: ") + std::strerror(errno));
  const int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  socklen_t size = sizeof address;
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    const std::string error = std::strerror(errno);
    ::close(listener_);
    throw std::runtime_error("cannot listen on port " + std::to_string(port) + ": " + error);
  }
  port_ = ntohs(address.sin_port);
  StartThread();
}

TEmuTcpListener::~TEmuTcpListener() {
  StopThread();
  ::close(listener_);
}

std::size_t TEmuTcpListener::Connections() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool TEmuTcpListener::WaitConnections(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return count_ == count; });
}

void TEmuTcpListener::DropAll() {
  dropAll_ = true;
  wake_.Signal();
}

void TEmuTcpListener::SetCount(std::size_t count) {
  {
    std::lock_guard lock(mutex_);
    if (count_ == count) return;
    count_ = count;
  }
  changed_.notify_all();
}

void TEmuTcpListener::Run() {
  std::vector<std::unique_ptr<TEmuSlipStream>> streams;
  const auto closeStream = [](const std::unique_ptr<TEmuSlipStream>& stream) { ::close(stream->Fd()); };
  while (!Stopping()) {
    std::vector<pollfd> entries{{wake_.Fd(), POLLIN, 0}, {listener_, POLLIN, 0}};
    int timeout = -1;
    for (const auto& stream : streams) {
      entries.push_back({stream->Fd(), stream->Events(), 0});
      timeout = EmuPollTimeout(timeout, stream->TimeoutMs());
    }
    const int ready = ::poll(entries.data(), entries.size(), timeout);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && entries[0].revents) wake_.Clear();
    if (dropAll_.exchange(false)) {
      for (const auto& stream : streams) closeStream(stream);
      streams.clear();
      entries.resize(2);
    }
    // Streams first, by position, before new ones are added behind them.
    std::vector<std::unique_ptr<TEmuSlipStream>> kept;
    for (std::size_t i = 0; i < streams.size(); ++i) {
      if (streams[i]->Step(ready > 0 ? entries[i + 2].revents : 0))
        kept.push_back(std::move(streams[i]));
      else
        closeStream(streams[i]);
    }
    streams = std::move(kept);
    if (ready > 0 && (entries[1].revents & POLLIN)) {
      for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        streams.push_back(std::make_unique<TEmuSlipStream>(emulator_, fd, emulator_.NewConnectionId()));
      }
    }
    SetCount(streams.size());
  }
  for (const auto& stream : streams) closeStream(stream);
  SetCount(0);
}

}  // namespace zovemu
