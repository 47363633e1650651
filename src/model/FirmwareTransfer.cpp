#include "model/FirmwareTransfer.h"

#include <QFile>
#include <QFileInfo>

#include "driver/Drvzovsc.h"
#include "driver/ExchangeSettingsScope.h"
#include "driver/FirmwareSegments.h"
#include "model/Allchannels.h"
#include "model/Baseschzovsc.h"
#include "model/Channelzovsc.h"
#include "model/ExchangeCaptions.h"
#include "model/LineDrop.h"
#include "model/Schzovsc.h"
#include "platform/Prompt.h"
#include "protocol/Crc32.h"

namespace {

const QString WritingText = QStringLiteral("Идёт запись программы в счетчик");
const QString ReadingText = QStringLiteral("Идёт чтение программы из счетчика");
const QString BlockText = QStringLiteral("Запись блока №");
const QString ReadBlockText = QStringLiteral("Чтение блока №");
const QString FlashText = QStringLiteral("Старт перепрограммирования");
const QString MeterErrorText = QStringLiteral("Счетчик вернул ошибку : ");
const QString LengthErrorText = QStringLiteral("Ошибка в длине блока с прошивкой");

constexpr int NoAnswerInTime = 14;
constexpr int FirstSegmentTimeout = 10000;
constexpr std::uint32_t ImageOverhead = 8;
constexpr std::uint32_t MaxReadImage = MaxMeterFirmwareSize + ImageOverhead;

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return (a + b - 1) / b;
}

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

/// The block's bytes of `data` without a copy.
QByteArray Slice(const QByteArray& data, std::int64_t from, int length) {
  return QByteArray::fromRawData(data.constData() + from, length);
}

int BlockLength(std::int64_t size, int blockSize, std::int64_t index, std::int64_t blocks) {
  const auto rest = static_cast<int>(size % blockSize);
  return index == blocks - 1 && rest != 0 ? rest : blockSize;
}

bool MeterFailure(const TFirmwareLink& link, int result, const QString& text) {
  if (link.LastResult != nullptr) *link.LastResult = result;
  link.Channels.EndProgress();
  link.Report.Failure(TFirmwareFailure::Exchange, MeterErrorText + text);
  return false;
}

bool ReadFailure(const TFirmwareLink& link, const QString& text) {
  link.Channels.EndProgress();
  link.Report.Failure(TFirmwareFailure::Exchange, text);
  return false;
}

/// Sends the image's blocks from where the resume record stands (or from the first), each through
/// `write(index, length, bytes)` after `announce(index)`, and keeps the record on the next block so
/// that a broken line resumes there; false after the failure is reported.
template <class Announce, class Write>
bool SendBlocks(const TFirmwareLink& link, const QByteArray& image, TFirmwareResume& resume, bool resuming,
                Announce announce, Write write) {
  const int blockSize = resume.BlockSize;
  const std::int64_t size = image.size();
  const std::int64_t blocks = CeilDiv(size, blockSize);
  for (std::int64_t j = resuming ? resume.Next : 0; j < blocks; ++j) {
    announce(j);
    const int length = BlockLength(size, blockSize, j, blocks);
    QString text;
    if (const int failed = write(static_cast<std::uint16_t>(j), length, Slice(image, j * blockSize, length), text);
        failed != 0)
      return MeterFailure(link, failed, text);
    resume.Next = static_cast<std::int32_t>(j + 1);
  }
  resume.Next = -1;
  return true;
}

}  // namespace

