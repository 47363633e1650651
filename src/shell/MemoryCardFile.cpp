#include "shell/MemoryCardFile.h"

#include "platform/Win1251.h"

namespace {

constexpr int PasswordBytes = 8;

/// Where each byte goes in a record: password bytes 2k and 2k+1 at 3k and 3k+1, serial byte k
/// (least significant first) at 3k+2, for k = 0..3. Our own layout; whatever reads the card must
/// use the same.
struct TRecordPlace {
  bool Serial;  ///< a serial-number byte, else a password byte
  int Index;    ///< which byte of that value
};
constexpr TRecordPlace RecordLayout[MemoryCardRecordSize] = {
    {false, 0}, {false, 1}, {true, 0}, {false, 2}, {false, 3}, {true, 1},
    {false, 4}, {false, 5}, {true, 2}, {false, 6}, {false, 7}, {true, 3},
};

}  // namespace

QByteArray BuildMemoryCardFile(const std::vector<TInitMMCInf>& entries, std::uint32_t volumeSerial) {
  QByteArray file;
  file.reserve(static_cast<qsizetype>(entries.size()) * MemoryCardRecordSize);
  for (const TInitMMCInf& entry : entries) {
    QByteArray password = EncodeWin1251(entry.Password).left(PasswordBytes);
    password.append(QByteArray(PasswordBytes - password.size(), '\0'));
    for (int at = 0; at < MemoryCardRecordSize; ++at) {
      const TRecordPlace place = RecordLayout[at];
      const auto plain = place.Serial ? static_cast<std::uint8_t>(entry.SerialNumber >> (8 * place.Index))
                                      : static_cast<std::uint8_t>(password[place.Index]);
      const auto key = static_cast<std::uint8_t>(volumeSerial >> (8 * (at % 4)));
      file.append(static_cast<char>(plain ^ key));
    }
  }
  return file;
}
