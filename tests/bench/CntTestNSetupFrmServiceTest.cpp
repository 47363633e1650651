// The service tab of the bench form against the ЦУ6804М emulator: the set-value buttons with their
// input checks, progress and boxes; the phase switch, the power and error reads and the single
// calibration steps; and the technological mode that every one of them requires.
#include <gtest/gtest.h>

#include <array>

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "BenchFormCUKit.h"
#include "model/Schzovsc.h"
#include "platform/NumberText.h"
#include "support/DuringWait.h"
#include "support/TestEnvironment.h"

namespace cnttestnsetupfrmservicetest {

namespace {

using benchformtest::TBenchFormOnCU;
using Keys_t = std::vector<std::uint8_t>;

const QString ParamsCaption = QStringLiteral("Установка параметров");

class CntTestNSetupFrmService : public TBenchFormOnCU {
 protected:
  void SetUp() override {
    TBenchFormOnCU::SetUp();
    ShowWith(1);
    BenchOnLine();
  }
  /// Clicks the button and answers the one box it should show; returns "icon|caption|text".
  QString ClickForBox(QPushButton* button) {
    ExpectBoxes(1);
    button->click();
    const QStringList boxes = TakeBoxes();
    return boxes.size() == 1 ? boxes[0] : boxes.join(QStringLiteral(" / "));
  }
  /// 230 V, then 5 A at 100 %: the bench is on its power-factor entry.
  void VoltageAndCurrent() {
    Form.UEdit->setText(QStringLiteral("230"));
    Form.IEdit->setText(QStringLiteral("5"));
    ASSERT_EQ(ClickForBox(Form.SetUIBitBtn), Box(TPromptIcon::Warning, ParamsCaption, QStringLiteral("Установлено напряжение и ток")));
  }
  static int Count(const Keys_t& keys, std::uint8_t key) { return int(std::count(keys.begin(), keys.end(), key)); }
};

// Before any run the bench driver still has the port it was made with; the service tab's buttons
// bring it on line on the port the form shows, not on another line.
class CntTestNSetupFrmServiceBeforeAnyRun : public TBenchFormOnCU {
 protected:
  static constexpr std::int32_t ShownCom = 48;
  static constexpr std::int32_t DriverDefaultCom = 1;
  CntTestNSetupFrmServiceBeforeAnyRun() {
    SetComPortDevicePath(ShownCom, QString::fromStdString(Emu.Path()));
    SetComPortDevicePath(DriverDefaultCom, Home.File(QStringLiteral("no-such-port")));
  }
  ~CntTestNSetupFrmServiceBeforeAnyRun() override {
    SetComPortDevicePath(ShownCom, QString());
    SetComPortDevicePath(DriverDefaultCom, QString());
  }
  zovtest::TFreshHome Home;
};

TEST_F(CntTestNSetupFrmServiceBeforeAnyRun, TheKeysGoToTheBenchOnThePortTheFormShows) {
  ShowWith(1);
  Bench().Com.SetActive(false);
  Bench().Com.SetPortNumber(DriverDefaultCom);
  Form.ComSpinEdit->setValue(ShownCom);
  Form.UEdit->setText(QStringLiteral("230"));
  ExpectBoxes(1);
  Form.SetUBitBtn->click();
  EXPECT_EQ(TakeBoxes(), QStringList{Box(TPromptIcon::Warning, QStringLiteral("Установка напряжения"),
                                         QStringLiteral("Установлено напряжение!"))});
  EXPECT_EQ(Bench().Com.PortNumber(), ShownCom);
  // After the bench's own activation keys, the voltage key and the value.
  const Keys_t keys = Keys();
  const auto u = std::find(keys.begin(), keys.end(), TCUState::KeyU);
  ASSERT_NE(u, keys.end());
  EXPECT_EQ(Keys_t(u + 1, keys.end()).size() >= 4 ? Keys_t(u + 1, u + 5) : Keys_t(),
            Keys_t({'2', '3', '0', TCUState::KeyEnter}));
  EXPECT_DOUBLE_EQ(Bench().Voltage, 230);
}

TEST_F(CntTestNSetupFrmService, TheVoltageTakesEitherDecimalSeparator) {
  for (const char* typed : {"57,7", "57.7"}) {
    SCOPED_TRACE(typed);
    Emu.ClearKeys();
    Form.UEdit->setText(QString::fromLatin1(typed));
    EXPECT_EQ(ClickForBox(Form.SetUBitBtn),
              Box(TPromptIcon::Warning, QStringLiteral("Установка напряжения"), QStringLiteral("Установлено напряжение!")));
    const Keys_t keys = Keys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), TCUState::KeyU);
    // The value goes as 5, 7, point, 7 and ВВ.
    EXPECT_EQ(Keys_t(keys.begin() + 1, keys.begin() + 6), Keys_t({'5', '7', TCUState::KeyPoint, '7', TCUState::KeyEnter}));
    EXPECT_DOUBLE_EQ(Bench().Voltage, 57.7);
    EXPECT_EQ(Form.VoltageEdit->text(), FloatToStr(57.7)) << "the remote panel shows what the bench reports";
    EXPECT_EQ(Progress.Caption(), QStringLiteral("Обмен с установкой"));
    EXPECT_FALSE(Progress.Visible());
  }
}

