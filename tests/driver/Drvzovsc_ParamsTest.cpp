// Meter parameters against the emulated meter on a pseudo-terminal: request bytes as the meter
// saw them, outputs and texts, length errors, refusals that send nothing, and the decoders.

#include <cstring>
#include <array>

#include "driver/DevInfo.h"
#include "driver/MeterParamsCodec.h"
#include "protocol/DeviceCatalogueTables.h"
#include "platform/DateTime.h"
#include "DriverLineKit.h"

namespace drvzovsc_paramstest {

namespace {

using zovemu::TEmuBytes;

class ParamsTest : public drvtest::TSetupLine {};

struct TReadCase {
  const char* name;
  std::uint8_t object;
  std::function<int(TDrvZOVSC&, QString&)> read;
  QString text;
};

TEST_F(ParamsTest, ReadsSendSelectorAndShowTheirValues) {
  const std::vector<TReadCase> cases = {
      {"version", 1, [](TDrvZOVSC& d, QString& m) { std::uint8_t a = 0, b = 0; return d.ReadSoftwareVersion(Address, m, a, b); },
       "Версия ПО 5.12"},
      {"run time", 3, [](TDrvZOVSC& d, QString& m) { std::uint32_t v = 0; return d.ReadRunTimeSinceReset(Address, m, v); },
       "Время работы счетчика от сброса (сек) 86400"},
      {"release", 5, [](TDrvZOVSC& d, QString& m) { TDateTime t = 0; return d.ReadReleaseDate(Address, m, t); },
       "Дата выпуска 15.6.23"},
      {"debounce", 39, [](TDrvZOVSC& d, QString& m) { std::uint32_t v = 0; return d.ReadTsDebounceRegister(Address, m, v); },
       "Регистр подавления дребезга ТС 200"},
      {"scheme", 53, [](TDrvZOVSC& d, QString& m) { std::uint32_t v = 0; return d.ReadConnectionScheme(Address, m, v); },
       "Схема включения 1"},
      {"mask", 34, [](TDrvZOVSC& d, QString& m) { std::array<std::uint8_t, 5> v{}; return d.ReadDisplayedParamsMask(Address, m, v); },
       "Маска отображаемых параметров 0x0504030201"},
      {"energy mask", 42, [](TDrvZOVSC& d, QString& m) { std::uint8_t v = 0; return d.ReadEnergyModulusDisplayMask(Address, m, v); },
       "Маска управления индикацией 0x03"},
      {"pulse mode", 28, [](TDrvZOVSC& d, QString& m) { std::int32_t v = 0; return d.ReadPulseOutputMode(Address, m, v); },
       "Текущий режим: Телеметрия"},
      {"md5", 72, [](TDrvZOVSC& d, QString& m) { QString t; return d.ReadMd5Checksum(Address, m, t); },
       "Контрольная сумма (MD5) d41d8cd9"},
      {"ratio", 82, [](TDrvZOVSC& d, QString& m) { std::uint8_t v = 0; return d.ReadDisplayWithTransformationRatios(Address, m, v); },
       "Вывод текущих измерений на индикацию с учетом коэффициентов трансформации = 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Emu().ClearRequests();
    EXPECT_EQ(c.read(Drv(), message_), 0);
    EXPECT_EQ(message_, c.text);
    const auto request = LastRequest();
    EXPECT_EQ(request.classId, 9);
    EXPECT_EQ(request.object, c.object);
    EXPECT_EQ(request.operation, 1);
    EXPECT_EQ(request.data, TEmuBytes{2});
  }
}

TEST_F(ParamsTest, EnergyLimitReadSendsFiveBytes) {
  std::uint32_t limit = 0;
  ASSERT_EQ(Drv().ReadEnergyConsumptionLimit(Address, message_, limit), 0);
  EXPECT_EQ(limit, 5000u);
  EXPECT_EQ(LastRequest().data, (TEmuBytes{2, 0, 0, 0, 0}));
}

TEST_F(ParamsTest, WrongAnswerLengthGives19AndLeavesOutput) {
  Script(9, 1, 1, 0, {5, 12, 1});
  std::uint8_t major = 77, minor = 77;
  EXPECT_EQ(Drv().ReadSoftwareVersion(Address, message_, major, minor), 19);
  EXPECT_EQ(message_, "Длина поля версия ПО не равна 2");
  EXPECT_EQ(major, 77);
}

TEST_F(ParamsTest, DeviceInfoFillsTheRecord) {
  TDevInfo info;
  ASSERT_EQ(Drv().ReadDeviceInfo(Address, message_, info), 0);
  EXPECT_EQ(info.GetFactoryNumber(), "0123456789");
  EXPECT_TRUE(message_.startsWith("Тип счетчика 2.3 Серийный номер счетчика 0123456789"));
}

TEST_F(ParamsTest, DatesAndTheirFailures) {
  TDateTime date = 12345;
  Script(9, 5, 1, 0, {31, 2, 24});
  EXPECT_EQ(Drv().ReadReleaseDate(Address, message_, date), 19);
  EXPECT_TRUE(message_.startsWith("Дата выпуска 31.2.24  "));
  EXPECT_EQ(date, 12345);
  Script(9, 5, 1, 0, {1, 3, 24});
  EXPECT_EQ(Drv().ReadReleaseDate(Address, message_, date), 0);
  EXPECT_EQ(date, EncodeDate(2024, 3, 1));

  EXPECT_EQ(Drv().ReadVerificationDate(Address, message_, date), 0);  // 0, 0, 0: no date, no error
  EXPECT_EQ(date, 0);
  EXPECT_EQ(message_, "Дата поверки 0.0.0");
  Script(9, 45, 1, 0, {0, 5, 24});
  date = 1;
  EXPECT_EQ(Drv().ReadVerificationDate(Address, message_, date), 0);
  EXPECT_EQ(date, 0);
  EXPECT_TRUE(message_.startsWith("Не удалось преобразовать дату :"));
}

TEST_F(ParamsTest, ThresholdsAndRatios) {
  float value = -1;
  ASSERT_EQ(Drv().ReadThreshold(Address, 6, message_, value), 0);
  EXPECT_FLOAT_EQ(value, 106.0f);
  Script(9, 23, 1, 0, {0xFF, 0xFF, 0xFF, 0xFF});
  ASSERT_EQ(Drv().ReadThreshold(Address, 23, message_, value), 0);
  EXPECT_EQ(value, 0.0f);
  for (const float bad : {0.0f, -1.0f}) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &bad, 4);
    Script(9, 24, 1, 0, {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)});
    EXPECT_EQ(Drv().ReadTransformationRatio(Address, 0, message_, value), 19);
    EXPECT_TRUE(message_.endsWith("Ошибка в значении параметра. "));
  }
  ASSERT_EQ(Drv().WriteThreshold(Address, 10, 2.5f, message_), 0);
  EXPECT_EQ(LastRequest().data, (TEmuBytes{2, 0x00, 0x00, 0x20, 0x40}));
}