TFirmwareBlockPlan PlanFirmwareBlocks(TFirmwareSet set, std::int64_t fileSize, int blockSize) {
  TFirmwareBlockPlan plan;
  if (blockSize <= 0 || fileSize < 0) {
    plan.Refused = true;
    return plan;
  }
  const bool older = set == TFirmwareSet::Older;
  plan.Size = older ? fileSize : fileSize + ImageOverhead;
  plan.Blocks = CeilDiv(plan.Size, blockSize);
  plan.LastLength = plan.Blocks == 0 ? 0 : BlockLength(plan.Size, blockSize, plan.Blocks - 1, plan.Blocks);
  plan.Refused = plan.Blocks > MaxFirmwareBlocks;
  // The wire carries the low 16 bits; only an accepted plan has numbers that mean something.
  plan.FirstSegment = older ? static_cast<int>((plan.Blocks - 1) & 0xFFFF) : 0;
  plan.LastSegment = older ? 0 : static_cast<int>((plan.Blocks - 1) & 0xFFFF);
  switch (set) {
    case TFirmwareSet::Older:
      plan.ProgressMaximum = plan.Blocks;
      break;
    case TFirmwareSet::Newer:
      plan.ProgressMaximum = plan.Size + 2;
      break;
    case TFirmwareSet::Gsm:
      plan.ProgressMaximum = plan.Blocks + 4;
      break;
  }
  return plan;
}

QString TooManyFirmwareBlocksText() {
  return QStringLiteral("Слишком много блоков для передачи: выберите больший размер блока");
}

void TFirmwareResume::Start(TBaseSchZovSc* meter, const QString& fileName, int blockSize) {
  Meter = meter;
  FileName = fileName;
  BlockSize = blockSize;
  Next = -1;
}

bool TFirmwareResume::Forget(const void* meter) {
  if (Meter == nullptr || Meter != meter) return false;
  Meter = nullptr;
  Next = -1;
  return true;
}

void TFirmwareResume::ForgetUnlessHeld(const TAllChannelsZovSc& channels) {
  if (Meter == nullptr) return;
  for (const auto& channel : channels.Channels)
    for (const auto& meter : channel->Meters)
      if (meter.get() == Meter) return;
  Forget(Meter);
}

bool TFirmwareResume::Offered(const TDrvZOVSC* currentDriver, const TBaseSchZovSc* selected) const {
  if (!Pending() || Meter->Driver == nullptr || currentDriver == nullptr || selected == nullptr) return false;
  return Meter->Driver->GetComPort() == currentDriver->GetComPort() && Meter->Address == selected->Address;
}

TResumeChoice AskFirmwareResume(const TFirmwareResume& resume, const QString& caption,
                                const QString& procedure, const QString& newQuestion, QWidget* parent) {
  const QString text = QStringLiteral("Прошлая процедура ") + procedure + QLatin1Char(' ') +
                       QString::number(resume.Meter->Address) + QStringLiteral(" на канале ") +
                       QString::number(resume.Meter->Driver->GetComPort()) +
                       QStringLiteral(" завершилась неудачно!\r\nПродолжить незавершенную процедуру ") +
                       procedure + QStringLiteral("? (Да)\r\n") + newQuestion;
  switch (Prompt().AskYesNoCancel(caption, text, parent)) {
    case TPromptAnswer::Yes:
      return TResumeChoice::Resume;
    case TPromptAnswer::No:
      return TResumeChoice::New;
    default:
      return TResumeChoice::Cancel;
  }
}

QString FirmwareFailureCaption(TFirmwareFailure kind) {
  switch (kind) {
    case TFirmwareFailure::FileOpen:
    case TFirmwareFailure::FileRead:
      return QStringLiteral("Чтение из файла");
    case TFirmwareFailure::FileSize:
      return QStringLiteral("Открытие файла");
    case TFirmwareFailure::FileWrite:
      return QStringLiteral("Запись в файл");
    case TFirmwareFailure::Exchange:
      break;
  }
  return QStringLiteral("Обмен данных");
}

QString FirmwareFailureLine(TFirmwareFailure kind, const QString& text) {
  // The group record says "Обмен данными" where the box says "Обмен данных".
  const QString head = kind == TFirmwareFailure::Exchange ? ExchangeCaption : FirmwareFailureCaption(kind);
  return head + QStringLiteral(" - ") + text;
}

