// The bench form's small services: the RS-485 speed code, the operator's access check against the
// meter emulator, the script and configuration file choices, and the mouse silencing a sound.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "bench/CntTestNSetupFrm.h"
#include "bench/calibration/GainPhaseKit.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "support/AutoAdvanceClock.h"
#include "support/DriverMeterLine.h"
#include "support/PromptDouble.h"
#include "support/SoundDouble.h"

namespace cnttestnsetupfrmauxtest {

namespace {

using zovtest::Prompts;

TEST(CntTestNSetupFrmAux, TheSpeedCodeIsThePlaceOfTheBaudRateInTheTable) {
  const std::pair<std::int32_t, int> cases[] = {{300, 1},  {600, 2},    {1200, 3},   {2400, 4}, {4800, 5},
                                                {9600, 6}, {19200, 7},  {38400, 8},  {57600, 9}, {115200, 10},
                                                {14400, 5}, {0, 5},     {-9600, 5},  {230400, 5}};
  for (const auto& [rate, code] : cases) EXPECT_EQ(TCntTestNSetupForm::BaudRateCode(rate), code) << rate;
}

class CntTestNSetupFrmAccess : public ::testing::Test {
 protected:
  CntTestNSetupFrmAccess() : Line({.addresses = {Address}, .timeout = 500}) {
    Meter.Driver = &Line.Drv();
    Meter.Address = Address;
    Line.Meter([](zovemu::TEmuMeterState& s) { s.passwords[1] = {'2', '4', '6', '8', 0, 0, 0, 0}; });
    // The clock stands while the driver waits for the meter's bytes: the meter always answers
    // inside the driver's time-out, however busy the machine is.
    Clock.AddQuietProbe([drv = &Line.Drv()] { return !TDrvZOVSCTestAccess::AwaitsLine(*drv); });
  }
  ~CntTestNSetupFrmAccess() override { Clock.ClearProbes(); }
  void SetUp() override {
    Prompts().Clear();
    Form.SetChannels(&Channels);
    Form.UserLevelComboBox->setCurrentIndex(1);
  }
  void TearDown() override {
    Prompts().CheckAllUsed();
    Prompts().Clear();
    Clock.ClearProbes();
    Line.Close();
  }
  /// Session openings and closings the meter received, as "o" and "c".
  std::string Sessions() const {
    std::string seen;
    for (const auto& key : Line.RequestKeys()) {
      if (key == zovemu::TEmuKey{7, 1, 6}) {
        seen += 'o';
      } else if (key == zovemu::TEmuKey{7, 1, 7}) {
        seen += 'c';
      }
    }
    return seen;
  }

