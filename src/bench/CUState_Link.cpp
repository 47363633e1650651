// The ЦУ6804М link: the display-code table, the display words, the receive path and the decoding
// of messages and display texts into the bench state.
#include <QTime>
#include <QDate>

#include "bench/CUState.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Win1251.h"

namespace {

constexpr char Blank = '\xA0';  // how the bench's blank arrives

QByteArray Word(const char* text) { return QByteArray(text); }

// The error words and the error numbers they stand for (codes 23 to 37).
struct TErrorWord {
  int code;
  int number;
};

}  // namespace

TCUSybmCon::TCUSybmCon() {
  for (std::uint8_t c = 48; c <= 57; ++c) pairs_.push_back({c, c});
  const char* hex = "ABCDEF";
  for (int i = 0; i < 6; ++i) pairs_.push_back({std::uint8_t(58 + i), std::uint8_t(hex[i])});
  pairs_.push_back({64, 160});
  const char* letters = ",-CLUPYLTR";
  for (int i = 0; i < 10; ++i) pairs_.push_back({std::uint8_t(65 + i), std::uint8_t(letters[i])});
  pairs_.push_back({75, 207});  // П
  const char* marks = "~_=*";
  for (int i = 0; i < 4; ++i) pairs_.push_back({std::uint8_t(76 + i), std::uint8_t(marks[i])});
  pairs_.push_back({80, 64});
  const char* more = "=IRNS-";
  for (int i = 0; i < 6; ++i) pairs_.push_back({std::uint8_t(81 + i), std::uint8_t(more[i])});
  pairs_.push_back({87, 215});  // Ч
  pairs_.push_back({88, 'H'});
}

std::uint8_t TCUSybmCon::Translate(std::uint8_t code) const {
  for (const T7CodASCII& pair : pairs_)
    if (pair.Code == code) return pair.Char;
  return code;
}

TCUState::TCUState() {
  const std::pair<const char*, int> words[] = {
      {"\xA0\xA0\xA0\xA0\xA0U\xA0\xA0", 1}, {"\xA0\xA0\xA0\xA0UP\xA0\xA0", 2},
      {"\xA0\xA0\xA0\xA0\xA0\xA0I\xA0", 3}, {"\xA0\xA0\xA0\xA0\xA0IP\xA0", 4},
      {"\xA0\xA0\xA0\xA0\xA0" "C\xA0\xA0", 5}, {"\xA0\xA0\xA0\xA0\xA0" "F\xA0\xA0", 6},
      {"\xA0\xA0\xA0\xA0" "CL\xA0\xA0", 7},  {"\xA0\xA0\xA0\xA0 t\xA0\xA0", 8},
      {"1\xA0\xA0\xA0\xA0T\xA0\xA0", 9},     {"10\xA0\xA0\xA0T\xA0\xA0", 10},
      {"--LU---\xA0", 11},                   {"\xA0--LI--\xA0", 12},
      {"\xA0--CP--\xA0", 13},                {"ERR1", 23},
  };
  for (const auto& [text, code] : words) DisplayWords[Word(text)] = code;
  for (int number = 4; number <= 15; ++number)
    DisplayWords[QByteArray("ERR") + QByteArray::number(number)] = 24 + number - 4;
  DisplayWords[Word("ERR17")] = 36;
  DisplayWords[Word("ERR18")] = 37;

  Log.SetFileName(QStringLiteral("Log\\CU6804M.txt"));
  Com.OnReceive = [this](ZVCOM::TComDriver* port, const std::uint8_t* bytes, std::int32_t count) {
    OnReceive(port, bytes, count);
  };
  Com.OnDropped = [this](const std::uint8_t* bytes, std::int32_t count) { OnDroppedBytes(bytes, count); };
  Com.Log().SetFileName(QStringLiteral("Log\\CommCh.txt"));
  Com.SetSpeedIndex(ZVCOM::BaudToSpeedIndex(4800));
}

