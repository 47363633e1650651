// The channel properties panel without a line: what it shows for each channel kind, how its edits
// and its log box reach the driver, what showing it leaves alone, and the channel parameters dialog.

#include <QComboBox>
#include <QSignalBlocker>
#include <QTest>
#include <functional>
#include <vector>

#include "PropchunitKit.h"
#include "shell/ConnectionParForm.h"
#include "support/ModalDriver.h"

namespace propchunittest {

namespace {

using propchtest::TPanelTest;

class TPropChFormTest : public TPanelTest {};

struct TRowsCase {
  const char* name;
  int kind;
  bool dialling;  // GSM-GPRS/CSD: the modem first calls the meter
  const char* firstName;
  const char* firstValue;  // empty: the channel's number
  const char* secondName;
  const char* secondValue;
  const char* typeName;
  bool gsmDataRow;
  bool phoneRow;
  int recommended;
};

TEST_F(TPropChFormTest, RowsCaptionsAndRecommendedTimeOutFollowTheChannelKind) {
  // In an order where every row is hidden again after a kind that showed it.
  const std::vector<TRowsCase> cases = {
      {"GSM data", TDrvZOVSC::GsmDataChannel, false, "Номер канала", "", "Скорость COM-порта", "19200 б/с",
       "GSM-DATA", true, true, 10000},
      {"RS485", TDrvZOVSC::Rs485Channel, false, "Номер COM-порта", "", "Скорость COM-порта", "19200 б/с",
       "RS485", false, false, 1500},
      {"GPRS with dialling", TDrvZOVSC::GprsChannel, true, "Номер канала", "", "Номер IP порта", "6000",
       "GSM-GPRS/CSD", true, true, 10000},
      {"Ethernet", TDrvZOVSC::EthernetChannel, false, "IP адрес", "10.0.0.7", "Номер IP порта", "6000",
       "Ethernet", false, false, 1500},
      {"modem", TDrvZOVSC::ModemChannel, false, "Номер COM-порта", "", "Скорость COM-порта", "19200 б/с",
       "Модем", false, true, 4000},
      {"optical port", TDrvZOVSC::OpticalChannel, false, "Номер COM-порта", "", "Скорость COM-порта",
       "19200 б/с", "Оптопорт", false, false, 1500},
      {"GPRS without dialling", TDrvZOVSC::GprsChannel, false, "Номер COM-порта", "", "Номер IP порта",
       "6000", "GSM-GPRS/CSD", false, false, 10000},
      {"CAN", TDrvZOVSC::CanChannel, false, "Номер COM-порта", "", "Скорость COM-порта", "19200 б/с", "CAN",
       false, false, 1500},
  };
  int com = 20;
  for (const TRowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TChProp p = Props(++com, c.kind);
    p.BaudRate = 19200;
    p.IpAddress = QStringLiteral("10.0.0.7");
    p.IpPort = 6000;
    p.GsmDataComPort = 14;
    p.PhoneNumber = QStringLiteral("+70001112233");
    p.GprsCallByPhone = c.dialling;
    ASSERT_NE(list_.AddChannel(p), nullptr);
    panel_.RefreshChannelInfo();

    const QString first = QString::fromUtf8(c.firstValue);
    EXPECT_EQ(Text("Label1Name"), QString::fromUtf8(c.firstName));
    EXPECT_EQ(Text("Label1Val"), first.isEmpty() ? QString::number(com) : first);
    EXPECT_EQ(Text("Label2Name"), QString::fromUtf8(c.secondName));
    EXPECT_EQ(Text("Label2Val"), QString::fromUtf8(c.secondValue));
    EXPECT_EQ(Text("Label3Val"), QString::fromUtf8(c.typeName));
    EXPECT_EQ(Shown("Label3NameGSMData"), c.gsmDataRow);
    EXPECT_EQ(Shown("Edit3NameGSMData"), c.gsmDataRow);
    EXPECT_EQ(Text("Edit3NameGSMData"), QStringLiteral("14"));
    EXPECT_EQ(Shown("Label4Name"), c.phoneRow);
    EXPECT_EQ(Shown("Label4Val"), c.phoneRow);
    EXPECT_EQ(Text("Label4Name"), QStringLiteral("Номер телефона"));
    EXPECT_EQ(Text("Label4Val"), QStringLiteral("+70001112233"));
    EXPECT_EQ(Text("TaChLabel"),
              QStringLiteral("Время ожидания ответа счетчика на запрос данных (рекомендуется ") +
                  QString::number(c.recommended) + QStringLiteral("), мс:"));
    // A channel asking for the default answer time-out gets the recommended one.
    EXPECT_EQ(Spin("TaAnswCSpinEdit")->value(), c.recommended);
  }
}

TEST_F(TPropChFormTest, ValueFieldsCanBeCopiedButNotEdited) {
  for (const char* name : {"Label1Val", "Edit3NameGSMData", "Label2Val", "Label3Val", "Label4Val"}) {
    SCOPED_TRACE(name);
    auto* field = Find<QLineEdit>(name);
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_FALSE(field->hasFrame());
    EXPECT_FALSE(field->focusPolicy() & Qt::TabFocus);
  }
}

struct TEditCase {
  const char* name;
  const char* spin;
  std::function<void(QSpinBox&)> user;
  std::function<int(TAllChannelsZovSc&)> driverValue;
  int expected;
};

/// Replaces the spin edit's text by typing, without Enter.
std::function<void(QSpinBox&)> Type(const char* text) {
  return [text](QSpinBox& spin) {
    spin.selectAll();
    QTest::keyClicks(&spin, QString::fromLatin1(text));
  };
}

TEST_F(TPropChFormTest, SpinEditsReachTheDriverWhileTheUserTypesOrSpinsAndStopAtTheirLimits) {
  const auto timeout = [](TAllChannelsZovSc& l) { return l.GetCurrentDriver()->Timeout; };
  const auto attempts = [](TAllChannelsZovSc& l) { return l.GetCurrentDriver()->Attempts; };
  const auto idle = [](TAllChannelsZovSc& l) { return l.GetCurrentDriver()->GetIdlePeriod(); };
  const std::vector<TEditCase> cases = {
      {"answer time-out, first digits typed", "TaAnswCSpinEdit", Type("27"), timeout, 27},
      {"answer time-out, all digits typed", "TaAnswCSpinEdit", Type("2700"), timeout, 2700},
      {"answer time-out spun up by a step", "TaAnswCSpinEdit", [](QSpinBox& s) { s.stepBy(1); }, timeout,
       2800},
      {"answer time-out at the top", "TaAnswCSpinEdit", [](QSpinBox& s) { s.setValue(2000000); }, timeout,
       1000000},
      {"answer time-out at the bottom", "TaAnswCSpinEdit", [](QSpinBox& s) { s.setValue(0); }, timeout, 1},
      {"attempts typed", "RepCountCSE", Type("7"), attempts, 7},
      {"attempts at the top", "RepCountCSE", [](QSpinBox& s) { s.setValue(21); }, attempts, 20},
      {"attempts at the bottom", "RepCountCSE", [](QSpinBox& s) { s.setValue(0); }, attempts, 1},
      {"idle time-out typed", "TimeOutCh", Type("45"), idle, 45},
      {"idle time-out at the top", "TimeOutCh", [](QSpinBox& s) { s.setValue(61); }, idle, 60},
      {"idle time-out back to never", "TimeOutCh", [](QSpinBox& s) { s.setValue(0); }, idle, 0},
  };
  ASSERT_NE(AddChannel(21), nullptr);
  panel_.show();
  for (const TEditCase& c : cases) {
    SCOPED_TRACE(c.name);
    QSpinBox* spin = Spin(c.spin);
    EXPECT_TRUE(spin->keyboardTracking());
    c.user(*spin);
    EXPECT_EQ(c.driverValue(list_), c.expected);
  }
}

TEST_F(TPropChFormTest, TheLogBoxSetsTheLevelAtOnceAndEthernetKeepsTheDriverLogOnly) {
  const struct {
    const char* name;
    int kind;
    int ticked;
  } cases[] = {{"RS485", TDrvZOVSC::Rs485Channel, 2}, {"Ethernet", TDrvZOVSC::EthernetChannel, 1}};
  int com = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(AddChannel(++com, c.kind), nullptr);
    panel_.hide();
    panel_.show();
    auto* box = Find<QCheckBox>("DebugCheckBox");
    ASSERT_FALSE(box->isChecked());
    box->click();
    EXPECT_EQ(Driver().GetLogLevel(), c.ticked);
    box->click();
    EXPECT_EQ(Driver().GetLogLevel(), 0);
  }
}

TEST_F(TPropChFormTest, ShowingThePanelChangesNothingInTheDriver) {
  const struct {
    const char* name;
    int level;
    bool boxBefore;
  } cases[] = {
      {"level 1, box cleared before", 1, false},
      {"level 1, box ticked before", 1, true},
      {"level 2, box cleared before", 2, false},
      {"level 0, box ticked before", 0, true},
  };
  int com = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panel_.hide();
    ASSERT_NE(AddChannel(++com), nullptr);
    Driver().SetLogLevel(c.level);
    // Values beyond the spin edits' limits, as a settings file may hold them.
    Driver().Attempts = 25;
    Driver().Timeout = 2000000;
    auto* box = Find<QCheckBox>("DebugCheckBox");
    {
      const QSignalBlocker quiet(box);
      box->setChecked(c.boxBefore);
    }
    panel_.show();
    EXPECT_EQ(Driver().GetLogLevel(), c.level);
    EXPECT_EQ(box->isChecked(), c.level != 0);
    EXPECT_EQ(Driver().Attempts, 25);
    EXPECT_EQ(Driver().Timeout, 2000000);
  }
}

