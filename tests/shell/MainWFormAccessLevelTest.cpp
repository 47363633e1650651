// The two access-level actions against the emulated meter: the session is opened with the chosen
// level and password before anything changes; after that the choice becomes the program's default
// (for every meter, or for the meters added from then on); Cancel and a refused session change
// nothing. The password appears neither in the exchange logs nor in the settings file.

#include <QAction>
#include <QFile>
#include <QPushButton>

#include "ChannelActionsKit.h"
#include "support/LogSecrets.h"

namespace shelltest {
namespace mainwformaccessleveltest {

namespace {

using zovtest::Prompts;

/// The level-1 password the emulated meter at the line's first address knows.
const QByteArray SellerPassword = "Pw-1st#z";
constexpr int SellerLevel = 1;

class TAccessLevels : public TChannelActionsTest {
 protected:
  void SetUp() override {
    emu_.AddMeter(2);
    emu_.UpdateMeter(LineMeter, [](zovemu::TEmuMeterState& m) {
      m.passwords[SellerLevel].assign(SellerPassword.begin(), SellerPassword.end());
    });
    StartWindow();
    line_ = AddLineChannel();
    ASSERT_NE(line_, nullptr);
    List().AddMeter(2);
    Tree()->expandAll();
    Tree()->SelectItem(LineMeterNode());
    before_ = Snapshot();
  }

  /// Level and password of every meter, channel by channel.
  QStringList Snapshot() const {
    QStringList meters;
    for (const auto& channel : form_->ChannelList.Channels)
      for (const auto& meter : channel->Meters)
        meters << QString::number(channel->Driver.GetComPort()) + QLatin1Char('/') +
                      QString::number(meter->Address) + QLatin1Char(' ') +
                      QString::number(meter->AccessLevel) + QLatin1Char(' ') + meter->Password;
    return meters;
  }
  /// Level and password of the session opens the emulated meters received, in order.
  QStringList SessionOpens() const {
    QStringList opens;
    for (const zovemu::TEmuRecord& r : emu_.Requests()) {
      if (r.frame.classId != 7 || r.frame.object != 1 || r.frame.operation != 6 || r.frame.data.empty())
        continue;
      QByteArray password(reinterpret_cast<const char*>(r.frame.data.data()) + 1,
                          static_cast<qsizetype>(r.frame.data.size()) - 1);
      while (password.endsWith('\0')) password.chop(1);
      opens << QString::number(r.frame.address) + QLatin1Char(' ') + QString::number(r.frame.data[0]) +
                   QLatin1Char(' ') + QString::fromLatin1(password);
    }
    return opens;
  }
  QString Entry(int com, int address, int level, const QString& password) const {
    return QString::number(com) + QLatin1Char('/') + QString::number(address) + QLatin1Char(' ') +
           QString::number(level) + QLatin1Char(' ') + password;
  }

  TChannelZovSc* line_ = nullptr;
  QStringList before_;
};

TEST_F(TAccessLevels, ForAllMetersEveryMeterOfEveryChannelTakesTheLevelOnceTheSessionOpened) {
  List().GetCurrentDriver()->SetLogLevel(2);
  level_.QueueOk(SellerLevel, QString::fromLatin1(SellerPassword));
  Trigger("actChangeLevelAccessForAllCounters");
  const QString password = QString::fromLatin1(SellerPassword);
  EXPECT_EQ(SessionOpens(), QStringList{QStringLiteral("1 1 ") + password});
  EXPECT_EQ(Snapshot(), QStringList({Entry(1, 1, 1, password), Entry(LineCom, 1, 1, password),
                                     Entry(LineCom, 2, 1, password)}));
  EXPECT_EQ(GetDefaultMeterPassword(), password);
  EXPECT_EQ(GetDefaultAccessLevel(), SellerLevel);
  EXPECT_EQ(meterPanel_.AccessLevelShows, 1);
  // A meter added afterwards starts with them as well.
  TSchZovSc* added = List().AddMeter(9);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->AccessLevel, SellerLevel);
  EXPECT_EQ(added->Password, password);
  EXPECT_TRUE(Prompts().Records().empty());