TCUState::~TCUState() {
  const TDateTime now = Clock().Now();
  Log.WriteText(QStringLiteral("Драйвер обмена с установкой ЦУ6804м закрыт! ") + TimeToStr(now) +
                QLatin1Char(' ') + DateToStr(now));
  // Chunks are delivered on this thread, so none reaches the callbacks once they are gone.
  Com.OnReceive = nullptr;
  Com.OnDropped = nullptr;
}

void TCUState::OnReceive(ZVCOM::TComDriver*, const std::uint8_t* bytes, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) {
      // A line that never ends a message must not fill memory: past the longest message the bytes
      // up to the next zero are a damaged message, dropped as a send's lost bytes are.
      if (RecvBuffer.size() >= MaxMessageLength) {
        RecvBuffer.clear();
        recvDamaged_ = true;
      }
      if (!recvDamaged_) RecvBuffer.append(char(bytes[i]));
      continue;
    }
    QByteArray message;
    message.swap(RecvBuffer);
    const bool damaged = recvDamaged_;
    recvDamaged_ = false;
    if (!message.isEmpty() && !damaged)
      ParseMessage(reinterpret_cast<std::uint8_t*>(message.data()), std::int32_t(message.size()));
  }
}

void TCUState::OnDroppedBytes(const std::uint8_t* bytes, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (bytes[i] == 0) {
      // The message these bytes ended lost its body (or some of it): dropped whole.
      RecvBuffer.clear();
      recvDamaged_ = false;
    } else {
      recvDamaged_ = true;
    }
  }
}

bool TCUState::ParseBenchNumber(const QByteArray& text, double& value) {
  QByteArray plain = text;
  plain.replace(Blank, ' ');
  return TryStrToFloatAnySeparator(QString::fromLatin1(plain).trimmed(), &value);
}

void TCUState::LogNumber(const QString& caption, const QByteArray& payload, double& field) {
  if (payload.isEmpty()) return;
  QString line = caption;
  if (ParseBenchNumber(payload, field)) line += FloatToStr(field);
  Log.WriteLine(line);
}

void TCUState::ParseMessage(std::uint8_t* message, std::int32_t length) {
  if (length <= 0) return;
  Log.WriteDump(QStringLiteral("<-- Receive"), message, length);
  const QByteArray payload(reinterpret_cast<const char*>(message) + 1, length - 1);
  switch (message[0]) {
    case '1':
      LogNumber(QStringLiteral("Напряжение "), payload, Voltage);
      break;
    case '2':
      LogNumber(QStringLiteral("Процент напряжения "), payload, VoltPrc);
      break;
    case '3':
      LogNumber(QStringLiteral("Ток "), payload, Current);
      break;
    case '4':
      LogNumber(QStringLiteral("Процент тока "), payload, CurrPrc);
      break;
    case '5':
      LogNumber(QStringLiteral("Коэффициент мощности "), payload, KPwr);
      break;
    case '7':
      LogNumber(QStringLiteral("Частота "), payload, Freq);
      break;
    case '6': {
      LoadKind = payload.isEmpty() ? 2 : payload[0] == 'C' ? 1 : payload[0] == 'D' ? 0 : 2;
      QString text = QStringLiteral("Тип нагрузки ");
      if (!payload.isEmpty())
        text += LoadKind == 1 ? QStringLiteral(" C") : LoadKind == 0 ? QStringLiteral(" L") : QStringLiteral(" Неизвестен");
      Log.WriteLine(text);
      break;
    }
    case '8': {
      for (std::int32_t i = 1; i < length; ++i) message[i] = symbols_.Translate(message[i]);
      if (length > 1) {
        InfText = QByteArray(reinterpret_cast<const char*>(message) + 1, length - 1);
        Log.WriteLine(QStringLiteral("Информационный экран \"") + DecodeWin1251(InfText) + QLatin1Char('"'));
      }
      ParseDisplay(InfText);
      break;
    }
    case '9':
      Log.WriteLine(QStringLiteral("Состояние светодиодов"));
      if (!payload.isEmpty()) LedState = std::uint8_t(payload[0]);
      break;
    case ':':
      Log.WriteLine(QStringLiteral("Cостояние включенных фаз напряжения и тока"));
      if (!payload.isEmpty()) PhaseState = std::uint8_t(payload[0]);
      break;
    case '<':
      Log.WriteLine(QStringLiteral("Режим мощности и схема включения"));
      if (!payload.isEmpty()) {
        PowerMode = std::uint8_t(payload[0]);
        Reactive = (PowerMode & 2) != 0;
      }
      break;
    case KeyU:
      ScreenState = 15;
      Log.WriteLine(QStringLiteral("Завершение ввода напряжения"));
      break;
    case KeyI:
      ScreenState = 16;
      Log.WriteLine(QStringLiteral("Завершение ввода тока"));
      break;
    default:
      Log.WriteLine(QStringLiteral("Данные не по протоколу!"));
      break;
  }
  Log.WriteNewLine();
  WakeWait();
  if (OnStateChange) OnStateChange();
}

