// The channel parameters dialog offscreen: the layout of every channel kind, shown from a record and
// reached by the user's choice; what OK, Cancel and "По умолчанию" leave in the record; the IP
// address check that keeps the dialog open; the modem commands; a speed none of the ten.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <set>
#include <string>

#include "model/ChProp.h"
#include "shell/ConnectionParForm.h"
#include "support/FormControl.h"
#include "support/ModalDriver.h"
#include "support/PromptDouble.h"

namespace connectionparformtest {

namespace {

using zovtest::Control;
using zovtest::Prompts;

enum TKind { Rs485 = 0, Optical, Can, Ethernet, Gprs, GsmData, Modem };

/// What the user does when picking an item: the list changes and reports the choice.
void Choose(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
}

// Every control that some kind hides; the first row is always shown.
const char* const OptionalControls[] = {
    "IPAdrLabel",           "IPAdrMaskEdit",       "IPPortLabel",
    "IPPortCSEdit",         "LabelCOMPORTGSMDATA", "cxSpinEditCOMPORTGSMDATA",
    "TypeGPRSCSDLabel",     "TypeCANComboBox",     "TypeGPRSCSDComboBox",
    "PhoneNumLabel",        "PhoneNumEdit",        "TaModemConnectLabel",
    "TaModemConnectCSEdit", "CmdModemLabel",       "CmdModemMemo",
};
const char* const FirstRow[] = {"NameChLabel",      "ComPortNumSpinEdit", "SpeedLabel",    "LTypeChComboBox",
                                "ComSpeedComboBox", "TypeChLabel",        "TypeChComboBox"};
const std::set<std::string> ModemRows = {"PhoneNumLabel",        "PhoneNumEdit",  "TaModemConnectLabel",
                                         "TaModemConnectCSEdit", "CmdModemLabel", "CmdModemMemo"};

std::set<std::string> Union(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

class ConnectionParFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prompts().Clear();
    form_.ChProp = &record_;
  }
  void TearDown() override {
    if (form_.isVisible()) form_.hide();
    Prompts().CheckAllUsed();
  }

  /// Shows the dialog modally; `user` runs once it is up and must close it. Returns ShowModal's answer.
  bool RunModal(const std::function<void()>& user) {
    return zovtest::RunModal(
        form_, [&] { return form_.ShowModal(); }, user, [&] { QTest::mouseClick(cancel_, Qt::LeftButton); });
  }

  /// The names of the optional controls the user sees now.
  std::set<std::string> ShownOptional() {
    std::set<std::string> shown;
    for (const char* name : OptionalControls)
      if (Control<QWidget>(form_, name)->isVisibleTo(&form_)) shown.insert(name);
    return shown;
  }

