// The identification phase of a verification run against emulated meters on a pseudo-terminal:
// mixed sets refused in the order of the checks, the run state the phase fills, the release date
// of the newest series from its factory number, the FLASH write protection and failing exchanges.
#include "VerificationMetersKit.h"
#include "bench/verification/CntTestNSetupFrm_Identify.h"
#include "model/ValueTexts.h"

namespace identifyboundmeterstest {

namespace {

using namespace verificationtest;
using verification::ReleaseFromFactoryNumber;
using verification::TFactoryRelease;

const QString Warning = QStringLiteral("Предупреждение!");

class IdentifyBoundMeters : public TVerificationMeters {};

// A set that cannot share one table, voltage and current stops at the first meter that does not
// belong, with the message of the first check it fails; the meters after it are not touched.
TEST_F(IdentifyBoundMeters, AMixedSetStopsAtTheFirstMeterThatDoesNotBelong) {
  struct TCase {
    const char* name;
    std::vector<std::uint8_t> first, second;
    const char* message;  // empty: the set is accepted
  };
  const TCase cases[] = {
      {"one series", Family2(true, true), Family2(true, true), ""},
      {"220 V beside 57 V", Family2(true, true), Family2(false, true),
       "Ошибка! На установке счетчики с различным исполнением!"},
      {"230 V beside 220 V", Family1(), Family2(true, true), "Ошибка! У счетчиков разное номинальное напряжение!"},
      {"5 A beside 1 A", Family0(0), Family2(true, false), "Ошибка! У счетчиков разный номинальный ток!"},
      {"classes 0.2 and 0.5", Family0(0), Family0(5), "Ошибка! У счетчиков разные классы точности!"},
      {"family 2 beside family 7", Family2(true, true), Family7(), "Ошибка! На установке счетчики различных моделей!"},
  };
  BindWith({Family2(true, true), Family2(true, true), Family2(true, true)});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetIdentity(1, c.first);
    SetIdentity(2, c.second);
    SetIdentity(3, c.first);
    MarkParamsRead();
    Form.LogsMemo->clear();
    BeginRun();
    const QString message = QString::fromUtf8(c.message);
    const bool accepted = message.isEmpty();
    if (!accepted) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);

    EXPECT_EQ(Form.IdentifyBoundMeters(), accepted);

    EXPECT_EQ(TakeBoxTexts(), accepted ? QStringList() : QStringList{Warning + QLatin1Char('|') + message});
    EXPECT_EQ(RedLines().contains(message), !accepted) << RedLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(RequestsTo(3).empty(), !accepted);
    EXPECT_EQ(Progress.Visible(), accepted);
    Channels.EndProgress();
  }
}

// What an accepted set leaves in the run state and the log: each meter's caption, constant and
// identity, the first meter's nominal values.
TEST_F(IdentifyBoundMeters, AnAcceptedSetFillsTheRunStateAndTheLog) {
  BindWith({Family2(true, true), Family2(true, true)});
  MarkParamsRead();
  BeginRun();
  ASSERT_TRUE(Form.IdentifyBoundMeters()) << RedLines().join(QLatin1Char('\n')).toStdString();

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QString caption = QStringLiteral("Счетчик %1 на канале %2").arg(i + 1).arg(gainphasetest::MeterCom);
    EXPECT_EQ(Form.MeterCaptions[std::size_t(i)], caption);
    EXPECT_TRUE(LogHas(caption));
    const int constant = Meter(i).DevInfo.GetVerificationConstant(false);
    EXPECT_GT(constant, 0);
    EXPECT_EQ(Form.MeterConstants.at(std::size_t(i)), constant);
    EXPECT_EQ(Meter(i).FirmwareMajor, 5u);
    EXPECT_EQ(Meter(i).FirmwareMinor, 12u);
  }
  const QStringList wanted = {
      QStringLiteral("Постоянная счетчика "),
      QStringLiteral("Ток:  1"),
      QStringLiteral("Производственный идентификатор счетчика:640000"),
      QStringLiteral("Серийный номер счетчика: 6400001234"),
      QStringLiteral("Номинальное напряжение счетчика 220 В"),
      QStringLiteral("Тип счетчика: "),
      QStringLiteral("Версия ПО 5.12"),
      QStringLiteral("Аппаратная защита от записи FLASH памяти УСТАНОВЛЕНА."),
      QStringLiteral("Дата выпуска 15.06.2023"),
  };
  for (const QString& line : wanted) EXPECT_TRUE(LogHas(line)) << line.toStdString();
  EXPECT_TRUE(RedLines().isEmpty());
  // Each meter's session is closed again.
  EXPECT_EQ(Meters.Meter(1)->sessionLevel, -1);
  EXPECT_EQ(Meters.Meter(2)->sessionLevel, -1);
  EXPECT_TRUE(Progress.Visible());
}

