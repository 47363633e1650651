// The parameter tab of the bench form: what each bench type shows and makes current, switching the
// bound meters' mode against the meter emulator with the failures collected in one box, closing
// the bench's ports, the time dialog's preset, "Далее >>" and the select and clear buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimeEdit>

#include "BenchFormCUKit.h"
#include "bench/CU7009.h"
#include "comm/ClsAnyFile.h"
#include "model/Channelzovsc.h"
#include "model/Schzovsc.h"
#include "panels/SetTimeVerification.h"
#include "platform/DateTime.h"
#include "panels/SetTimeSeason.h"
#include "support/MeterEmulator.h"
#include "support/MeterEmulatorTransport.h"
#include "support/LogSecrets.h"
#include "support/ModalHand.h"
#include "support/NoPauseClock.h"
#include "support/PtyPair.h"

namespace cnttestnsetupfrmmodestest {

namespace {

using zovtest::Prompts;

/// The system clock with its counted pauses passed at once (a meter's 5 s after a mode switch), on
/// 15 June 2024.
class TJuneClock final : public zovtest::TNoPauseClock {
 public:
  TDateTime Now() override { return EncodeDate(2024, 6, 15) + 0.5 + (SteadyMs() - start_) / 86400000.0; }

 private:
  std::int64_t start_ = SteadyMs();
};

constexpr int MeterCom = 61;
constexpr int DeadCom = 62;

class CntTestNSetupFrmModes : public ::testing::Test {
 protected:
  CntTestNSetupFrmModes() {
    for (std::uint8_t address : {17, 18, 19}) Emu.AddMeter(address);
    SetComPortDevicePath(MeterCom, QString::fromStdString(Pty.SlavePath()));
    SetComPortDevicePath(DeadCom, QStringLiteral("/nonexistent/tty-meter"));
    Channels.Progress = &Progress;
    Channels.TechnologicalMode = true;
    Form.SetChannels(&Channels);
  }
  ~CntTestNSetupFrmModes() override {
    Channels.CloseAllChannels();
    Channels.Channels.clear();
    ClearComPortOverrides();
  }
  void SetUp() override { Prompts().Clear(); }
  void TearDown() override {
    Prompts().CheckAllUsed();
    Prompts().Clear();
  }

  TChannelZovSc& AddChannel(int com, std::initializer_list<int> addresses) {
    auto channel = std::make_unique<TChannelZovSc>();
    channel->Driver.SetChannelType(TDrvZOVSC::Rs485Channel);
    channel->Driver.SetComPort(com);
    channel->Driver.Timeout = 1000;
    for (int address : addresses) channel->AddMeter(static_cast<std::uint8_t>(address));
    Channels.Channels.push_back(std::move(channel));
    return *Channels.Channels.back();
  }
  void ShowWith(int benchType) {
    Form.SelectUstRG.SetItemIndex(benchType);
    Form.FormShow(&Form);
  }
  /// The user binds every available meter.
  void BindAll() {
    while (Form.SrcList->count() > 0) {
      Form.SrcList->setCurrentRow(0);
      Form.IncludeBtn->click();
    }
  }
  /// The same access for every bound meter: level 1, any password (the emulated meters accept any).
  void ShareAccess() {
    Form.UseSharePassCBox->setChecked(true);
    Form.UserLevelComboBox->setCurrentIndex(1);
  }
  std::uint8_t ModeOf(std::uint8_t address) const { return Emu.Meter(address)->setup.params.at(28).at(0); }
  QStringList TakeBoxes() {
    QStringList shown;
    for (const zovtest::TPromptRecord& box : Prompts().Boxes()) shown << box.caption + QLatin1Char('|') + box.text;
    Prompts().Clear();
    return shown;
  }
  static QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  static QString Marks(const QListWidget* list) {
    QString marks;
    for (int i = 0; i < list->count(); ++i) marks += list->item(i)->checkState() == Qt::Checked ? '1' : '0';
    return marks;
  }

