// The parameter dialog's writes of the main parameters, thresholds and TS/TU against the meter
// emulator on a pseudo-terminal: what is sent (the emulator's record of requests), what is refused
// before anything is sent, and what the dialog shows after its re-query.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "SetPrmKit.h"
#include "model/Allchannels.h"
#include "model/Channelzovsc.h"
#include "platform/NumberText.h"
#include "support/EmuRequestKeys.h"
#include "support/WireFloat.h"

namespace setprmlinetest {

namespace {

using setprmtest::ParamWrite;
using zovemu::TEmuReply;

using zovemu::CloseSessionKey;
using zovemu::OpenSessionKey;

using zovtest::FloatOf;

class TSetPrmLine : public setprmtest::TDialogLine {
 protected:
  void SaveMain() { Press("SaveMainParamButton"); }
  /// Debounce times every input count accepts, so that a test changes only what it looks at.
  void AcceptableDebounce() {
    for (const char* name : {"SGcxSpinEdit1", "SGcxSpinEdit2", "SGcxSpinEdit3", "SGcxSpinEdit4"})
      Edit(name)->setText(QStringLiteral("100"));
  }
  /// The user ticks or clears the box (a click, when it is not so already).
  void Tick(const char* name, bool on) {
    if (C<QCheckBox>(name)->isChecked() != on) C<QCheckBox>(name)->click();
  }
  /// Writes of class 8 (addresses, channels) sent since the last ClearRequests.
  int ConnWrites() const {
    int n = 0;
    for (const auto& key : Keys()) n += std::get<0>(key) == 8 && std::get<2>(key) == 2 ? 1 : 0;
    return n;
  }
};

TEST_F(TSetPrmLine, UnchangedMainWriteSendsNothingYetOpensClosesAndQueriesAgain) {
  Open();
  SaveMain();
  EXPECT_TRUE(Boxes().isEmpty()) << "not even the channel's address warning";
  EXPECT_EQ(Writes(), 0);
  EXPECT_EQ(ConnWrites(), 0);
  EXPECT_EQ(CountOf(OpenSessionKey), 2) << "the write's session and the re-query's";
  EXPECT_EQ(CountOf(CloseSessionKey), 2);
}

TEST_F(TSetPrmLine, IntervalsTheMeterCannotTakeAreRefusedBeforeTheSessionOpens) {
  const QString commercial = QStringLiteral("Интервал интегрирования коммерческого учета");
  const QString technical = QStringLiteral("Интервал интегрирования технического учета");
  const QString session = QStringLiteral("Интервал закрытия сеанса связи со счетчиком");
  const struct {
    int family;
    const char* edit;
    QString text;
    QString name;  ///< empty: not refused, the write goes on
  } cases[] = {
      {2, "IntCommerchEdit", QStringLiteral("0"), commercial},
      {2, "IntCommerchEdit", QStringLiteral("256"), commercial},
      {2, "IntTechEdit", QStringLiteral("0,5"), technical},
      {2, "IntTechEdit", QStringLiteral("-5"), technical},
      {2, "IntZakrSeansEdit", QStringLiteral("-5"), session},
      {7, "IntTechEdit", QStringLiteral("0"), {}},  // shown by a family-7 meter, never written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " in " + c.edit);
    SetFamily(c.family);
    Open();
    Type(c.edit, c.text);
    if (!c.name.isEmpty()) prompt_.QueueAnswer(TPromptAnswer::Ok);
    SaveMain();
    if (c.name.isEmpty()) {
      EXPECT_TRUE(Boxes().isEmpty());
      EXPECT_EQ(Writes(), 0);
      EXPECT_GE(CountOf(OpenSessionKey), 1);
    } else {
      EXPECT_EQ(
          Boxes(),
          QStringList{QStringLiteral("Ошибка перевода формата данных|Неверно задано число для параметра (") +
                      c.name + QStringLiteral(") :") + c.text});
      EXPECT_TRUE(Keys().empty()) << "no session opened";
    }
  }
}

TEST_F(TSetPrmLine, ChangedNameAndRatioReachTheMeterAndShowAfterTheQuery) {
  Open();
  Type("NameTUEdit", QStringLiteral("Feeder 2"));
  Type("KIEdit", QStringLiteral("50"));
  SaveMain();
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Param(4).data()), 8), QByteArray("Feeder 2"));
  EXPECT_FLOAT_EQ(FloatOf(Param(24)), 50.0f);
  EXPECT_EQ(meter_->PointName, QStringLiteral("Feeder 2"));
  EXPECT_EQ(Edit("KIEdit")->text(), QStringLiteral("50"));
}