// The nominal values and flags come from the identity read in this run, also for a meter whose
// parameters were read before it (its emptied record is identified anew).
TEST_F(IdentifyBoundMeters, TheRunStateFollowsTheIdentityReadInThisRun) {
  struct TCase {
    const char* name;
    std::vector<std::uint8_t> identity;
    double voltage, current;
    bool nominal230, high, class05, q92;
  };
  const TCase cases[] = {
      {"family 0, 57.7 V, class 0.2", Family0(12), 57.7, 5, false, false, false, false},
      {"family 1, 230 V, class 1", Family1(), 230, 5, true, true, true, false},
      {"family 2, 57 V, class 0.5", Family2(false, true), 57, 1, false, false, true, false},
      {"family 7, 220 V", Family7(), 220, 1, true, true, true, true},
  };
  BindWith({Family2(true, true)});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetIdentity(1, c.identity);
    // Identified as another meter before: the run must not go by that.
    Meter(0).DevInfo.Assign(QByteArray(reinterpret_cast<const char*>(Family2(true, false).data()), 26));
    MarkParamsRead();
    BeginRun();
    ASSERT_TRUE(Form.IdentifyBoundMeters()) << RedLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Form.NominalVoltage, c.voltage);
    EXPECT_EQ(Form.NominalCurrent, c.current);
    EXPECT_EQ(Form.IsNominal230, c.nominal230);
    EXPECT_EQ(Form.RunHighVoltage, c.high);
    EXPECT_EQ(Form.IsClass05, c.class05);
    EXPECT_EQ(Form.IsSeriesQ92, c.q92);
    Channels.EndProgress();
  }
}

TEST(VerificationFactoryRelease, TheFactoryNumberGivesMonthYearOrNothing) {
  struct TCase {
    const char* tail;  // characters 7 on of the factory number
    TFactoryRelease::TKind kind;
    int year, month;
  };
  const TCase cases[] = {
      {"21050001", TFactoryRelease::MonthAndYear, 2021, 5},
      {"21120001", TFactoryRelease::MonthAndYear, 2021, 12},
      {"00010001", TFactoryRelease::MonthAndYear, 2000, 1},
      {"23050001", TFactoryRelease::YearOnly, 2023, 0},
      {"22", TFactoryRelease::YearOnly, 2022, 0},  // the year alone needs no month
      {"21000001", TFactoryRelease::NotANumber, 0, 0},
      {"21130001", TFactoryRelease::NotANumber, 0, 0},
      {"21990001", TFactoryRelease::NotANumber, 0, 0},
      {"21AB0001", TFactoryRelease::NotANumber, 0, 0},
      {"2A050001", TFactoryRelease::NotANumber, 0, 0},
      {"+5050001", TFactoryRelease::NotANumber, 0, 0},
      {"210", TFactoryRelease::NotANumber, 0, 0},  // nine characters
      {"2", TFactoryRelease::NotANumber, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.tail);
    const TFactoryRelease release = ReleaseFromFactoryNumber(QStringLiteral("640000") + QString::fromLatin1(c.tail), 22);
    EXPECT_EQ(release.Kind, c.kind);
    if (c.kind == TFactoryRelease::MonthAndYear) {
      EXPECT_EQ(release.Date, EncodeDate(c.year, c.month, 1));
    } else {
      EXPECT_EQ(release.Date, EncodeDate(2000, 1, 1));
    }
    if (c.kind == TFactoryRelease::YearOnly) {
      EXPECT_EQ(release.Year, c.year);
    }
  }
}

