// Tariff schedules against the emulated meter: nibble packing, the unchanged-schedule skip, the
// holiday list, and refusals that send nothing.

#include <array>

#include "DriverLineKit.h"
#include "driver/TariffCodec.h"

namespace drvzovsc_tarifftest {

namespace {

constexpr std::uint8_t Address = drvtest::TSetupLine::Address;
using zovemu::TEmuBytes;

class TariffTest : public drvtest::TSetupLine {};

std::array<std::uint8_t, 48> Counting() {
  std::array<std::uint8_t, 48> zones{};
  for (std::size_t k = 0; k < zones.size(); ++k) zones[k] = std::uint8_t((k + 1) % 16);
  return zones;
}

TEST_F(TariffTest, MonthAndDayTypeOutsideTheirRangesSendNothing) {
  std::array<std::uint8_t, 48> zones{};
  const auto z = Counting();
  const std::vector<std::tuple<int, int, QString>> cases = {
      {0, 1, "Неверный номер месяца = 0"},   {13, 1, "Неверный номер месяца = 13"},
      {1, 0, "Неверный номер дня недели = 0"}, {1, 8, "Неверный номер дня недели = 8"}};
  for (const auto& [month, day, text] : cases) {
    EXPECT_EQ(Drv().ReadMonthTariffSchedule(Address, month, day, message_, zones), 19);
    EXPECT_EQ(message_, text);
    EXPECT_EQ(Drv().WriteMonthTariffSchedule(Address, month, day, z.data(), zones.data(), 48, message_), 19);
  }
  EXPECT_EQ(Drv().WriteMonthTariffSchedule(Address, 1, 1, z.data(), zones.data(), 47, message_), 19);
  EXPECT_EQ(message_, "Ошибка в длине таблицы тарифов 48!=47");
  auto spill = z;
  spill[5] = 16;
  EXPECT_EQ(Drv().WriteMonthTariffSchedule(Address, 1, 1, spill.data(), zones.data(), 48, message_), 19);
  EXPECT_EQ(Emu().RequestCount(), 0u);
}

TEST_F(TariffTest, WritePacksAndSkipsAnUnchangedSchedule) {
  const auto zones = Counting();
  std::array<std::uint8_t, 48> meter{};
  ASSERT_EQ(Drv().WriteMonthTariffSchedule(Address, 12, 7, zones.data(), meter.data(), 48, message_), 0);
  EXPECT_EQ(message_, "Установка тарифного расписания на месяц декабрь день недели суббота. Операция успешно завершена!");
  const TEmuBytes sent = LastRequest().data;
  ASSERT_EQ(sent.size(), 26u);
  EXPECT_EQ((TEmuBytes{sent[0], sent[1], sent[2], sent[3]}), (TEmuBytes{12, 7, 0x21, 0x43}));

  std::array<std::uint8_t, 48> back{};
  ASSERT_EQ(Drv().ReadMonthTariffSchedule(Address, 12, 7, message_, back), 0);
  EXPECT_EQ(back, zones);
  EXPECT_EQ(LastRequest().data, (TEmuBytes{2, 12, 7}));

  const std::size_t before = Emu().RequestCount();
  message_ = "untouched";
  EXPECT_EQ(Drv().WriteMonthTariffSchedule(Address, 12, 7, zones.data(), back.data(), 48, message_), 0);
  EXPECT_EQ(message_, "untouched");
  EXPECT_EQ(Emu().RequestCount(), before);
  auto last = back;
  last[47] = 9;  // only the last half hour before midnight differs
  EXPECT_EQ(Drv().WriteMonthTariffSchedule(Address, 12, 7, zones.data(), last.data(), 48, message_), 0);
  EXPECT_EQ(Emu().RequestCount(), before + 1);
}

TEST_F(TariffTest, HolidaysAddReadAndDelete) {
  std::array<std::uint8_t, 50> record{};
  record[0] = 2;
  record[1] = 29;
  for (int k = 0; k < 48; ++k) record[std::size_t(k) + 2] = std::uint8_t(k % 4);
  std::uint8_t index = 0;
  std::uint32_t count = 0;
  ASSERT_EQ(Drv().AddHolidayTariffSchedule(Address, record, message_, index, count), 0);
  EXPECT_EQ(message_, "Установка тарифного расписания на праздничные дни с индексом 0 количество праздничных дней 1");

  std::array<std::uint8_t, 50> back{};
  ASSERT_EQ(Drv().ReadHolidayTariffSchedule(Address, 0, message_, index, back, count), 0);
  EXPECT_EQ(back, record);
  EXPECT_EQ(index, 0);
  ASSERT_EQ(Drv().ReadHolidayTariffSchedule(Address, 3, message_, index, back, count), 0);
  EXPECT_EQ(index, 255);
  EXPECT_EQ(count, 1u);

  std::uint32_t left = 9;
  ASSERT_EQ(Drv().DeleteHolidayTariffSchedule(Address, 0xFF, message_, left), 0);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(message_, "Удаление записи из таблицы тарифного расписания на праздничные дни  количество оставшихся праздничных дней 0");
}

TEST_F(TariffTest, HolidayAnswersTheMeterGetsWrong) {
  std::uint8_t index = 0;
  std::uint32_t count = 0;
  std::array<std::uint8_t, 50> record{};
  Script(9, 36, 10, 0, {0, 7});
  EXPECT_EQ(Drv().AddHolidayTariffSchedule(Address, record, message_, index, count), 19);
  EXPECT_EQ(message_, "Не произошло добавление в список праздничных дней");
  Script(9, 36, 11, 0, {2});
  std::uint32_t left = 0;
  EXPECT_EQ(Drv().DeleteHolidayTariffSchedule(Address, 0xFF, message_, left), 19);
  EXPECT_EQ(message_, "Не произошло удаление из списка праздничных дней (2)");
  Script(9, 36, 11, 0, {2});
  EXPECT_EQ(Drv().DeleteHolidayTariffSchedule(Address, 3, message_, left), 0);
  Script(9, 36, 9, 0, {5, 1});
  EXPECT_EQ(Drv().ReadHolidayTariffSchedule(Address, 0, message_, index, record, count), 19);
  EXPECT_EQ(message_, "Длина поля тарифное расписание на праздничные дни некорректна : 2");
}

TEST(TariffCodec, HolidayDatesOfALeapYear) {
  struct TCase {
    std::uint8_t month, day;
    int result;
  };
  for (const TCase c : {TCase{2, 29, 0}, TCase{2, 30, 19}, TCase{13, 1, 19}, TCase{12, 31, 0}}) {
    QByteArray data(28, '\0');
    data[0] = 4;
    data[1] = 1;
    data[2] = char(c.month);
    data[3] = char(c.day);
    data[4] = 0x21;
    THolidayAnswer answer;
    QString error;
    EXPECT_EQ(DecodeHolidayAnswer(data, answer, error), c.result) << int(c.month) << "." << int(c.day);
    EXPECT_EQ(answer.count, 4u);
    EXPECT_EQ(answer.record[2], 1);
    EXPECT_EQ(answer.record[3], 2);
  }
}

}  // namespace

}  // namespace drvzovsc_tarifftest