void TFirmwareBoxReport::Failure(TFirmwareFailure kind, const QString& text) {
  Prompt().Warn(FirmwareFailureCaption(kind), text, parent_);
}

void TFirmwareLineReport::Failure(TFirmwareFailure kind, const QString& text) {
  lines_ << FirmwareFailureLine(kind, text);
}

bool LoadFirmwareFile(const QString& fileName, const TFirmwareFileRule& rule, TFirmwareSet countAs,
                      int blockSize, TFirmwareSet result, TFirmwareReport& report, QByteArray& data) {
  data.clear();
  QFile file(fileName);
  if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
    report.Failure(TFirmwareFailure::FileOpen, QStringLiteral("Не удалось открыть файл ") + fileName);
    return false;
  }
  const std::int64_t size = file.size();
  if (size < rule.MinSize || size > rule.MaxSize) {
    report.Failure(TFirmwareFailure::FileSize, QStringLiteral("Неподходящий размер файла! : ") + fileName);
    return false;
  }
  if (PlanFirmwareBlocks(countAs, size, blockSize).Refused) {
    report.Failure(TFirmwareFailure::FileSize, TooManyFirmwareBlocksText());
    return false;
  }
  // The image is framed where the file is read to: a file of megabytes is not copied again.
  const bool framed = result != TFirmwareSet::Older;
  QByteArray bytes(size + (framed ? 8 : 0), Qt::Uninitialized);
  if (file.read(bytes.data() + (framed ? 4 : 0), size) != size) {
    report.Failure(TFirmwareFailure::FileRead,
                   QStringLiteral("Не удалось считать данные из файла ") + fileName);
    return false;
  }
  if (framed) SealFirmwareImage(bytes);
  data = std::move(bytes);
  return true;
}

bool SendFirmwareOld(const TFirmwareLink& link, const QByteArray& file, int blockSize) {
  TDrvZOVSC& driver = *link.Meter.Driver;
  const auto address = static_cast<std::uint8_t>(link.Meter.Address);
  const std::int64_t blocks = CeilDiv(file.size(), blockSize);
  QString text;
  link.Channels.BeginProgress(ExchangeCaption, WritingText, static_cast<int>(blocks));
  for (std::int64_t k = 1; k <= blocks; ++k) {
    const std::int64_t segment = blocks - k;
    link.Channels.SetProgress(BlockText + QString::number(k), static_cast<int>(k));
    const int length = BlockLength(file.size(), blockSize, k - 1, blocks);
    if (const int failed = driver.WriteFirmwareSegment(address, static_cast<std::uint16_t>(segment), length,
                                                       Slice(file, (k - 1) * blockSize, length), text);
        failed != 0)
      return MeterFailure(link, failed, text);
  }
  const int result = driver.StartFirmwareFlashing(address, text);
  if (result != 0 && result != NoAnswerInTime) return MeterFailure(link, result, text);
  return true;
}

bool SendFirmwareNew(const TFirmwareLink& link, const QByteArray& image, TFirmwareResume& resume,
                     TFirmwareTarget target) {
  TDrvZOVSC& driver = *link.Meter.Driver;
  const auto address = static_cast<std::uint8_t>(link.Meter.Address);
  const int blockSize = resume.BlockSize;
  const std::int64_t size = image.size();
  const bool resuming = resume.Next >= 0;
  QString text;
  link.Channels.BeginProgress(ExchangeCaption,
                              target == TFirmwareTarget::Meter
                                  ? WritingText
                                  : QStringLiteral("Идёт запись программы в модуль ZigBee счетчика"),
                              static_cast<int>(size + 2));
  if (!resuming) {
    const int started = target == TFirmwareTarget::Meter
                            ? driver.StartFirmwareTransfer(address, 0, text)
                            : driver.StartZigBeeFirmwareTransfer(address, 0, text);
    if (started != 0) return MeterFailure(link, started, text);
  }
  const auto announce = [&](std::int64_t j) {
    link.Channels.SetProgress(BlockText + QString::number(j), static_cast<int>(j * blockSize + 1));
  };
  const auto write = [&](std::uint16_t j, int length, const QByteArray& bytes, QString& failure) {
    return driver.WriteFirmwareSegment2(address, j, length, bytes, failure);
  };
  if (!SendBlocks(link, image, resume, resuming, announce, write)) return false;
  link.Channels.SetProgress(FlashText, static_cast<int>(size - 1));
  const int result = driver.StartFirmwareFlashing2(address, text);
  if (result != 0 && result != NoAnswerInTime) return MeterFailure(link, result, text);
  return true;
}

