#pragma once
// The program's end of an emulated serial line, as plain POSIX calls: open the device path, write, and read
// until what came satisfies a condition (with a generous limit, never a fixed pause). Used by the tests of
// the front-end emulators before any driver exists.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "support/PtyPair.h"

namespace zovtest {

class TEmuLineClient {
 public:
  static constexpr int Patience = 10000;  // ms; only a failing test waits this long

  explicit TEmuLineClient(const std::string& path) { Open(path); }
  ~TEmuLineClient() { Close(); }
  TEmuLineClient(const TEmuLineClient&) = delete;
  TEmuLineClient& operator=(const TEmuLineClient&) = delete;

  void Open(const std::string& path) {
    Close();
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    buffer_.clear();
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool IsOpen() const { return fd_ >= 0; }

  bool Send(std::string_view bytes) {
    return fd_ >= 0 && TPtyPair::WriteTo(fd_, QByteArray(bytes.data(), qsizetype(bytes.size())));
  }
  template <typename TByteVector>
  bool SendBytes(const TByteVector& bytes) {
    return Send(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

  /// Reads until `done` holds for everything read since the last call that returned, or the limit passed;
  /// returns that text either way (the caller's check then shows what did come).
  std::string ReadUntil(const std::function<bool(const std::string&)>& done, int limitMs = Patience) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done(buffer_)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || fd_ < 0) break;
      pollfd entry{fd_, POLLIN, 0};
      if (::poll(&entry, 1, int(left.count())) <= 0) continue;
      char chunk[4096];
      const ssize_t got = ::read(fd_, chunk, sizeof chunk);
      if (got > 0)
        buffer_.append(chunk, std::size_t(got));
      else if (got == 0 || (errno != EAGAIN && errno != EINTR))
        break;
    }
    std::string text;
    text.swap(buffer_);
    return text;
  }
  /// Reads until the text read ends with `suffix`.
  std::string ReadUntilEnd(std::string_view suffix, int limitMs = Patience) {
    return ReadUntil([suffix](const std::string& text) { return text.ends_with(suffix); }, limitMs);
  }

 private:
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace zovtest
