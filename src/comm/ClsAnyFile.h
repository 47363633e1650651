#pragma once
// A thin owner of one file with the six settings of the system's file-creation call as public
// fields. Failures of opening and reading leave their text and the code -1 in GlobalError().
//
// How the settings map to this system:
// - desired access: GENERIC_READ allows Read, GENERIC_WRITE allows Write (GENERIC_ALL both);
// - creation disposition: as the system defines it (CREATE_NEW fails on an existing file,
//   OPEN_EXISTING and TRUNCATE_EXISTING fail on a missing one, and so on);
// - share mode, security attributes, flags and template file are accepted and ignored.
//
// Writing never leaves a half-written or mixed file behind. A write-mode opening of a file that
// exists goes to a temporary file beside it, renamed over it when the file is closed; the file
// then holds exactly the bytes written in this opening, so a shorter rewrite keeps no stale tail
// of the old content (the only use of writing into an existing file is to replace it). When
// nothing was written and the disposition does not truncate, the old file is left as it was.
// After a failed write the close drops the temporary file and the old file stays whole. A file
// that did not exist is written in place, so a run's file keeps whatever was written before a
// crash. Reading back what this opening wrote into an existing file is not supported: reads of
// such an opening see the old content.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/SafeFile.h"

inline constexpr std::uint32_t GENERIC_READ = 0x80000000u;
inline constexpr std::uint32_t GENERIC_WRITE = 0x40000000u;
inline constexpr std::uint32_t GENERIC_ALL = 0x10000000u;

inline constexpr std::uint32_t FILE_SHARE_READ = 0x00000001u;
inline constexpr std::uint32_t FILE_SHARE_WRITE = 0x00000002u;
inline constexpr std::uint32_t FILE_SHARE_DELETE = 0x00000004u;

inline constexpr std::uint32_t CREATE_NEW = 1;
inline constexpr std::uint32_t CREATE_ALWAYS = 2;
inline constexpr std::uint32_t OPEN_EXISTING = 3;
inline constexpr std::uint32_t OPEN_ALWAYS = 4;
inline constexpr std::uint32_t TRUNCATE_EXISTING = 5;

inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x00000080u;

class ClsAnyFile {
 public:
  /// The name is used as given: a full path.
  explicit ClsAnyFile(const QString& name);
  /// Closes the file (a replaced file is committed then).
  ~ClsAnyFile();
  ClsAnyFile(const ClsAnyFile&) = delete;
  ClsAnyFile& operator=(const ClsAnyFile&) = delete;

  // Settings, changed only while the file is closed.
  std::uint32_t dwDesiredAccess = GENERIC_WRITE;
  std::uint32_t dwShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;
  void* lpSecurityAttributes = nullptr;
  std::uint32_t dwCreationDisposition = OPEN_ALWAYS;
  std::uint32_t dwFlagsAndAttributes = FILE_ATTRIBUTE_NORMAL;
  void* hTemplateFile = nullptr;

  /// Opens or closes the file; nothing when it already is in that state. A failed opening leaves
  /// it closed with the reason in GlobalError(); a failed close (the replaced file could not be
  /// committed) leaves "Не удалось записать файл" and the reason there. True when the file ended
  /// in the asked state and, on closing, everything written is in place.
  bool SetOpen(bool open);
  bool IsOpen() const { return open_; }
  QString FileName() const { return name_; }

  /// Writes all count bytes; false when the file is closed or not writable, the buffer is null,
  /// count is 0, or the write failed. Sets no error text.
  bool Write(const void* buffer, std::uint32_t count);
  /// Reads up to count bytes; read = the bytes read (fewer at the end of the file). count 0: true
  /// at once. A closed file, a null buffer or a failed read: "Не удалось считать данные из файла".
  bool Read(void* buffer, std::uint32_t count, std::uint32_t& read);
  /// True only when exactly count bytes were read (count 0: true). A short read sets no error text.
  bool ReadExact(void* buffer, std::uint32_t count);
  /// The size of the open file in bytes (the low 32 bits); for a file being replaced, the size it
  /// will have when closed.
  std::uint32_t GetSize() const;

  /// Test seam: when set, an opening that would create a file asks this function for the descriptor
  /// to use instead (a test gives one of "/dev/full" to act out a full disk); std::nullopt leaves
  /// that name to the normal way, -1 with errno set fails the opening. The file owns and closes the
  /// descriptor. nullptr restores the normal way.
  static void SetNewFileOpenerForTests(std::function<std::optional<int>(const QString& name)> opener);

 private:
  bool OpenFile();
  bool OpenInPlace(bool& raced);
  bool OpenReplacing(bool truncating);
  bool CloseFile();
  bool FailOpen(const QString& text);

  QString name_;
  bool open_ = false;
  int fd_ = -1;                      // the file itself: read handle, or the new file written in place
  std::unique_ptr<TSafeFile> safe_;  // the replacement of an existing file being written
  bool canRead_ = false;
  bool canWrite_ = false;
  bool truncating_ = false;  // the replacement starts empty even without writes
  bool written_ = false;     // something was written into the replacement
  bool writeFailed_ = false;
  std::uint64_t replacementSize_ = 0;
};
