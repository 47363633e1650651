// The mains frequency of one bound meter, read from emulated meters on a pseudo-terminal: the value
// as the meter delivers it with either decimal separator, a value the meter does not deliver, a
// refused session, a refused read, a cancelled read and a place without a meter.
#include "verification/VerificationMetersKit.h"
#include "platform/NumberText.h"

namespace readmeterfrequencytest {

namespace {

using namespace verificationtest;

constexpr int FrequencyParameter = 13;

class ReadMeterFrequency : public TVerificationMeters {
 protected:
  void SetFrequency(std::uint8_t address, double hz, bool absent = false) {
    Meters.UpdateMeter(address, [&](zovemu::TEmuMeterState& s) {
      s.reading.current.values[FrequencyParameter - 1] = hz;
      s.reading.current.absent[FrequencyParameter - 1] = absent;
    });
  }
  /// Session requests to the meter other than the opening: a closing, for one.
  std::size_t SessionRequestsBesidesOpening(std::uint8_t address) const {
    const std::vector<zovemu::TEmuRecord> to = RequestsTo(address);
    return std::size_t(std::count_if(to.begin(), to.end(), [](const zovemu::TEmuRecord& r) {
      return r.frame.classId == gainphasetest::SessionClass && r.frame.operation != 6;
    }));
  }
  void TearDown() override {
    SetDecimalSeparator(keptSeparator_);
    TVerificationMeters::TearDown();
  }

 private:
  const QChar keptSeparator_ = DecimalSeparator();
};

// The value the meter delivers comes back at single precision, whatever the program's decimal
// separator, from each family; the session is left open for the caller.
TEST_F(ReadMeterFrequency, TheMetersValueAtSinglePrecisionWithTheSessionLeftOpen) {
  struct TCase {
    const char* name;
    int family;
    QChar separator;
    double hz;
  };
  const TCase cases[] = {
      {"family 2, comma", 2, u',', 50.012},
      {"family 2, point", 2, u'.', 49.987},
      {"family 1", 1, u',', 50.5},
      {"family 7", 7, u',', 50.0},
  };
  Bind(1, 2);
  MarkParamsRead();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meter(0).DevInfo.Build(0, QStringLiteral("0123456789"), static_cast<std::uint8_t>(c.family), 0);
    SetDecimalSeparator(c.separator);
    SetFrequency(1, c.hz);
    Form.LogsMemo->clear();
    Meters.ClearRequests();

    EXPECT_EQ(Form.ReadMeterFrequency(0), double(float(c.hz)));

    EXPECT_TRUE(LogHas(QStringLiteral("Запрос частоты со счетчика.")));
    EXPECT_EQ(RequestsOf(1, gainphasetest::SessionClass, 1), 1u);
    EXPECT_EQ(SessionRequestsBesidesOpening(1), 0u);
    EXPECT_TRUE(zovtest::Prompts().Boxes().empty());
    EXPECT_FALSE(Form.RunCancelled);
  }
}

// Every way the reading fails gives -1 and leaves the run uncancelled.
// Only a session that cannot be opened shows a box.
TEST_F(ReadMeterFrequency, AFailedReadingGivesMinusOne) {
  struct TCase {
    const char* name;
    int kind;  // 0 frequency not delivered, 1 session refused, 2 values refused, 3 cancelled, 4 no meter
    double result;
    bool box;
    bool cancelled;
  };
  const TCase cases[] = {
      {"frequency not delivered", 0, -1.0, false, false},
      {"session refused", 1, -1.0, true, false},
      {"values refused", 2, -1.0, false, false},
      {"no meter at the index", 4, -1.0, false, false},
  };
  Bind(2, 2);
  MarkParamsRead();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meters.ClearRules();
    Meters.SetObserver({});
    zovtest::Prompts().Clear();
    Form.RunCancelled = false;
    SetFrequency(2, 50.0, c.kind == 0);
    const TEmuMatch values = TEmuMatch::Op(ClassData, ObjectAllValues, 1).At(2);
    if (c.kind == 1) {
      RefuseSessions(2);
      zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    }
    if (c.kind == 2) Meters.AddRule(values, {TEmuReply::Answer(2)}, true);
    if (c.kind == 3) CancelAt(values);

    EXPECT_EQ(Form.ReadMeterFrequency(c.kind == 4 ? 2u : 1u), c.result);

    EXPECT_EQ(!zovtest::Prompts().Boxes().empty(), c.box);
    EXPECT_EQ(Form.RunCancelled, c.cancelled);
  }
  Meters.ClearRules();
  Meters.SetObserver({});
  Form.RunCancelled = false;
}

// The operator's Cancel during the reading reaches the meter even when the run started from the
// bench's tree node, where no meter is the current one: -2, and the run is cancelled.
TEST_F(ReadMeterFrequency, ACancelDuringTheReadingGivesMinusTwo) {
  Bind(2, 2);
  MarkParamsRead();
  Channels.CurrentChannel = nullptr;
  Channels.CurrentMeter = nullptr;
  Form.RunCancelled = false;
  CancelAt(TEmuMatch::Op(ClassData, ObjectAllValues, 1).At(2));
  BeginRun();

  EXPECT_EQ(Form.ReadMeterFrequency(1), -2.0);

  EXPECT_TRUE(Form.RunCancelled);
  Channels.EndProgress();
  Meters.ClearRules();
  Meters.SetObserver({});
  Form.RunCancelled = false;
}

}  // namespace

}  // namespace readmeterfrequencytest
