// The ЦУ7009 driver object: construction, bringing the installation on line, the receive paths of
// both ports and the number text its commands use.
#include "bench/CU7009.h"

#include "bench/BenchDevices.h"
#include "platform/NumberText.h"

namespace {

constexpr std::int32_t SourceReplyLength = 54;
constexpr std::int32_t SpeedOfItem[] = {2400, 9600};

void SetSpeedItemOf(ZVCOM::TComDriver& port, int item) {
  if (item < 0 || item > 1) return;
  port.SetSpeedIndex(ZVCOM::BaudToSpeedIndex(SpeedOfItem[item]));
}

}  // namespace

TCU7009::TCU7009() {
  Log.SetFileName(QStringLiteral("Log\\CU7009.txt"));
  Com.Log().SetFileName(QStringLiteral("Log\\CU7006.txt"));
  Wattmeter.Log().SetFileName(QStringLiteral("Log\\CU7008.txt"));
  Com.SetSpeedIndex(ZVCOM::BaudToSpeedIndex(2400));
  Wattmeter.SetSpeedIndex(ZVCOM::BaudToSpeedIndex(9600));
  Com.OnReceive = [this](ZVCOM::TComDriver* port, const std::uint8_t* bytes, std::int32_t count) {
    OnSourceReceive(port, bytes, count);
  };
  Wattmeter.OnReceive = [this](ZVCOM::TComDriver* port, const std::uint8_t* bytes, std::int32_t count) {
    OnWattmeterReceive(port, bytes, count);
  };
}

TCU7009::~TCU7009() {
  // Chunks are delivered on this thread, so none reaches the handlers once they are gone.
  Com.OnReceive = nullptr;
  Wattmeter.OnReceive = nullptr;
  Wattmeter.SetActive(false);
}

void TCU7009::SetSourcePort(std::int32_t number) {
  SetBenchPortNumber(Com, number);
}
void TCU7009::SetWattmeterPort(std::int32_t number) {
  SetBenchPortNumber(Wattmeter, number);
}
void TCU7009::SetSourceSpeedItem(int item) { SetSpeedItemOf(Com, item); }
void TCU7009::SetWattmeterSpeedItem(int item) { SetSpeedItemOf(Wattmeter, item); }

bool TCU7009::Activate(QString& error) {
  Com.Log().SetActive(Log.Active());
  Wattmeter.Log().SetActive(Com.Log().Active());
  if (Com.Active()) {
    ResetPending = false;
    return true;
  }
  if (!Wattmeter.SetActive(true) || !Wattmeter.Active()) {
    error = QStringLiteral("Не удалось открыть СОМ порт ЦУ7008!");
    return false;
  }
  if (!Com.SetActive(true) || !Com.Active()) {
    error = QStringLiteral("Не удалось открыть СОМ порт ЦУ7006!");
    return false;
  }
  Com.SetDtr(true);
  if (!DelayOrCancel(newSource_ ? 3000 : 13000, error)) return false;
  ResetPending = false;
  return true;
}

bool TCU7009::Deactivate(QString&) {
  Com.SetActive(false);
  Wattmeter.SetActive(false);
  return true;
}

bool TCU7009::Prepare(QString&) {
  ResetPending = true;
  lastCalibrationMs_.reset();
  lastCurrent_ = 0;
  lastVoltage_ = 0;
  return true;
}

void TCU7009::ExpectSourceReply() {
  sourceReply_.clear();
  sourceComplete_ = false;
}

void TCU7009::ExpectWattmeterReply(std::int32_t length) {
  wattmeterReply_.clear();
  wattmeterComplete_ = false;
  wattmeterExpected_ = length;
}

void TCU7009::OnSourceReceive(ZVCOM::TComDriver*, const std::uint8_t* bytes, std::int32_t count) {
  if (sourceComplete_ || count <= 0) return;
  sourceReply_.append(reinterpret_cast<const char*>(bytes), count);
  if (sourceReply_.size() == SourceReplyLength) sourceComplete_ = true;
  Log.WriteDump(QStringLiteral("Принято от ЦУ7006"), sourceReply_.constData(), sourceReply_.size());
  WakeWait();
}

void TCU7009::OnWattmeterReceive(ZVCOM::TComDriver*, const std::uint8_t* bytes, std::int32_t count) {
  if (wattmeterComplete_ || count <= 0) return;
  wattmeterReply_.append(reinterpret_cast<const char*>(bytes), count);
  if (wattmeterReply_.size() == wattmeterExpected_) wattmeterComplete_ = true;
  WakeWait();
}

QString TCU7009::FormatFixedDot(int decimals, double value) {
  QString text = FloatToStrF(value, ffFixed, 18, decimals);
  for (qsizetype i = 1; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('.')) text[i] = QLatin1Char('.');
  }
  return text;
}