// A family-7 meter's release date comes from its factory number; a number that does not give one
// is warned about and the run goes on with 1 January 2000.
TEST_F(IdentifyBoundMeters, AFamily7ReleaseDateThatIsNoDateOnlyWarns) {
  struct TCase {
    const char* tail;
    const char* line;  // empty: "Дата выпуска " + the month text of `date`
    int year, month;
    bool warned;
  };
  const TCase cases[] = {
      {"21050001", "", 2021, 5, false},
      {"23050001", "Год выпуска 2023", 2000, 1, false},
      {"21130001", "", 2000, 1, true},
      {"210", "", 2000, 1, true},
  };
  const QString warning = QStringLiteral("Ошибка запроса даты выпуска счетчика не определена!");
  BindWith({Family7()});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.tail);
    AcknowledgeWarnings();  // the parameter read warns of a number on its own
    SetIdentity(1, Family7(QString::fromLatin1(c.tail)));
    Meter(0).ParamsReadTime = 0;
    Meter(0).ProductionYearOnly = 0;
    Form.LogsMemo->clear();
    BeginRun();
    ASSERT_TRUE(Form.IdentifyBoundMeters()) << RedLines().join(QLatin1Char('\n')).toStdString();
    const QStringList boxes = TakeBoxTexts();
    EXPECT_EQ(boxes.count(Warning + QLatin1Char('|') + warning), c.warned ? 1 : 0) << boxes.join(QLatin1Char('\n')).toStdString();
    const TDateTime date = EncodeDate(c.year, c.month, 1);
    EXPECT_EQ(Meter(0).ProductionDate, date);
    const QString line = *c.line != 0 ? QString::fromUtf8(c.line)
                                      : QStringLiteral("Дата выпуска ") + ProductionDateToText(Meter(0).DevInfo, date);
    EXPECT_TRUE(LogHas(line)) << line.toStdString();
    // The date is no request of its own.
    EXPECT_EQ(RequestsOf(1, 9, 5), 0u);
    Channels.EndProgress();
  }
}

// A meter whose FLASH may be written stops the run; a meter that cannot tell is a reminder; a
// failed read of the protection stops the run too, never passes for protected.
TEST_F(IdentifyBoundMeters, TheFlashWriteProtectionIsCheckedWhereTheMeterCanTell) {
  struct TCase {
    const char* name;
    std::vector<std::uint8_t> identity;
    std::uint8_t minor;
    double word;
    bool refused;
    bool read;        // the protection was asked
    const char* stop; // the stop message's beginning; empty: the run goes on
    const char* line; // the log line when the run goes on
  };
  const TCase cases[] = {
      {"protected", Family2(true, true), 77, 0, false, true, "", "Аппаратная защита от записи FLASH памяти УСТАНОВЛЕНА."},
      {"not protected", Family2(true, true), 77, 16, false, true,
       "Внимание! Аппаратная защита от записи FLASH памяти НЕ УСТАНОВЛЕНА!\r\nСчетчик 1 на канале 48", ""},
      {"read refused", Family2(true, true), 77, 0, true, true, "Не удалось проверить аппаратную защиту FLASH памяти\n", ""},
      {"family 0 at 1.18", Family0(0), 18, 16, false, false, "",
       "Аппаратная защита от записи FLASH памяти: НАЛИЧИЕ НЕ ИЗВЕСТНО"},
      {"family 0 at 1.19", Family0(0), 19, 0, false, true, "", "Аппаратная защита от записи FLASH памяти УСТАНОВЛЕНА."},
  };
  BindWith({Family2(true, true)});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetIdentity(1, c.identity);
    SetVersion(1, 1, c.minor);
    SetSelfDiagnostics(1, c.word);
    Meters.ClearRules();
    if (c.refused) Meters.AddRule(TEmuMatch::Op(ClassData, ObjectAllValues, 1).At(1), {TEmuReply::Answer(2)}, true);
    MarkParamsRead();
    Form.LogsMemo->clear();
    BeginRun();
    const QString stop = QString::fromUtf8(c.stop);
    if (!stop.isEmpty()) zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);

    EXPECT_EQ(Form.IdentifyBoundMeters(), stop.isEmpty());

    EXPECT_EQ(RequestsOf(1, ClassData, ObjectAllValues) > 0, c.read);
    const QStringList boxes = TakeBoxTexts();
    if (stop.isEmpty()) {
      EXPECT_TRUE(boxes.isEmpty());
      EXPECT_TRUE(LogHas(QString::fromUtf8(c.line)));
    } else {
      ASSERT_EQ(boxes.size(), 1);
      EXPECT_TRUE(boxes[0].startsWith(Warning + QLatin1Char('|') + stop)) << boxes[0].toStdString();
      if (stop.endsWith(QLatin1Char('\n'))) {
        EXPECT_GT(boxes[0].size(), Warning.size() + 1 + stop.size()) << "the driver's text follows";
      }
      // The session is left as the stop found it: no closing step.
      EXPECT_FALSE(LogHas(QStringLiteral("Закрытие сеанса обмена...")));
    }
    Channels.EndProgress();
  }
  Meters.ClearRules();
}