  TChProp record_;
  TConnectionParameterForm form_;
  QLabel* nameLabel_ = Control<QLabel>(form_, "NameChLabel");
  QLabel* speedHeading_ = Control<QLabel>(form_, "SpeedLabel");
  QLabel* unit_ = Control<QLabel>(form_, "LTypeChComboBox");
  QComboBox* speeds_ = Control<QComboBox>(form_, "ComSpeedComboBox");
  QComboBox* kinds_ = Control<QComboBox>(form_, "TypeChComboBox");
  QSpinBox* comPort_ = Control<QSpinBox>(form_, "ComPortNumSpinEdit");
  QLineEdit* ip_ = Control<QLineEdit>(form_, "IPAdrMaskEdit");
  QSpinBox* ipPort_ = Control<QSpinBox>(form_, "IPPortCSEdit");
  QSpinBox* gsmPort_ = Control<QSpinBox>(form_, "cxSpinEditCOMPORTGSMDATA");
  QLabel* sharedLabel_ = Control<QLabel>(form_, "TypeGPRSCSDLabel");
  QComboBox* converters_ = Control<QComboBox>(form_, "TypeCANComboBox");
  QComboBox* connection_ = Control<QComboBox>(form_, "TypeGPRSCSDComboBox");
  QLineEdit* phone_ = Control<QLineEdit>(form_, "PhoneNumEdit");
  QSpinBox* modemTimeout_ = Control<QSpinBox>(form_, "TaModemConnectCSEdit");
  QPlainTextEdit* commands_ = Control<QPlainTextEdit>(form_, "CmdModemMemo");
  QPushButton* apply_ = Control<QPushButton>(form_, "ApplyBitBtn");
  QPushButton* cancel_ = Control<QPushButton>(form_, "CancelBitBtn");
  QPushButton* defaults_ = Control<QPushButton>(form_, "DefaultsBitBtn");
};

TEST_F(ConnectionParFormTest, HoldsItsTextsListsAndStartingValues) {
  EXPECT_EQ(form_.objectName(), QStringLiteral("ConnectionParameterForm"));
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Параметры канала "));
  EXPECT_EQ(form_.ChProp, &record_);
  EXPECT_EQ(TConnectionParameterForm().ChProp, nullptr);

  QStringList speeds, kinds;
  for (int i = 0; i < speeds_->count(); ++i) speeds << speeds_->itemText(i);
  for (int i = 0; i < kinds_->count(); ++i) kinds << kinds_->itemText(i);
  EXPECT_EQ(speeds,
            QStringList({"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
  EXPECT_EQ(kinds, (QStringList{"RS485", QStringLiteral("Оптопорт"), "CAN", "Ethernet", "GSM-GPRS/CSD",
                                "GSM-DATA", QStringLiteral("Модем")}));
  EXPECT_EQ(converters_->itemText(0), QStringLiteral("МП"));
  EXPECT_EQ(converters_->itemText(1), QStringLiteral("ICPCON I-7530"));
  EXPECT_EQ(converters_->currentIndex(), 1);
  EXPECT_EQ(connection_->itemText(0), QStringLiteral("без дозвона"));
  EXPECT_EQ(connection_->itemText(1), QStringLiteral("с дозвоном"));

  const struct {
    QSpinBox* edit;
    int minimum, maximum;
  } ranges[] = {{comPort_, 1, 255}, {ipPort_, 0, 65535}, {gsmPort_, 1, 255}, {modemTimeout_, 0, 20000000}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.edit->objectName().toStdString());
    EXPECT_EQ(r.edit->minimum(), r.minimum);
    EXPECT_EQ(r.edit->maximum(), r.maximum);
  }
  EXPECT_TRUE(apply_->isDefault());
  EXPECT_EQ(apply_->text(), QStringLiteral("Применить"));
  EXPECT_EQ(cancel_->text(), QStringLiteral("Отмена"));
  EXPECT_EQ(defaults_->text(), QStringLiteral("По умолчанию"));
  EXPECT_EQ(speedHeading_->text(), QStringLiteral("Скорость,"));
}

struct TLayoutCase {
  const char* name;
  int kind;
  bool dialling;
  std::set<std::string> shown;  // optional controls shown
  const char* firstLabel;
  const char* unit;
  bool speedEnabled;
  bool headingEnabled;
  const char* sharedLabel;  // the second row's shared label when shown
};

const TLayoutCase LayoutCases[] = {
    {"RS485", Rs485, true, {}, "СОМ-порт", " бит/с", true, true, ""},
    {"optical port", Optical, true, {}, "СОМ-порт", " бит/с", false, true, ""},
    {"CAN",
     Can,
     true,
     {"TypeGPRSCSDLabel", "TypeCANComboBox"},
     "СОМ-порт",
     " бит/с",
     true,
     true,
     "Тип преобразователя"},
    {"Ethernet",
     Ethernet,
     true,
     {"IPAdrLabel", "IPAdrMaskEdit", "IPPortLabel", "IPPortCSEdit"},
     "Номер канала",
     "",
     false,
     false,
     ""},
    {"GSM-GPRS/CSD without dialling",
     Gprs,
     false,
     {"IPPortLabel", "IPPortCSEdit", "TypeGPRSCSDLabel", "TypeGPRSCSDComboBox"},
     "СОМ-порт",
     " бит/с",
     false,
     false,
     "Тип подключения"},
    {"GSM-GPRS/CSD with dialling", Gprs, true,
     Union({"IPPortLabel", "IPPortCSEdit", "TypeGPRSCSDLabel", "TypeGPRSCSDComboBox"}, ModemRows), "СОМ-порт",
     " бит/с", true, true, "Тип подключения"},
    {"GSM-DATA", GsmData, true, Union({"LabelCOMPORTGSMDATA", "cxSpinEditCOMPORTGSMDATA"}, ModemRows),
     "Номер канала", " бит/с", true, true, ""},
    {"modem", Modem, true, ModemRows, "СОМ-порт", " бит/с", true, true, ""},
    // A kind the list does not know is laid out as the optical port, with no unit.
    {"unknown kind 9", 9, true, {}, "СОМ-порт", "", false, true, ""},
};

void ExpectLayout(const TLayoutCase& c, const std::set<std::string>& shown, QWidget& form) {
  EXPECT_EQ(shown, c.shown);
  for (const char* name : FirstRow) EXPECT_TRUE(Control<QWidget>(form, name)->isVisibleTo(&form)) << name;
  EXPECT_EQ(Control<QLabel>(form, "NameChLabel")->text(), QString::fromUtf8(c.firstLabel));
  EXPECT_EQ(Control<QLabel>(form, "LTypeChComboBox")->text(), QString::fromUtf8(c.unit));
  EXPECT_EQ(Control<QComboBox>(form, "ComSpeedComboBox")->isEnabled(), c.speedEnabled);
  EXPECT_EQ(Control<QLabel>(form, "SpeedLabel")->isEnabled(), c.headingEnabled);
  if (*c.sharedLabel != '\0') {
    EXPECT_EQ(Control<QLabel>(form, "TypeGPRSCSDLabel")->text(), QString::fromUtf8(c.sharedLabel));
  }
}

TEST_F(ConnectionParFormTest, LaysOutEachKindShownFromTheRecord) {
  for (const TLayoutCase& c : LayoutCases) {
    SCOPED_TRACE(c.name);
    record_ = TChProp();
    record_.ChannelType = c.kind;
    record_.GprsCallByPhone = c.dialling;
    record_.BaudRate = 19200;
    form_.show();
    ExpectLayout(c, ShownOptional(), form_);
    EXPECT_EQ(speeds_->currentText(), c.kind == Optical || c.kind == 9 ? "9600" : "19200");
    EXPECT_EQ(kinds_->currentIndex(), c.kind == 9 ? -1 : c.kind);
    form_.hide();
  }
}

TEST_F(ConnectionParFormTest, LaysOutEachKindTheUserChooses) {
  // Each choice is made over a layout with every optional row, so that nothing of it may stay.
  for (const TLayoutCase& c : LayoutCases) {
    if (c.kind == 9) continue;
    SCOPED_TRACE(c.name);
    record_ = TChProp();
    record_.ChannelType = GsmData;
    record_.GprsCallByPhone = true;
    form_.show();
    Choose(kinds_, c.kind);
    if (!c.dialling) Choose(connection_, 0);
    ExpectLayout(c, ShownOptional(), form_);
    EXPECT_EQ(record_.ChannelType, c.kind);  // the kind reaches the record at once
    EXPECT_TRUE(record_.GprsCallByPhone);    // the connection type only on OK
    form_.hide();
  }
}

TEST_F(ConnectionParFormTest, DialogShrinksToTheRowsShown) {
  record_.ChannelType = Rs485;
  form_.show();
  const int firstRowOnly = form_.height();
  Choose(kinds_, Gprs);  // with dialling: all rows
  const int allRows = form_.height();
  Choose(connection_, 0);
  const int twoRows = form_.height();
  EXPECT_LT(firstRowOnly, twoRows);
  EXPECT_LT(twoRows, allRows);
  Choose(connection_, 1);
  EXPECT_EQ(form_.height(), allRows);
  Choose(kinds_, Rs485);
  EXPECT_EQ(form_.height(), firstRowOnly);
}

TEST_F(ConnectionParFormTest, LeavingGprsAndComingBackFollowsTheChosenConnectionType) {
  record_.ChannelType = Gprs;
  record_.GprsCallByPhone = true;
  const bool accepted = RunModal([&] {
    Choose(connection_, 0);
    Choose(kinds_, Rs485);
    Choose(kinds_, Gprs);
    EXPECT_EQ(connection_->currentIndex(), 0);
    EXPECT_FALSE(phone_->isVisibleTo(&form_));
    EXPECT_FALSE(speeds_->isEnabled());
    QTest::mouseClick(apply_, Qt::LeftButton);
  });
  EXPECT_TRUE(accepted);
  EXPECT_FALSE(record_.GprsCallByPhone);
}

TEST_F(ConnectionParFormTest, OkStoresTheSpeedAndTheGsmDataPortSwitchByKind) {
  for (int kind = Rs485; kind <= Modem; ++kind) {
    SCOPED_TRACE(kind);
    record_ = TChProp();
    record_.ChannelType = kind;
    record_.BaudRate = 38400;
    record_.UseGsmDataComPort = kind != GsmData;  // the opposite of what OK must store
    EXPECT_TRUE(RunModal([&] { QTest::mouseClick(apply_, Qt::LeftButton); }));
    EXPECT_EQ(record_.ChannelType, kind);
    EXPECT_EQ(record_.BaudRate, kind == Optical ? 9600 : 38400);
    EXPECT_EQ(record_.UseGsmDataComPort, kind == GsmData);
  }
}

TEST_F(ConnectionParFormTest, OpticalPortStoresNineThousandSixHundredWhateverWasChosenBefore) {
  record_.ChannelType = Rs485;
  record_.BaudRate = 115200;
  EXPECT_TRUE(RunModal([&] {
    Choose(speeds_, 2);
    Choose(kinds_, Optical);
    EXPECT_EQ(record_.BaudRate, 9600);  // written when laid out, before OK
    EXPECT_EQ(speeds_->currentText(), QStringLiteral("9600"));
    QTest::mouseClick(apply_, Qt::LeftButton);
  }));
  EXPECT_EQ(record_.BaudRate, 9600);
  EXPECT_EQ(record_.ChannelType, Optical);
}

TEST_F(ConnectionParFormTest, OkWritesEveryEntryOfTheRecord) {
  record_.ChannelType = Rs485;
  record_.AnswerTimeout = 2500;  // no control: untouched by OK
  record_.RetryCount = 5;
  EXPECT_TRUE(RunModal([&] {
    Choose(kinds_, GsmData);
    comPort_->setValue(12);
    Choose(speeds_, 7);
    ip_->setText(QStringLiteral("10.1.2.3"));
    ipPort_->setValue(4001);
    phone_->setText(QStringLiteral("+7 (999) 123-45-67"));
    gsmPort_->setValue(4);
    modemTimeout_->setValue(90000);
    commands_->setPlainText(QStringLiteral("ATZ\nAT+CBST=71,0,1"));
    converters_->setCurrentIndex(0);
    connection_->setCurrentIndex(0);
    QTest::keyClick(phone_, Qt::Key_Return);  // Enter presses "Применить"
  }));
  EXPECT_EQ(record_.ChannelType, GsmData);
  EXPECT_EQ(record_.ComPort, 12);
  EXPECT_EQ(record_.BaudRate, 38400);
  EXPECT_EQ(record_.IpAddress, QStringLiteral("10.1.2.3"));
  EXPECT_EQ(record_.IpPort, 4001);
  EXPECT_EQ(record_.PhoneNumber, QStringLiteral("+7 (999) 123-45-67"));
  EXPECT_EQ(record_.GsmDataComPort, 4);
  EXPECT_TRUE(record_.UseGsmDataComPort);
  EXPECT_EQ(record_.ModemConnectTimeout, 90000);
  EXPECT_EQ(record_.ModemCommands, (QStringList{"ATZ", "AT+CBST=71,0,1"}));
  EXPECT_EQ(record_.CanConverterType, 0);  // the list's index whatever the kind
  EXPECT_FALSE(record_.GprsCallByPhone);
  EXPECT_EQ(record_.AnswerTimeout, 2500);
  EXPECT_EQ(record_.RetryCount, 5);
}

TEST_F(ConnectionParFormTest, CancelEscapeAndTheCloseBoxLeaveAllButTheChosenKindUnwritten) {
  const struct {
    const char* name;
    std::function<void(TConnectionParameterForm&)> close;
  } closes[] = {
      {"Отмена", [](TConnectionParameterForm& f) { QTest::mouseClick(f.CancelBitBtn, Qt::LeftButton); }},
      {"Escape", [](TConnectionParameterForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
      {"close box", [](TConnectionParameterForm& f) { f.close(); }},
  };
  for (const auto& c : closes) {
    SCOPED_TRACE(c.name);
    record_ = TChProp();
    EXPECT_FALSE(RunModal([&] {
      Choose(kinds_, Ethernet);
      comPort_->setValue(30);
      ip_->setText(QStringLiteral("1.2.3"));  // malformed: Cancel does not check it
      ipPort_->setValue(7000);
      c.close(form_);
    }));
    EXPECT_EQ(record_.ChannelType, Ethernet);
    EXPECT_EQ(record_.ComPort, 1);
    EXPECT_EQ(record_.IpAddress, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(record_.IpPort, 5050);
  }
}

TEST_F(ConnectionParFormTest, IpAddressIsStoredInNormalFormOrRefusedWithTheDialogKeptOpen) {
  const struct {
    const char* typed;
    int kind;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"192.168.001.010", Ethernet, "192.168.1.10"},
      {" 10. 0. 0. 1", Ethernet, "10.0.0.1"},
      {"255.255.255.255", Ethernet, "255.255.255.255"},
      {"0.0.0.0", Ethernet, "0.0.0.0"},
      {"127.0.0.1", Rs485, "127.0.0.1"},
      {"256.1.1.1", Ethernet, nullptr},
      {"1..1.1", Ethernet, nullptr},
      {"a.b.c.d", Ethernet, nullptr},
      {"1.2.3", Ethernet, nullptr},
      {"1.2.3.4.5", Ethernet, nullptr},
      {"", Ethernet, nullptr},
      {"1.2.3.4.", Ethernet, nullptr},
      // Hidden, and still checked.
      {"1.2.3", Rs485, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SCOPED_TRACE(c.kind);
    Prompts().Clear();
    record_ = TChProp();
    record_.ChannelType = c.kind;
    record_.IpAddress = QStringLiteral("10.9.9.9");
    const QString typed = QString::fromUtf8(c.typed);
    if (c.stored == nullptr) Prompts().QueueAnswer(TPromptAnswer::Ok);
    const bool accepted = RunModal([&] {
      ip_->setText(typed);
      comPort_->setValue(9);
      ipPort_->setValue(6000);
      QTest::mouseClick(apply_, Qt::LeftButton);
      if (c.stored != nullptr) return;
      EXPECT_TRUE(form_.isVisible());
      EXPECT_EQ(ip_->text(), typed);
      EXPECT_EQ(comPort_->value(), 9);
      QTest::mouseClick(cancel_, Qt::LeftButton);
    });
    EXPECT_EQ(accepted, c.stored != nullptr);
    if (c.stored != nullptr) {
      EXPECT_TRUE(Prompts().Boxes().empty());
      EXPECT_EQ(record_.IpAddress, QString::fromUtf8(c.stored));
      EXPECT_EQ(record_.IpPort, 6000);
      continue;
    }
    const auto boxes = Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
    EXPECT_EQ(boxes[0].buttons, TPromptButtons::Ok);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Проверка данных"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Ошибка формата в IP адресе!"));
    // The refused OK wrote the port, speed and kind, nothing after the address.
    EXPECT_EQ(record_.ComPort, 9);
    EXPECT_EQ(record_.IpAddress, QStringLiteral("10.9.9.9"));
    EXPECT_EQ(record_.IpPort, 5050);
  }
}

TEST_F(ConnectionParFormTest, IpEditorTakesOnlyBlanksDigitsAndDots) {
  record_.ChannelType = Ethernet;
  form_.show();
  ip_->clear();
  ip_->setFocus();
  QTest::keyClicks(ip_, QStringLiteral("1x9 2,.1;6a8.#0.1"));
  EXPECT_EQ(ip_->text(), QStringLiteral("19 2.168.0.1"));
}

TEST_F(ConnectionParFormTest, PhoneNumberTakesNoLineBreak) {
  record_.ChannelType = Modem;
  form_.show();
  phone_->setText(QStringLiteral("8123"));
  phone_->setFocus();
  phone_->end(false);
  QGuiApplication::clipboard()->setText(QStringLiteral("4567\r\nATH"));
  phone_->paste();
  EXPECT_EQ(phone_->text(), QStringLiteral("8123"));
  QGuiApplication::clipboard()->setText(QStringLiteral("4567"));
  phone_->paste();
  EXPECT_EQ(phone_->text(), QStringLiteral("81234567"));
}

TEST_F(ConnectionParFormTest, DefaultsOnAnEthernetRecordResetAllButPhoneAndCommands) {
  record_.ChannelType = Ethernet;
  record_.ComPort = 7;
  record_.Parity = 2;
  record_.BaudRate = 19200;
  record_.AnswerTimeout = 5000;
  record_.RetryCount = 6;
  record_.LogLevel = 2;
  record_.IpAddress = QStringLiteral("10.0.0.5");
  record_.IpPort = 4001;
  record_.PhoneNumber = QStringLiteral("+79990001122");
  record_.ModemCommands = QStringList{"ATZ", "ATE0"};
  record_.ModemConnectTimeout = 1000;
  record_.ModemDialAttempts = 4;
  record_.GprsCallByPhone = false;
  record_.MeterConnectTimeout = 2000;
  record_.CanConverterType = 0;
  record_.IdleTimeout = 60;

  EXPECT_TRUE(RunModal([&] {
    QTest::mouseClick(defaults_, Qt::LeftButton);
    // At once, before OK: the record and the dialog.
    const TChProp defaults;
    EXPECT_EQ(record_.ChannelType, Rs485);
    EXPECT_EQ(record_.ComPort, 1);
    EXPECT_EQ(record_.Parity, defaults.Parity);
    EXPECT_EQ(record_.AnswerTimeout, 0);
    EXPECT_EQ(record_.RetryCount, 3);
    EXPECT_EQ(record_.LogLevel, 0);
    EXPECT_EQ(record_.IdleTimeout, 0);
    EXPECT_EQ(record_.ModemDialAttempts, 1);
    EXPECT_EQ(record_.MeterConnectTimeout, 60000);
    EXPECT_EQ(kinds_->currentIndex(), Rs485);
    EXPECT_EQ(comPort_->value(), 1);
    EXPECT_EQ(speeds_->currentText(), QStringLiteral("9600"));
    EXPECT_TRUE(speeds_->isEnabled());
    EXPECT_EQ(nameLabel_->text(), QStringLiteral("СОМ-порт"));
    EXPECT_EQ(unit_->text(), QStringLiteral(" бит/с"));
    EXPECT_TRUE(ShownOptional().empty());
    EXPECT_EQ(ip_->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(phone_->text(), QStringLiteral("+79990001122"));
    EXPECT_EQ(commands_->toPlainText(), QStringLiteral("ATZ\nATE0"));
    QTest::mouseClick(apply_, Qt::LeftButton);
  }));
  EXPECT_EQ(record_.BaudRate, 9600);
  EXPECT_EQ(record_.IpAddress, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(record_.IpPort, 5050);
  EXPECT_EQ(record_.ModemConnectTimeout, 60000);
  EXPECT_TRUE(record_.GprsCallByPhone);
  EXPECT_EQ(record_.CanConverterType, 1);
  EXPECT_FALSE(record_.UseGsmDataComPort);
  EXPECT_EQ(record_.PhoneNumber, QStringLiteral("+79990001122"));
  EXPECT_EQ(record_.ModemCommands, (QStringList{"ATZ", "ATE0"}));
}

TEST_F(ConnectionParFormTest, ModemCommandsAreShownOneALineAndBlankLinesAreDropped) {
  const struct {
    const char* memo;
    QStringList commands;
  } cases[] = {
      {"", {}},
      {"ATZ", {"ATZ"}},
      {"ATZ\n\nAT&F", {"ATZ", "AT&F"}},
      // The trailing line break of the last command sends no empty command.
      {"ATZ\nATE0\n", {"ATZ", "ATE0"}},
      {"\n  \n\t\n", {}},
      // Kept as typed, blanks and case included.
      {"  at+cgdcont=1,\"IP\",\"internet\" \nATS0=0", {"  at+cgdcont=1,\"IP\",\"internet\" ", "ATS0=0"}},
      {"ATZ\r\nATE0\rATH", {"ATZ", "ATE0", "ATH"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memo);
    EXPECT_EQ(TConnectionParameterForm::ModemCommandLines(QString::fromUtf8(c.memo)), c.commands);
  }

  record_.ChannelType = Modem;
  record_.ModemCommands = QStringList{"ATZ", "AT&F"};
  EXPECT_TRUE(RunModal([&] {
    EXPECT_EQ(commands_->toPlainText(), QStringLiteral("ATZ\nAT&F"));
    commands_->moveCursor(QTextCursor::End);
    QTest::keyClick(commands_, Qt::Key_Return);
    QTest::keyClick(commands_, Qt::Key_Return);
    QTest::keyClicks(commands_, QStringLiteral("ATDT"));
    QTest::keyClick(commands_, Qt::Key_Return);  // in the memo Enter is a line break, not OK
    EXPECT_TRUE(form_.isVisible());
    QTest::mouseClick(apply_, Qt::LeftButton);
  }));
  EXPECT_EQ(record_.ModemCommands, (QStringList{"ATZ", "AT&F", "ATDT"}));
}

TEST_F(ConnectionParFormTest, SpeedNoneOfTheTenIsShownForItsShowingOnlyAndKept) {
  record_.ChannelType = Rs485;
  record_.BaudRate = 14400;
  EXPECT_TRUE(RunModal([&] {
    EXPECT_EQ(speeds_->count(), 11);
    EXPECT_EQ(speeds_->currentText(), QStringLiteral("14400"));
    QTest::mouseClick(apply_, Qt::LeftButton);
  }));
  EXPECT_EQ(record_.BaudRate, 14400);

  // The next record's own speed is selected, the extra item is gone; a choice of a cancelled
  // showing is not carried over either.
  record_.BaudRate = 4800;
  EXPECT_FALSE(RunModal([&] {
    EXPECT_EQ(speeds_->count(), 10);
    EXPECT_EQ(speeds_->currentText(), QStringLiteral("4800"));
    Choose(speeds_, 9);
    QTest::mouseClick(cancel_, Qt::LeftButton);
  }));
  record_.BaudRate = 0;
  EXPECT_TRUE(RunModal([&] {
    EXPECT_EQ(speeds_->currentText(), QStringLiteral("0"));
    QTest::mouseClick(apply_, Qt::LeftButton);
  }));
  EXPECT_EQ(record_.BaudRate, 0);

  // The optical port overrides an odd speed.
  record_.ChannelType = Optical;
  record_.BaudRate = 14400;
  EXPECT_TRUE(RunModal([&] { QTest::mouseClick(apply_, Qt::LeftButton); }));
  EXPECT_EQ(record_.BaudRate, 9600);
}

TEST_F(ConnectionParFormTest, ConverterTypeComesFromTheRecordOfThisShowing) {
  record_.ChannelType = Can;
  record_.CanConverterType = 1;
  EXPECT_TRUE(RunModal([&] {
    EXPECT_EQ(converters_->currentIndex(), 1);
    Choose(converters_, 0);
    QTest::mouseClick(apply_, Qt::LeftButton);
  }));
  EXPECT_EQ(record_.CanConverterType, 0);

  TChProp ethernet;
  ethernet.ChannelType = Ethernet;
  ethernet.CanConverterType = 1;
  form_.ChProp = &ethernet;
  EXPECT_TRUE(RunModal([&] { QTest::mouseClick(apply_, Qt::LeftButton); }));
  EXPECT_EQ(ethernet.CanConverterType, 1);
}

TEST_F(ConnectionParFormTest, UnknownKindKeepsItsCodeOnOk) {
  record_.ChannelType = 9;
  record_.BaudRate = 19200;
  EXPECT_TRUE(RunModal([&] { QTest::mouseClick(apply_, Qt::LeftButton); }));
  EXPECT_EQ(record_.ChannelType, 9);
  EXPECT_EQ(record_.BaudRate, 9600);
  EXPECT_FALSE(record_.UseGsmDataComPort);
}

TEST_F(ConnectionParFormTest, FailedConversionOnOkShowsTheErrorAndKeepsTheDialogOpen) {
  record_.ChannelType = Rs485;
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  EXPECT_FALSE(RunModal([&] {
    speeds_->setCurrentIndex(-1);  // no speed to convert
    QTest::mouseClick(apply_, Qt::LeftButton);
    EXPECT_TRUE(form_.isVisible());
    QTest::mouseClick(cancel_, Qt::LeftButton);
  }));
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Error);
}

}  // namespace

}  // namespace connectionparformtest