TEST_F(TPropChFormTest, TheRefreshLeavesTheLogBoxAlone) {
  ASSERT_NE(AddChannel(21), nullptr);
  panel_.show();
  Driver().SetLogLevel(2);
  panel_.RefreshChannelInfo();
  EXPECT_FALSE(Find<QCheckBox>("DebugCheckBox")->isChecked());
  EXPECT_EQ(Driver().GetLogLevel(), 2);
}

TEST_F(TPropChFormTest, WithoutAChannelTheControlsDoNothingAndTheQueryOnlySaysSo) {
  panel_.show();
  Spin("TaAnswCSpinEdit")->setValue(3000);
  Find<QCheckBox>("DebugCheckBox")->click();
  Find<QPushButton>("Button2")->click();
  Find<QPushButton>("ChangeChPropButton")->click();
  EXPECT_TRUE(prompt_.Records().empty());

  ExpectBox();
  Find<QPushButton>("QAllDataButton")->click();
  EXPECT_EQ(TakeWarning(), QStringLiteral("|Нет активного канала!"));
  EXPECT_EQ(query_.Shown, 0);
}

TEST_F(TPropChFormTest, EnterOnThePanelPressesTheQueryButton) {
  panel_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel_));
  panel_.activateWindow();
  QSpinBox* spin = Spin("RepCountCSE");
  spin->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel_));
  ExpectBox();
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_EQ(TakeWarning(), QStringLiteral("|Нет активного канала!"));
}