  zovtest::TFreshHome Home;
  TJuneClock Clock;
  TClockScope ClockScope{Clock};
  timer_proc::TTimerProc Timers;
  timer_proc::TTimerProcScope TimerScope{Timers};
  zovemu::TMeterEmulator Emu;
  zovemu::TEmuPtyLine Pty{Emu};
  benchformtest::TProgramBenches Benches;
  zovtest::TProgressViewDouble Progress;
  TAllChannelsZovSc Channels;
  TCntTestNSetupForm Form;
};

TEST_F(CntTestNSetupFrmModes, EachBenchTypeShowsItsControlsAndMakesItsBenchCurrent) {
  struct TCase {
    int type;
    TCUManage* bench;
    bool noBench, panel, channelGroup, omikron, cu7009, description;
    QString portLabel;
    int tests;
  };
  const QString ownPort = QStringLiteral("Номер используемого COM-порта:");
  const TCase cases[] = {
      {0, Channels.CUState.get(), true, false, true, false, false, false, ownPort, 16},
      {1, Channels.CUState.get(), false, true, true, false, false, true, ownPort, 16},
      {2, Channels.CU7009.get(), false, false, true, false, true, true, QStringLiteral("ЦУ7006 COM-порт:"), 16},
      {3, Channels.Omikron.get(), false, false, false, true, false, false, ownPort, 8},
  };
  ShowWith(0);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.type);
    Form.SelectUstRG.Button(c.type)->click();
    EXPECT_EQ(Channels.ActiveBench, c.bench);
    EXPECT_EQ(Form.NoBenchFlag, c.noBench);
    EXPECT_EQ(!Form.PanelCU6804->isHidden(), c.panel);
    EXPECT_EQ(!Form.CUGroupBox->isHidden(), c.channelGroup);
    EXPECT_EQ(!Form.SostChChangeButton->isHidden(), c.channelGroup);
    for (QWidget* w : std::initializer_list<QWidget*>{Form.Label1, Form.EditScriptPath, Form.Button1, Form.LabelConf,
                                                      Form.EditConf, Form.ButtonConf, Form.TimeChangeButton,
                                                      Form.TimeShowLabel, Form.WriteReportToDataBaseCheckBox})
      EXPECT_EQ(!w->isHidden(), c.omikron) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{Form.LabelSpeedCh_CU7006, Form.FSpeedCh_CU7006, Form.FNewCU7006,
                                                      Form.LblComCU7008, Form.ComCU7008, Form.LabelSpeedCh_CU7008,
                                                      Form.FSpeedCh_CU7008})
      EXPECT_EQ(!w->isHidden(), c.cu7009) << w->objectName().toStdString();
    EXPECT_FALSE(Form.ComSpinEdit->isHidden());
    EXPECT_EQ(!Form.gbCUDesc->isHidden(), c.description);
    EXPECT_EQ(Form.LblComCU7006->text(), c.portLabel);
    EXPECT_EQ(Form.TestCheckListBox->count(), c.tests);
    EXPECT_EQ(Marks(Form.TestCheckListBox), QString(c.tests, QLatin1Char('0')));
    EXPECT_FALSE(Form.SostChChangeButton->isEnabled()) << "no bench port is open";
  }
  // Choosing the same type again clears the marks too.
  Form.btnTestSelAll->click();
  Form.SelectUstRG.Button(3)->click();
  EXPECT_EQ(Marks(Form.TestCheckListBox), QStringLiteral("00000000"));
}