// A failing exchange stops the run with its message and the driver's text.
TEST_F(IdentifyBoundMeters, AFailingExchangeStopsTheRunWithTheDriversText) {
  struct TCase {
    const char* name;
    std::uint8_t classId, object, operation;
    const char* stop;
  };
  const TCase cases[] = {
      {"session refused", gainphasetest::SessionClass, 1, 6, "Не удалось открыть сеанс обмена со счетчиком\n"},
      {"release date refused", 9, 5, 1, "Не удалось считать дату выпуска\n"},
      {"version refused", 9, 1, 1, "Не удалось считать версию ПО\n"},
  };
  BindWith({Family2(true, true), Family2(true, true)});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    AcknowledgeWarnings();  // the session opening shows its own box
    Meters.ClearRules();
    Meters.AddRule(TEmuMatch::Op(c.classId, c.object, c.operation).At(1), {TEmuReply::Answer(2)}, true);
    MarkParamsRead();
    BeginRun();
    EXPECT_FALSE(Form.IdentifyBoundMeters());
    const QStringList boxes = TakeBoxTexts();
    ASSERT_FALSE(boxes.isEmpty());
    const QString stop = Warning + QLatin1Char('|') + QString::fromUtf8(c.stop);
    EXPECT_TRUE(boxes.last().startsWith(stop)) << boxes.last().toStdString();
    EXPECT_GT(boxes.last().size(), stop.size());
    EXPECT_TRUE(RequestsTo(2).empty());
    Channels.EndProgress();
  }
  Meters.ClearRules();
}

// The operator's Cancel while the second meter's session opens reaches that meter's exchange: the
// run stops there as cancelled and nothing more is asked of it. The run starts from the bench's tree node, so no
// meter is the current one.
TEST_F(IdentifyBoundMeters, ACancelDuringTheSecondMetersSessionOpeningStopsTheRun) {
  BindWith({Family2(true, true), Family2(true, true)});
  Channels.CurrentChannel = nullptr;
  Channels.CurrentMeter = nullptr;
  AcknowledgeWarnings();
  Meters.ClearRules();
  const TEmuMatch session = TEmuMatch::Op(gainphasetest::SessionClass, 1, 6).At(2);
  CancelAt(session);
  MarkParamsRead();
  BeginRun();

  EXPECT_FALSE(Form.IdentifyBoundMeters());

  // Cancelled, not timed out: the Cancel reached the meter being waited on.
  EXPECT_EQ(Form.RunErrorText, QStringLiteral("Операция отменена пользователем!"));
  ASSERT_EQ(RequestsTo(2).size(), 1u);
  EXPECT_TRUE(session.Matches(RequestsTo(2)[0].frame));
  Meters.SetObserver({});
  Channels.EndProgress();
  Meters.ClearRules();
}

}  // namespace

}  // namespace identifyboundmeterstest