TEST_F(ParamsTest, RefusalsSendNothing) {
  float value = 0;
  const std::vector<std::pair<const char*, std::function<int()>>> cases = {
      {"threshold 5", [&] { return Drv().ReadThreshold(Address, 5, message_, value); }},
      {"threshold 24", [&] { return Drv().WriteThreshold(Address, 24, 1.0f, message_); }},
      {"name 21", [&] { return Drv().WriteMeteringPointName(Address, QString(21, 'x'), message_); }},
      {"name not in codepage", [&] { return Drv().WriteMeteringPointName(Address, QStringLiteral("☃"), message_); }},
      {"debounce 12800", [&] { return Drv().WriteTsDebounceRegister(Address, 12800, message_); }},
      {"debounce ex 1280", [&] { const std::uint32_t v[] = {50, 1280}; return Drv().WriteTsDebounceRegisterEx(Address, v, 2, message_); }},
      {"interval 256", [&] { return Drv().WriteSliceAveragingInterval(Address, 0, 256, message_); }},
      {"backlight 256", [&] { return Drv().WriteBacklightTime(Address, 256, message_); }},
      {"scheme 65536", [&] { return Drv().WriteConnectionScheme(Address, 65536, message_); }},
  };
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(call(), 19);
  }
  EXPECT_EQ(Emu().RequestCount(), 0u);
  EXPECT_EQ(message_, "Значение вне допустимого диапазона: Схема включения = 65536");
}

