// The read-back of a meter's firmware from its segment answers, for both command sets: the input is
// a set byte, a 16-bit block size and length-prefixed segment answers. The assembly must never read
// outside an answer, must stop within 16-bit segment numbers, and what it accepts as a newer-set
// image must frame back to exactly the bytes gathered.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "driver/FirmwareSegments.h"
#include "model/FirmwareTransfer.h"

namespace {

/// The next length-prefixed answer, copied to exactly its size; false when the input is used up.
bool NextAnswer(const std::uint8_t*& data, std::size_t& size, QByteArray& answer) {
  if (size < 2) return false;
  const std::size_t length = std::size_t(data[0]) | std::size_t(data[1]) << 8;
  data += 2;
  size -= 2;
  if (length > size) return false;
  answer = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
  data += length;
  size -= length;
  return true;
}

void Newer(const std::uint8_t* data, std::size_t size, int blockSize) {
  std::vector<std::uint8_t> buffer;
  QByteArray answer;
  QString error;
  if (!NextAnswer(data, size, answer) || DecodeFirmwareSegment2(answer, 0, buffer, error) != 0) return;
  std::uint32_t length = 0;
  if (!AcceptReadLength(buffer, blockSize, length)) return;
  if (length < 9 || length > 5000008u) std::abort();
  for (std::int64_t i = 1; buffer.size() < length; ++i) {
    if (i >= MaxFirmwareBlocks) return;
    if (!NextAnswer(data, size, answer) ||
        DecodeFirmwareSegment2(answer, std::uint16_t(i), buffer, error) != 0)
      return;
  }
  const std::vector<std::uint8_t> gathered = buffer;
  if (!FinishReadImage(buffer, length, error)) return;
  const QByteArray file(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(buffer.size()));
  const QByteArray framed = FrameFirmwareImage(file);
  if (framed.size() != static_cast<qsizetype>(gathered.size()) ||
      !std::equal(gathered.begin(), gathered.end(), framed.begin(),
                  [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
    std::abort();
}

void Older(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> buffer;
  QByteArray answer;
  QString error;
  std::uint16_t number = 0;
  if (!NextAnswer(data, size, answer) || DecodeFirmwareSegment(answer, number, buffer, error) != 0) return;
  std::size_t total = buffer.size();
  for (int expected = number; expected != 0; --expected) {
    std::uint16_t next = 0;
    const std::size_t before = buffer.size();
    if (!NextAnswer(data, size, answer) || DecodeFirmwareSegment(answer, next, buffer, error) != 0) return;
    if (next != expected - 1) return;
    if (buffer.size() - before + 4 != static_cast<std::size_t>(answer.size())) std::abort();
    total = buffer.size();
  }
  if (total != buffer.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 1 << 20) return 0;
  const bool newer = (data[0] & 1) != 0;
  const int blockSize = data[1] | data[2] << 8;
  if (newer)
    Newer(data + 3, size - 3, blockSize);
  else
    Older(data + 3, size - 3);
  return 0;
}
