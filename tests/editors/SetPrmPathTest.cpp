// The user's path to the parameter dialog: the meter properties panel's "Параметры счетчика" on a meter
// never read opens the dialog after reading the parameters; the user changes the point name and KI and
// writes them, then queries the thresholds, changes one and writes it, and closes the dialog. The emulated meter holds the new values and the
// dialog showed them after its re-queries.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstring>

#include "editors/SetPrmUnit.h"
#include "panels/PropSchCommandKit.h"
#include "support/WireFloat.h"

namespace setprmpathtest {

namespace {

using zovtest::FloatOf;

class TSetPrmPath : public paneltest::TPropSchCommands {
 protected:
  std::vector<std::uint8_t> Param(std::uint8_t object) const {
    return emu_.Meter(modeltest::Meter)->setup.params.at(object);
  }

  TSetPrmForm dialog_;
};

TEST_F(TSetPrmPath, PropertiesButtonOpensTheDialogAndItsWritesReachTheMeter) {
  Family(2);
  Level(1);
  panel_.EnableMeterButtons(true);
  panel_.SetParameterDialog(&dialog_);
  ASSERT_EQ(Meter()->ParamsReadTime, 0);
  QString shownKi, shownName, shownThreshold;
  // The user's typing, as the edit reports it.
  const auto type = [this](const char* name, const QString& text) {
    auto* edit = zovtest::Control<QLineEdit>(dialog_, name);
    edit->setText(text);
    emit edit->textEdited(text);
  };
  hand_.ThenForm([&](QWidget& window) {
    ASSERT_EQ(&window, &dialog_);
    EXPECT_EQ(dialog_.PageControl1->currentIndex(), 0);
    EXPECT_EQ(zovtest::Control<QLineEdit>(dialog_, "KIEdit")->text(), QStringLiteral("40")) << "read before showing";
    type("NameTUEdit", QStringLiteral("Feeder 9"));
    type("KIEdit", QStringLiteral("60"));
    zovtest::Control<QPushButton>(dialog_, "SaveMainParamButton")->click();
    dialog_.PageControl1->setCurrentIndex(TSetPrmForm::pgLimits);
    EXPECT_FALSE(zovtest::Control<QPushButton>(dialog_, "SaveLimitsButton")->isEnabled()) << "thresholds not read";
    zovtest::Control<QPushButton>(dialog_, "QueryLimitsButton")->click();
    type("FreqHightLevelEdit", QStringLiteral("49,5"));
    zovtest::Control<QPushButton>(dialog_, "SaveLimitsButton")->click();
    shownKi = zovtest::Control<QLineEdit>(dialog_, "KIEdit")->text();
    shownName = zovtest::Control<QLineEdit>(dialog_, "NameTUEdit")->text();
    shownThreshold = zovtest::Control<QLineEdit>(dialog_, "FreqHightLevelEdit")->text();
    dialog_.SetModalResult(TScrollWindow::mrOk);
  });
  panel_.SetPrmButton->click();
  EXPECT_EQ(hand_.Pending(), 0u);
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Param(4).data()), 8), QByteArray("Feeder 9"));
  EXPECT_FLOAT_EQ(FloatOf(Param(24)), 60.0f);
  EXPECT_FLOAT_EQ(FloatOf(Param(22)), 49.5f);
  EXPECT_EQ(shownKi, QStringLiteral("60"));
  EXPECT_EQ(shownName, QStringLiteral("Feeder 9"));
  EXPECT_EQ(shownThreshold, QStringLiteral("49.5"));
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_TRUE(RunEnded());
  panel_.SetParameterDialog(nullptr);
}

}  // namespace

}  // namespace setprmpathtest
