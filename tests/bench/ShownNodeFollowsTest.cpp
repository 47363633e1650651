// The whole program, offscreen, started on a settings file with two channels and their meters. Each
// way the user has of changing what the selected channel or meter is (its port, its address) is taken
// through its window; afterwards the tree row, the status bar and the page shown all name the new
// port or address.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidgetItem>
#include <functional>
#include <string>

#include "ShownProgram.h"
#include "panels/PropSchUnit.h"
#include "platform/ComPortMap.h"
#include "shell/MainWForm.h"
#include "shell/Propchunit.h"
#include "shell/SettingsKit.h"
#include "shell/TreeViewMain.h"
#include "support/FormControl.h"
#include "support/ModalHand.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"
#include "support/WindowInput.h"

namespace shownnodefollowstest {

namespace {

using zovtest::Child;

/// The connection dialog's answer: the channel moves to `port`.
std::function<void(QDialog&)> NewPort(int port) {
  return [port](QDialog& d) {
    Child<QSpinBox>(d, "ComPortNumSpinEdit")->setValue(port);
    Child<QPushButton>(d, "ApplyBitBtn")->click();
  };
}

/// The address dialog's answer: the meter moves to `address`.
std::function<void(QDialog&)> NewAddress(int address) {
  return [address](QDialog& d) {
    Child<QSpinBox>(d, "cxSpinEdit1")->setValue(address);
    Child<QPushButton>(d, "OkButton")->click();
  };
}

/// One way of changing what a node is, from the node the user clicks first.
struct TChange {
  const char* name;
  QStringList clicked;
  std::function<void(QDialog&)> answer;
  /// What the user does in the main window to open the dialog.
  std::function<void(TMainForm&)> open;
  QStringList expectedRow;
  const char* status0;
  const char* status1;
  /// The page's field that names the object, and what it reads.
  QLineEdit* (*field)();
  const char* fieldText;
};

QLineEdit* ChannelPort() { return zovtest::Control<QLineEdit>(*PropChForm, "Label1Val"); }
QLineEdit* MeterAddressField() { return zovtest::Control<QLineEdit>(*PropSchForm, "AdrSchLabel"); }

void Press(QWidget* panel, const char* button) {
  auto* pressed = zovtest::Control<QPushButton>(*panel, button);
  ASSERT_NE(pressed, nullptr) << button;
  zovtest::ClickThroughWindow(*pressed);
}

class ShownNodeFollows : public ::testing::Test {
 protected:
  void SetUp() override {
    zovtest::Prompts().Clear();
    ClearComPortOverrides();
  }
  /// Each change starts from the same two channels: the program writes what it changed at close.
  static void WriteSettings() {
    settingstest::WriteBytes(TSettingsFile::DefaultPath(),
                             settingstest::Cp1251({"[MainPar]", "0ChComPort=11", "0SchAdr0=3", "1ChComPort=22",
                                                   "1SchAdr0=5"}));
  }
  void TearDown() override {
    EXPECT_EQ(modals_.Pending(), 0u);
    zovtest::Prompts().CheckAllUsed();
  }

  static QTreeWidgetItem* Node(TMainForm& form, const QStringList& path) {
    QTreeWidgetItem* at = form.TreeViewMain->topLevelItem(0);
    for (const QString& text : path) {
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; at != nullptr && i < at->childCount() && next == nullptr; ++i)
        if (at->child(i)->text(0) == text) next = at->child(i);
      at = next;
    }
    return at;
  }
  static void Click(TMainForm& form, const QStringList& path) {
    QTreeWidgetItem* node = Node(form, path);
    ASSERT_NE(node, nullptr) << path.join(QLatin1Char('/')).toStdString();
    form.TreeViewMain->scrollToItem(node);
    zovtest::ClickThroughWindow(*form.TreeViewMain->viewport(), Qt::LeftButton,
                                form.TreeViewMain->visualItemRect(node).center());
    ASSERT_EQ(form.TreeViewMain->currentItem(), node);
  }

  zovtest::TFreshHome home_;
  zovtest::TModalHand modals_;
};

TEST_F(ShownNodeFollows, TheTreeRowStatusBarAndPageNameWhatTheNodeIsNow) {
  const TChange changes[] = {
      {"channel panel, Изменить параметры",
       {"Канал 11"},
       NewPort(33),
       [](TMainForm&) { Press(PropChForm, "ChangeChPropButton"); },
       {"Канал 33"},
       "Активный канал 33",
       "",
       ChannelPort,
       "33"},
      {"channel's properties by their keys, from the channel node",
       {"Канал 22"},
       NewPort(44),
       [](TMainForm& form) { zovtest::KeyThroughWindow(*form.TreeViewMain, Qt::Key_Return, Qt::AltModifier); },
       {"Канал 44"},
       "Активный канал 44",
       "",
       ChannelPort,
       "44"},
      {"meter panel, Изменить сетевой адрес",
       {"Канал 11", "Счетчик 3"},
       NewAddress(7),
       [](TMainForm&) { Press(PropSchForm, "ChangeAdrButton"); },
       {"Канал 11", "Счетчик 7"},
       "Активный канал 11",
       "Активный счетчик 7",
       MeterAddressField,
       "7"},
      {"meter's request address by its key, from the meter node",
       {"Канал 22", "Счетчик 5"},
       NewAddress(9),
       [](TMainForm& form) { zovtest::KeyThroughWindow(*form.TreeViewMain, Qt::Key_F2); },
       {"Канал 22", "Счетчик 9"},
       "Активный канал 22",
       "Активный счетчик 9",
       MeterAddressField,
       "9"},
  };
  for (const TChange& change : changes) {
    SCOPED_TRACE(change.name);
    WriteSettings();
    const int exitCode = benchtest::RunShownAndClose([&](TMainForm& form) {
      Click(form, change.clicked);
      modals_.Then(change.answer);
      change.open(form);
      EXPECT_EQ(modals_.Pending(), 0u) << "the dialog did not open";
      QTreeWidgetItem* node = Node(form, change.expectedRow);
      EXPECT_NE(node, nullptr) << "no row " << change.expectedRow.join(QLatin1Char('/')).toStdString();
      EXPECT_EQ(form.TreeViewMain->currentItem(), node);
      EXPECT_EQ(form.StatusPanel0->text().toStdString(), change.status0);
      EXPECT_EQ(form.StatusPanel1->text().toStdString(), change.status1);
      EXPECT_TRUE(change.field()->isVisible());
      EXPECT_EQ(change.field()->text().toStdString(), change.fieldText);
    });
    ASSERT_EQ(exitCode, 0);
  }
}

}  // namespace

}  // namespace shownnodefollowstest