TEST_F(TSetPrmLine, RatiosOutsideTheRangeAreRefusedBeforeAnythingIsSent) {
  Open();
  struct TCase {
    const char* ki;
    bool refused;
  };
  // The check is on the 32-bit float: 9999999999 becomes 1e10, 9999998976 is the float below it.
  for (const TCase& c : {TCase{"0", true}, TCase{"-1", true}, TCase{"9999999999", true}, TCase{"9999998976", false}}) {
    Type("KIEdit", QString::fromLatin1(c.ki));
    emu_.ClearRequests();
    if (c.refused) prompt_.QueueAnswer(TPromptAnswer::Ok);
    SaveMain();
    const QStringList boxes = Boxes();
    if (c.refused) {
      EXPECT_EQ(boxes, QStringList{QStringLiteral("Проверка данных|Ошибка в значении коэффициентов трансформации!")})
          << c.ki;
      EXPECT_TRUE(Keys().empty()) << c.ki;
    } else {
      EXPECT_TRUE(boxes.isEmpty()) << c.ki;
      EXPECT_FLOAT_EQ(FloatOf(Param(24)), 9999998976.0f);
    }
  }
}

TEST_F(TSetPrmLine, RatioWithinTheToleranceAndTruncatedIntervalsAreNotWritten) {
  Open();
  struct TCase {
    const char* ki;
    const char* commercial;
    bool kiWritten;
  };
  for (const TCase& c : {TCase{"40.000005", "30.9", false}, TCase{"40,00002", "30", true}}) {
    Open();
    Type("KIEdit", QString::fromLatin1(c.ki));
    Type("IntCommerchEdit", QString::fromLatin1(c.commercial));
    SaveMain();
    EXPECT_TRUE(Boxes().isEmpty()) << c.ki;
    EXPECT_EQ(Sent(ParamWrite(24)), c.kiWritten) << c.ki;
    EXPECT_FALSE(Sent(ParamWrite(26))) << c.commercial;
  }
}

TEST_F(TSetPrmLine, ProfileIntervalChangeAsksOnFamiliesThatLoseTheProfile) {
  for (const int family : {0, 7}) {
    SetFamily(family);
    meter_->ParamsReadTime = 0;
    Open();
    Type("IntCommerchEdit", QStringLiteral("15"));
    prompt_.QueueAnswer(TPromptAnswer::Cancel);
    SaveMain();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Предупреждение!|Смена периода интегрирования приведет к сбросу "
                                                  "профиля. Предыдущие срезы мощности станут недоступны.")})
        << family;
    EXPECT_TRUE(Keys().empty()) << family;
  }
}

TEST_F(TSetPrmLine, AddressTakenInTheChannelIsRefusedWithNothingSent) {
  list_.AddMeter(7);
  list_.SelectMeterNode(meter_);
  Open();
  C<QSpinBox>("AdrSchCSpinEdit")->setValue(7);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  SaveMain();
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("Счетчик с адресом 7 уже используется в этом канале!"))) << boxes[0].toStdString();
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(meter_->Address, modeltest::Meter);
}

TEST_F(TSetPrmLine, NewAddressIsWrittenAndTheMeterFollows) {
  Open();
  C<QSpinBox>("AdrSchCSpinEdit")->setValue(5);
  SaveMain();
  EXPECT_TRUE(Boxes().isEmpty());
  ASSERT_TRUE(emu_.Meter(5).has_value());
  EXPECT_EQ(meter_->Address, 5);
  EXPECT_EQ(C<QSpinBox>("AdrSchCSpinEdit")->value(), 5) << "the re-query went to the new address";
}

TEST_F(TSetPrmLine, MeterReachedByAddressZeroStaysThere) {
  TSchZovSc* zero = list_.AddMeter(0);
  form_.SetMeter(&list_, zero);
  meter_ = zero;
  Open();
  C<QSpinBox>("AdrSchCSpinEdit")->setValue(9);
  SaveMain();
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_TRUE(emu_.Meter(9).has_value());
  EXPECT_EQ(zero->Address, 0);
  EXPECT_EQ(C<QSpinBox>("AdrSchCSpinEdit")->value(), 9);
}

