// The parameter dialog in a real window on an X server (Xvfb, the xcb platform) for a meter that
// shows every tab: this program runs its child case under xvfb-run, where each tab is drawn at the
// dialog's fixed client size with every control and tab caption in sight, and each tab is grabbed
// into a PNG in the build tree. Skipped where xvfb-run is not installed; the child runs
// only when the parent starts it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTableView>
#include <QTest>

#include "SetPrmKit.h"
#include "support/TextFit.h"
#include "support/XvfbChild.h"

namespace setprmwindowtest {

namespace {

/// The folder the child writes its pictures to; set by the parent only.
const char* const GrabVariable = "ZOV_PARAMETER_DIALOG_GRABS";

class SetPrmWindowChild : public setprmtest::TDialogAlone {
 protected:
  /// A meter object that a full read of a family-2 meter with every module leaves.
  void EveryTab() {
    ReadAs(2);
    for (TSchZovSc::TFlagMember flag : TSchZovSc::CapabilityFlags()) meter_->*flag = 1;
    meter_->HasTwoRs485 = meter_->HasCan = meter_->HasGsm = meter_->HasEthernet = meter_->HasZigBee = 1;
    meter_->HasPlc = meter_->HasRs485NotFamily0 = meter_->HasChannelParams = meter_->ChannelParamsAnswered = 1;
    meter_->TuDescriptors1.resize(1);
    meter_->TuDescriptors2.resize(1);
  }
};

TEST_F(SetPrmWindowChild, EveryTabFitsTheClientAreaAndIsGrabbed) {
  const QString folder = qEnvironmentVariable(GrabVariable);
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of SetPrmWindow";
  EveryTab();
  form_.FillFromMeter();
  form_.resize(form_.DesignedSize());
  form_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
  for (int page = 0; page < TSetPrmForm::PageCount; ++page) {
    SCOPED_TRACE(form_.Pages[static_cast<std::size_t>(page)]->objectName().toStdString());
    ASSERT_TRUE(TabShown(TSetPrmForm::TPage(page))) << "the meter should show every tab";
    form_.PageControl1->setCurrentIndex(page);
    QApplication::processEvents();
    QWidget* sheet = form_.Pages[static_cast<std::size_t>(page)];
    // Every control, every tab's caption and the buttons are in sight at the fixed client size.
    EXPECT_THAT(zovtest::CutTexts(form_), testing::IsEmpty());
    const QString png = QDir(folder).filePath(QStringLiteral("SetPrm_") + sheet->objectName() + QStringLiteral(".png"));
    ASSERT_TRUE(form_.grab().toImage().save(png, "PNG"));
  }
  form_.hide();
}

TEST(SetPrmWindow, EveryTabIsDrawnInARealWindow) {
  if (zovtest::XvfbRunProgram().isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
  const zovtest::TScreensFolder screens;
  const QString shots = screens.Path();
  ASSERT_FALSE(shots.isEmpty());
  for (const QString& old : QDir(shots).entryList({QStringLiteral("SetPrm_*.png")})) QFile::remove(QDir(shots).filePath(old));
  const zovtest::TXvfbChild child =
      zovtest::RunXvfbChild(QStringLiteral("SetPrmWindowChild.*"), QString::fromLatin1(GrabVariable), shots);
  ASSERT_TRUE(child.finished) << "the child did not end";
  ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
  ASSERT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
  const QStringList pictures = QDir(shots).entryList({QStringLiteral("SetPrm_*.png")});
  EXPECT_EQ(pictures.size(), TSetPrmForm::PageCount) << pictures.join(QLatin1Char(' ')).toStdString();
  for (const QString& name : pictures) {
    const QImage image(QDir(shots).filePath(name));
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_GE(zovtest::ColoursIn(image, image.rect()), 2) << "one flat colour: " << name.toStdString();
  }
}

// The Modbus tab at the dialog's size after a read of a meter with TS modules and a TU output: the
// column heads ("Количество" among them), the cells and the tab's other controls show whole.
class SetPrmModbusFit : public setprmtest::TDialogLine {
 protected:
  void SetUp() override {
    setprmtest::TDialogLine::SetUp();
    emu_.UpdateMeter(modeltest::Meter, [](zovemu::TEmuMeterState& s) {
      s.modbus.tsModules = {{100, 5, 8, 1}, {65000, 247, 16, 2}};
      s.modbus.tuOutputs = {{300, 3, 3}};
      s.modbus.tsInputs[5] = 0b101;
    });
  }
};

TEST_F(SetPrmModbusFit, TheReadTablesShowTheirHeadsAndCellsWhole) {
  Open();
  form_.resize(form_.DesignedSize());
  form_.show();
  form_.PageControl1->setCurrentIndex(TSetPrmForm::pgModbusRtu);
  Press("BtGetModBusRTU");
  ASSERT_TRUE(Boxes().isEmpty());
  QApplication::processEvents();
  ASSERT_EQ(C<QTableView>("viewModbusTS")->model()->rowCount(), 2);
  EXPECT_THAT(zovtest::CutTexts(form_), testing::IsEmpty());
}

}  // namespace

}  // namespace setprmwindowtest