// ---- The channel parameters dialog. ----------------------------------------------------------------

class TChangePropertiesTest : public TPanelTest {
 protected:
  TChangePropertiesTest() { ConnectionParameterForm = &dialog_; }
  ~TChangePropertiesTest() override { ConnectionParameterForm = nullptr; }

  /// Presses the panel's button; `user` acts in the dialog once it is up.
  void ChangeProperties(const std::function<void(TConnectionParameterForm&)>& user) {
    zovtest::RunModal(
        dialog_,
        [&] {
          Find<QPushButton>("ChangeChPropButton")->click();
          return dialog_.result();
        },
        [&] { user(dialog_); });
  }
  static void ChooseSpeed(TConnectionParameterForm& d, const QString& speed) {
    d.ComSpeedComboBox->setCurrentIndex(d.ComSpeedComboBox->findText(speed));
  }

  TConnectionParameterForm dialog_;
};

TEST_F(TChangePropertiesTest, OkAppliesTheRecordAndTheButtonShowsItCancelChangesNothing) {
  ASSERT_NE(AddChannel(21), nullptr);
  panel_.show();
  ChangeProperties([](TConnectionParameterForm& d) {
    ChooseSpeed(d, QStringLiteral("19200"));
    d.CancelBitBtn->click();
  });
  EXPECT_EQ(Driver().GetBaudRate(), 9600);
  EXPECT_EQ(Text("Label2Val"), QStringLiteral("9600 б/с"));

  ChangeProperties([](TConnectionParameterForm& d) {
    ChooseSpeed(d, QStringLiteral("19200"));
    d.ApplyBitBtn->click();
  });
  EXPECT_EQ(Driver().GetBaudRate(), 19200);
  EXPECT_EQ(Text("Label2Val"), QStringLiteral("19200 б/с"));
  EXPECT_EQ(dialog_.ChProp, nullptr);
}

TEST_F(TChangePropertiesTest, ARefusedPortLeavesChannelAndPanelAsTheyWere) {
  ASSERT_NE(AddChannel(21), nullptr);
  ASSERT_NE(AddChannel(22), nullptr);
  panel_.show();
  ExpectBox();
  ChangeProperties([](TConnectionParameterForm& d) {
    d.ComPortNumSpinEdit->setValue(21);
    ChooseSpeed(d, QStringLiteral("19200"));
    d.ApplyBitBtn->click();
  });
  EXPECT_EQ(TakeWarning(), QStringLiteral("Ошибка|Канал 21 уже используется этой программой!"));
  EXPECT_EQ(Driver().GetComPort(), 22);
  EXPECT_EQ(Driver().GetBaudRate(), 9600);
  EXPECT_EQ(Text("Label1Val"), QStringLiteral("22"));
}

}  // namespace

}  // namespace propchunittest
