#pragma once
// The main window as the program starts it, offscreen: twelve named panels, the real progress
// window, an access-level dialog double and the prompt double. Tests drive the tree with the mouse
// and keys and read what the window shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTreeWidgetItem>
#include <array>
#include <memory>
#include <vector>

#include "comm/TimerProc.h"
#include "platform/ComPortMap.h"
#include "platform/ProcessRecords.h"
#include "shell/MainWForm.h"
#include "shell/Progressunit.h"
#include "shell/ScrollWindow.h"
#include "shell/TreeViewMain.h"
#include "support/LevelDialogDouble.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace shelltest {

/// A panel that is a plain widget (the channel panel).
class TPlainPanel : public QWidget, public TChannelListUser {
 public:
  void SetChannels(TAllChannelsZovSc* channels) override { Channels = channels; }
  TAllChannelsZovSc* Channels = nullptr;
};

class TGroupPanelDouble final : public QWidget, public TGroupPanel {
 public:
  void SetChannels(TAllChannelsZovSc* channels) override { Channels = channels; }
  void RefreshActiveMeters() override { ++Refreshes; }
  TAllChannelsZovSc* Channels = nullptr;
  int Refreshes = 0;
};

class TMeterSearchDouble final : public TChannelListUser {
 public:
  void SetChannels(TAllChannelsZovSc* channels) override { Channels = channels; }
  TAllChannelsZovSc* Channels = nullptr;
};

class TReportHooksDouble final : public TReportPreviewHooks {
 public:
  void SetPreviewCallbacks(TClick pictureClick, TClick memoClick) override {
    PictureClick = std::move(pictureClick);
    MemoClick = std::move(memoClick);
  }
  TReport* ReportForm(const QString&) override { return nullptr; }
  void ShowPreview(TReport&) override { ++Previews; }
  QStringList* ElementList(int) override { return nullptr; }
  void BindUserDataSet(int, int) override {}
  TClick PictureClick;
  TClick MemoClick;
  int Previews = 0;
};

/// The frame-table order of the panel names.
inline const char* const PanelNames[TMainForm::FrameCount] = {
    "PropChForm", "PropSchForm",    "TekDataForm", "EnergyForm", "SchTimeForm", "EventArhForm",
    "PowerForm",  "TableTarifForm", "PKEForm",     "TITForm",    "FrmGrupOper", "CntTestNSetupForm"};

class TMainFormTest : public ::testing::Test {
 protected:
  TMainFormTest() {
    zovtest::Prompts().Clear();
    for (int i = 0; i < TMainForm::FrameCount; ++i) {
      std::unique_ptr<QWidget> panel;
      if (i == 0)
        panel = std::make_unique<TPlainPanel>();
      else if (i == TMainForm::GroupFrame)
        panel = std::make_unique<TGroupPanelDouble>();
      else
        panel = std::make_unique<TScrollWindow>();
      panel->setObjectName(QLatin1String(PanelNames[i]));
      panels_.push_back(std::move(panel));
    }
    form_ = std::make_unique<TMainForm>();
    MainForm = form_.get();
  }
  // What the window set for the process from its settings file and tables goes with it.
  ~TMainFormTest() override {
    form_.reset();
    ResetProcessRecords(TRecordSetter::Program);
  }
  void TearDown() override { zovtest::Prompts().CheckAllUsed(); }

  /// The panel members in frame-table order.
  static std::array<THostedPanel*, TMainForm::FrameCount> Places(THostedPanels& hosted) {
    return {&hosted.PropChForm,  &hosted.PropSchForm,  &hosted.TekDataForm, &hosted.EnergyForm,
            &hosted.SchTimeForm, &hosted.EventArhForm, &hosted.PowerForm,   &hosted.TableTarifForm,
            &hosted.PKEForm,     &hosted.TITForm,      &hosted.FrmGrupOper, &hosted.CntTestNSetupForm};
  }
  THostedPanels Hosted() {
    THostedPanels hosted;
    const auto places = Places(hosted);
    for (int i = 0; i < TMainForm::FrameCount; ++i) {
      QWidget* panel = panels_[static_cast<std::size_t>(i)].get();
      if (i == 0)
        *places[static_cast<std::size_t>(i)] = static_cast<TPlainPanel*>(panel);
      else if (i == TMainForm::GroupFrame)
        *places[static_cast<std::size_t>(i)] = static_cast<TGroupPanelDouble*>(panel);
      else
        *places[static_cast<std::size_t>(i)] = static_cast<TScrollWindow*>(panel);
    }
    hosted.GroupPanel = Group();
    hosted.AddSchForm = &search_;
    hosted.ProgressForm = &progress_;
    hosted.SchSborDM = &reports_;
    hosted.UsersChangeForm = &level_;
    return hosted;
  }

  /// Hands the panels over, runs the start-up and shows the window.
  void Start() {
    form_->SetHostedPanels(Hosted());
    form_->StartUp();
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }

  TGroupPanelDouble* Group() { return static_cast<TGroupPanelDouble*>(panels_[TMainForm::GroupFrame].get()); }
  TTreeViewMain* Tree() { return form_->TreeViewMain; }
  TAllChannelsZovSc& List() { return form_->ChannelList; }

  /// The node reached from the roots by the texts of its path.
  QTreeWidgetItem* Node(std::initializer_list<const char*> path) {
    QTreeWidgetItem* at = nullptr;
    for (const char* text : path) {
      QTreeWidgetItem* next = nullptr;
      const int count = at == nullptr ? Tree()->topLevelItemCount() : at->childCount();
      for (int i = 0; i < count && next == nullptr; ++i) {
        QTreeWidgetItem* child = at == nullptr ? Tree()->topLevelItem(i) : at->child(i);
        if (child->text(0) == QString::fromUtf8(text)) next = child;
      }
      EXPECT_NE(next, nullptr) << text;
      if (next == nullptr) return nullptr;
      at = next;
    }
    return at;
  }

  /// Clicks the node as the user does (the node is scrolled into view first).
  void Click(QTreeWidgetItem* node, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Tree()->scrollToItem(node);
    const QRect row = Tree()->visualItemRect(node);
    ASSERT_FALSE(row.isEmpty());
    QTest::mouseClick(Tree()->viewport(), button, modifiers, row.center());
  }

  /// The object names of the panels now visible.
  QStringList VisiblePanels() const {
    QStringList names;
    for (const auto& panel : panels_)
      if (panel->isVisible()) names << panel->objectName();
    return names;
  }
  QString Status(int panel) const { return (panel == 0 ? form_->StatusPanel0 : form_->StatusPanel1)->text(); }
  QString CurrentText() {
    return Tree()->currentItem() != nullptr ? Tree()->currentItem()->text(0) : QString();
  }

  /// A channel added through the list as the channel dialog would, with its meters.
  TChannelZovSc* AddChannel(int com, std::initializer_list<int> meters = {}) {
    TChProp properties;
    properties.ComPort = com;
    TChannelZovSc* channel = List().AddChannel(properties);
    for (int address : meters) List().AddMeter(static_cast<std::uint8_t>(address));
    return channel;
  }

  /// The popup menu open now; null when none.
  static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  static void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }

  zovtest::TFreshHome home_;
  timer_proc::TTimerProc timers_;
  timer_proc::TTimerProcScope timerScope_{timers_};
  TProgressForm progress_;
  zovtest::TLevelDialogDouble level_;
  TMeterSearchDouble search_;
  TReportHooksDouble reports_;
  std::vector<std::unique_ptr<QWidget>> panels_;
  std::unique_ptr<TMainForm> form_;
};

}  // namespace shelltest