TEST_F(CntTestNSetupFrmService, InputThatDoesNotConvertIsRefusedBeforeAnythingIsSent) {
  struct TCase {
    QLineEdit* edit;
    const char* typed;
    QPushButton* button;
  };
  const TCase cases[] = {
      {Form.UPEdit, "100%", Form.SetUBitBtn},  {Form.UEdit, "", Form.SetUIBitBtn},
      {Form.IPEdit, "99.5", Form.SetIBitBtn},  {Form.IPEdit, "1e2", Form.SetUIBitBtn},
      {Form.KEdit, "0,5x", Form.SetKLCBtn},    {Form.FEdit, "inf", Form.SetFreqBtn},
      {Form.ConstEdit, "nan", Form.SetConstBitBtn},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.edit->objectName().toStdString() + " " + c.typed);
    const QString before = c.edit->text();
    c.edit->setText(QString::fromLatin1(c.typed));
    const int shows = Progress.Shows();
    EXPECT_EQ(ClickForBox(c.button), Box(TPromptIcon::Warning, QStringLiteral("Ошибка при преобразовании!"),
                                         QStringLiteral("Проверьте входные данные!")));
    EXPECT_EQ(Progress.Shows(), shows);
    EXPECT_TRUE(Keys().empty());
    c.edit->setText(before);
  }
}

TEST_F(CntTestNSetupFrmService, ThePowerFactorTakesTheLoadKindAndTheMeasuringTime) {
  for (QCheckBox* phase : {Form.UAbox, Form.UBbox, Form.UCbox, Form.IAbox, Form.IBbox, Form.ICbox}) phase->setChecked(true);
  Form.BitBtn1->click();
  VoltageAndCurrent();
  Form.KEdit->setText(QStringLiteral("0,5"));
  Form.LCRadioGroup->SetItemIndex(1);  // "C"
  Form.RadioGroupT->SetItemIndex(1);   // "10"
  Emu.ClearKeys();
  EXPECT_EQ(ClickForBox(Form.SetKLCBtn), Box(TPromptIcon::None, ParamsCaption, QStringLiteral("Установлен коэффициент!")));
  const Keys_t keys = Keys();
  // 0.5 and ВВ, minus for the capacitive load, ВВ; minus for the 10 s time, ВВ.
  EXPECT_EQ(keys, Keys_t({'0', TCUState::KeyPoint, '5', TCUState::KeyEnter, TCUState::KeyMinus, TCUState::KeyEnter,
                          TCUState::KeyMinus, TCUState::KeyEnter}));
  EXPECT_EQ(Bench().LoadKind, 1);
  EXPECT_EQ(Form.LCEdit->text(), QStringLiteral("C"));

  // The bench now shows its power: "Read Power" reads it.
  Form.ReadPowerBtn->click();
  EXPECT_EQ(Form.Edit1->text(), FloatToStr(Bench().Power));
  EXPECT_GT(Bench().Power, 0);
}