void TCUState::ParseDisplay(const QByteArray& text) {
  static const TErrorWord errorWords[] = {{23, 1},  {24, 4},  {25, 5},  {26, 6},  {27, 7},
                                          {28, 8},  {29, 9},  {30, 10}, {31, 11}, {32, 12},
                                          {33, 13}, {34, 14}, {35, 15}, {36, 17}, {37, 18}};
  const auto found = DisplayWords.find(text);
  if (found != DisplayWords.end()) {
    const int code = found->second;
    if ((code >= 1 && code <= 10) || code == 13) ScreenState = code;
    // The reset display: no entry screen is shown any more.
    if (code == 11 || code == 12) ScreenState = UnknownScreen;
    for (const TErrorWord& word : errorWords)
      if (word.code == code) {
        ErrorNum = word.number;
        ErrorSeen = true;
        return;
      }
  } else {
    if (text.startsWith('T')) ScreenState = 17;
    if (text.contains("\xA0" "4C")) ScreenState = 19;
    if (text.contains("\xA0" "CC")) ScreenState = 21;
    double number = 0;
    if ((ScreenState == 13 || ScreenState == 14) && ParseBenchNumber(text, number)) {
      Power = number;
      ScreenState = 14;
    }
    if (text.size() >= 2 && text[0] == 'C' && ParseBenchNumber(text.mid(2), number)) {
      const int place = text[1] - '1';
      if (place >= 0 && place <= 2) {
        PlaceState[std::size_t(place)] = 18;
        PlaceError[std::size_t(place)] = number;
      }
    }
    struct TPattern {
      const char* before;  // before the place digit
      const char* after;
      int state;
      std::uint8_t pass;
    };
    static const TPattern patterns[] = {
        {"\xD7" "C", "\xA0\xCFP\xA0" "E", 20, 1}, {"\xD7" "C", "\xA0\xA0\xA0\xA0" "E", 20, 0},
        {"\xD7" "C", "\xA0[[[E", 20, 0},          {"CC", "\xA0\xA0\xA0\xA0" "E", 22, 1},
        {"CC", "\xA0[[[E", 22, 1},                {"CC", "\xA0" "ERR", 22, 0},
    };
    for (const TPattern& pattern : patterns)
      for (int place = 0; place < 3; ++place) {
        const QByteArray wanted = QByteArray(pattern.before) + char('1' + place) + pattern.after;
        if (text.contains(wanted)) {
          PlaceState[std::size_t(place)] = pattern.state;
          PlacePass[std::size_t(place)] = pattern.pass;
        }
      }
  }
  if (!ErrorSeen) ErrorNum = 0;
  ErrorSeen = false;
}
