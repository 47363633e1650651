// What the meter properties panel already does: the change of the address by which the program
// reaches the selected meter (a new address, the same one, one taken in the channel, Cancel, no
// meter), and the access-level text with the service button that only the technological mode shows.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "model/AllchannelsKit.h"
#include "panels/PropSchUnit.h"
#include "protocol/DeviceCatalogueTables.h"
#include "shell/AddSchByAdrUnit.h"

namespace propschunittest {

namespace {

class PropSchUnitTest : public modeltest::TChannelListTest {
 protected:
  PropSchUnitTest() {
    AddSchByAdrForm = &addressDialog_;
    panel_.SetChannels(&list_);
    channel_ = list_.AddChannel(Props(5));
    list_.AddMeter(3);
    list_.AddMeter(4);
    // A meter whose firmware is known still holds its address against any other meter.
    channel_->Meters[1]->FirmwareMd5 = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    list_.SelectNodeByData(channel_->Meters[0].get());
  }
  ~PropSchUnitTest() override { AddSchByAdrForm = nullptr; }

  /// Runs the address change with the user typing `address` (OK) or cancelling (address < 0).
  /// Returns the address the dialog offered, -1 when it did not come up.
  int ChangeAddress(int address) {
    int offered = -1;
    QTimer::singleShot(0, &addressDialog_, [&] {
      auto* edit = addressDialog_.findChild<QSpinBox*>(QStringLiteral("cxSpinEdit1"));
      offered = edit->value();
      if (address < 0) {
        addressDialog_.reject();
        return;
      }
      edit->setValue(address);
      addressDialog_.findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
    panel_.ChangeAdrButtonClick(nullptr);
    if (offered < 0) addressDialog_.reject();
    return offered;
  }
  TSchZovSc& First() { return *channel_->Meters[0]; }
  QString FirstNodeText() { return tree_.Text(tree_.FindByData(&First())); }

  TAddSchByAdrForm addressDialog_;
  TPropSchForm panel_;
  TChannelZovSc* channel_ = nullptr;
};

TEST_F(PropSchUnitTest, ANewAddressReaddressesTheMeterAndForgetsWhatWasRead) {
  First().InstantValues[0] = 230.5;
  First().SessionAddress = 3;
  EXPECT_EQ(ChangeAddress(9), 3);
  EXPECT_EQ(First().Address, 9);
  EXPECT_EQ(First().SessionAddress, 9);
  EXPECT_EQ(First().InstantValues[0], 0.0);
  EXPECT_EQ(FirstNodeText(), QStringLiteral("Счетчик 9"));
  EXPECT_EQ(list_.CurrentMeter, &First());
  EXPECT_TRUE(prompt_.Records().empty());
}

TEST_F(PropSchUnitTest, TheSameAddressATakenOneAndCancelChangeNothing) {
  struct TCase {
    const char* name;
    int typed;
    bool refused;
  };
  const TCase cases[] = {{"same", 3, false}, {"taken", 4, true}, {"cancel", -1, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    First().InstantValues[0] = 230.5;
    if (c.refused) ExpectBox();
    EXPECT_EQ(ChangeAddress(c.typed), 3);
    EXPECT_EQ(First().Address, 3);
    EXPECT_EQ(First().InstantValues[0], 230.5);
    EXPECT_EQ(FirstNodeText(), QStringLiteral("Счетчик 3"));
    EXPECT_EQ(
        TakeWarning(),
        c.refused ? QStringLiteral("Ошибка|Счетчик с адресом 4 уже используется в этом канале!") : QString());
  }
}

TEST_F(PropSchUnitTest, WithoutAMeterNoDialogComesUp) {
  list_.CurrentMeter = nullptr;
  EXPECT_EQ(ChangeAddress(9), -1);
  EXPECT_EQ(First().Address, 3);
}

TEST_F(PropSchUnitTest, TheAccessLevelTextAndTheServiceButtonFollowTheMeterAndTheMode) {
  panel_.show();
  auto* edit = panel_.findChild<QLineEdit*>(QStringLiteral("UserLevelEdit"));
  auto* service = panel_.findChild<QPushButton*>(QStringLiteral("ServiceButton"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(edit->isReadOnly());
  // Shown outside the technological mode: no service button.
  EXPECT_FALSE(service->isVisible());
  EXPECT_EQ(edit->text(), AccessLevelNames[0]);

  for (const bool technological : {true, false}) {
    SCOPED_TRACE(technological);
    list_.TechnologicalMode = technological;
    First().AccessLevel = 2;
    panel_.ShowAccessLevel();
    EXPECT_EQ(edit->text(), QStringLiteral("Системный уровень"));
    EXPECT_EQ(service->isVisible(), technological);
  }
  // Without a meter the text stays as it was.
  list_.CurrentMeter = nullptr;
  list_.TechnologicalMode = true;
  panel_.ShowAccessLevel();
  EXPECT_EQ(edit->text(), QStringLiteral("Системный уровень"));
  EXPECT_FALSE(service->isVisible());
}

}  // namespace

}  // namespace propschunittest
