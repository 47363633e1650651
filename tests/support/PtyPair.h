#pragma once
// A pseudo-terminal pair as the far end of a serial line: the code under test opens SlavePath()
// like a serial device, the test talks through the master side. Both ends are raw, so every
// byte value passes untouched (no CR/LF translation, no XON/XOFF, no echo, no signals).

#include <QByteArray>
#include <QString>

namespace zovtest {

class TPtyPair {
 public:
  /// Opens the pair; throws std::runtime_error when the system has no pseudo-terminal to give.
  TPtyPair();
  ~TPtyPair();
  TPtyPair(const TPtyPair&) = delete;
  TPtyPair& operator=(const TPtyPair&) = delete;

  /// The device path of the slave side ("/dev/pts/N").
  QString SlavePath() const { return slavePath_; }
  int MasterFd() const { return master_; }
  /// The slave end this object keeps open, so the line stays up until the code under test opens it.
  int SlaveFd() const { return slave_; }

  /// Writes all bytes to the master side; false when the line is gone or stays full for long.
  bool Write(const QByteArray& bytes);
  /// Reads from the master side until count bytes came or timeoutMs passed; returns what came.
  QByteArray Read(int count, int timeoutMs);
  /// Closes the master side: the slave side sees a hang-up (POLLHUP; reads give
  /// end-of-file or fail with EIO, depending on the kernel).
  void HangUp();

  /// The same as Write and Read for any descriptor (e.g. the slave side in tests of the pair).
  static bool WriteTo(int fd, const QByteArray& bytes, int timeoutMs = 10000);
  static QByteArray ReadFrom(int fd, int count, int timeoutMs);

 private:
  int master_ = -1;
  int slave_ = -1;
  QString slavePath_;
};

}  // namespace zovtest
