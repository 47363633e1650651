// The meter's SMS notification list, moved in one block each way (class 9, object 79).

#include "driver/Drvzovsc.h"
#include "driver/Drvzovsc_Range.h"
#include "driver/MeterClasses.h"
#include "model/Schzovsc.h"
#include "protocol/MeterFrame.h"

namespace {

constexpr std::uint8_t SmsBlockObject = 79;
constexpr int BlockHeadSize = 2;  // the selector and the entry count

}  // namespace

int TSchZovSc::ReadSmsConfig(QString& error) {
  if (ChannelMissing(error)) return NoChannelResult;
  QByteArray answer;
  const int result =
      Driver->Transact(Address, AREQUEST, meter_class::Prm, SmsBlockObject, meter_op::Read,
                       &meter_class::PrmSelector, 1, QStringLiteral("Чтение настроек SMS"), error, answer);
  if (result == 0) SmsConfig.ParseBlock(answer.constData(), int(answer.size()));
  return result;
}

int TSchZovSc::WriteSmsConfig(QString& error) {
  if (ChannelMissing(error)) return NoChannelResult;
  // The count travels in one byte and the meter keeps at most MaxBlockSize bytes; a cut count or
  // block, or a text whose zero byte would end it early, would leave the meter with another list.
  if (SmsConfig.size() > std::size_t(SMSConfigClass::MaxBlockEntries))
    return RefuseOutOfRange(*Driver, error, QStringLiteral("Число записей SMS"),
                            std::int64_t(SmsConfig.size()));
  int number = 1;
  for (const SMS& entry : SmsConfig) {
    if (entry.HoldsZeroByte())
      return RefuseOutOfRange(*Driver, error, QStringLiteral("Текст SMS записи №") + QString::number(number),
                              QStringLiteral("нулевой байт"));
    ++number;
  }
  QByteArray block;
  const int length = PackSmsConfig(&block);
  if (length > SMSConfigClass::MaxBlockSize)
    return RefuseOutOfRange(*Driver, error, QStringLiteral("Размер блока настроек SMS"),
                            std::int64_t(length));
  QByteArray answer;
  return Driver->Transact(Address, AREQUEST, meter_class::Prm, SmsBlockObject, meter_op::Write,
                          block.constData(), length, QStringLiteral("Запись настроек SMS"), error, answer);
}

int TSchZovSc::PackSmsConfig(QByteArray* buffer) const {
  if (buffer == nullptr) return 0;
  const int count = int(SmsConfig.size());
  QByteArray block(BlockHeadSize, '\0');
  block[0] = meter_class::PrmSelector;
  block[1] = char(count & 0xFF);
  for (const SMS& entry : SmsConfig) {
    const int size = entry.GetPackedSize();
    const qsizetype at = block.size();
    block.resize(at + size);
    entry.Pack(block.data() + at, size);
  }
  *buffer = block;
  return int(block.size());
}
