// The configuration editor's TS/TU category against the meter emulator on a pseudo-terminal: the
// debounce rules by number of inputs, the use value a meter did not report, the energy limit and
// its "no limit" form, the switch object's rule and descriptor, checked on the meter's records.

#include <gtest/gtest.h>

#include "FrmParamsCategoryKit.h"

namespace frmparamststutest {

namespace {

using editortest::Float;
using editortest::Identity;
using editortest::Le32;
using editortest::TopMain;
using editortest::TopTsTu;

constexpr std::uint8_t DebounceObject = 39, DebounceExObject = 54, ContactsObject = 55, LimitObject = 30,
                       CurrentRatioObject = 24, VoltageRatioObject = 25;
const zovemu::TEmuKey DescriptorWrite{15, 1, 2};

// TS/TU variants of the identity: (inputs, outputs).
constexpr int NoInputs = 0, OneInOneOut = 2, FourInTwoOut = 4, TwoInNoOut = 5;

class TTsTuCategory : public editortest::TCategoryLine {
 protected:
  /// A family-2 meter of the variant with KI = KU = 1 and the energy limit in pulses.
  void Meter(int variant, std::uint32_t limitPulses = 5000) {
    Emulate(Identity(2, variant, 0));
    UpdateMeter([limitPulses](zovemu::TEmuMeterState& s) {
      s.setup.params[CurrentRatioObject] = Float(1.0f);
      s.setup.params[VoltageRatioObject] = Float(1.0f);
      s.setup.params[LimitObject] = Le32(limitPulses);
      s.setup.params[DebounceExObject] = {10, 10, 10, 10};
    });
  }
  std::vector<std::uint8_t> Stored(std::uint8_t object) const { return Param(object); }
};

TEST_F(TTsTuCategory, DebounceIsCheckedByTheInputCountAndSentInItsForm) {
  struct TCase {
    int variant;
    int ts1, ts2;
    bool inverted2;
    QString box;  ///< empty: the write passes
    std::uint8_t object;
    std::vector<std::uint8_t> stored;  ///< what the meter then holds
  };
  const QString title = QStringLiteral("Редактирование параметра|");
  const TCase cases[] = {
      {OneInOneOut, 125, 0, false, title + QStringLiteral("Параметр дребезг ТС1 не кратен 50."), DebounceObject, {4}},
      {OneInOneOut, 12800, 0, false, title + QStringLiteral("Параметр дребезг ТС1 больше максимума 12750."),
       DebounceObject, {4}},
      {OneInOneOut, 12750, 0, false, {}, DebounceObject, {255}},
      {TwoInNoOut, 1260, 40, true, {}, DebounceExObject, {126, 0x84}},
      {TwoInNoOut, 1280, 40, false, title + QStringLiteral("Параметр дребезг ТС1 больше максимума 1260."),
       DebounceExObject, {0x8A, 0x05}},
      {TwoInNoOut, 100, 30, false, title + QStringLiteral("Параметр дребезг ТС2 не кратен 20."), DebounceExObject,
       {0x8A, 0x05}},
      // A negative value is taken as the unsigned number it is, never as a small one cut to fit.
      {TwoInNoOut, -20, 40, false, title + QStringLiteral("Параметр дребезг ТС1 не кратен 20."),
       DebounceExObject, {0x8A, 0x05}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ts1);
    Meter(c.variant);
    UpdateMeter([](zovemu::TEmuMeterState& s) {
      s.setup.params[DebounceObject] = {4};
      s.setup.params[DebounceExObject] = {0x8A, 0x05};
    });
    ReadAndCopy({TopTsTu});
    Set("FChatterTS1_Cfg", c.ts1);
    if (c.variant == TwoInNoOut) {
      Set("FChatterTS2_Cfg", c.ts2);
      Set("FInversionTS2_Cfg", c.inverted2);
      Set("FInversionTS1_Cfg", false);
    }
    if (!c.box.isEmpty()) prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_EQ(Write(), c.box.isEmpty());
    EXPECT_EQ(Box().toStdString(), (c.box.isEmpty() ? QStringLiteral("0") : c.box).toStdString());
    EXPECT_EQ(Stored(c.object), c.stored);
  }
}

TEST_F(TTsTuCategory, UseValueIsWrittenOnlyWhenTheMeterReportedIt) {
  // Four inputs and two outputs: the use value is read (1); one output: it is not (-1).
  Meter(FourInTwoOut);
  ReadAndCopy({TopTsTu});
  EXPECT_TRUE(Shown("FInversionTS1_Cfg"));
  EXPECT_TRUE(form_.Rows().Pair(form_.Row(QStringLiteral("FUsingTSTU_Cfg")).Pair).Editable);
  Set("FUsingTSTU_Cfg", false);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_EQ(Stored(ContactsObject), std::vector<std::uint8_t>{0});

  Meter(OneInOneOut);
  ReadAndCopy({TopTsTu});
  EXPECT_TRUE(Get("FUsingTSTU_Cfg").toBool());
  EXPECT_FALSE(form_.Rows().Pair(form_.Row(QStringLiteral("FUsingTSTU_Cfg")).Pair).Editable);
  EXPECT_FALSE(Shown("FInversionTS1_Cfg"));
  Set("FUsingTSTU_Cfg", false);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_TRUE(ParamWrites().empty());
}

TEST_F(TTsTuCategory, NoInputsSendsTheOneInputFormOnlyToClearStoredWords) {
  const std::pair<std::uint8_t, bool> cases[] = {{0, false}, {4, true}};
  for (const auto& [stored, sent] : cases) {
    SCOPED_TRACE(int(stored));
    Meter(NoInputs);
    UpdateMeter([s = stored](zovemu::TEmuMeterState& m) { m.setup.params[DebounceObject] = {s}; });
    ReadAndCopy({TopTsTu});
    ASSERT_TRUE(Write()) << Box().toStdString();
    EXPECT_EQ(ParamWrites(), sent ? std::vector<int>{DebounceObject} : std::vector<int>{});
    EXPECT_EQ(Stored(DebounceObject), std::vector<std::uint8_t>{0});
  }
}

TEST_F(TTsTuCategory, TwoOutputsHaveNoLimitOrThreshold) {
  Meter(FourInTwoOut);
  ReadAndCopy({TopTsTu});
  EXPECT_FALSE(Shown("vgcOutputTU_Cfg"));
  Set("FUseLimitEnergyTU_Cfg", true);
  Set("FLimitEnergyTU_Cfg", 7.0);
  Set("FUseThresholdActivePowerTU_Cfg", true);
  Set("FThresholdActivePowerTU_Cfg", 3.0);
  ASSERT_TRUE(Write()) << Box().toStdString();
  EXPECT_TRUE(ParamWrites().empty());
}

TEST_F(TTsTuCategory, EnergyLimitIsConvertedWithTheRatiosTheMeterHoldsThen) {
  struct TCase {
    const char* name;
    std::uint32_t meterPulses;
    double limit;
    float newCurrentRatio;  ///< 0: the main parameters are not written
    std::vector<int> writes;
    std::uint32_t stored;
  };
  const TCase cases[] = {
      {"zero is no limit", 5000, 0.0, 0, {LimitObject}, 0xFFFFFFFFu},
      {"ratios as read", 5000, 1.5, 0, {LimitObject}, 7500},
      {"ratio written before", 5000, 1.5, 2.0f, {CurrentRatioObject, LimitObject}, 3750},
      // A meter without a limit shows a ticked 0 kWh; its copy writes nothing and the meter keeps it.
      {"no limit kept", 0xFFFFFFFFu, -1, 0, {}, 0xFFFFFFFFu},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meter(OneInOneOut, c.meterPulses);
    ReadAndCopy({TopMain, TopTsTu});
    if (c.meterPulses == 0xFFFFFFFFu) {
      EXPECT_TRUE(Get("FUseLimitEnergyTU").toBool());
      EXPECT_EQ(Get("FLimitEnergyTU").toDouble(), 0.0);
    } else {
      EXPECT_EQ(Get("FLimitEnergyTU").toDouble(), 1.0);
    }
    if (c.limit >= 0) {
      Set("FUseLimitEnergyTU_Cfg", true);
      Set("FLimitEnergyTU_Cfg", c.limit);
    }
    if (c.newCurrentRatio != 0) Set("FKoeffI_Cfg", static_cast<double>(c.newCurrentRatio));
    ASSERT_TRUE(Write()) << Box().toStdString();
    EXPECT_EQ(ParamWrites(), c.writes);
    EXPECT_EQ(Stored(LimitObject), Le32(c.stored));
  }
}

TEST_F(TTsTuCategory, EnergyLimitThatCannotBePulsesStopsTheWrite) {
  struct TCase {
    float currentRatio;
    double limit;
    QString box;
  };
  // (A meter's read refuses ratios that are not above zero, so the other stop, KI x KU <= 0, is
  // reached only through ratios the same write has just set.)
  const TCase cases[] = {
      {1.0f, 1e9, QStringLiteral("Проверка данных|Лимит потребления энергии вне допустимого диапазона!")},
      {1.0f, 858993.5, QStringLiteral("Проверка данных|Лимит потребления энергии вне допустимого диапазона!")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.limit);
    Meter(OneInOneOut);
    UpdateMeter([&c](zovemu::TEmuMeterState& s) { s.setup.params[CurrentRatioObject] = Float(c.currentRatio); });
    ReadAndCopy({TopTsTu});
    Set("FUseLimitEnergyTU_Cfg", true);
    Set("FLimitEnergyTU_Cfg", c.limit);
    prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_FALSE(Write());
    EXPECT_EQ(Box().toStdString(), c.box.toStdString());
    EXPECT_EQ(Stored(LimitObject), Le32(5000));
  }
}

TEST_F(TTsTuCategory, SwitchObjectRuleStopsBeforeTheDebounceIsSent) {
  struct TCase {
    int debounce;
    bool passes;
  };
  for (const TCase& c : {TCase{700, true}, TCase{750, false}}) {
    SCOPED_TRACE(c.debounce);
    Meter(OneInOneOut);
    UpdateMeter([](zovemu::TEmuMeterState& s) {
      s.setup.params[DebounceObject] = {4};
      s.setup.tuDescriptors.clear();
    });
    ReadAndCopy({TopTsTu});
    // One output and no descriptor: the meter shows "no objects", and the profile asks for a switch.
    EXPECT_EQ(Get("FTypeObjTU").toInt(), 0);
    Set("FTypeObjTU_Cfg", 1);
    const std::pair<const char*, int> numbers[] = {
        {"FNumberObj1TU_Cfg", 1},     {"FNumberOnObj1TU_Cfg", 1}, {"FNumberOffObj1TU_Cfg", 2},
        {"FNumberOppUObj1TS_Cfg", 1}, {"FNumberOnObj1TS_Cfg", 2}, {"FNumberOffObj1TS_Cfg", 3},
        {"FNumberProtectObj1TS_Cfg", 4}};
    for (const auto& [row, number] : numbers) Set(row, number);
    Set("FTimeSwitchObj1TU_Cfg", 200);
    Set("FDelayAnswerObj1TU_Cfg", 400);
    Set("FChatterTS1_Cfg", c.debounce);
    if (!c.passes) prompt_.QueueAnswer(TPromptAnswer::Ok);
    EXPECT_EQ(Write(), c.passes);
    if (c.passes) {
      EXPECT_EQ(Box().toStdString(), "0");
      EXPECT_EQ(Stored(DebounceObject), std::vector<std::uint8_t>{14});
      // The descriptor built from the profile reaches a meter that had none.
      ASSERT_EQ(DataOf(DescriptorWrite).size(), 1u);
      const auto list = emu_.Meter(1)->setup.tuDescriptors;
      ASSERT_GE(list.size(), 11u);
      EXPECT_EQ(std::vector<std::uint8_t>(list.begin() + 2, list.begin() + 11),
                (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 2, 3, 20, 40}));
    } else {
      EXPECT_EQ(Box().toStdString(), "Редактирование параметра|Максимальное значение времени дребезга 750 должно "
                                     "быть меньше чем сумма времени переключения, задержки ответа + 100 мс!");
      EXPECT_EQ(Stored(DebounceObject), std::vector<std::uint8_t>{4});
      EXPECT_TRUE(ParamWrites().empty());
    }
  }
}

}  // namespace

}  // namespace frmparamststutest
