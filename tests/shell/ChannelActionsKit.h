#pragma once
// The started main window with the real channel dialogs (channel parameters, network address, meter
// search), the real channel panel, a double of the meter properties panel, and a line channel on a
// pseudo-terminal with an emulated meter. Every modal dialog that comes up is handed to the step the
// test queued for it; one that nobody expected fails the test and is closed with Cancel.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "MainWFormLineKit.h"
#include "model/Baseschzovsc.h"
#include "shell/AddSchByAdrUnit.h"
#include "shell/AddSchUnit.h"
#include "shell/ConnectionParForm.h"
#include "shell/MeterPropertiesPanel.h"
#include "shell/Propchunit.h"
#include "support/ModalHand.h"

namespace shelltest {

/// The meter properties panel: counts what the main window asks of it.
class TMeterPanelDouble final : public TScrollWindow, public TMeterPropertiesPanel {
 public:
  void ChangeAdrButtonClick(QObject* sender) override {
    ++AddressChanges;
    LastSender = sender;
  }
  void ShowAccessLevel() override { ++AccessLevelShows; }
  int AddressChanges = 0;
  int AccessLevelShows = 0;
  QObject* LastSender = reinterpret_cast<QObject*>(1);
};

using zovtest::Child;

class TChannelActionsTest : public TMainFormLineTest {
 protected:
  TChannelActionsTest() {
    ConnectionParameterForm = &channelDialog_;
    AddSchByAdrForm = &addressDialog_;
    AddSchForm = &searchDialog_;
    meterPanel_.setObjectName(QStringLiteral("PropSchForm"));
  }
  ~TChannelActionsTest() override {
    List().CloseAllChannels();
    ConnectionParameterForm = nullptr;
    AddSchByAdrForm = nullptr;
    AddSchForm = nullptr;
    // The defaults are the process's: the next test starts from a fresh start's.
    ResetDefaultMeterAccess();
  }
  void TearDown() override {
    TMainFormLineTest::TearDown();
    EXPECT_EQ(modals_.Pending(), 0u) << "a queued dialog step was not used";
  }

  /// Hands over the real channel panel and dialogs, starts the window, shows and activates it.
  void StartWindow() {
    THostedPanels hosted = Hosted();
    hosted.PropChForm = &channelPanel_;
    hosted.PropSchForm = &meterPanel_;
    hosted.MeterProperties = &meterPanel_;
    hosted.AddSchForm = &searchDialog_;
    form_->SetHostedPanels(hosted);
    form_->StartUp();
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    Tree()->expandAll();
  }

  void Trigger(const char* action) { form_->Action(QLatin1String(action))->trigger(); }

  /// The line channel's node and its meter's nodes.
  QTreeWidgetItem* LineChannelNode() { return Node({"Каналы связи", "Канал 71"}); }
  QTreeWidgetItem* LineMeterNode() { return Node({"Каналы связи", "Канал 71", "Счетчик 1"}); }

  /// The texts of the children of a node.
  static QStringList Children(const QTreeWidgetItem* node) {
    QStringList texts;
    for (int i = 0; node != nullptr && i < node->childCount(); ++i) texts << node->child(i)->text(0);
    return texts;
  }

  TConnectionParameterForm channelDialog_;
  TAddSchByAdrForm addressDialog_;
  TAddSchForm searchDialog_;
  TPropChForm channelPanel_;
  TMeterPanelDouble meterPanel_;
  zovtest::TModalHand modals_;
};

}  // namespace shelltest