  // The default lives for the run only: the settings file never holds it.
  QString error;
  ASSERT_TRUE(form_->SaveSettings(error)) << error.toStdString();
  QFile settings(form_->SettingsFileName);
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_FALSE(settings.readAll().contains(SellerPassword));
  List().CloseAllChannels();
  zovtest::ExpectLineLogsKeepSecrets(home_.Path(), {SellerPassword});
}

TEST_F(TAccessLevels, ForNewMetersOnlyTheSelectedMeterAndLaterOnesTakeTheLevel) {
  level_.QueueOk(SellerLevel, QString::fromLatin1(SellerPassword));
  Trigger("actChangeLevelAccessForNewCounters");
  const QString password = QString::fromLatin1(SellerPassword);
  EXPECT_EQ(SessionOpens(), QStringList{QStringLiteral("1 1 ") + password});
  QStringList expected = before_;
  expected[1] = Entry(LineCom, 1, 1, password);
  EXPECT_EQ(Snapshot(), expected);
  // The panel shows the selected meter, whose level just changed.
  EXPECT_EQ(meterPanel_.AccessLevelShows, 1);
  TSchZovSc* added = List().AddMeter(9);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->AccessLevel, SellerLevel);
  EXPECT_EQ(added->Password, password);
}

TEST_F(TAccessLevels, TheSessionWaitsUnderARunAndASecondChangeMeanwhileIsRefused) {
  SlowAnswers(300);
  const QString password = QString::fromLatin1(SellerPassword);
  level_.QueueOk(SellerLevel, password);
  bool windowDisabled = false;
  bool cancelOffered = false;
  DuringWait([&] {
    windowDisabled = !form_->isEnabled();
    cancelOffered = progress_.isVisible() && progress_.CancelButton->isEnabled();
    // The user cannot reach the action now; a shortcut or a timer could.
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    Trigger("actChangeLevelAccessForNewCounters");
  });
  Trigger("actChangeLevelAccessForAllCounters");
  EXPECT_TRUE(windowDisabled);
  EXPECT_TRUE(cancelOffered);
  EXPECT_TRUE(form_->isEnabled());
  EXPECT_FALSE(progress_.isVisible());
  EXPECT_EQ(level_.Shows(), 1) << "the second change never reached its dialog";
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Открытие сеанса"));
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("занят обменом"))) << boxes[0].text.toStdString();
  // What is stored is what the meter accepted.
  EXPECT_EQ(SessionOpens(), QStringList{QStringLiteral("1 1 ") + password});
  EXPECT_EQ(GetDefaultMeterPassword(), password);
  EXPECT_EQ(GetDefaultAccessLevel(), SellerLevel);
  EXPECT_EQ(Snapshot(), QStringList({Entry(1, 1, 1, password), Entry(LineCom, 1, 1, password),
                                     Entry(LineCom, 2, 1, password)}));
}

TEST_F(TAccessLevels, CancelDuringTheSessionWaitChangesNothing) {
  SlowAnswers(1000);
  const QString defaultPassword = GetDefaultMeterPassword();
  const int defaultLevel = GetDefaultAccessLevel();
  level_.QueueOk(SellerLevel, QString::fromLatin1(SellerPassword));
  DuringWait([&] {
    Prompts().QueueAnswer(TPromptAnswer::Ok);  // the session that did not open is reported
    progress_.CancelButton->click();
  });
  Trigger("actChangeLevelAccessForAllCounters");
  EXPECT_EQ(Snapshot(), before_);
  EXPECT_EQ(GetDefaultMeterPassword(), defaultPassword);
  EXPECT_EQ(GetDefaultAccessLevel(), defaultLevel);
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Открытие сеанса"));
  EXPECT_TRUE(form_->isEnabled());
}

struct TNoChangeCase {
  const char* name;
  const char* action;
  /// Empty: the dialog is cancelled.
  const char* password;
};

class TAccessLevelNoChange : public TAccessLevels, public ::testing::WithParamInterface<TNoChangeCase> {};

TEST_P(TAccessLevelNoChange, CancelAndARefusedSessionChangeNothing) {
  const TNoChangeCase& c = GetParam();
  const QString defaultPassword = GetDefaultMeterPassword();
  const int defaultLevel = GetDefaultAccessLevel();
  const bool cancel = QByteArray(c.password).isEmpty();
  if (cancel) {
    level_.QueueCancel();
  } else {
    level_.QueueOk(SellerLevel, QString::fromLatin1(c.password));
    Prompts().QueueAnswer(TPromptAnswer::Ok);
  }
  Trigger(c.action);
  EXPECT_EQ(level_.Shows(), 1);
  EXPECT_EQ(Snapshot(), before_);
  EXPECT_EQ(GetDefaultMeterPassword(), defaultPassword);
  EXPECT_EQ(GetDefaultAccessLevel(), defaultLevel);
  EXPECT_EQ(meterPanel_.AccessLevelShows, 0);
  if (cancel) {
    EXPECT_TRUE(SessionOpens().isEmpty());
    EXPECT_TRUE(Prompts().Records().empty());
  } else {
    EXPECT_EQ(SessionOpens(), QStringList{QStringLiteral("1 1 ") + QLatin1String(c.password)});
    const auto boxes = Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Открытие сеанса"));
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, TAccessLevelNoChange,
    ::testing::Values(TNoChangeCase{"AllCancel", "actChangeLevelAccessForAllCounters", ""},
                      TNoChangeCase{"AllRefused", "actChangeLevelAccessForAllCounters", "wrong"},
                      TNoChangeCase{"NewCancel", "actChangeLevelAccessForNewCounters", ""},
                      TNoChangeCase{"NewRefused", "actChangeLevelAccessForNewCounters", "wrong"}),
    [](const ::testing::TestParamInfo<TNoChangeCase>& info) { return info.param.name; });

}  // namespace

}  // namespace mainwformaccessleveltest
}  // namespace shelltest
