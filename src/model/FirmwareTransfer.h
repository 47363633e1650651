#pragma once
// Moving firmware between a file and a meter, for every procedure that does it: the meter's own
// software by either command set, its ZigBee module, its GSM modem, and the read-back. The main
// window, the group operations and the GSM dialog call these routines and differ only in how a
// failure is reported (a box or a line of the group record), which TFirmwareReport hides.
//
// The block numbers on the wire are 16 bits wide, so a plan that needs more than 65,536 blocks is
// refused before the channel is touched: the numbers would wrap and the meter would get repeated
// numbers. A broken transfer is resumed with the block size it was cut with, kept in its resume
// record, whatever block size is chosen now.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TAllChannelsZovSc;
class TBaseSchZovSc;
class TDrvZOVSC;
class QWidget;

enum class TFirmwareSet {
  Older,  ///< the file as it is, segments numbered down to 0
  Newer,  ///< the framed image, segments numbered up from 0
  Gsm,    ///< the framed image to the GSM modem
};

inline constexpr std::int64_t MaxFirmwareBlocks = 65536;
inline constexpr std::int64_t MinMeterFirmwareSize = 1000;
inline constexpr std::int64_t MaxMeterFirmwareSize = 5000000;

/// How a file of `fileSize` bytes goes out in blocks of `blockSize` bytes.
struct TFirmwareBlockPlan {
  std::int64_t Size = 0;             ///< bytes sent: the file (older) or the image, file + 8
  std::int64_t Blocks = 0;           ///< ceil(Size / block size)
  int LastLength = 0;                ///< bytes in the last block sent
  int FirstSegment = 0;              ///< segment number of the first block
  int LastSegment = 0;               ///< segment number of the last block
  std::int64_t ProgressMaximum = 0;  ///< of a new transfer
  bool Refused = false;              ///< more blocks than 16-bit numbers can tell apart
};
TFirmwareBlockPlan PlanFirmwareBlocks(TFirmwareSet set, std::int64_t fileSize, int blockSize);
/// The refusal of a plan with more blocks than the wire can number.
QString TooManyFirmwareBlocksText();

/// A transfer or read that can be taken up again after a break: whose it is, which file, the block
/// size it was cut with, and the next block (-1: nothing to resume).
struct TFirmwareResume {
  TBaseSchZovSc* Meter = nullptr;
  QString FileName;
  int BlockSize = 0;
  std::int32_t Next = -1;

  bool Pending() const { return Next >= 0 && Meter != nullptr; }
  /// A new procedure: its meter, file and block size; nothing to resume yet.
  void Start(TBaseSchZovSc* meter, const QString& fileName, int blockSize);
  void Clear() { Next = -1; }
  /// Forgets a meter that is being destroyed; true when it was this record's.
  bool Forget(const void* meter);
  /// Forgets its meter when the channel list no longer holds it, for owners that outlive the
  /// list's notices.
  void ForgetUnlessHeld(const TAllChannelsZovSc& channels);
  /// Pending, and its meter is on the current driver's port with the selected meter's address.
  bool Offered(const TDrvZOVSC* currentDriver, const TBaseSchZovSc* selected) const;
};

/// The resume question of one procedure ("смены ПО счетчика", "чтения ПО счетчика", ...): Yes, No
/// or Cancel.
enum class TResumeChoice { Resume, New, Cancel };
TResumeChoice AskFirmwareResume(const TFirmwareResume& resume, const QString& caption,
                                const QString& procedure, const QString& newQuestion,
                                QWidget* parent = nullptr);

/// What went wrong; each kind has its box caption and its line prefix.
enum class TFirmwareFailure { FileOpen, FileSize, FileRead, Exchange, FileWrite };
QString FirmwareFailureCaption(TFirmwareFailure kind);
QString FirmwareFailureLine(TFirmwareFailure kind, const QString& text);

class TFirmwareReport {
 public:
  virtual ~TFirmwareReport() = default;
  virtual void Failure(TFirmwareFailure kind, const QString& text) = 0;
};

