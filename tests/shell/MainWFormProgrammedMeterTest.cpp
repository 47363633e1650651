// The meter of an interrupted firmware transfer: the window's reference to it must not outlive
// the meter, whichever delete takes it away.

#include <functional>

#include "MainWFormKit.h"

namespace shelltest {
namespace mainwformprogrammedmetertest {

namespace {

struct TDeleteCase {
  const char* name;
  std::function<bool(TAllChannelsZovSc&)> remove;
  bool programmedGoes;
};

class TProgrammedMeter : public TMainFormTest {
 protected:
  void SetUp() override {
    Start();
    AddChannel(2, {5, 6});
  }
  void Program(TSchZovSc* meter) {
    form_->ProgrammedMeter = meter;
    form_->WriteResume.Start(meter, QStringLiteral("f.bin"), 256);
    form_->ZigBeeResume.Start(meter, QStringLiteral("z.bin"), 256);
    form_->ReadResume.Start(meter, QString(), 256);
    form_->ResumeWriteBlock = 12;
    form_->ResumeZigBeeBlock = 3;
    form_->ResumeReadBlock = 7;
  }
};

TEST_F(TProgrammedMeter, BecomesNullWithItsMeterAndNothingIsLeftToResume) {
  const std::vector<TDeleteCase> cases = {
      {"TheMeterItself", [](TAllChannelsZovSc& list) { return list.DeleteCurrentMeter(); }, true},
      {"AllMetersOfItsChannel", [](TAllChannelsZovSc& list) { return list.DeleteCurrentChannelMeters(); },
       true},
      {"ItsChannel", [](TAllChannelsZovSc& list) { return list.DeleteCurrentChannel(); }, true},
      {"AnotherMeter",
       [](TAllChannelsZovSc& list) {
         return list.DeleteMeter(list.Channels[1].get(), list.Channels[1]->Meters[1].get());
       },
       false},
  };
  for (const TDeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Channel 2 with meters 5 and 6 anew; the transfer belongs to meter 5.
    while (List().GetChannelCount() > 1) {
      List().SelectNodeByData(List().Channels.back().get());
      ASSERT_TRUE(List().DeleteCurrentChannel());
    }
    form_->ProgrammedMeter = nullptr;
    AddChannel(2, {5, 6});
    TSchZovSc* meter = List().Channels[1]->Meters[0].get();
    List().SelectNodeByData(meter);
    Program(meter);
    ASSERT_TRUE(c.remove(List()));
    if (c.programmedGoes) {
      EXPECT_EQ(form_->ProgrammedMeter.get(), nullptr);
      EXPECT_EQ(form_->ResumeWriteBlock, -1);
      EXPECT_EQ(form_->ResumeZigBeeBlock, -1);
      EXPECT_EQ(form_->ResumeReadBlock, -1);
    } else {
      EXPECT_EQ(form_->ProgrammedMeter.get(), meter);
      EXPECT_EQ(form_->ResumeWriteBlock, 12);
      EXPECT_EQ(form_->ResumeZigBeeBlock, 3);
      EXPECT_EQ(form_->ResumeReadBlock, 7);
    }
  }
}

// Each broken procedure keeps its own meter: deleting the meter of one leaves the others resumable.
TEST_F(TProgrammedMeter, EachProcedureForgetsOnlyItsOwnMeter) {
  TSchZovSc* five = List().Channels[1]->Meters[0].get();
  TSchZovSc* six = List().Channels[1]->Meters[1].get();
  form_->WriteResume.Start(five, QStringLiteral("f.bin"), 256);
  form_->ResumeWriteBlock = 12;
  form_->ReadResume.Start(six, QString(), 512);
  form_->ResumeReadBlock = 7;
  form_->ProgrammedMeter = six;  // the read-back started last
  List().SelectNodeByData(five);
  ASSERT_TRUE(List().DeleteCurrentMeter());
  EXPECT_EQ(form_->ResumeWriteBlock, -1);
  EXPECT_EQ(form_->WriteResume.Meter, nullptr);
  EXPECT_EQ(form_->ResumeReadBlock, 7);
  EXPECT_EQ(form_->ReadResume.Meter, six);
  EXPECT_EQ(form_->ProgrammedMeter.get(), six);
}

}  // namespace

}  // namespace mainwformprogrammedmetertest
}  // namespace shelltest
