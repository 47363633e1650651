#include "support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zovtest {
namespace {

sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

/// One end of a TCP connection as an IPv4 address and port; an IPv6 socket (a dual-stack listener's
/// connection) shows an IPv4 peer as a mapped address.
struct TEnd {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
  bool operator==(const TEnd&) const = default;
};

bool ToEnd(const sockaddr_storage& storage, TEnd& end) {
  if (storage.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(storage);
    end = {v4.sin_addr.s_addr, v4.sin_port};
    return true;
  }
  if (storage.ss_family != AF_INET6) return false;
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(storage);
  if (!IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) return false;
  std::uint32_t v4 = 0;
  std::memcpy(&v4, &v6.sin6_addr.s6_addr[12], sizeof v4);
  end = {v4, v6.sin6_port};
  return true;
}

/// The ends of a connected socket; false for anything else.
bool Ends(int fd, TEnd& local, TEnd& peer) {
  sockaddr_storage storage{};
  socklen_t size = sizeof storage;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &size) != 0 || !ToEnd(storage, local))
    return false;
  size = sizeof storage;
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(&storage), &size) == 0 && ToEnd(storage, peer);
}

/// The descriptor of this process whose ends are those of `fd` swapped; -1 when none.
int OtherEnd(int fd) {
  TEnd local;
  TEnd peer;
  if (!Ends(fd, local, peer)) return -1;
  DIR* const folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(folder)) {
    char* end = nullptr;
    const long candidate = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || candidate == fd) continue;
    TEnd theirLocal;
    TEnd theirPeer;
    if (Ends(static_cast<int>(candidate), theirLocal, theirPeer) && theirLocal == peer &&
        theirPeer == local) {
      found = static_cast<int>(candidate);
      break;
    }
  }
  ::closedir(folder);
  return found;
}

}  // namespace

std::uint16_t LoopbackFreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = LoopbackAddress(0);
  socklen_t size = sizeof address;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

bool LoopbackRefused(std::uint16_t port) {
  const int fd = LoopbackConnect(port);
  if (fd < 0) return true;
  ::close(fd);
  return false;
}

int LoopbackConnect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  const sockaddr_in address = LoopbackAddress(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TLoopbackListener::TLoopbackListener() {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = LoopbackAddress(0);
  socklen_t size = sizeof address;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 4) == 0 &&
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port_ = ntohs(address.sin_port);
}

TLoopbackListener::~TLoopbackListener() {
  if (fd_ >= 0) ::close(fd_);
}

int TLoopbackListener::Accept(std::chrono::milliseconds limit) {
  pollfd ready{fd_, POLLIN, 0};
  if (::poll(&ready, 1, static_cast<int>(limit.count())) != 1) return -1;
  return ::accept(fd_, nullptr, nullptr);
}

bool ResetAndAwait(int fd, std::chrono::milliseconds limit) {
  const int other = OtherEnd(fd);
  const linger abortive{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  ::close(fd);
  if (other < 0) return false;
  // poll reports the reset without taking the socket's pending error away.
  pollfd seen{other, 0, 0};
  return ::poll(&seen, 1, static_cast<int>(limit.count())) == 1 && (seen.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace zovtest