TEST_F(CntTestNSetupFrmModes, TheMaskFollowsTheMarksOnceTheUserWorksOnTheList) {
  ShowWith(1);
  Form.TestCheckListBox->item(0)->setCheckState(Qt::Checked);
  Form.TestCheckListBox->item(15)->setCheckState(Qt::Checked);
  EXPECT_EQ(Form.BuildTestMaskText(), QStringLiteral("1") + QString(14, QLatin1Char('0')) + QStringLiteral("1"));
  struct TCase {
    QPushButton* button;
    QListWidget* list;
    QString marks;
  };
  const TCase cases[] = {
      {Form.btnTestSelAll, Form.TestCheckListBox, QString(16, QLatin1Char('1'))},
      {Form.btnTestClearAll, Form.TestCheckListBox, QString(16, QLatin1Char('0'))},
      {Form.btnNastrClearAll, Form.SetupCheckListBox, QString(Form.SetupCheckListBox->count(), QLatin1Char('0'))},
      {Form.btnNastrSelAll, Form.SetupCheckListBox, QString(Form.SetupCheckListBox->count(), QLatin1Char('1'))},
  };
  for (const TCase& c : cases) {
    c.button->click();
    EXPECT_EQ(Marks(c.list), c.marks) << c.button->objectName().toStdString();
  }
  EXPECT_EQ(Form.BuildTestMaskText(), QString(16, QLatin1Char('0')));
}

TEST_F(CntTestNSetupFrmModes, AClickOnACheckListChoosesItsKindOfRun) {
  ShowWith(1);
  Form.show();
  // The user clicks an item (on its text or on its tick box) of one list, then of the other.
  const auto clickItem = [](QListWidget* list, int row, bool onTheBox) {
    list->scrollToItem(list->item(row));
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      onTheBox ? QPoint(rect.left() + 8, rect.center().y()) : rect.center());
  };
  struct TCase {
    QListWidget* list;
    int row;
    bool onTheBox;
    QRadioButton* chosen;
  };
  const TCase cases[] = {
      {Form.SetupCheckListBox, 0, false, Form.NastrRadioButton},
      {Form.TestCheckListBox, 3, true, Form.PoverkaRadioButton},
      {Form.SetupCheckListBox, 2, true, Form.NastrRadioButton},
  };
  Form.PSIRadioButton->setChecked(true);
  for (const TCase& c : cases) {
    for (QWidget* page = c.list; page != nullptr; page = page->parentWidget())
      if (Form.PageControl->indexOf(page) >= 0) Form.PageControl->setCurrentWidget(page);
    clickItem(c.list, c.row, c.onTheBox);
    EXPECT_TRUE(c.chosen->isChecked()) << c.list->objectName().toStdString() << " row " << c.row;
  }
  EXPECT_FALSE(Form.PSIRadioButton->isChecked());
}

TEST_F(CntTestNSetupFrmModes, EveryBoundMeterSwitchesWithoutAMessage) {
  AddChannel(MeterCom, {17, 18, 19});
  ShowWith(1);
  BindAll();
  ShareAccess();
  Form.ToPoverBtn->click();
  EXPECT_TRUE(TakeBoxes().isEmpty());
  for (std::uint8_t address : {17, 18, 19}) EXPECT_EQ(ModeOf(address), 1) << int(address);
  // The channel's opening joins the run and names it; the run's own text came first.
  ASSERT_FALSE(Progress.Texts().empty());
  EXPECT_EQ(Progress.Texts().front(), QStringLiteral("Идет обмен со счетчиками"));
  EXPECT_FALSE(Progress.Visible());

  Form.ToTMBtn->click();
  EXPECT_TRUE(TakeBoxes().isEmpty());
  for (std::uint8_t address : {17, 18, 19}) EXPECT_EQ(ModeOf(address), 0) << int(address);
  EXPECT_EQ(Progress.Caption(), QStringLiteral("Установка режима телеметрии")) << "the channel was open already";
}

