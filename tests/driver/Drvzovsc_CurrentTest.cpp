// Current values against the emulated meter, and the decoders on answers a meter may send.

#include <bit>
#include <cmath>

#include "DriverLineKit.h"
#include "driver/CurrentValues.h"

namespace drvzovsc_currenttest {

using namespace drvtest;
using zovemu::TEmuBytes;

namespace {

class CurrentOps : public TReadingLine {};

TEmuBytes F32(float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  return Bytes({int(bits & 0xFF), int(bits >> 8 & 0xFF), int(bits >> 16 & 0xFF), int(bits >> 24)});
}

TEST_F(CurrentOps, OneValueByParameter) {
  Meter([](zovemu::TEmuMeterState& m) {
    m.reading.current.values[28] = 231.5;
    m.reading.current.values[24] = 3;
    m.reading.current.absent[13] = true;
  });
  struct Case {
    int parameter;
    int result;
    double value;  // NaN: the missing-value marker
    QString message;
  } cases[] = {
      {29, 0, 231.5, QStringLiteral("Напряжение прямой последовательности (В) сумма фаз Значение: 231.5")},
      {25, 0, 3, QStringLiteral("Текущий тариф Значение: 3")},
      {14, 0, std::nan(""), QStringLiteral("Среднеквадратическое значение напряжения (В) фаза А Значение: ----")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    QString message;
    double value = 0;
    ASSERT_EQ(c.result, Drv().ReadCurrentValue(Address, c.parameter, message, value)) << message.toStdString();
    EXPECT_EQ(1, LastRequest().classId);
    EXPECT_EQ(c.parameter, LastRequest().object);
    EXPECT_EQ(Bytes({2}), LastData());
    EXPECT_EQ(c.message, message);
    if (std::isnan(c.value)) {
      EXPECT_TRUE(IsMissingValue(value));
    } else {
      EXPECT_EQ(c.value, value);
    }
    EXPECT_TRUE(TakeLog().contains(c.message));
  }
}

TEST_F(CurrentOps, ParametersWithoutADescriptorAreRefused) {
  for (int parameter : {0, 27, 28, 38, 255}) {
    SCOPED_TRACE(parameter);
    QString message;
    double value = 7;
    EXPECT_EQ(19, Drv().ReadCurrentValue(Address, parameter, message, value));
    EXPECT_EQ(QStringLiteral("Значение вне допустимого диапазона: номер параметра = ") + QString::number(parameter),
              message);
    EXPECT_EQ(7, value);
  }
  EXPECT_EQ(0u, RequestCount());
}

TEST_F(CurrentOps, AllValues) {
  Meter([](zovemu::TEmuMeterState& m) {
    m.reading.current.absent[24] = true;  // tariff byte 0xFF
    m.reading.current.values[25] = 0x80000010u;
  });
  QString message;
  double values[26] = {};
  ASSERT_EQ(0, Drv().ReadAllCurrentValues(Address, message, values)) << message.toStdString();
  EXPECT_EQ(27, LastRequest().object);
  EXPECT_EQ(Bytes({2}), LastData());
  EXPECT_EQ(1100, values[0]);
  EXPECT_EQ(50, values[12]);
  EXPECT_TRUE(IsMissingValue(values[24]));
  EXPECT_EQ(2147483664.0, values[25]);  // read from the four bytes after the absent tariff
  EXPECT_EQ(QStringLiteral("Результат самодиагностики Значение: 2147483664"), message);
}

TEST_F(CurrentOps, SelfDiagnosticsWordKeepsAll32BitsAndFailsOpenly) {
  struct Case {
    const char* name;
    bool absent;
    double word;
    TEmuBytes answer;  // empty: the meter's own
    int result;
    std::uint32_t expected;
    int flag;
  } cases[] = {
      {"bit 4", false, 16, {}, 0, 16, 1},
      {"bit 8", false, 256, {}, 0, 256, 0},
      {"bit 31 and 4", false, 0x80000010u, {}, 0, 0x80000010u, 1},
      {"absent", true, 0, {}, 6, 99, 7},
      {"short answer", false, 0, TEmuBytes(100, 0), 19, 99, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Meter([&c](zovemu::TEmuMeterState& m) {
      m.reading.current.absent[25] = c.absent;
      m.reading.current.values[25] = c.word;
    });
    for (int pass = 0; pass < 2; ++pass) {
      if (!c.answer.empty()) Answer(0, c.answer);
      QString message;
      std::uint32_t word = 99;
      int flag = 7;
      const int result = pass == 0 ? Drv().ReadSelfDiagnosticsWord(Address, message, word)
                                   : Drv().ReadFlashUnprotectedFlag(Address, message, flag);
      EXPECT_EQ(c.result, result) << message.toStdString();
      if (pass == 0) {
        EXPECT_EQ(c.expected, word);
      } else {
        EXPECT_EQ(c.flag, flag);
      }
      if (c.result == 6) {
        EXPECT_EQ(QStringLiteral("Нет запрашиваемых данных"), message);
      }
    }
  }
}

TEST_F(CurrentOps, AllValuesOneByteShort) {
  TEmuBytes answer;
  for (int i = 0; i < 24; ++i) {
    const TEmuBytes f = F32(float(i));
    answer.insert(answer.end(), f.begin(), f.end());
  }
  answer.push_back(1);
  answer.insert(answer.end(), {0, 0, 0});  // 100 bytes
  Answer(0, answer);
  QString message;
  double values[26];
  std::fill(std::begin(values), std::end(values), -1.0);
  EXPECT_EQ(19, Drv().ReadAllCurrentValues(Address, message, values));
  EXPECT_EQ(QStringLiteral("Ошибка в длине параметра (Результат самодиагностики)4>3"), message);
  EXPECT_EQ(23, values[23]);
  EXPECT_EQ(1, values[24]);
  EXPECT_EQ(-1, values[25]);
}

TEST_F(CurrentOps, ByMask) {
  struct Case {
    const char* name;
    TEmuBytes mask;
    TEmuBytes answer;  // empty: the meter's own
    int result;
    QString message;
    std::vector<int> read;  // bits whose elements change
  } cases[] = {
      {"bits 0 and 12", Bytes({0x01, 0x10}), {}, 0, QString(), {0, 12}},
      {"bits 26 and 27 only", Bytes({0, 0, 0, 0x0C}), {}, 0, QString(), {}},
      {"symmetrical", Bytes({0, 0, 0, 0x10}), {}, 0, QString(), {28}},
      {"length byte", Bytes({0x01, 0x10}), Bytes({0, 0, 0, 0, 1, 1, 24, 2, 0x01, 0x10, 0, 0, 0, 0, 0, 0, 0, 0}), 19,
       QStringLiteral("Длина масок запроса и ответа не совпадают!"), {}},
      {"mask echo", Bytes({0x01, 0x10}), Bytes({0, 0, 0, 0, 1, 1, 24, 3, 0x01, 0x11, 0, 0, 0, 0, 0, 0, 0, 0}), 19,
       QStringLiteral("Маска запроса и ответа не совпадают!"), {}},
      {"short", Bytes({0x01, 0x10}), Bytes({0, 0, 0, 0, 1, 1, 24, 3, 0x01}), 19,
       QStringLiteral("Длина ответа на запрос текущих данных по маске < 10"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.answer.empty()) Answer(0, c.answer);
    double values[37];
    std::fill(std::begin(values), std::end(values), MissingValueMarker());
    QString message;
    EXPECT_EQ(c.result, Drv().ReadCurrentValuesByMask(Address, c.mask.data(), int(c.mask.size()), message, values));
    EXPECT_EQ(7, LastRequest().operation);
    EXPECT_EQ(c.mask, LastData());
    if (!c.message.isEmpty()) {
      EXPECT_EQ(c.message, message);
    }
    const auto meter = Emu().Meter(Address);
    for (int bit = 0; bit < 37; ++bit) {
      const bool read = std::find(c.read.begin(), c.read.end(), bit) != c.read.end();
      if (read) {
        EXPECT_EQ(meter->reading.current.values[std::size_t(bit)], values[bit]) << bit;
      } else {
        EXPECT_TRUE(IsMissingValue(values[bit])) << bit;
      }
    }
  }
}

TEST(CurrentDecoders, FloatPatterns) {
  struct Case {
    std::uint32_t bits;
    bool ok;
    QString text;
  } cases[] = {
      {0x3F800000u, true, QStringLiteral("1")},
      {0x7FC00000u, true, QStringLiteral("NAN")},
      {0x7F800000u, true, QStringLiteral("INF")},
      {0xFF800000u, true, QStringLiteral("-INF")},
      {0x7F800001u, false, QString()},  // signalling NaN
      {0xFFA00000u, false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::uint8_t bytes[4] = {std::uint8_t(c.bits), std::uint8_t(c.bits >> 8), std::uint8_t(c.bits >> 16),
                                   std::uint8_t(c.bits >> 24)};
    int remaining = 4;
    double value = 5;
    QString message;
    TDecodeLog log;
    EXPECT_EQ(c.ok, DecodeCurrentValue(bytes, remaining, value, message, 13, log));
    if (c.ok) {
      EXPECT_EQ(QStringLiteral("Частота сети (Гц) Значение: ") + c.text, message);
      EXPECT_EQ(0, remaining);
    } else {
      EXPECT_TRUE(message.startsWith(QStringLiteral("Принятое байтовое поле не является float числом : ")));
      EXPECT_EQ(5, value);
      ASSERT_EQ(1u, log.Entries().size());
      EXPECT_EQ(TDecodeLog::EKind::Error, log.Entries()[0].kind);
    }
  }
}

}  // namespace

}  // namespace drvzovsc_currenttest