/// Failures as warning boxes.
class TFirmwareBoxReport final : public TFirmwareReport {
 public:
  explicit TFirmwareBoxReport(QWidget* parent = nullptr) : parent_(parent) {}
  void Failure(TFirmwareFailure kind, const QString& text) override;

 private:
  QWidget* parent_;
};

/// Failures as lines of a group record.
class TFirmwareLineReport final : public TFirmwareReport {
 public:
  explicit TFirmwareLineReport(QStringList& lines) : lines_(lines) {}
  void Failure(TFirmwareFailure kind, const QString& text) override;

 private:
  QStringList& lines_;
};

/// The size limits of one procedure's files.
struct TFirmwareFileRule {
  std::int64_t MinSize = MinMeterFirmwareSize;
  std::int64_t MaxSize = MaxMeterFirmwareSize;
};

/// Opens the file, checks its size and the block count for `set`, then reads it whole: the file
/// itself for the older set, the framed image otherwise. Nothing is read before the checks pass.
bool LoadFirmwareFile(const QString& fileName, const TFirmwareFileRule& rule, TFirmwareSet countAs,
                      int blockSize, TFirmwareSet result, TFirmwareReport& report, QByteArray& data);

/// What one transfer works with: the channel list (progress, driver), the meter and the reporting.
struct TFirmwareLink {
  TAllChannelsZovSc& Channels;
  TBaseSchZovSc& Meter;
  TFirmwareReport& Report;
  /// The driver result of the request that failed (0 when none did), for the caller's decision
  /// whether the link still answers.
  int* LastResult = nullptr;
};

/// The older set: the file in blocks numbered down to 0, then the flashing start. True leaves the
/// progress window shown.
bool SendFirmwareOld(const TFirmwareLink& link, const QByteArray& file, int blockSize);

enum class TFirmwareTarget { Meter, ZigBee };
/// The newer set to the meter or its ZigBee module: start (not when resuming), the image's blocks
/// from resume.Next or 0 at resume.BlockSize, the flashing start. True leaves the progress window
/// shown.
bool SendFirmwareNew(const TFirmwareLink& link, const QByteArray& image, TFirmwareResume& resume,
                     TFirmwareTarget target);

struct TGsmFirmwareOptions {
  bool OpenSession = false;     ///< open the service session first
  bool AcceptLineDrop = false;  ///< a line dropped after the start-reprogramming request is success
};
/// The GSM modem's replacement: the progress run, the optional service session, the load start (not
/// when resuming), the blocks and the start of reprogramming. The progress run is ended either way.
bool SendGsmFirmware(const TFirmwareLink& link, const QByteArray& image, TFirmwareResume& resume,
                     const TGsmFirmwareOptions& options);

/// The older read: segments numbered down to 0, appended to `buffer` in the order received.
bool ReadFirmwareOld(const TFirmwareLink& link, int family, std::vector<std::uint8_t>& buffer);
/// The newer read at resume.BlockSize, from segment 0 or resume.Next; `buffer` keeps what a broken
/// read gathered. True leaves the file's bytes alone in `buffer`.
bool ReadFirmwareNew(const TFirmwareLink& link, TFirmwareResume& resume, std::vector<std::uint8_t>& buffer);

/// The image length a read's segment 0 announces, accepted only when it can be a framed image that
/// `blockSize` segments can number: 9 to 5,000,008 bytes and at most 65,536 segments.
bool AcceptReadLength(const std::vector<std::uint8_t>& buffer, int blockSize, std::uint32_t& length);
/// Checks a gathered image of `length` bytes (length, CRC) and leaves its file bytes; false with
/// the text of the failure.
bool FinishReadImage(std::vector<std::uint8_t>& buffer, std::uint32_t length, QString& error);

/// The compare rule: the newer set must give the file exactly; the older set's segments may pad,
/// so there the file only has to begin the buffer.
bool SameFirmware(const std::vector<std::uint8_t>& read, const QByteArray& file, TFirmwareSet set);