// Binding, a mode switch and an operator's access check, all with a run's log open and the line
// logged at its most detailed level: the shared password goes to the meters and nowhere else.
TEST_F(CntTestNSetupFrmModes, TheSharedPasswordReachesNoLog) {
  TChannelZovSc& channel = AddChannel(MeterCom, {17, 18});
  channel.Driver.SetLogLevel(2);
  const QString runLogPath = Home.File(QStringLiteral("run.log"));
  ClsAnyFile runLog(runLogPath);
  ASSERT_TRUE(runLog.SetOpen(true));
  Form.RunLogFile = &runLog;
  const QString opening = QStringLiteral("Начало прогона");
  Form.AddLog(opening, true, TCntTestNSetupForm::clWindowText);

  ShowWith(1);
  BindAll();
  ShareAccess();
  const QString password = QStringLiteral("Wq4x9Zp2");
  Form.PassEdit->setText(password);
  Form.ToPoverBtn->click();
  EXPECT_TRUE(TakeBoxes().isEmpty());
  EXPECT_EQ(ModeOf(18), 1);
  EXPECT_TRUE(Form.CheckOperatorAccess(Form.GetBoundMeter(1))) << "a session opened with the password";
  EXPECT_TRUE(TakeBoxes().isEmpty());
  Form.RunLogFile = nullptr;
  runLog.SetOpen(false);
  Channels.CloseAllChannels();

  EXPECT_FALSE(Form.LogsMemo->toPlainText().contains(password));
  QFile written(runLogPath);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray runText = written.readAll();
  EXPECT_TRUE(runText.contains(opening.toUtf8())) << "the run log looked at is the one written";
  EXPECT_FALSE(runText.contains(password.toUtf8()));
  zovtest::ExpectLineLogsKeepSecrets(Home.Path(), {password.toLatin1()});
}

TEST_F(CntTestNSetupFrmModes, AChoiceFromCodeKeepsTheLoadedMaskAndTheUsersChoiceDoesNot) {
  TBenchFormSettings settings = Form.BenchFormSettings();
  settings.WorkMode = 0;
  settings.TestMaskText = QStringLiteral("1011");
  Form.SetBenchFormSettings(settings);
  ShowWith(1);
  Form.SelectUstRG.SetItemIndex(2);
  EXPECT_EQ(Form.BuildTestMaskText(), QStringLiteral("1011"));
  Form.SelectUstRG.Button(2)->click();
  EXPECT_EQ(Form.BuildTestMaskText(), QString(16, QLatin1Char('0')));
}

TEST_F(CntTestNSetupFrmModes, AChannelThatDoesNotOpenIsReportedByItsMetersAddress) {
  AddChannel(DeadCom, {17});
  ShowWith(1);
  BindAll();
  ShareAccess();
  Prompts().QueueAnswer(TPromptAnswer::Ok);  // the channel's own warning
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Form.ToPoverBtn->click();
  const QStringList boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[1], QStringLiteral("Предупреждение!|Не удалось открыть канал связи со счетчиком 17\r\n"));
}