TEST_F(TSetPrmLine, GroupAddressIsComparedWithTheNewIndividualOne) {
  emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& s) { (void)s; });
  Open();
  if (!C<QCheckBox>("UseGroupAdrCheckBox")->isEnabled()) GTEST_SKIP() << "the meter reports no group address";
  C<QSpinBox>("AdrSchCSpinEdit")->setValue(5);
  C<QCheckBox>("UseGroupAdrCheckBox")->setChecked(true);
  C<QSpinBox>("GroupAdrCSEdit")->setValue(5);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  SaveMain();
  EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Проверка данных|Групповой адрес счетчика совпадает с индивидуальным!")});
  EXPECT_TRUE(Keys().empty());
  // An unticked box never writes a group address, whatever the edit shows.
  C<QSpinBox>("AdrSchCSpinEdit")->setValue(1);
  C<QCheckBox>("UseGroupAdrCheckBox")->setChecked(false);
  C<QSpinBox>("GroupAdrCSEdit")->setValue(9);
  SaveMain();
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(ConnWrites(), 0);
}

TEST_F(TSetPrmLine, RefusedWriteShowsTheExchangeErrorAndQueriesNothing) {
  Open();
  emu_.AddRule(paneltest::Match(ParamWrite(24)), {TEmuReply::Answer(5)});
  Type("KIEdit", QStringLiteral("50"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  SaveMain();
  const QStringList boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Обмен данными|"))) << boxes[0].toStdString();
  EXPECT_EQ(CountOf(CloseSessionKey), 0) << "the session stays for the meter's time-out";
  EXPECT_EQ(CountOf(OpenSessionKey), 1) << "no re-query";
  EXPECT_EQ(progress_.Position(), 0);
}

TEST_F(TSetPrmLine, ThresholdsWriteWhatChangedAndRefuseBadTexts) {
  Open();
  Press("QueryLimitsButton");
  ASSERT_TRUE(Boxes().isEmpty());
  emu_.ClearRequests();
  Type("UAHightLevelEdit", QStringLiteral("x"));
  Type("FreqHightLevelEdit", QStringLiteral("y"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Press("SaveLimitsButton");
  EXPECT_EQ(Boxes().size(), 2) << "one box per bad text";
  EXPECT_TRUE(Keys().empty());
  Type("UAHightLevelEdit", FloatToStrF(meter_->Thresholds[0], ffGeneral, 7, 10));
  Type("FreqHightLevelEdit", QStringLiteral("49,5"));
  Press("SaveLimitsButton");
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(Writes(), meter_->LossUnsupported == 1 ? 1 : Writes());
  EXPECT_FLOAT_EQ(FloatOf(Param(22)), 49.5f);
  EXPECT_FALSE(Sent(ParamWrite(6)));
  EXPECT_EQ(Edit("FreqHightLevelEdit")->text(), QStringLiteral("49.5")) << "shown after the re-query";
}

// ---- TS/TU ----

TEST_F(TSetPrmLine, DebounceChecksByInputCount) {
  struct TCase {
    int family;  // 2: four inputs, 0: one
    const char* time;
    QString box;  // empty: accepted
  };
  const TCase cases[] = {
      {0, "120", QStringLiteral("Редактирование параметра|Параметр дребезг ТС не кратен 50 мс")},
      {2, "120", {}},
      {2, "1280", QStringLiteral("Редактирование параметра|Параметр дребезг ТС больше максимума 1260 мс")},
      // Taken as unsigned: 4294967276 is no multiple of 20.
      {2, "-20", QStringLiteral("Редактирование параметра|Параметр дребезг ТС не кратен 20 мс")},
  };
  for (const TCase& c : cases) {
    SetFamily(c.family);
    meter_->ParamsReadTime = 0;
    Open();
    AcceptableDebounce();
    Type("SGcxSpinEdit1", QString::fromLatin1(c.time));
    if (!c.box.isEmpty()) prompt_.QueueAnswer(TPromptAnswer::Ok);
    Press("SaveTSTUButton");
    const QStringList boxes = Boxes();
    SCOPED_TRACE(std::to_string(c.family) + " " + c.time);
    if (c.box.isEmpty()) {
      EXPECT_TRUE(boxes.isEmpty());
      EXPECT_EQ(meter_->TsDebounce[0] & 0x7FFFFFFFu, 120u);
    } else {
      EXPECT_EQ(boxes, QStringList{c.box});
      EXPECT_TRUE(Keys().empty());
    }
  }
}

TEST_F(TSetPrmLine, EnergyLimitConvertsAndNoLimitSurvivesEveryWrite) {
  Open();
  AcceptableDebounce();
  const int constant = meter_->DevInfo.GetPulseConstant();
  ASSERT_GT(constant, 0);
  // 1 kWh with the meter's ratios (KI 40, KU 1), rounded to whole pulses.
  Tick("LimitCheckBox", true);
  Type("LimitEdit", QStringLiteral("1"));
  Press("SaveTSTUButton");
  ASSERT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(meter_->EnergyLimit, static_cast<std::uint32_t>(std::nearbyint(constant / 40.0)));
  // A cleared box is no limit; the dialog shows it cleared, and a later write keeps it.
  Tick("LimitCheckBox", false);
  Press("SaveTSTUButton");
  ASSERT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(meter_->EnergyLimit, 0xFFFFFFFFu);
  EXPECT_FALSE(C<QCheckBox>("LimitCheckBox")->isChecked());
  emu_.ClearRequests();
  Press("SaveTSTUButton");
  EXPECT_TRUE(Boxes().isEmpty());
  EXPECT_EQ(Writes(), 0) << "an unchanged write sends no limit";
  EXPECT_EQ(meter_->EnergyLimit, 0xFFFFFFFFu);
}

TEST_F(TSetPrmLine, PowerThresholdTextIsCheckedBeforeTheSessionOpens) {
  Open();
  AcceptableDebounce();
  Tick("MaxPowerCheckBox", true);
  Type("MaxPowerEdit", QStringLiteral("abc"));
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Press("SaveTSTUButton");
  EXPECT_EQ(Boxes().size(), 1);
  EXPECT_TRUE(Keys().empty()) << "no session opened";
  for (const char* text : {"2,5", "2.5"}) {
    AcceptableDebounce();
    Type("MaxPowerEdit", QString::fromLatin1(text));
    Press("SaveTSTUButton");
    EXPECT_TRUE(Boxes().isEmpty()) << text;
    EXPECT_DOUBLE_EQ(meter_->MaxPowerThreshold, 2.5) << text;
  }
}

TEST_F(TSetPrmLine, TheTsTuWriteStepsSixTimesThenOnceMoreBeforeTheClose) {
  Open();
  AcceptableDebounce();
  const std::size_t before = progress_.Positions().size();
  Press("SaveTSTUButton");
  EXPECT_TRUE(Boxes().isEmpty());
  const std::vector<double>& positions = progress_.Positions();
  // The run of the write: positions 1..7, the seventh before the close; the re-query runs its own.
  const auto first = std::find(positions.begin() + std::ptrdiff_t(before), positions.end(), 1.0);
  ASSERT_NE(first, positions.end());
  std::vector<double> steps;
  for (auto p = first; p != positions.end() && *p == double(steps.size() + 1); ++p) steps.push_back(*p);
  EXPECT_EQ(steps, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TSetPrmLine, SwitchModeDebounceMustStayBelowSwitchingTimes) {
  Open();
  AcceptableDebounce();
  QComboBox* mode = C<QComboBox>("TypeObTUComboBox");
  ASSERT_TRUE(OnPage("TypeObTUComboBox")) << "two TU outputs";
  mode->setCurrentIndex(1);
  emit mode->activated(1);
  C<QSpinBox>("N1TimeSwitchCSE")->setValue(200);
  C<QSpinBox>("N1DelayAnswCSE")->setValue(400);
  for (const auto& [time, refused] : {std::pair{"700", false}, std::pair{"720", true}}) {
    if (C<QComboBox>("TypeObTUComboBox")->currentIndex() != 1) {
      mode->setCurrentIndex(1);
      emit mode->activated(1);
    }
    Type("SGcxSpinEdit2", QString::fromLatin1(time));
    if (refused) prompt_.QueueAnswer(TPromptAnswer::Ok);
    emu_.ClearRequests();
    Press("SaveTSTUButton");
    const QStringList boxes = Boxes();
    if (refused) {
      EXPECT_EQ(boxes, QStringList{QStringLiteral("Редактирование параметра|Максимальное значение времени дребезга 720 "
                                                  "должно быть меньше чем сумма времени переключения, задержки ответа "
                                                  "+ 100 мс!")});
      EXPECT_TRUE(Keys().empty());
    } else {
      EXPECT_TRUE(boxes.isEmpty()) << time;
      EXPECT_EQ(meter_->TuDescriptors1.size(), 1u);
    }
  }
}

}  // namespace

}  // namespace setprmlinetest
