// The properties panel's query against the meter emulator on a pseudo-terminal, pressed as the user
// does: a read that goes through, a session the meter refuses, a read that stops on a fatal code, a
// cancel in the progress window (no box of the panel's), and the trap-journal information that a family-7 meter's query adds
// in the reprogramming mode (record count, an unsupported access version, a short answer).

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <memory>

#include "model/AllchannelsLineKit.h"
#include "panels/PanelKit.h"
#include "panels/PropSchUnit.h"
#include "protocol/DeviceCatalogueTables.h"
#include "support/EmuRequestKeys.h"

namespace propschunitlinetest {

namespace {

using zovemu::TEmuKey;
using zovemu::TEmuMatch;
using zovemu::TEmuReply;
using paneltest::Match;

using zovemu::CloseSessionKey;
using zovemu::OpenSessionKey;
const TEmuKey TrapApiKey{6, 2, 1};
const TEmuKey TrapInfoKey{6, 2, 2};

/// Any request of the parameter read (class 9).
TEmuMatch ParameterRead() {
  TEmuMatch match;
  match.classId = 9;
  return match;
}

class PropSchLine : public paneltest::TPanelLine {
 protected:
  PropSchLine() {
    panel_.SetChannels(&list_);
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    list_.SelectNodeByData(Meter());
    panel_.show();
  }
  TSchZovSc* Meter() { return list_.CurrentChannel->Meters.front().get(); }
  QString Text(const char* name) { return panel_.findChild<QLineEdit*>(QLatin1String(name))->text(); }
  void Family(int family) {
    emu_.UpdateMeter(modeltest::Meter,
                     [family](zovemu::TEmuMeterState& m) { m.setup.params[2] = zovemu::EmuFamilyIdentity(family); });
  }
  bool RunEnded() const { return progress_.Position() == 0 && !progress_.Visible(); }
  void Query() { panel_.QPropSchButton->click(); }

  TPropSchForm panel_;
};

TEST_F(PropSchLine, AQueryFillsThePanelInOneSession) {
  EXPECT_EQ(Text("SerNumEdit"), QStringLiteral("Неизвестно"));
  EXPECT_FALSE(panel_.SetPrmButton->isEnabled());
  // The user presses "Запросить" again while the first query waits for the meter: nothing starts.
  auto pressed = std::make_shared<std::atomic<bool>>(false);
  emu_.SetObserver([this, pressed](const zovemu::TEmuRecord& record) {
    if (ParameterRead().Matches(record.frame) && !pressed->exchange(true))
      modeltest::DuringWait([this] { panel_.QPropSchButton->click(); });
  });
  Query();
  EXPECT_TRUE(pressed->load());
  EXPECT_TRUE(panel_.QPropSchButton->isEnabled());
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_TRUE(RunEnded());
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Подождите идёт опрос счетчика"));
  const auto keys = Keys();
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), OpenSessionKey);
  EXPECT_EQ(keys.back(), CloseSessionKey);
  EXPECT_EQ(CountOf(OpenSessionKey), 1);
  EXPECT_EQ(CountOf(TrapApiKey), 0);
  EXPECT_EQ(Text("SerNumEdit"), QStringLiteral("0123456789"));
  EXPECT_NE(Text("VerPoLabel"), QStringLiteral("Неизвестно"));
  EXPECT_NE(Text("KILabel"), QStringLiteral("Неизвестно"));
  EXPECT_TRUE(Text("SumCommerchLabel").endsWith(QStringLiteral(" мин.")));
  EXPECT_TRUE(panel_.SetPrmButton->isEnabled());
}

TEST_F(PropSchLine, FailuresShowTheirBoxesAndACancelNone) {
  struct TCase {
    const char* name;
    std::function<void()> arrange;
    int boxes;
    QString lastCaption;
    bool refreshed;
  };
  const TCase cases[] = {
      {"session refused", [this] { emu_.AddRule(Match(OpenSessionKey), {TEmuReply::Answer(3)}); }, 1,
       QStringLiteral("Открытие сеанса обмена"), false},
      {"fatal read code", [this] { emu_.AddRule(ParameterRead(), {TEmuReply::Answer(2)}); }, 2,
       QStringLiteral("Запрос параметров счетчика"), true},
      // The read names its cancelled request in a box of its own; the panel adds none.
      {"cancel", [this] { CancelAt(ParameterRead()); }, 1, QString(), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meter()->ResetReadData();
    Meter()->PointName = QStringLiteral("before");
    panel_.NameTochEdit->setText(QStringLiteral("drawn before"));
    emu_.ClearRequests();
    c.arrange();
    for (int i = 0; i < c.boxes; ++i) ExpectBox();
    Query();
    EXPECT_TRUE(RunEnded());
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes);
    if (c.lastCaption.isEmpty()) {
      for (const auto& box : boxes) EXPECT_NE(box.caption, QStringLiteral("Запрос параметров счетчика"));
    } else {
      EXPECT_EQ(boxes.back().caption, c.lastCaption);
      EXPECT_EQ(boxes.back().icon, TPromptIcon::Warning);
    }
    // A failed read leaves the session to the meter's time-out.
    EXPECT_EQ(CountOf(CloseSessionKey), 0);
    EXPECT_EQ(Text("NameTochEdit"), c.refreshed ? QStringLiteral("Неизвестно") : QStringLiteral("drawn before"));
    EXPECT_FALSE(panel_.SetPrmButton->isEnabled());
    emu_.SetObserver({});
    emu_.ClearRules();
  }
}

