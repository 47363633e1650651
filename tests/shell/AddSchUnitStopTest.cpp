// The meter search while it runs: Stop, Cancel and OK in the middle of a probe, a window that keeps
// handling its events, a modem line that drops under a probe, and the password kept out of the
// exchange logs.

#include <QTest>

#include "AddSchKit.h"
#include "support/LogSecrets.h"
#include "support/ModemEmulator.h"

namespace addschtest {
namespace addschunitstoptest {

namespace {

using zovtest::Prompts;

// Stop during a probe of a silent address: the probe makes no further attempt, no address after it
// is probed, what was found stays listed and can be added at once.
TEST_F(TAddSchTest, StopEndsTheSearchAfterTheProbeUnderWay) {
  // On the kit's test clock: meter 3 answers inside its first wait however busy the machine is, and
  // the silent address's wait runs out at once.
  AddLineChannel();
  std::size_t sentAtStop = 0;
  bool searching = false;
  bool okAtStop = false;
  OnProbeOf(emu_, 4, [&] {
    sentAtStop = emu_.RequestCount();
    StopButton()->click();
    searching = form_.Searching();
    okAtStop = OkButton()->isEnabled();
  });
  RunModal([&] {
    Choose(3, 13, 3, 300);
    FindButton()->click();
    EXPECT_EQ(Rows(), QStringList({MeterRow(3)}));
    EXPECT_EQ(Status(0), QStringLiteral("Поиск завершен."));
    EXPECT_FALSE(StopButton()->isEnabled());
    EXPECT_TRUE(FindButton()->isEnabled());
    CancelButton()->click();
  });
  emu_.SetObserver(nullptr);
  EXPECT_TRUE(searching);
  EXPECT_TRUE(okAtStop);
  EXPECT_EQ(emu_.RequestCount(), sentAtStop);
  EXPECT_EQ(Sent(OpenOperation), (std::vector<int>{3, 4}));
  EXPECT_EQ(Driver().Timeout, ChannelTimeout);
  EXPECT_EQ(Driver().Attempts, ChannelAttempts);
}

// While the search waits on silent addresses the window goes on handling its events: a timer keeps
// ticking, and the Stop it presses ends the search with the attempt under way. Its subject is the
// real wait, so it runs on the real clock: the two ticks and the Stop, some 20 ms, come inside the
// first attempt's wait of a second, fifty times what they need.
TEST_F(TAddSchRealTimeTest, TheWindowKeepsWorkingDuringTheSearch) {
  AddLineChannel();
  int ticks = 0;
  std::size_t sentAtStop = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (!form_.Searching()) return;
    ++ticks;
    if (sentAtStop == 0 && ticks >= 2 && emu_.RequestCount() >= 1) {
      sentAtStop = emu_.RequestCount();
      StopButton()->click();
    }
  });
  RunModal([&] {
    Choose(20, 40, 3, 1000);
    timer.start();
    FindButton()->click();
    timer.stop();
    CancelButton()->click();
  });
  EXPECT_GE(ticks, 2);
  ASSERT_NE(sentAtStop, 0u);
  EXPECT_EQ(emu_.RequestCount(), sentAtStop);
  EXPECT_EQ(Sent(OpenOperation), (std::vector<int>{20}));
  EXPECT_EQ(Driver().Attempts, ChannelAttempts);
}

struct TCloseCase {
  const char* name;
  std::function<void(TAddSchTest&, TAddSchForm&)> close;
};

// Cancel, Esc and the window's close box in the middle of a probe: the dialog stays up until the
// probe under way has ended and the search has put the driver's settings back, then closes with
// Cancel and adds nothing.
TEST_F(TAddSchTest, CancelClosesOnlyAfterTheProbeUnderWay) {
  const TCloseCase cases[] = {
      {"the cancel button",
       [](TAddSchTest&, TAddSchForm& form) {
         form.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
       }},
      {"Esc", [](TAddSchTest&, TAddSchForm& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
      {"the close box", [](TAddSchTest&, TAddSchForm& form) { form.close(); }},
  };
  AddLineChannel();
  for (const TCloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRequests();
    std::size_t sentAtCancel = 0;
    bool openAfterCancel = false;
    OnProbeOf(emu_, 4, [&] {
      sentAtCancel = emu_.RequestCount();
      c.close(*this, form_);
      openAfterCancel = form_.isVisible() && form_.Searching();
    });
    bool returned = false;
    const int result = RunModal([&] {
      Choose(3, 13, 1, 300);
      FindButton()->click();
      returned = true;
      EXPECT_FALSE(form_.isVisible());
    });
    emu_.SetObserver(nullptr);
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(emu_.RequestCount(), sentAtCancel);
    EXPECT_EQ(Driver().Timeout, ChannelTimeout);
    EXPECT_EQ(Driver().Attempts, ChannelAttempts);
  }
  EXPECT_EQ(list_.CurrentChannel->GetMeterCount(), 0);
}

// "Добавить счетчики" pressed while Stop waits for the probe under way: the adding and the close
// come after the search has ended.
TEST_F(TAddSchTest, AddPressedWhileStoppingAddsAfterTheSearch) {
  AddLineChannel();
  std::size_t sentAtStop = 0;
  int metersAtClick = -1;
  OnProbeOf(emu_, 4, [&] {
    sentAtStop = emu_.RequestCount();
    StopButton()->click();
    OkButton()->click();
    metersAtClick = list_.CurrentChannel->GetMeterCount();
  });
  const int result = RunModal([&] {
    Choose(3, 13, 1, 300);
    FindButton()->click();
  });
  emu_.SetObserver(nullptr);
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(metersAtClick, 0);
  EXPECT_EQ(emu_.RequestCount(), sentAtStop);
  ASSERT_EQ(list_.CurrentChannel->GetMeterCount(), 1);
  EXPECT_EQ(list_.CurrentChannel->Meters[0]->Address, IdentifiedMeter);
  EXPECT_FALSE(list_.CurrentChannel->Meters[0]->DevInfo.IsEmpty());
}

// The program's default password goes to every probed address; the exchange logs at their fullest
// show its bytes masked, for the meters that take it and for the one that refuses it.
TEST_F(TAddSchTest, TheLogsOfASearchHoldNoPassword) {
  const QString password = QStringLiteral("Kx9#qW2z");
  SetDefaultMeterAccess(password, 0);
  AddLineChannel(2);
  RunModal([&] {
    Choose(1, 13);
    FindButton()->click();
    EXPECT_EQ(Rows(), QStringList({MeterRow(3), MeterRow(7), MeterRow(12)}));
    CancelButton()->click();
  });
  list_.CloseAllChannels();
  ResetDefaultMeterAccess();
  zovtest::ExpectLineLogsKeepSecrets(home_.Path(), {password.toLatin1()}, QByteArray("00000000000012"));
}

constexpr int ModemCom = 74;

// A search through the modem emulator runs on the real clock: no probe sees what is on its way
// through the modem, so the test clock could pass a wait that an answer was meant to beat. The
// searches start at meter 3, which answers through the modem in milliseconds, far inside the wait
// of 1.5 s; only the silent address 4 waits it out.
constexpr int ModemSearchWait = 1500;
using TAddSchModemTest = TAddSchRealTimeTest;

// A dial-up channel through the modem emulator, selected; the search dials it.
void AddModemChannel(TAllChannelsZovSc& list, zovemu::TModemEmulator& modem) {
  SetComPortDevicePath(ModemCom, QString::fromStdString(modem.Path()));
  TChProp properties;
  properties.ComPort = ModemCom;
  properties.ChannelType = TDrvZOVSC::ModemChannel;
  properties.AnswerTimeout = ChannelTimeout;
  properties.RetryCount = ChannelAttempts;
  properties.PhoneNumber = QStringLiteral("5551234");
  properties.ModemCommands = {QStringLiteral("ATZ")};
  properties.ModemConnectTimeout = 5000;
  ASSERT_NE(list.AddChannel(properties), nullptr);
}

// The one box that ends a search on a dropped line: the driver's text under the dialog's caption.
void ExpectLineDropBox() {
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Поиск и добавление счетчика"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("Не открыт канал связи!"));
}

int HighestAddress(const zovemu::TMeterEmulator& meters) {
  int highest = 0;
  for (const zovemu::TEmuRecord& r : meters.Requests()) highest = std::max<int>(highest, r.frame.address);
  return highest;
}

// A modem line that drops under a probe answers 3, like a meter that refuses the password. The
// search ends there and says why; the address and those after it are not listed.
TEST_F(TAddSchModemTest, AModemLineDropEndsTheSearch) {
  constexpr std::uint8_t DropAddress = 6;
  zovemu::TMeterEmulator meters;
  AddSearchMeters(meters);
  zovemu::TModemEmulator modem(&meters);
  AddModemChannel(list_, modem);

  meters.SetObserver([&](const zovemu::TEmuRecord& r) {
    if (r.frame.address == DropAddress) modem.DropCarrier();
  });
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  RunModal([&] {
    Choose(IdentifiedMeter, 13, 1, ModemSearchWait);
    FindButton()->click();
    EXPECT_EQ(Rows(), QStringList({MeterRow(3)}));
    EXPECT_EQ(Status(0), QStringLiteral("Поиск завершен."));
    EXPECT_TRUE(FindButton()->isEnabled());
    CancelButton()->click();
  });
  meters.SetObserver(nullptr);

  ExpectLineDropBox();
  EXPECT_EQ(HighestAddress(meters), DropAddress);
  EXPECT_EQ(Driver().Timeout, ChannelTimeout);
  EXPECT_EQ(Driver().Attempts, ChannelAttempts);
}

struct TLaterDropCase {
  const char* name;
  zovemu::TEmuMatch request;  // the request of meter 3 under which the carrier drops
  bool listed;                // the meter was identified before the drop
};

// The carrier drops after meter 3 opened its session: under the identity read (nothing read, so
// nothing listed) or under the session close (the identity is whole, so the meter is listed). Either
// way the search ends there with the driver's text instead of probing the addresses after it.
TEST_F(TAddSchModemTest, AModemLineDropAfterTheSessionOpenedEndsTheSearch) {
  const TLaterDropCase cases[] = {
      {"identity read", TEmuMatch::Op(9, 2, 1).At(IdentifiedMeter), false},
      {"session close", TEmuMatch::Op(7, 1, CloseOperation).At(IdentifiedMeter), true},
  };
  zovemu::TMeterEmulator meters;
  AddSearchMeters(meters);
  zovemu::TModemEmulator modem(&meters);
  AddModemChannel(list_, modem);
  for (const TLaterDropCase& c : cases) {
    SCOPED_TRACE(c.name);
    zovtest::Prompts().Clear();
    meters.ClearRequests();
    meters.AddRule(c.request, {TEmuReply::Silence().WithDrop()});
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    RunModal([&] {
      Choose(IdentifiedMeter, 13, 1, ModemSearchWait);
      FindButton()->click();
      EXPECT_EQ(Rows(), c.listed ? QStringList({MeterRow(IdentifiedMeter)}) : QStringList());
      EXPECT_EQ(Status(0), QStringLiteral("Поиск завершен."));
      EXPECT_EQ(OkButton()->isEnabled(), c.listed);
      CancelButton()->click();
    });

    ExpectLineDropBox();
    EXPECT_EQ(HighestAddress(meters), IdentifiedMeter);
    EXPECT_EQ(Driver().Timeout, ChannelTimeout);
    EXPECT_EQ(Driver().Attempts, ChannelAttempts);
    // The next search dials again.
    list_.CloseAllChannels();
  }
}

}  // namespace

}  // namespace addschunitstoptest
}  // namespace addschtest
