// The ЦУ6804М remote panel of the bench form against the bench emulator: the display mirrors what
// the bench reports, each key button presses its key on the bench, and a key that cannot be sent
// is reported with the driver's words.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "BenchFormCUKit.h"
#include "bench/BenchLamp.h"
#include "platform/NumberText.h"

namespace cnttestnsetupfrmpaneltest {

namespace {

using benchformtest::TBenchFormOnCU;

const QColor Yellow(255, 255, 0);
const QColor Olive(128, 128, 0);

class CntTestNSetupFrmPanel : public TBenchFormOnCU {
 protected:
  /// "1" for each phase lamp lit and button pressed, "0" for dark and released; "?" when the lamp
  /// and the button disagree.
  QString Phases() {
    const QPushButton* buttons[] = {Form.UAReal, Form.UBReal, Form.UCReal, Form.IAReal, Form.IBReal, Form.ICReal};
    const TBenchLamp* lamps[] = {Form.UA_Led, Form.UB_Led, Form.UC_Led, Form.IA_Led, Form.IB_Led, Form.IC_Led};
    QString shown;
    for (int i = 0; i < 6; ++i) {
      const bool lit = lamps[i]->Color() == Yellow;
      const bool dark = lamps[i]->Color() == Olive;
      shown += lit && buttons[i]->isChecked() ? QLatin1Char('1') : dark && !buttons[i]->isChecked() ? QLatin1Char('0') : QLatin1Char('?');
    }
    return shown;
  }
};

TEST_F(CntTestNSetupFrmPanel, ThePhaseLampsAndButtonsFollowThePhasesTheBenchReports) {
  ShowWith(1);
  EXPECT_FALSE(Form.PanelCU6804->isHidden());
  // Before any message the driver knows no phase switched on and no load kind.
  Form.ShowPanelState();
  EXPECT_EQ(Phases(), QStringLiteral("000000"));
  EXPECT_EQ(Form.LCEdit->text(), QStringLiteral(" "));

  BenchOnLine();
  struct TCase {
    const char* ticked;  // UA UB UC IA IB IC boxes of "Set Phases"
    const char* shown;
  };
  const TCase cases[] = {
      {"111111", "111111"},  // phase byte 0xC0
      {"100100", "100100"},
      {"000000", "000000"},  // 0xFF
  };
  QCheckBox* boxes[] = {Form.UAbox, Form.UBbox, Form.UCbox, Form.IAbox, Form.IBbox, Form.ICbox};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ticked);
    for (int i = 0; i < 6; ++i) boxes[i]->setChecked(c.ticked[i] == '1');
    Form.BitBtn1->click();
    EXPECT_EQ(Phases(), QString::fromLatin1(c.shown));
  }
  // The whole state the bench sent after its reset is on the panel.
  EXPECT_EQ(Form.LCEdit->text(), QStringLiteral("L"));
  EXPECT_EQ(Form.VoltageEdit->text(), FloatToStr(Bench().Voltage));
  EXPECT_EQ(Form.FreqEdit->text(), FloatToStr(Bench().Freq));
}

TEST_F(CntTestNSetupFrmPanel, ThePowerModeLightsTheActiveOrReactiveLamp) {
  ShowWith(1);
  BenchOnLine();
  const QColor lime(0, 255, 0), green(0, 128, 0);
  struct TCase {
    std::uint8_t mode;
    QColor act, react, wire3;
  };
  // Bit 1 (the driver's reactive flag) lights Реакт, its absence Акт; bit 0 darkens 3ПР.
  const TCase cases[] = {{0x82, green, lime, lime}, {0x81, lime, green, green}, {0x83, green, lime, green}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Emu.SetPowerMode(c.mode);
    Settle();
    EXPECT_EQ(Form.Act_Led->Color(), c.act);
    EXPECT_EQ(Form.React_Led->Color(), c.react);
    EXPECT_EQ(Form.Wire3_Led->Color(), c.wire3);
  }
}

TEST_F(CntTestNSetupFrmPanel, EachKeyButtonPressesItsKeyOnTheBench) {
  ShowWith(1);
  BenchOnLine();
  struct TKey {
    QPushButton* button;
    std::uint8_t code;
  };
  const TKey keys[] = {
      {Form.CtrlUBitBtn, 64},   {Form.CtrlIBitBtn, 67},   {Form.CtrlSyncBitBtn, 70}, {Form.CtrlResBitBtn, 62},
      {Form.CtrlPRBitBtn, 60},  {Form.CtrlZBBitBtn, 63},  {Form.CtrlVVBitBtn, 61},   {Form.Ctrl0BitBtn, '0'},
      {Form.Ctrl1BitBtn, '1'},  {Form.Ctrl2BitBtn, '2'},  {Form.Ctrl3BitBtn, '3'},   {Form.Ctrl4BitBtn, '4'},
      {Form.Ctrl5BitBtn, '5'},  {Form.Ctrl6BitBtn, '6'},  {Form.Ctrl7BitBtn, '7'},   {Form.Ctrl8BitBtn, '8'},
      {Form.Ctrl9BitBtn, '9'},  {Form.CtrlPntBitBtn, 58}, {Form.CtrlMinBitBtn, 59},
  };
  for (const TKey& key : keys) {
    Emu.ClearKeys();
    key.button->click();
    EXPECT_EQ(Keys(), std::vector<std::uint8_t>({key.code})) << key.button->objectName().toStdString();
  }
  // The buttons without behaviour send nothing.
  Emu.ClearKeys();
  for (QPushButton* idle : {Form.On_SpeedBtn, Form.PWR_SpeedBtn, Form.CtrlDecBitBtn, Form.CtrlIncBitBtn}) idle->click();
  EXPECT_TRUE(Keys().empty());
  EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(CntTestNSetupFrmPanel, AKeyOnAClosedPortShowsTheDriversText) {
  ShowWith(1);
  QString expected;
  ASSERT_FALSE(Bench().SendKey(TCUState::KeyU, expected));
  ExpectBoxes(1);
  Form.CtrlUBitBtn->click();
  EXPECT_EQ(TakeBoxes(), QStringList({Box(TPromptIcon::None, QStringLiteral("Ошибка при отправке символа!"), expected)}));
  EXPECT_TRUE(Keys().empty());
}

}  // namespace

}  // namespace cnttestnsetupfrmpaneltest
