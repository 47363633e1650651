// Descriptions of decoded journal records for every journal layout and both time forms, as the journal
// panel, the reports and the driver's messages show them.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "EventRecordKit.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "protocol/DeviceCatalogueTables.h"
#include "protocol/EventRecords.h"
#include "protocol/IecTime.h"

namespace eventrecordtexttest {

namespace {

using eventrecordtest::TBytes;

constexpr int Row35 = 34, Row38 = 37, Row39 = 38, Row40 = 39, Row41 = 40, Row42 = 41, Row43 = 42,
              RowLoss = 46;

using eventrecordtest::First;
TDateTime March9() {
  return EncodeDateTime(2024, 3, 9, 13, 45, 7, 250);
}

using eventrecordtest::Cp56Bytes;
using eventrecordtest::Time6Bytes;

void PutFloat(TBytes& bytes, std::size_t offset, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Fixed formats and separator, restored afterwards for the other tests of the program.
class EventRecordText : public ::testing::Test {
 protected:
  void SetUp() override {
    separator_ = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char('.'));
    SetShortDateFormat(QStringLiteral("dd.mm.yyyy"));
    SetLongTimeFormat(QStringLiteral("h:nn:ss"));
  }
  void TearDown() override {
    SetDecimalSeparator(separator_);
    SetLongTimeFormat(QStringLiteral("h:nn:ss"));
  }

  // The description of a raw record decoded as the driver decodes it.
  static QString Describe(const TBytes& raw, int row, int family) {
    TEventRecExt record;
    QString message;
    EXPECT_TRUE(DecodeEventRecord(record, raw, row, family, message)) << message.toStdString();
    return EventRecordToText(record, row, family);
  }

  // A CP56Time2a-form record of a journal with data: the time of 5 March 2012 10:20:30, then data.
  static TBytes WithData(int row, bool summer,
                         std::initializer_list<std::pair<std::size_t, std::uint8_t>> fields) {
    TBytes raw = Cp56Bytes(First(), summer);
    raw.resize(EventRecordLength(row), 0);
    for (const auto& [offset, value] : fields) raw.at(offset) = value;
    return raw;
  }

 private:
  QChar separator_;
  // The module journals' time stamps take their century from the clock.
  TFakeClock clock_{EncodeDate(2024, 6, 1)};
  TClockScope clockScope_{clock_};
};

const QString T = QStringLiteral("05.03.2012 10:20:30.000");
const QString P = T + QStringLiteral(" зима");

TEST_F(EventRecordText, OrdinaryJournalsShowTheEventTime) {
  const TBytes sixByte = [] {
    TBytes raw = Time6Bytes(First());
    const TBytes second = Time6Bytes(First() + 1);
    raw.insert(raw.end(), second.begin(), second.end());
    return raw;
  }();
  TBytes cp56 = Cp56Bytes(First(), true);
  cp56.resize(14, 0);
  EXPECT_EQ(T, Describe(sixByte, 0, 0));
  EXPECT_EQ(T + QStringLiteral(" лето"), Describe(cp56, 0, 2));
  cp56[3] &= 0x7F;
  EXPECT_EQ(T + QStringLiteral(" зима"), Describe(cp56, 22, 7));
  // A first time with month 0 is no time.
  EXPECT_EQ(QStringLiteral("-----------"), Describe(TBytes{1, 2, 3, 4, 0, 6, 0, 0, 0, 0, 0, 0}, 0, 0));
  EXPECT_EQ(QStringLiteral("-----------"), Describe(TBytes(14, 0), 5, 2));
}

// Every journal row in both forms, as the driver's record read reports it: description and second time.
TEST_F(EventRecordText, EveryJournalInBothForms) {
  const TDateTime second = EncodeDateTime(2012, 3, 5, 11, 0, 0, 0);
  for (int row = 0; row < EventJournalCount; ++row) {
    SCOPED_TRACE(row);
    const int code = EventJournalDescs[row].Code;
    const bool loss = EventJournalDescs[row].IsLossJournal != 0;
    const bool twoStamps = EventJournalDescs[row].TimeCount == 2;

    // 6-byte form, family 0.
    TBytes raw = Time6Bytes(First());
    const TBytes secondBytes = Time6Bytes(second);
    raw.insert(raw.end(), secondBytes.begin(), secondBytes.end());
    raw.resize(EventRecordLengthOld(row), 0);
    QString expected = T;
    if (!loss && code == 40) {
      std::copy_n(secondBytes.begin(), 6, raw.begin());  // the restart record holds one time
      raw.back() = 2;
      expected = QStringLiteral(
          "05.03.2012 - 11:00:00.0 Причина перезагрузки №2: Перезагрузка инициирована пользователем.");
    } else if (!loss && code == 35) {
      expected += QStringLiteral(" В норме");
    }
    TEventRecExt record;
    QString message;
    ASSERT_TRUE(DecodeEventRecord(record, raw, row, 0, message));
    EXPECT_EQ(expected, EventRecordToText(record, row, 0));
    EXPECT_EQ(twoStamps ? QStringLiteral("05.03.2012 11:00:00.000") : QString(),
              EventSecondTimeText(record, row, 0));

    // CP56Time2a form, family 2.
    raw = Cp56Bytes(First(), true);
    if (loss) raw.insert(raw.begin(), 4, 0);
    const TBytes secondCp56 = Cp56Bytes(second, false);
    raw.insert(raw.end(), secondCp56.begin(), secondCp56.end());
    raw.resize(EventRecordLengthExt(row), 0);
    ASSERT_TRUE(DecodeEventRecord(record, raw, row, 2, message));
    const QString text = EventRecordToText(record, row, 2);
    if (loss) {
      EXPECT_EQ(QStringLiteral("05.03.2012 в 10:20:30.0 -  ---.--,"), text);
    } else if (code == 42 || code == 43) {
      EXPECT_TRUE(text.startsWith(QStringLiteral("Метка времени: 05.03.2012 10:20:30 (л), адрес модуля")))
          << text.toStdString();
    } else {
      EXPECT_TRUE(text.startsWith(T + QStringLiteral(" лето"))) << text.toStdString();
    }
    EXPECT_EQ(twoStamps ? QStringLiteral("05.03.2012 11:00:00.000 зима") : QString(),
              EventSecondTimeText(record, row, 2));
  }
}

TEST_F(EventRecordText, SelfDiagnosticsBitsInBitOrderAndTheSealBit) {
  struct TCase {
    std::uint8_t Diagnostics;
    std::uint8_t Seal;
    const char16_t* Text;
  };
  const TCase cases[] = {
      {0x05, 0x00, u"Ошибка в таблице с коэффициентами во FLASH-памяти; Воздействие магнитным полем; "},
      {0x00, 0x00, u"В норме"},
      {0x00, 0x02, u"В норме"},  // only bit 0 of the seal byte is shown
      {0x81, 0x03,
       u"Ошибка в таблице с коэффициентами во FLASH-памяти; Ошибка целостности профиля энергии; "
       u"Вскрытие электронной пломбы; "},
      {0x7A, 0x00,
       u"Ошибка часов реального времени; Ошибка батарейки часов реального времени биты; "
       u"Ошибка обмена с LCD дисплеем; Превышение максимального напряжения измерительных цепей; "
       u"Потребление при отсутствии напряжения на измерительных цепях; "},
      {0x00, 0x01, u"Вскрытие электронной пломбы; "},
  };
  for (const TCase& c : cases) {
    const TBytes raw = WithData(Row35, false, {{7, 0xFF}, {12, 0xFF}, {13, c.Seal}, {14, c.Diagnostics}});
    EXPECT_EQ(P + QLatin1Char(' ') + QString::fromUtf16(c.Text), Describe(raw, Row35, 2));
  }
  // The 6-byte form carries the diagnostic byte after the two times and has no seal byte.
  TBytes sixByte = Time6Bytes(First());
  sixByte.resize(12, 0);
  sixByte.push_back(0x02);
  EXPECT_EQ(T + QStringLiteral(" Ошибка часов реального времени; "), Describe(sixByte, Row35, 0));
  sixByte.back() = 0;
  EXPECT_EQ(T + QStringLiteral(" В норме"), Describe(sixByte, Row35, 1));
}

TEST_F(EventRecordText, TsSignalsAndAdministratorSessions) {
  EXPECT_EQ(P + QStringLiteral(" ТС3 включен"), Describe(WithData(Row38, false, {{7, 0x82}}), Row38, 2));
  EXPECT_EQ(T + QStringLiteral(" лето ТС128 отключен"),
            Describe(WithData(Row38, true, {{7, 0x7F}}), Row38, 7));
  EXPECT_EQ(P + QStringLiteral(" Закрыта сессия с уровнем доступа Администратор"),
            Describe(WithData(Row41, false, {{7, 0x01}}), Row41, 2));
  EXPECT_EQ(P + QStringLiteral(" Открыта сессия с уровнем доступа Администратор"),
            Describe(WithData(Row41, false, {{7, 0xFE}}), Row41, 2));
}

TEST_F(EventRecordText, JournalsWithDataShowLongDashesWithoutATime) {
  for (int row : {Row35, Row38, Row39, Row41, Row42, Row43}) {
    const TBytes raw(EventRecordLength(row), 0);
    EXPECT_EQ(QStringLiteral("----------------------------------"), Describe(raw, row, 2)) << row;
  }
}

TEST_F(EventRecordText, SixByteFormOfJournalsWithDataShowsTheTimeOnly) {
  TBytes raw = Time6Bytes(First());
  raw.resize(12, 0x01);
  for (int row : {Row38, Row39, Row41, Row42, Row43, 45, RowLoss, 47}) {
    EXPECT_EQ(T, Describe(raw, row, 0)) << row;
    EXPECT_EQ(T, Describe(raw, row, 1)) << row;
  }
}

TEST_F(EventRecordText, TuCommandFromAnInterface) {
  TBytes raw = WithData(Row39, false, {{7, 0x01}, {8, 0x41}, {11, 50}, {13, 0x0A}});
  PutFloat(raw, 14, 1.5f);
  PutFloat(raw, 18, 0.0f);
  PutFloat(raw, 22, 2.125f);
  PutFloat(raw, 26, 230.5f);
  PutFloat(raw, 30, 0.0f);
  PutFloat(raw, 34, 219.25f);
  EXPECT_EQ(P + QStringLiteral(
                    " Поступила команда: ТУ2 вкл. [канал RS485-1-Системный уровень время выдержки ТУ, мс 500"
                    " маска TC 0x0A Ток 1.5 0 2.125 Напряжение 230.5 0 219.25]"),
            Describe(raw, Row39, 2));
}

TEST_F(EventRecordText, TuCommandToAnObjectWithAResult) {
  const TBytes raw = WithData(
      Row39, false, {{7, (3 << 5) | 0x10}, {8, 0x1F}, {9, 4}, {10, 250}, {11, 50}, {12, 0x0C}, {13, 0xFF}});
  EXPECT_EQ(P + QStringLiteral(
                    " Объект типа 4 номер 250 ТУ32 откл. Результат 0х0C - Отключены входы ТС/ТУ"
                    " [канал Оптопорт-Потребитель (Пользователь) маска TC 0xFF Ток 0 0 0 Напряжение 0 0 0]"),
            Describe(raw, Row39, 2));
}

TEST_F(EventRecordText, TuCommandKindsResultsAndUnnamedCodes) {
  struct TCase {
    std::uint8_t Byte7;
    std::uint8_t Byte8;
    std::uint8_t Result;
    const char16_t* Body;
  };
  const TCase cases[] = {
      {0 << 5, 0, 0, u"Поступила команда: ТУ1 вкл. [канал Оптопорт-Потребитель (Пользователь)"},
      {1 << 5, 0, 0, u"Поступила команда: ТУ1 откл. [канал Оптопорт-Потребитель (Пользователь)"},
      {2 << 5, 0, 0, u"ТУ1 вкл. [канал Оптопорт-Потребитель (Пользователь)"},
      {(3 << 5) | 6, 4 << 5, 0, u"ТУ1 откл. [канал GSM-Канал МЭК2"},
      // Kinds 4 to 7 have bit 7 set: the command did not come over an interface.
      {4 << 5, 0, 0, u"ТУ1 откл. при пересечении порога мощности ["},
      {5 << 5, 0, 0, u"ТУ1 откл. при превышении лимита энергии ["},
      {6 << 5, 0, 0, u"ТУ1 сост. после повторного включения ["},
      {7 << 5, 0, 0, u"ТУ1  ["},
      // Codes the name tables lack are shown as numbers.
      {0x40 | 9, 7 << 5, 0, u"ТУ1 вкл. [канал 9-7"},
      {0x40 | 15, 5 << 5, 0, u"ТУ1 вкл. [канал 15-5"},
      {0x40 | 7, 0, 0, u"ТУ1 вкл. [канал 7-Потребитель (Пользователь)"},
      {0xE0, 0, 1, u"ТУ1  Результат 0х01 - Ошибка CRC в области описания команды ТУ ["},
      {0xE0, 0, 13, u"ТУ1  Результат 0х0D ["},
      {0xE0, 0, 0x20, u"ТУ1  Результат 0х20 ["},
  };
  for (const TCase& c : cases) {
    const TBytes raw = WithData(Row39, false, {{7, c.Byte7}, {8, c.Byte8}, {12, c.Result}});
    const QString text = Describe(raw, Row39, 2);
    EXPECT_TRUE(
        text.startsWith(P + QLatin1Char(' ') + QString::fromUtf16(c.Body) + QStringLiteral(" маска TC 0x00")))
        << text.toStdString();
  }
}

TEST_F(EventRecordText, RestartsOfFamilyZeroWithTheirReason) {
  struct TCase {
    TBytes Time;
    std::uint8_t Reason;
    const char16_t* Text;
  };
  const TCase cases[] = {
      {{30, 20, 10, 5, 3, 12},
       2,
       u"05.03.2012 - 10:20:30.0 Причина перезагрузки №2: Перезагрузка инициирована пользователем."},
      {{7, 5, 9, 5, 3, 12},
       1,
       u"05.03.2012 - 9:05:07.0 Причина перезагрузки №1: Защита задачи учета WDog таймером ."},
      {{0, 0, 0, 31, 12, 99},
       16,
       u"31.12.2099 - 0:00:00.0 Причина перезагрузки №5: Ошибка при работе с RTC."},
      {{30, 20, 10, 5, 3, 12}, 3, u"05.03.2012 - 10:20:30.0 Причина перезагрузки не определенна"},
      {{30, 20, 10, 5, 3, 12}, 0, u"05.03.2012 - 10:20:30.0 Причина перезагрузки не определенна"},
      {{30, 20, 10, 5, 3, 12}, 0x20, u"05.03.2012 - 10:20:30.0 Причина перезагрузки не определенна"},
      // Fields that form no time are shown as the meter sent them.
      {{99, 61, 25, 5, 3, 12},
       8,
       u"05.03.2012 - 25:61:99.0 Причина перезагрузки №4: Ошибка при работе с FRAM-памятью."},
      {{0, 0, 0, 123, 45, 0},
       4,
       u"123.45.2000 - 0:00:00.0 Причина перезагрузки №3: Защита низкоприоритетных задач."},
      {{30, 20, 10, 0, 0, 0}, 2, u"-------"},
  };
  for (const TCase& c : cases) {
    TBytes raw = c.Time;
    raw.resize(12, 0xEE);
    raw.push_back(c.Reason);
    EXPECT_EQ(QString::fromUtf16(c.Text), Describe(raw, Row40, 0));
  }
}

TEST_F(EventRecordText, RestartTimeFollowsTheLongTimeFormat) {
  SetLongTimeFormat(QStringLiteral("hh:nn:ss"));
  TBytes raw = {7, 5, 9, 5, 3, 12, 0, 0, 0, 0, 0, 0, 2};
  EXPECT_TRUE(Describe(raw, Row40, 0).startsWith(QStringLiteral("05.03.2012 - 09:05:07.0 ")));
}

TEST_F(EventRecordText, RestartsOfOtherFamiliesAreOrdinaryRecords) {
  const TBytes raw = {30, 20, 10, 5, 3, 12, 0, 0, 0, 0, 0, 0, 2};
  EXPECT_EQ(QStringLiteral("-----------"), Describe(raw, Row40, 1));
  TBytes cp56 = Cp56Bytes(First(), true);
  cp56.resize(14, 0);
  EXPECT_EQ(T + QStringLiteral(" лето"), Describe(cp56, Row40, 2));
}

TBytes LossRecord(float value, std::uint16_t code, const TBytes& time) {
  TBytes raw(4, 0);
  PutFloat(raw, 0, value);
  raw.insert(raw.end(), time.begin(), time.end());
  raw.push_back(static_cast<std::uint8_t>(code & 0xFF));
  raw.push_back(static_cast<std::uint8_t>(code >> 8));
  return raw;
}

TEST_F(EventRecordText, LossJournalsShowValueAndCrossing) {
  const QString head = QStringLiteral("09.03.2024 в 13:45:07.250 - ");
  struct TCase {
    float Value;
    std::uint16_t Code;
    const char16_t* Tail;
  };
  const TCase cases[] = {
      {0.0f, 513, u" ---.--, пересечение верхнего порога, вниз"},
      {1.239f, 258, u" 1.23 пересечение нижнего порога , вверх"},
      {-1.231f, 257, u" -1.24 пересечение верхнего порога, вверх"},
      {12.5f, 514, u" 12.5 пересечение нижнего порога, вниз"},
      {3.0f, 0, u" 3"},
      {3.0f, 1, u" 3"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(head + QString::fromUtf16(c.Tail),
              Describe(LossRecord(c.Value, c.Code, Cp56Bytes(March9(), false)), RowLoss, 2));
  }
  SetDecimalSeparator(QLatin1Char(','));
  EXPECT_EQ(head + QStringLiteral(" 1,23"),
            Describe(LossRecord(1.239f, 0, Cp56Bytes(March9(), true)), 45, 7));
}

TEST_F(EventRecordText, LossTimeShowsPlainMillisecondsAndRawFields) {
  const TBytes fiveMs = Cp56Bytes(EncodeDateTime(2024, 3, 9, 13, 45, 7, 5), false);
  EXPECT_EQ(QStringLiteral("09.03.2024 в 13:45:07.5 -  3"),
            Describe(LossRecord(3.0f, 0, fiveMs), RowLoss, 2));
  // Every field at its largest: hour 31, minute 63, 65535 ms; shown as numbers.
  const TBytes largest = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(QStringLiteral("31.15.2127 в 31:63:65.535 -  3"),
            Describe(LossRecord(3.0f, 0, largest), RowLoss, 2));
}

TEST_F(EventRecordText, ModbusModuleJournalsCarryTheirOwnTime) {
  TBytes ts = Cp56Bytes(March9(), false);
  for (std::uint8_t b : {5, 0x00, 0x01, 3, 4, 0x05, 0x00, 0}) ts.push_back(b);
  EXPECT_EQ(
      QStringLiteral("Метка времени: 09.03.2024 13:45:07.250 (з), адрес модуля ТС: 5, первый регистр: 256, "
                     "ТС3 ТС5 , состояние канала: норма"),
      Describe(ts, Row42, 2));

  TBytes tu = Cp56Bytes(March9(), true);
  for (std::uint8_t b : {1, 1, 7, 0x2C, 0x01, 2, 1}) tu.push_back(b);
  EXPECT_EQ(
      QStringLiteral("Метка времени: 09.03.2024 13:45:07.250 (л), адрес модуля ТУ: 7, регистр: 300, ТУ2=1, "
                     "источник команды: RS-485-1, состояние канала: нет ответа"),
      Describe(tu, Row43, 7));
}

}  // namespace

}  // namespace eventrecordtexttest