TEST_F(CntTestNSetupFrmService, TheMeterConstantIsAlwaysMeasuredOverTenSeconds) {
  VoltageAndCurrent();
  Form.KEdit->setText(QStringLiteral("1"));
  ASSERT_EQ(ClickForBox(Form.SetKLCBtn), Box(TPromptIcon::None, ParamsCaption, QStringLiteral("Установлен коэффициент!")));
  ASSERT_EQ(Form.RadioGroupT->ItemIndex(), 0) << "the time choice shows 1 s";
  Form.ConstEdit->setText(QStringLiteral("1600"));
  Emu.ClearKeys();
  const QString box = ClickForBox(Form.SetConstBitBtn);
  const Keys_t keys = Keys();
  // 1600 cannot be typed with three digits on the bench: the driver refuses it with nothing sent.
  EXPECT_EQ(box, Box(TPromptIcon::None, ParamsCaption, QStringLiteral("Ошибка при установке постоянной счетчика!")));
  EXPECT_TRUE(keys.empty());

  Form.ConstEdit->setText(QStringLiteral("50"));
  EXPECT_EQ(ClickForBox(Form.SetConstBitBtn),
            Box(TPromptIcon::None, ParamsCaption, QStringLiteral("Установлена постоянная счетчика!")));
  const Keys_t sent = Keys();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(Keys_t(sent.end() - 3, sent.end()), Keys_t({'1', '0', TCUState::KeyEnter}));
}

TEST_F(CntTestNSetupFrmService, TheFrequencyCannotBeSetOnThisBench) {
  for (const char* typed : {"50", "49,5"}) {
    Form.FEdit->setText(QString::fromLatin1(typed));
    EXPECT_EQ(ClickForBox(Form.SetFreqBtn), Box(TPromptIcon::None, ParamsCaption, QStringLiteral("Ошибка при установке частоты!")));
  }
  EXPECT_TRUE(Keys().empty());
}

TEST_F(CntTestNSetupFrmService, ABenchThatCannotBeBroughtOnLineEndsWithoutABox) {
  Bench().Com.SetActive(false);
  SetComPortDevicePath(Com, QStringLiteral("/nonexistent/tty-bench"));
  for (QPushButton* button : {Form.SetUBitBtn, Form.SetIBitBtn, Form.SetUIBitBtn, Form.SetKLCBtn, Form.SetFreqBtn,
                              Form.SetConstBitBtn}) {
    SCOPED_TRACE(button->objectName().toStdString());
    const int shows = Progress.Shows();
    button->click();
    EXPECT_TRUE(TakeBoxes().isEmpty());
    EXPECT_EQ(Progress.Shows(), shows + 1);
    EXPECT_FALSE(Progress.Visible()) << "the progress window was left open";
  }
}

TEST_F(CntTestNSetupFrmService, BothValuesStopAtAVoltageThatFails) {
  zovemu::TCu6804Emulator::TFaults silent;
  silent.silent = true;
  Emu.SetFaults(silent);
  Emu.ClearKeys();
  EXPECT_EQ(ClickForBox(Form.SetUIBitBtn), Box(TPromptIcon::Warning, ParamsCaption, QStringLiteral("Ошибка при установки напряженеия!")));
  const Keys_t keys = Keys();
  EXPECT_EQ(Count(keys, TCUState::KeyU), 1);
  EXPECT_EQ(Count(keys, TCUState::KeyI), 0) << "the current was tried after the voltage failed";
}