TEST_F(ParamsTest, WritesSendTheirBytesAndTheMeterKeepsThem) {
  ASSERT_EQ(Drv().WriteMeteringPointName(Address, QString(20, 'A'), message_), 0);
  EXPECT_EQ(message_, "Установка наименования точки учета. Операция успешно завершена!");
  EXPECT_EQ(LastRequest().data.size(), 21u);
  QString name;
  ASSERT_EQ(Drv().ReadMeteringPointName(Address, message_, name), 0);
  EXPECT_EQ(name, QString(20, 'A'));

  ASSERT_EQ(Drv().WriteTsDebounceRegister(Address, 200 | 0x80000000u, message_), 0);
  EXPECT_EQ(LastRequest().data, (TEmuBytes{2, 4}));
  const std::uint32_t ex[] = {100 | 0x80000000u, 50};
  ASSERT_EQ(Drv().WriteTsDebounceRegisterEx(Address, ex, 2, message_), 0);
  EXPECT_EQ(LastRequest().data, (TEmuBytes{2, 0x8A, 0x05}));
  ASSERT_EQ(Drv().WriteConnectionScheme(Address, 0x1234, message_), 0);
  EXPECT_EQ(LastRequest().data, (TEmuBytes{2, 0x34, 0x12}));
  ASSERT_EQ(Drv().WriteTimerMode(Address, 1, message_), 0);
  EXPECT_EQ(Setup().timerMode, 1);
}

TEST_F(ParamsTest, MeterVerdictOnAWriteIsReturnedAsItIs) {
  Script(9, 32, 2, 2, {});
  EXPECT_EQ(Drv().WriteAutoScrollPeriod(Address, 9, message_), 2);
  EXPECT_EQ(message_, "Ответ счетчика - Недостаточный уровень доступа для выполнения команды");
  // Read-only objects: the meter does not know the write.
  EXPECT_EQ(Drv().WriteSliceAveragingInterval(Address, 1, 3, message_), 0);
  std::uint16_t value = 0;
  EXPECT_EQ(Drv().ReadNewSliceAveragingInterval(Address, 1, message_, value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(message_, DeviceParamDescs[40].Name + " : 3");
}

TEST_F(ParamsTest, ResetUsesOneAttemptAndRestoresIt) {
  Emu().AddRule(zovemu::TEmuMatch::Op(9, 38, 2), {zovemu::TEmuReply::Silence()});
  Drv().Attempts = 3;
  EXPECT_EQ(Drv().SendResetCommand(Address, message_), 14);
  EXPECT_EQ(Emu().RequestCount(), 1u);
  EXPECT_EQ(Drv().Attempts, 3);
  EXPECT_EQ(Drv().SendResetCommand(Address, message_), 0);
  EXPECT_EQ(Setup().resetCommands, 1);
}

TEST_F(ParamsTest, PulseModePauseCancelledGives17) {
  // The cancel comes inside the 5 s pause after the acknowledged write: posted as the pause begins,
  // it is handled by the pause's own wait (on the line's jump clock the pause cannot pass first).
  ASSERT_NE(LineClock(), nullptr);
  drvtest::TPauseWatchClock clock(*LineClock(), [this](std::int64_t ms) {
    if (ms >= 5000) drvtest::Post([this] { Drv().Cancel(); });
    return ms;
  });
  SetClock(&clock);
  const int result = Drv().WritePulseOutputMode(Address, true, message_);
  SetClock(LineClock());
  EXPECT_EQ(result, 17);
  EXPECT_EQ(message_, "Операция отменена пользователем!");
  EXPECT_EQ(Setup().params.at(28), TEmuBytes{1});
}

TEST(MeterParamsCodec, ExtendedDebounceDecodesWithinCapacity) {
  std::uint32_t out[1] = {};
  QString text;
  EXPECT_EQ(DecodeTsDebounceEx(QByteArray("\x8A\x05", 2), out, text), 1);
  EXPECT_EQ(out[0], 100u | 0x80000000u);
  EXPECT_EQ(text, "Расширенный регистр подавления дребезга ТС 100 Инверсия да\r\n");
  std::uint32_t two[2] = {};
  EXPECT_EQ(DecodeTsDebounceEx(QByteArray("\x8A\x05", 2), two, text), 2);
  EXPECT_TRUE(text.endsWith("ТС 50 Инверсия нет\r\n"));
}

}  // namespace

}  // namespace drvzovsc_paramstest
