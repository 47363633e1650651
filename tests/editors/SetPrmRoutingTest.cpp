// Enter in the shown parameter dialog presses the shown tab's "Запросить", and on the Modbus RTU tab
// none (Enter appends a table row there). The buttons' own exchanges are cut off here: this is about
// which button Enter reaches.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "SetPrmKit.h"
#include "support/ModalHand.h"

namespace setprmroutingtest {

namespace {

class TSetPrmRouting : public setprmtest::TDialogAlone {
 protected:
  zovtest::TModalHand hand_;
};

TEST_F(TSetPrmRouting, EnterPressesTheShownTabsQueryButton) {
  const char* const Queries[TSetPrmForm::PageCount] = {
      "QueryMainParamButton", "QueryLimitsButton",     "QueryTSTUButton",      "QueryGSMButton",
      "QueryEthernetButton",  "Button2",               "QueryZigBeeButton",    "QueryRoutRS485Button",
      "QueryRoutZigBeeButton", "QueryRoutPLCButton",   "btGetMEK101Param",     "BtGetTransferInitiative",
      nullptr,                "QueryLCDParams"};
  // Every query button only counts its presses.
  std::map<QString, int> pressed;
  for (const char* name : Queries) {
    if (name == nullptr) continue;
    auto* button = C<QPushButton>(name);
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(button, &QPushButton::clicked, [&pressed, name] { ++pressed[QString::fromLatin1(name)]; });
  }
  ReadAs(2);
  for (TSchZovSc::TFlagMember flag : TSchZovSc::CapabilityFlags()) meter_->*flag = 1;
  meter_->HasGsm = meter_->HasEthernet = meter_->HasZigBee = meter_->HasPlc = meter_->HasRs485NotFamily0 = 1;
  meter_->ChannelParamsAnswered = 1;
  hand_.ThenForm([&](QWidget& window) {
    for (int page = 0; page < TSetPrmForm::PageCount; ++page) {
      SCOPED_TRACE(page);
      form_.PageControl1->setCurrentIndex(page);
      pressed.clear();
      QTest::keyClick(&window, Qt::Key_Return);
      if (Queries[page] == nullptr) {
        EXPECT_TRUE(pressed.empty());
        continue;
      }
      EXPECT_EQ(pressed.size(), 1u);
      EXPECT_EQ(pressed[QString::fromLatin1(Queries[page])], 1);
    }
    form_.SetModalResult(TScrollWindow::mrCancel);
  });
  form_.ShowParameterDialog();
  EXPECT_EQ(hand_.Pending(), 0u);
}

}  // namespace

}  // namespace setprmroutingtest