  static constexpr std::uint8_t Address = 17;
  zovtest::TAutoAdvanceClock Clock;
  TClockScope ClockScope{Clock};
  zovtest::TDriverMeterLine Line;
  TSchZovSc Meter;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

TEST_F(CntTestNSetupFrmAccess, AWrongPasswordIsBoxedAndStaysWithTheMeter) {
  Form.PassEdit->setText(QStringLiteral("1357"));
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(Form.CheckOperatorAccess(&Meter));
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Открытие сеанса"));
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
  EXPECT_FALSE(boxes[0].text.isEmpty());
  EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("1357"))) << "the password is in the box";
  EXPECT_EQ(Meter.Password, QStringLiteral("1357"));
  EXPECT_EQ(Meter.AccessLevel, 1);
  EXPECT_EQ(Sessions(), "o");
}

TEST_F(CntTestNSetupFrmAccess, TheRightPasswordOpensAndClosesASession) {
  Form.PassEdit->setText(QStringLiteral("2468"));
  EXPECT_TRUE(Form.CheckOperatorAccess(&Meter));
  EXPECT_TRUE(Prompts().Boxes().empty());
  EXPECT_EQ(Sessions(), "oc");
  EXPECT_EQ(Meter.Password, QStringLiteral("2468"));
  EXPECT_EQ(Meter.AccessLevel, 1);
}

class CntTestNSetupFrmFiles : public ::testing::Test {
 protected:
  void SetUp() override { Prompts().Clear(); }
  void TearDown() override {
    Prompts().CheckAllUsed();
    Prompts().Clear();
  }
  TCntTestNSetupForm Form;
};

TEST_F(CntTestNSetupFrmFiles, TheChosenFileIsKeptAndItsNameShown) {
  struct TStep {
    QString answer;  // empty: cancelled
    QString kept, shown;
  };
  struct TCase {
    QPushButton* button;
    QString* kept;
    QLineEdit* edit;
    QString filter;
  };
  const TCase cases[] = {
      {Form.Button1, &Form.ScriptFileName, Form.EditScriptPath, QStringLiteral("Файлы скрипта поверки (*.csv)|*.csv")},
      {Form.ButtonConf, &Form.ConfigFileName, Form.EditConf, QStringLiteral("Файлы конфигурации (*.csv)|*.csv")},
  };
  const TStep steps[] = {
      {QString(), QString(), QString()},  // nothing chosen yet: nothing changes
      {QStringLiteral("/work/a b/Скрипт.csv"), QStringLiteral("/work/a b/Скрипт.csv"), QStringLiteral("Скрипт.csv")},
      {QString(), QStringLiteral("/work/a b/Скрипт.csv"), QStringLiteral("Скрипт.csv")},  // a cancel keeps it
      {QStringLiteral("C:\\bench\\conf.csv"), QStringLiteral("C:\\bench\\conf.csv"), QStringLiteral("conf.csv")},
      {QStringLiteral("plain.csv"), QStringLiteral("plain.csv"), QStringLiteral("plain.csv")},
  };
  for (const TCase& c : cases) {
    for (const TStep& step : steps) {
      SCOPED_TRACE(c.button->objectName().toStdString() + " " + step.answer.toStdString());
      const QString before = *c.kept;
      Prompts().QueueFile(step.answer);
      c.button->click();
      ASSERT_FALSE(Prompts().Records().empty());
      EXPECT_EQ(Prompts().Records().back().filter, c.filter);
      EXPECT_EQ(Prompts().Records().back().value, before) << "the dialog starts on the kept file";
      EXPECT_EQ(*c.kept, step.kept);
      EXPECT_EQ(c.edit->text(), step.shown);
      if (!step.kept.isEmpty()) {
        EXPECT_EQ(c.edit->toolTip(), step.kept);
      }
    }
  }
}

/// Installs a player for its life and then puts back whichever one was there before, so that a
/// failed assertion cannot leave later tests with this one (or with the desktop's).
class TSoundPlayerScope {
 public:
  explicit TSoundPlayerScope(TSoundPlayer& player) : previous_(&SoundPlayer()) { SetSoundPlayer(&player); }
  ~TSoundPlayerScope() { SetSoundPlayer(previous_); }
  TSoundPlayerScope(const TSoundPlayerScope&) = delete;
  TSoundPlayerScope& operator=(const TSoundPlayerScope&) = delete;

 private:
  TSoundPlayer* previous_;
};

TEST(CntTestNSetupFrmSound, MouseActivityOverTheFormStopsTheSound) {
  zovtest::TSoundDouble sound;
  const TSoundPlayerScope scope(sound);
  TCntTestNSetupForm form;
  form.resize(400, 300);
  const QPointF inside(10, 10);
  QMouseEvent move(QEvent::MouseMove, inside, inside, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QMouseEvent press(QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QEvent leave(QEvent::Leave);
  for (QEvent* event : std::initializer_list<QEvent*>{&move, &press, &leave}) {
    sound.Clear();
    form.PlaySoundFile(QStringLiteral("WarningSound.wav"));
    QCoreApplication::sendEvent(&form, event);
    ASSERT_TRUE(sound.WaitForCount(2));
    const QStringList played = sound.Played();
    EXPECT_TRUE(played.front().endsWith(QStringLiteral("WarningSound.wav")));
    EXPECT_EQ(played.back(), QString()) << "event " << int(event->type());
  }
}

}  // namespace

}  // namespace cnttestnsetupfrmauxtest