bool SendGsmFirmware(const TFirmwareLink& link, const QByteArray& image, TFirmwareResume& resume,
                     const TGsmFirmwareOptions& options) {
  TDrvZOVSC& driver = *link.Meter.Driver;
  const auto address = static_cast<std::uint8_t>(link.Meter.Address);
  const std::int64_t blocks = CeilDiv(image.size(), resume.BlockSize);
  const bool resuming = resume.Next >= 0;
  QString text;
  link.Channels.BeginProgress(ExchangeCaption, WritingText,
                              static_cast<int>(resuming ? blocks - resume.Next + 1 : blocks + 4));
  int position = 0;
  const auto step = [&](const QString& caption) { link.Channels.SetProgress(caption, position++); };
  if (const int opened = options.OpenSession ? link.Meter.OpenServiceSessionQuiet(text) : 0; opened != 0) {
    if (link.LastResult != nullptr) *link.LastResult = opened;
    link.Channels.EndProgress();
    link.Report.Failure(TFirmwareFailure::Exchange,
                        QStringLiteral("Не удалось открыть сеанс связи со счетчиком : ") + text);
    return false;
  }
  if (!resuming) {
    step(QStringLiteral("Старт загрузки программы"));
    if (const int failed = driver.StartGsmProgramLoad(address, text); failed != 0)
      return MeterFailure(link, failed, text);
  }
  const auto announce = [&](std::int64_t j) { step(BlockText + QString::number(j)); };
  const auto write = [&](std::uint16_t j, int length, const QByteArray& bytes, QString& failure) {
    return driver.WriteGsmSegment(address, j, length, bytes, failure);
  };
  if (!SendBlocks(link, image, resume, resuming, announce, write)) return false;
  step(FlashText);
  const int result = driver.StartGsmReprogramming(address, text);
  // The modem restarts at once, which may well take the line with it; the meter's own refusal is
  // also 3, so only a line that is gone counts.
  const bool accepted = result == 0 || result == NoAnswerInTime ||
                        (options.AcceptLineDrop && IsLineDropResult(driver, result, text));
  if (!accepted) return MeterFailure(link, result, text);
  link.Channels.EndProgress();
  return true;
}

bool ReadFirmwareOld(const TFirmwareLink& link, int family, std::vector<std::uint8_t>& buffer) {
  if (family == 7)
    return ReadFailure(link,
                       QStringLiteral("Чтение ПО этого счетчика по старому алгоритму не поддерживается"));
  TDrvZOVSC& driver = *link.Meter.Driver;
  const auto address = static_cast<std::uint8_t>(link.Meter.Address);
  QString text;
  std::uint16_t first = 0;
  int result = 0;
  {
    TExchangeSettingsScope keep(driver);
    driver.Timeout = FirstSegmentTimeout;
    result = driver.ReadFirmwareSegment(address, first, buffer, text);
  }
  if (result != 0) return MeterFailure(link, result, text);
  link.Channels.BeginProgress(ExchangeCaption, ReadingText, first);
  int count = 0;
  for (int expected = first; expected != 0;) {
    link.Channels.SetProgress(ReadBlockText + QString::number(expected), count);
    std::uint16_t number = 0;
    if (const int failed = driver.ReadFirmwareSegment(address, number, buffer, text); failed != 0)
      return MeterFailure(link, failed, text);
    if (number != expected - 1)
      return ReadFailure(link, QStringLiteral("Неожидаемый номер блока : ") + QString::number(number) +
                                   QStringLiteral(" (") + QString::number(expected - 1) + QLatin1Char(')'));
    ++count;
    expected = number;
  }
  return true;
}

