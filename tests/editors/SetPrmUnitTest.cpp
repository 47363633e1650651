// The parameter dialog without a meter line: its form, the text and number checks, the fill from
// meter objects set directly, the control routines and the TU/TS numbering rules.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>

#include "SetPrmKit.h"
#include "driver/TelecontrolRecords.h"
#include "platform/FloatSpinEdit.h"

namespace setprmunittest {

namespace {

using setprmtest::TDialogAlone;
using TPage = TSetPrmForm::TPage;

using TSetPrmFormTest = TDialogAlone;

TEST_F(TSetPrmFormTest, ListsAndLimitsOfTheForm) {
  for (const char* name : {"cbSpeedCh1", "cbSpeedCh2"}) {
    QComboBox* speeds = C<QComboBox>(name);
    ASSERT_EQ(speeds->count(), 10) << name;
    EXPECT_EQ(speeds->itemText(0), QStringLiteral("300"));
    EXPECT_EQ(speeds->itemText(9), QStringLiteral("115200"));
  }
  QComboBox* can = C<QComboBox>("cbSpeedCAN");
  ASSERT_EQ(can->count(), 9);
  EXPECT_EQ(can->itemText(8), QStringLiteral("1000"));
  EXPECT_EQ(Edit("NameTUEdit")->maxLength(), 20);
  EXPECT_EQ(form_.PageControl1->count(), TSetPrmForm::PageCount);
  EXPECT_EQ(form_.windowTitle(), QStringLiteral("Выбор параметров для записи в счетчик"));
  // Enter presses the "Запросить" of the tab shown.
  form_.PageControl1->setCurrentIndex(TSetPrmForm::pgLimits);
  EXPECT_TRUE(C<QPushButton>("QueryLimitsButton")->isDefault());
  EXPECT_FALSE(C<QPushButton>("QueryMainParamButton")->isDefault());
}

TEST_F(TSetPrmFormTest, TextChecksOfThePointName) {
  struct TCase {
    QString text;
    bool nonSms, cyrillic;
  };
  const TCase cases[] = {
      {QStringLiteral("Подстанция 7 (ввод), ф.А"), false, true},
      {QStringLiteral("Feeder-1"), true, false},
      {QStringLiteral("Ввод №2"), true, true},
      {QStringLiteral("a_b"), true, false},
      {QStringLiteral("a/b"), true, false},
      {QStringLiteral("Ёё"), false, false},
      {QStringLiteral("€"), true, false},  // no Windows-1251 code of its own is allowed
      {QString(), false, false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TSetPrmForm::HasNonSmsCharacters(c.text), c.nonSms) << c.text.toStdString();
    EXPECT_EQ(TSetPrmForm::HasCyrillic(c.text), c.cyrillic) << c.text.toStdString();
  }
}

TEST_F(TSetPrmFormTest, NumberChecksTakeBothSeparatorsAndNameTheParameter) {
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  float value = 0;
  EXPECT_TRUE(form_.ParseFloatParam(QStringLiteral("KI"), QStringLiteral("1,5"), value));
  EXPECT_FLOAT_EQ(value, 1.5f);
  EXPECT_TRUE(form_.ParseFloatParam(QStringLiteral("KI"), QStringLiteral("2.25"), value));
  EXPECT_FLOAT_EQ(value, 2.25f);
  EXPECT_FALSE(form_.ParseFloatParam(QStringLiteral("KI"), QStringLiteral("1x"), value));
  EXPECT_FLOAT_EQ(value, 2.25f) << "the target keeps its value";
  std::int32_t n = 0;
  EXPECT_FALSE(form_.ParseIntParam(QStringLiteral("Параметр дребезг ТС"), QStringLiteral("1.5"), n));
  const auto boxes = prompt_.Boxes();
  prompt_.Clear();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Ошибка перевода формата данных"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("Неверно задано число для параметра (KI) :1x"));
}

TEST_F(TSetPrmFormTest, NeverReadMeterShowsThreeTabsAndNoWrites) {
  form_.FormShow(nullptr);
  for (int page = 0; page < TSetPrmForm::PageCount; ++page)
    EXPECT_EQ(TabShown(TPage(page)), page <= TSetPrmForm::pgTsTu) << page;
  for (const char* name : {"SaveMainParamButton", "SaveLimitsButton", "SaveTSTUButton"})
    EXPECT_FALSE(C<QPushButton>(name)->isEnabled()) << name;
  for (const char* name : {"NameTUEdit", "KIEdit", "KUEdit", "IntCommerchEdit", "IntTechEdit", "IntZakrSeansEdit"})
    EXPECT_TRUE(Edit(name)->text().isEmpty()) << name;
  EXPECT_EQ(Edit("UAHightLevelEdit")->text(), QStringLiteral("0"));
  EXPECT_EQ(Edit("FreqLowLevelEdit")->text(), QStringLiteral("0"));
  EXPECT_EQ(C<QSpinBox>("AdrSchCSpinEdit")->value(), 1);
  EXPECT_FALSE(C<QCheckBox>("UseGroupAdrCheckBox")->isEnabled());
  EXPECT_EQ(static_cast<TFloatSpinEdit*>(Edit("UAHightLevelEdit"))->Maximum(), 150) << "no voltage known";
  EXPECT_EQ(static_cast<TFloatSpinEdit*>(Edit("EditUNullEnd"))->Maximum(), 450);
}

TEST_F(TSetPrmFormTest, FillByFamilyAndInputs) {
  struct TCase {
    int family;
    bool techEnabled, sessionEnabled, protoShown;
    int rowsShown;  // TS input rows of the identity
  };
  // Family 2: four inputs and two outputs; family 7: one input, one output; 0/1: none.
  const TCase cases[] = {{0, true, false, true, 1}, {1, true, false, true, 1}, {2, true, false, true, 4},
                         {7, false, true, false, 1}};
  for (const TCase& c : cases) {
    ReadAs(c.family);
    meter_->TsDebounce[0] = 0x80000000u | 40;
    meter_->TsDebounce[3] = 100;
    form_.FillFromMeter();
    SCOPED_TRACE(c.family);
    EXPECT_EQ(Edit("IntTechEdit")->isEnabled(), c.techEnabled);
    EXPECT_EQ(Edit("IntTechEdit")->text(), c.family == 7 ? QStringLiteral("0") : QStringLiteral("3"));
    EXPECT_EQ(Edit("IntZakrSeansEdit")->isEnabled(), c.sessionEnabled);
    EXPECT_EQ(OnPage("cbProtoCh1"), c.protoShown);
    EXPECT_EQ(Edit("KIEdit")->text(), QStringLiteral("40"));
    EXPECT_EQ(Edit("NameTUEdit")->text(), QStringLiteral("Подстанция"));
    int shown = 0;
    for (const char* name : {"SGcxSpinEdit1", "SGcxSpinEdit2", "SGcxSpinEdit3", "SGcxSpinEdit4"})
      shown += OnPage(name) ? 1 : 0;
    EXPECT_EQ(shown, c.rowsShown);
    if (c.rowsShown > 0) {
      EXPECT_EQ(Edit("SGcxSpinEdit1")->text(), QStringLiteral("40"));
    }
    if (c.rowsShown == 4) {
      EXPECT_EQ(C<QComboBox>("SGComboBox1")->currentText(), QStringLiteral("Да"));
      EXPECT_EQ(Edit("SGcxSpinEdit4")->text(), QStringLiteral("100")) << "rows 3, 4 with two outputs";
      EXPECT_EQ(C<QComboBox>("SGComboBox4")->currentText(), QStringLiteral("Нет"));
    }
    EXPECT_TRUE(C<QPushButton>("SaveMainParamButton")->isEnabled());
  }
}

TEST_F(TSetPrmFormTest, FillOfGroupAddressLimitAndTabs) {
  ReadAs(2);
  struct TCase {
    int group;
    bool ticked;
    int shown;
  };
  for (const TCase& c : {TCase{0, false, 1}, TCase{255, false, 1}, TCase{7, true, 7}}) {
    meter_->GroupAddress.Value = static_cast<std::uint8_t>(c.group);
    meter_->GroupAddress.ReadTime = 45000;
    form_.FillFromMeter();
    EXPECT_EQ(C<QCheckBox>("UseGroupAdrCheckBox")->isChecked(), c.ticked) << c.group;
    EXPECT_EQ(C<QSpinBox>("GroupAdrCSEdit")->value(), c.shown) << c.group;
    EXPECT_EQ(C<QSpinBox>("GroupAdrCSEdit")->isEnabled(), c.ticked) << c.group;
  }
  // "No limit" fills as a cleared box with 0, so that an unchanged write keeps it.
  meter_->EnergyLimit = 0xFFFFFFFFu;
  form_.FillFromMeter();
  EXPECT_FALSE(C<QCheckBox>("LimitCheckBox")->isChecked());
  EXPECT_EQ(Edit("LimitEdit")->text(), QStringLiteral("0"));
  EXPECT_FALSE(Edit("LimitEdit")->isEnabled());
  meter_->HasGsm = 1;
  meter_->HasModbusTu = 1;
  meter_->HasThresholds = 0;
  form_.FillFromMeter();
  EXPECT_TRUE(TabShown(TSetPrmForm::pgGsm));
  EXPECT_TRUE(TabShown(TSetPrmForm::pgModbusRtu));
  EXPECT_FALSE(TabShown(TSetPrmForm::pgLimits));
  EXPECT_FALSE(TabShown(TSetPrmForm::pgEthernet));
}

TEST_F(TSetPrmFormTest, SwitchObjectFillsNumbersAndMode) {
  ReadAs(2);
  TDescriptorTU1 d;
  d.ObjectNumber = 3;
  d.OutputOn = 1;
  d.OutputOff = 0;
  d.InputVoltage = 2;
  d.InputOn = 0;
  d.InputOff = 1;
  d.InputProtection = 3;
  d.SwitchTime = 40;
  d.AnswerDelay = 60;
  meter_->TuDescriptors1 = {d};
  form_.FillFromMeter();
  EXPECT_EQ(C<QComboBox>("TypeObTUComboBox")->currentIndex(), 1);
  EXPECT_TRUE(OnPage("TUOb1GroupBox"));
  EXPECT_EQ(Edit("N1TUVklCSE")->text(), QStringLiteral("2"));
  EXPECT_EQ(Edit("N1TSOPCSE")->text(), QStringLiteral("3"));
  EXPECT_EQ(Edit("N1TSAvarCSE")->text(), QStringLiteral("4"));
  EXPECT_EQ(C<QSpinBox>("N1TimeSwitchCSE")->value(), 400);
  EXPECT_EQ(C<QSpinBox>("N1DelayAnswCSE")->value(), 600);
  EXPECT_EQ(Edit("N1TSOPCSE")->maxLength(), 1);
  // The user switches the mode off: both switch groups go.
  QComboBox* mode = C<QComboBox>("TypeObTUComboBox");
  mode->setCurrentIndex(0);
  emit mode->activated(0);
  EXPECT_FALSE(OnPage("TUOb1GroupBox"));
  EXPECT_FALSE(OnPage("TUOb2GroupBox"));
}

TEST_F(TSetPrmFormTest, SerialProtocolPresetsTheFormat) {
  struct TCase {
    int protocol;
    QString parity;
    bool editable;
    int interval;
  };
  const TCase cases[] = {{0, QStringLiteral("нет"), false, 0},
                         {1, QStringLiteral("четный"), false, 0},
                         {2, QStringLiteral("нет"), true, 100},
                         {3, QStringLiteral("нет"), true, 100}};
  for (const char* suffix : {"1", "2"}) {
    const QByteArray ch = QByteArray("Ch") + suffix;
    QComboBox* proto = C<QComboBox>(QByteArray("cbProto" + ch).constData());
    QSpinBox* delay = C<QSpinBox>(QByteArray("seDelay" + ch).constData());
    QComboBox* parity = C<QComboBox>(QByteArray("cbEven" + ch).constData());
    QComboBox* bits = C<QComboBox>(QByteArray("cbCountInfoBit" + ch).constData());
    QComboBox* stops = C<QComboBox>(QByteArray("cbCountStopBit" + ch).constData());
    for (const TCase& c : cases) {
      delay->setValue(250);
      bits->setCurrentIndex(0);
      proto->setCurrentIndex(c.protocol);
      emit proto->activated(c.protocol);
      SCOPED_TRACE(std::string(ch.constData()) + " " + std::to_string(c.protocol));
      EXPECT_EQ(parity->currentText(), c.parity);
      EXPECT_EQ(bits->currentText(), QStringLiteral("8"));
      EXPECT_EQ(stops->currentText(), QStringLiteral("1"));
      EXPECT_EQ(stops->itemText(1), QStringLiteral("2"));
      EXPECT_EQ(delay->value(), c.interval);
      EXPECT_EQ(parity->isEnabled(), c.editable);
      EXPECT_EQ(delay->isEnabled(), c.editable);
    }
  }
}

TEST_F(TSetPrmFormTest, StopBitItemFollowsTheDataBits) {
  QComboBox* bits = C<QComboBox>("cbCountInfoBitCh2");
  QComboBox* stops = C<QComboBox>("cbCountStopBitCh2");
  stops->setCurrentIndex(1);
  for (const auto& [index, second] : {std::pair{0, "1.5"}, std::pair{1, "2"}, std::pair{0, "1.5"}, std::pair{3, "2"}}) {
    bits->setCurrentIndex(index);
    emit bits->activated(index);
    EXPECT_EQ(stops->itemText(1), QString::fromLatin1(second)) << index;
    EXPECT_EQ(stops->currentIndex(), 1) << "the chosen stop bits stay chosen";
    EXPECT_EQ(C<QComboBox>("cbCountStopBitCh1")->itemText(1), QStringLiteral("2")) << "channel 1 untouched";
  }
}

TEST_F(TSetPrmFormTest, CheckBoxesEnableTheirFields) {
  struct TCase {
    const char* box;
    const char* field;
  };
  for (const TCase& c : {TCase{"UseGroupAdrCheckBox", "GroupAdrCSEdit"}, TCase{"LimitCheckBox", "LimitEdit"},
                         TCase{"MaxPowerCheckBox", "MaxPowerEdit"}, TCase{"LimitEActCheckBox", "LimitEActEdit"},
                         TCase{"LimitPReactCheckBox", "LimitPReactEdit"}}) {
    QCheckBox* box = C<QCheckBox>(c.box);
    QWidget* field = C<QWidget>(c.field);
    box->setChecked(true);
    EXPECT_TRUE(field->isEnabled()) << c.box;
    box->setChecked(false);
    EXPECT_FALSE(field->isEnabled()) << c.box;
  }
}

TEST_F(TSetPrmFormTest, TuNumbersAlwaysDiffer) {
  struct TCase {
    const char* typed;
    const char* text;
    QString shown, other;
  };
  const TCase cases[] = {{"N1TUVklCSE", "", QStringLiteral("1"), QStringLiteral("2")},
                         {"N1TUVklCSE", "2", QStringLiteral("2"), QStringLiteral("1")},
                         {"N1TUOtklCSE", "-", QStringLiteral("1"), QStringLiteral("2")},
                         {"N1TUOtklCSE", "2", QStringLiteral("2"), QStringLiteral("1")}};
  for (const TCase& c : cases) {
    Type(c.typed, QString::fromLatin1(c.text));
    const char* other = QByteArray(c.typed) == "N1TUVklCSE" ? "N1TUOtklCSE" : "N1TUVklCSE";
    EXPECT_EQ(Edit(c.typed)->text(), c.shown) << c.typed << " " << c.text;
    EXPECT_EQ(Edit(other)->text(), c.other) << c.typed << " " << c.text;
  }
}

TEST_F(TSetPrmFormTest, TsNumberConflictsFindTheFreeNumber) {
  struct TCase {
    std::array<const char*, 4> before;  // operating voltage, switch-on, switch-off, protection
    int role;                           // 0..3
    const char* typed;
    std::array<const char*, 4> after;
  };
  const TCase cases[] = {
      {{"1", "2", "2", "4"}, 0, "2", {"2", "3", "3", "4"}},  // both matches take the same free number
      {{"1", "2", "3", "4"}, 0, "2", {"2", "1", "3", "4"}},  // the two swap
      {{"1", "2", "3", "4"}, 1, "3", {"1", "3", "3", "4"}},  // switch-on and switch-off may share
      {{"1", "2", "3", "4"}, 3, "2", {"1", "4", "3", "2"}},
      {{"1", "2", "3", "4"}, 0, "-", {"1", "2", "3", "4"}},  // a sign becomes 1; all differ, nothing moves
  };
  const std::array<const char*, 4> names{"N1TSOPCSE", "N1TSVklCSE", "N1TSOtklCSE", "N1TSAvarCSE"};
  for (const TCase& c : cases) {
    for (std::size_t i = 0; i < 4; ++i) Edit(names[i])->setText(QString::fromLatin1(c.before[i]));
    Type(names[static_cast<std::size_t>(c.role)], QString::fromLatin1(c.typed));
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ(Edit(names[i])->text(), QString::fromLatin1(c.after[i])) << c.role << c.typed << " edit " << i;
  }
}

TEST_F(TSetPrmFormTest, FirstDebounceBelowItsMinimumWarns) {
  for (const auto& [family, warns] : {std::pair{7, true}, std::pair{2, false}}) {
    ReadAs(family);  // family 7: one input, minimum 50; family 2: four inputs, minimum 0
    form_.FillFromMeter();
    if (warns) prompt_.QueueAnswer(TPromptAnswer::Ok);
    Type("SGcxSpinEdit1", QStringLiteral("30"));
    emit Edit("SGcxSpinEdit1")->editingFinished();
    const auto boxes = prompt_.Boxes();
    prompt_.Clear();
    ASSERT_EQ(boxes.size(), warns ? 1u : 0u) << family;
    if (warns) {
      EXPECT_EQ(boxes[0].caption, QStringLiteral("Время подавления дребезга"));
      EXPECT_EQ(boxes[0].text, QStringLiteral("Минимально допустимое значение этого параметра 50 мс"));
    }
  }
}

}  // namespace

namespace {

using TSetPrmFormLayout = setprmtest::TDialogAlone;

TEST_F(TSetPrmFormLayout, EveryNamedControlLiesInsideItsTabAtTheFixedSize) {
  // A meter that shows every group of the three tabs built here.
  ReadAs(2);
  meter_->HasTwoRs485 = 1;
  meter_->HasCan = 1;
  meter_->HasChannelParams = 1;
  meter_->TuDescriptors1.resize(1);
  meter_->TuDescriptors2.resize(1);
  form_.FillFromMeter();
  C<QGroupBox>("OutputTuBox")->setVisible(true);
  form_.resize(form_.DesignedSize());
  form_.show();
  for (const TPage page : {TSetPrmForm::pgMainParam, TSetPrmForm::pgLimits, TSetPrmForm::pgTsTu}) {
    form_.PageControl1->setCurrentIndex(page);
    QWidget* sheet = form_.Pages[page];
    QApplication::processEvents();
    const QRect area = sheet->rect();
    ASSERT_FALSE(area.isEmpty());
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
      if (w->objectName().isEmpty() || !w->isVisibleTo(sheet)) continue;
      const QRect r(w->mapTo(sheet, QPoint(0, 0)), w->size());
      EXPECT_TRUE(area.contains(r)) << page << " " << w->objectName().toStdString();
    }
  }
  form_.hide();
}

}  // namespace

}  // namespace setprmunittest