TEST_F(CntTestNSetupFrmModes, ARefusedSessionAndARefusedSwitchShareOneBox) {
  AddChannel(MeterCom, {17, 18, 19});
  Emu.UpdateMeter(18, [](zovemu::TEmuMeterState& s) { s.passwords[1] = {'1', '2', '3', '4', '5', '6', 0, 0}; });
  ShowWith(1);
  BindAll();
  // Each meter keeps its own access: 18 a wrong password, 19 the consumer level, which may not switch.
  for (const auto& meter : Channels.Channels.front()->Meters) {
    meter->AccessLevel = meter->Address == 19 ? 0 : 1;
    meter->Password = QStringLiteral("999999");
  }
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Form.ToPoverBtn->click();
  const QStringList boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1);
  const QString text = boxes[0].section(QLatin1Char('|'), 1);
  EXPECT_EQ(boxes[0].section(QLatin1Char('|'), 0, 0), QStringLiteral("Предупреждение!"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Не удалось открыть сеанс со счетчиком 18 : \r\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nНе удалось установить режим поверки на счетчике 19 : \r\n")))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
  EXPECT_FALSE(text.contains(QStringLiteral("999999"))) << "the password is in the box";
  EXPECT_EQ(ModeOf(17), 1);
  EXPECT_EQ(ModeOf(18), 0);
  EXPECT_EQ(ModeOf(19), 0);
}

TEST_F(CntTestNSetupFrmModes, WithNoBoundMeterTheModeButtonsAndNextSayOnlyThat) {
  AddChannel(MeterCom, {17});
  ShowWith(1);
  const QString none = QStringLiteral("Работа с установкой|К установке не привязаны счетчики");
  for (QPushButton* button : {Form.ToPoverBtn, Form.ToTMBtn, Form.NextButton}) {
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    button->click();
    EXPECT_EQ(TakeBoxes(), QStringList({none})) << button->objectName().toStdString();
  }
  EXPECT_EQ(Progress.Shows(), 0);
  EXPECT_EQ(Form.PageControl->currentIndex(), 0);
  BindAll();
  Form.NextButton->click();
  EXPECT_EQ(Form.PageControl->currentWidget(), Form.SetupSheet);
}

TEST_F(CntTestNSetupFrmModes, OneClickClosesBothPortsOfTheCU7009) {
  zovtest::TPtyPair source, wattmeter;
  SetComPortDevicePath(71, source.SlavePath());
  SetComPortDevicePath(72, wattmeter.SlavePath());
  auto* cu7009 = BenchAs<TCU7009>(Channels.CU7009.get());
  ASSERT_NE(cu7009, nullptr);
  cu7009->SetSourcePort(71);
  cu7009->SetWattmeterPort(72);
  ASSERT_TRUE(cu7009->Com.SetActive(true));
  ASSERT_TRUE(cu7009->Wattmeter.SetActive(true));
  ShowWith(2);
  Form.PageControl->setCurrentIndex(1);
  Form.PageControl->setCurrentIndex(0);  // the tab's show handler looks at the port
  EXPECT_TRUE(Form.SostChChangeButton->isEnabled());
  Form.SostChChangeButton->click();
  EXPECT_FALSE(cu7009->Com.Active());
  EXPECT_FALSE(cu7009->Wattmeter.Active());
  EXPECT_FALSE(Form.SostChChangeButton->isEnabled());
  EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(CntTestNSetupFrmModes, TheTimeDialogIsPresetOnceAndThenKeepsTheOperatorsValues) {
  TSetTimeVerificationForm dialog;
  TSetTimeVerificationForm* const previous = SetTimeVerificationForm;
  SetTimeVerificationForm = &dialog;
  Form.TimeZoneIndex = 17;
  ShowWith(3);
  zovtest::TModalHand hand;
  TDateTime spring = 0, autumn = 0;
  int zone = -1;
  bool switching = true;
  hand.ThenForm([&](QWidget& window) {
    spring = FromQDateTime(dialog.Season.DownDatePicker->dateTime());
    autumn = FromQDateTime(dialog.Season.UpDatePicker->dateTime());
    zone = dialog.TZComboBox->currentIndex();
    switching = dialog.Season.EnabledSezonCheckBox->isChecked();
    // The operator's own choices, and the clock to be set from them.
    dialog.TZComboBox->setCurrentIndex(3);
    dialog.TimeChange->setChecked(true);
    window.close();
  });
  Form.TimeChangeButton->click();
  EXPECT_EQ(spring, EncodeDate(2024, 3, 31) + 2.0 / 24);
  EXPECT_EQ(autumn, EncodeDate(2024, 10, 27) + 3.0 / 24);
  EXPECT_EQ(zone, 17);
  EXPECT_FALSE(switching);
  EXPECT_TRUE(Form.TimeDialogInitialised);

  hand.ThenForm([&](QWidget& window) {
    zone = dialog.TZComboBox->currentIndex();
    window.close();
  });
  Form.TimeChangeButton->click();
  EXPECT_EQ(zone, 3) << "the second click preset the dialog again";
  EXPECT_EQ(hand.Pending(), 0u);
  SetTimeVerificationForm = previous;
}

}  // namespace

}  // namespace cnttestnsetupfrmmodestest