bool AcceptReadLength(const std::vector<std::uint8_t>& buffer, int blockSize, std::uint32_t& length) {
  if (buffer.size() < 4 || blockSize <= 0) return false;
  length = Le32(buffer.data());
  return length > ImageOverhead && length <= MaxReadImage && CeilDiv(length, blockSize) <= MaxFirmwareBlocks;
}

bool FinishReadImage(std::vector<std::uint8_t>& buffer, std::uint32_t length, QString& error) {
  if (buffer.size() != length || length < ImageOverhead) {
    error = LengthErrorText;
    return false;
  }
  if (Crc32(buffer.data(), length - 4) != Le32(buffer.data() + length - 4)) {
    error = QStringLiteral("Ошибка контрольной суммы блока с прошивкой");
    return false;
  }
  buffer.erase(buffer.end() - 4, buffer.end());
  buffer.erase(buffer.begin(), buffer.begin() + 4);
  return true;
}

bool ReadFirmwareNew(const TFirmwareLink& link, TFirmwareResume& resume, std::vector<std::uint8_t>& buffer) {
  TDrvZOVSC& driver = *link.Meter.Driver;
  const auto address = static_cast<std::uint8_t>(link.Meter.Address);
  const int blockSize = resume.BlockSize;
  const bool resuming = resume.Next >= 0;
  QString text;
  if (!resuming) {
    link.Channels.BeginProgress(ExchangeCaption, ReadingText, 2);
    if (const int failed = driver.StartFirmwareTransfer(address, static_cast<std::uint16_t>(blockSize), text);
        failed != 0)
      return MeterFailure(link, failed, text);
    int result = 0;
    {
      TExchangeSettingsScope keep(driver);
      driver.Timeout = FirstSegmentTimeout;
      result = driver.ReadFirmwareSegment2(address, 0, buffer, text);
    }
    if (result != 0) return MeterFailure(link, result, text);
    if (buffer.size() < 4) return ReadFailure(link, QStringLiteral("Ошибка в длине сегмента №0"));
  }
  std::uint32_t length = 0;
  // A length that no image can have would read on for up to 4 GiB or underflow at the CRC check.
  if (!AcceptReadLength(buffer, blockSize, length)) {
    resume.Next = -1;
    return ReadFailure(link, LengthErrorText);
  }
  link.Channels.BeginProgress(ExchangeCaption, ReadingText, static_cast<int>(length));
  for (std::int64_t i = resuming ? resume.Next : 1; buffer.size() < length; ++i) {
    // Short segments must not carry the number past 16 bits, where it would repeat.
    if (i >= MaxFirmwareBlocks) {
      resume.Next = -1;
      return ReadFailure(link, LengthErrorText);
    }
    resume.Next = static_cast<std::int32_t>(i);
    link.Channels.SetProgress(ReadBlockText + QString::number(i), static_cast<int>(buffer.size()));
    if (const int failed = driver.ReadFirmwareSegment2(address, static_cast<std::uint16_t>(i), buffer, text);
        failed != 0)
      return MeterFailure(link, failed, text);
  }
  resume.Next = -1;
  if (!FinishReadImage(buffer, length, text)) return ReadFailure(link, text);
  return true;
}

bool SameFirmware(const std::vector<std::uint8_t>& read, const QByteArray& file, TFirmwareSet set) {
  const auto size = static_cast<std::size_t>(file.size());
  if (set == TFirmwareSet::Older ? read.size() < size : read.size() != size) return false;
  return std::equal(file.begin(), file.end(), read.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}