TEST_F(PropSchLine, AFamily7QueryInTheReprogrammingModeReadsTheTrapJournalInformation) {
  Family(7);
  list_.ReprogrammingMode = true;
  struct TCase {
    const char* name;
    int records;
    bool enabled;
  };
  for (const TCase c : {TCase{"no records", 0, false}, TCase{"three records", 3, true}}) {
    SCOPED_TRACE(c.name);
    emu_.UpdateMeter(modeltest::Meter, [&c](zovemu::TEmuMeterState& m) {
      m.reading.session.trapRecords.assign(static_cast<std::size_t>(c.records), zovemu::TEmuBytes(40, 0x11));
    });
    emu_.ClearRequests();
    Query();
    EXPECT_TRUE(prompt_.Records().empty());
    EXPECT_TRUE(RunEnded());
    EXPECT_EQ(CountOf(TrapApiKey), 1);
    EXPECT_EQ(CountOf(TrapInfoKey), 1);
    EXPECT_EQ(Keys().back(), CloseSessionKey);
    EXPECT_EQ(Meter()->trapJournalInfo[1], c.records);
    EXPECT_EQ(Meter()->trapJournalInfo[6], c.records > 0 ? 40 : 0);
    EXPECT_TRUE(panel_.trapBtn->isVisible());
    EXPECT_EQ(panel_.trapBtn->isEnabled(), c.enabled);
  }
  // Outside the reprogramming mode neither request goes out and the button is hidden.
  list_.ReprogrammingMode = false;
  emu_.ClearRequests();
  Query();
  EXPECT_EQ(CountOf(TrapApiKey), 0);
  EXPECT_FALSE(panel_.trapBtn->isVisible());
}

TEST_F(PropSchLine, ATrapJournalTheProgramCannotReadIsSaidAndTheStoredBlockKept) {
  Family(7);
  list_.ReprogrammingMode = true;
  struct TCase {
    const char* name;
    std::function<void()> arrange;
    QString text;  ///< the box's text starts with it
    int infoRequests;
  };
  const TCase cases[] = {
      {"API version 1",
       [this] { emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) { m.reading.session.trapApiVersion = 1; }); },
       QStringLiteral("Ошибка! Версия API 1 не поддерживается."), 0},
      {"an 11-byte information block",
       [this] { emu_.AddRule(Match(TrapInfoKey), {TEmuReply::Answer(0, zovemu::TEmuBytes(11, 9))}); },
       QStringLiteral("Ошибка! "), 1},
      {"version request refused",
       [this] { emu_.AddRule(Match(TrapApiKey), {TEmuReply::Answer(1)}); },
       QStringLiteral("Счетчик не поддерживает чтение журнала ловушек! "), 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(std::begin(Meter()->trapJournalInfo), std::end(Meter()->trapJournalInfo), std::uint8_t(7));
    emu_.ClearRequests();
    c.arrange();
    ExpectBox();
    Query();
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Запрос журнала ловушек Q-92"));
    EXPECT_TRUE(boxes[0].text.startsWith(c.text)) << boxes[0].text.toStdString();
    // The last two carry the driver's message after the panel's words.
    if (c.text.endsWith(QLatin1Char(' '))) {
      EXPECT_GT(boxes[0].text.size(), c.text.size());
    } else {
      EXPECT_EQ(boxes[0].text, c.text);
    }
    EXPECT_EQ(CountOf(TrapInfoKey), c.infoRequests);
    // The session still closes, and the block is the one read before.
    EXPECT_EQ(Keys().back(), CloseSessionKey);
    EXPECT_TRUE(RunEnded());
    for (const std::uint8_t byte : Meter()->trapJournalInfo) EXPECT_EQ(byte, 7);
    emu_.ClearRules();
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& m) { m.reading.session.trapApiVersion = 0; });
  }
}

}  // namespace

}  // namespace propschunitlinetest