TEST_F(CntTestNSetupFrmService, SetPhasesSendsTheMaskOfTheTickedPhases) {
  QCheckBox* boxes[] = {Form.UAbox, Form.UBbox, Form.UCbox, Form.IAbox, Form.IBbox, Form.ICbox};
  struct TCase {
    const char* ticked;
    std::uint8_t mask;
  };
  for (const TCase& c : {TCase{"100100", 9}, TCase{"111111", 63}, TCase{"000000", 0}}) {
    SCOPED_TRACE(c.ticked);
    for (int i = 0; i < 6; ++i) boxes[i]->setChecked(c.ticked[i] == '1');
    Emu.ClearKeys();
    Form.BitBtn1->click();
    // The bench takes the complement: a clear bit switches a phase on.
    EXPECT_EQ(Keys(), Keys_t({std::uint8_t(~c.mask)}));
    EXPECT_EQ(Bench().PhaseState, std::uint8_t(~c.mask));
  }
  EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(CntTestNSetupFrmService, ReadPowerGivesUpAfterTwentySecondsWithoutThePowerScreen) {
  const std::int64_t start = Clock.SteadyMs();
  Form.ReadPowerBtn->click();
  EXPECT_EQ(Form.Edit1->text(), QStringLiteral("Ошибка при чтении!"));
  EXPECT_GE(Clock.SteadyMs() - start, 20000);
  EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(CntTestNSetupFrmService, WithoutABoundMeterTheStepsAndTheErrorReadDoNothing) {
  QPushButton* const buttons[] = {Form.SetupUIBitBtn, Form.SetupEnergyBitBtn, Form.SetupPhaseOffsetBitBtn,
                                  Form.SetupNullPointBitBtn, Form.BitBtn2};
  Form.Edit3->setText(QStringLiteral("как было"));
  for (QPushButton* button : buttons) button->click();
  EXPECT_EQ(Progress.Shows(), 0);
  EXPECT_EQ(Form.Edit3->text(), QStringLiteral("как было"));
  EXPECT_TRUE(Form.LogsMemo->toPlainText().isEmpty());
  EXPECT_TRUE(Form.SetupUIBitBtn->isEnabled()) << "the form stays usable";
}

TEST_F(CntTestNSetupFrmService, AStepWithABoundMeterRunsInItsProgressWindow) {
  // Four meters: every step refuses at once, so only its progress window is seen.
  std::array<TSchZovSc, 4> meters;
  for (TSchZovSc& meter : meters) Bench().BoundMeters.push_back(&meter);
  struct TCase {
    QPushButton* button;
    QString caption;
  };
  const TCase cases[] = {
      {Form.SetupUIBitBtn, QStringLiteral("Настройка измерения тока и напряжения")},
      {Form.SetupEnergyBitBtn, QStringLiteral("Настройка усиления энергии")},
      {Form.SetupPhaseOffsetBitBtn, QStringLiteral("Настройка фазового сдвига")},
      {Form.SetupNullPointBitBtn, QStringLiteral("Настройка нулевого смещения энергии")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    c.button->click();
    EXPECT_EQ(Progress.Caption(), c.caption);
    EXPECT_EQ(Progress.Texts().back(), QStringLiteral("Настройка счетчика"));
    EXPECT_FALSE(Progress.Visible());
    EXPECT_TRUE(Form.LogsMemo->toPlainText().endsWith(QStringLiteral("К установке ЦУ6804М привязано больше 3 счетчиков")));
  }
  Bench().BoundMeters.clear();
}

TEST_F(CntTestNSetupFrmService, ReadEnergyReadsTheErrorOfTheFirstBoundMeter) {
  TSchZovSc meter;
  Bench().BoundMeters = {&meter};
  zovemu::TCu6804Emulator::TPlaceResult place;
  place.error = -0.25;
  Emu.SetPlace(0, place);
  // The bench measures errors after the constant and the time have been entered.
  VoltageAndCurrent();
  Form.KEdit->setText(QStringLiteral("1"));
  ASSERT_EQ(ClickForBox(Form.SetKLCBtn), Box(TPromptIcon::None, ParamsCaption, QStringLiteral("Установлен коэффициент!")));
  ASSERT_EQ(ClickForBox(Form.SetConstBitBtn),
            Box(TPromptIcon::None, ParamsCaption, QStringLiteral("Установлена постоянная счетчика!")));
  Emu.ClearKeys();
  Form.BitBtn2->click();
  EXPECT_EQ(Form.Edit3->text(), FloatToStr(-0.25));
  Bench().BoundMeters.clear();
}

TEST_F(CntTestNSetupFrmService, TheServiceControlsAreOffWhileAnExchangeRuns) {
  bool enabledDuring = true;
  bool startEnabledDuring = true;
  int boxesDuring = -1;
  zovtest::DuringWait([&] {
    enabledDuring = Form.SetUBitBtn->isEnabled() || Form.BitBtn1->isEnabled() || Form.ToPoverBtn->isEnabled();
    startEnabledDuring = Form.StartButton->isEnabled();
    // The user presses another service button meanwhile: nothing starts.
    Form.SetIBitBtn->click();
    boxesDuring = int(zovtest::Prompts().Boxes().size());
  });
  Form.UEdit->setText(QStringLiteral("100"));
  EXPECT_EQ(ClickForBox(Form.SetUBitBtn),
            Box(TPromptIcon::Warning, QStringLiteral("Установка напряжения"), QStringLiteral("Установлено напряжение!")));
  EXPECT_FALSE(enabledDuring);
  EXPECT_FALSE(startEnabledDuring);
  EXPECT_EQ(boxesDuring, 0);
  EXPECT_EQ(Count(Keys(), TCUState::KeyI), 0);
  EXPECT_TRUE(Form.SetUBitBtn->isEnabled());
  EXPECT_TRUE(Form.StartButton->isEnabled());
  // A control off for its own reasons stays off.
  EXPECT_EQ(Form.SetupCheckListBox->isEnabled(), Channels.TechnologicalMode);
}

TEST_F(CntTestNSetupFrmService, OutsideTheTechnologicalModeNoHandlerSendsAnything) {
  Channels.TechnologicalMode = false;
  TSchZovSc meter;
  Bench().BoundMeters = {&meter};
  Form.UPEdit->setText(QStringLiteral("100%"));  // not even the input box
  Form.UAbox->setChecked(true);
  void (TCntTestNSetupForm::*const handlers[])() = {
      &TCntTestNSetupForm::SetUBitBtnClick,        &TCntTestNSetupForm::SetIBitBtnClick,
      &TCntTestNSetupForm::SetUIBitBtnClick,       &TCntTestNSetupForm::SetKLCBtnClick,
      &TCntTestNSetupForm::SetFreqBtnClick,        &TCntTestNSetupForm::SetConstBitBtnClick,
      &TCntTestNSetupForm::SetupUIBitBtnClick,     &TCntTestNSetupForm::SetupEnergyBitBtnClick,
      &TCntTestNSetupForm::SetupPhaseOffsetBitBtnClick, &TCntTestNSetupForm::SetupNullPointBitBtnClick,
      &TCntTestNSetupForm::ReadPowerBtnClick,      &TCntTestNSetupForm::BitBtn2Click,
      &TCntTestNSetupForm::BitBtn1Click,
  };
  const std::int64_t start = Clock.SteadyMs();
  for (auto handler : handlers) (Form.*handler)();
  EXPECT_EQ(Clock.SteadyMs(), start) << "a handler waited on the bench";
  EXPECT_TRUE(Keys().empty());
  EXPECT_TRUE(TakeBoxes().isEmpty());
  EXPECT_EQ(Progress.Shows(), 0);
  EXPECT_TRUE(Form.Edit1->text().isEmpty());
  Bench().BoundMeters.clear();
}

}  // namespace

}  // namespace cnttestnsetupfrmservicetest
