// What the group runner does around every body, against the emulated meters: the channel switch
// with the channel node's icons and its progress, the counted wait after a close with its texts,
// and the meter firmware choice ("...") with either of its dialogs cancelled.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "GroupRunKit.h"
#include "shell/TreeViewMain.h"
#include "shell/ViewSchFormUnit.h"
#include "support/ModalHand.h"
#include "support/ProgressViewDouble.h"

namespace grupoperchanneltest {

namespace {

using zovtest::Prompts;

class TGroupChannel : public grouprun::TGroupRun {
 protected:
  ~TGroupChannel() override {
    if (form_) List().Progress = nullptr;
  }
  /// The started window with the progress double; the channel of `com` and its first meter current.
  void StartOn(int com) {
    Start();
    List().Progress = &progress_;
    for (const auto& channel : List().Channels)
      if (channel->Driver.GetComPort() == com) {
        List().CurrentChannel = channel.get();
        List().CurrentMeter = channel->Meters.front().get();
      }
    ASSERT_NE(List().CurrentChannel, nullptr);
  }
  TDrvZOVSC& Driver() { return List().CurrentChannel->Driver; }
  QTreeWidgetItem* Node() { return TTreeViewMain::Item(List().CurrentChannel->Node); }

  zovtest::TProgressViewDouble progress_;
};

TEST_F(TGroupChannel, TheSwitchSetsTheNodesIconsAndShowsProgressOnlyWhenItChangesSomething) {
  struct TCase {
    const char* name;
    bool open;        // the state asked for
    bool reachable;   // the port leads to the emulator
    bool result;
    bool openAfter;
    int icon;         // both images of the channel node afterwards
    QString text;     // the progress text, empty when no progress was shown
  };
  // The kit's channels are of the settings file's default kind, the optical port.
  const QString opening = QStringLiteral("Открытие %1 канала Оптопорт").arg(grouprun::ComA);
  const QString closing = QStringLiteral("Закрытие %1 канала Оптопорт").arg(grouprun::ComA);
  const TCase cases[] = {
      {"open a closed channel", true, true, true, true, TAllChannelsZovSc::OpenChannelImage, opening},
      {"open it again", true, true, true, true, TAllChannelsZovSc::OpenChannelImage, QString()},
      {"close it", false, true, true, false, TAllChannelsZovSc::ClosedChannelImage, closing},
      {"close it again", false, true, true, false, TAllChannelsZovSc::ClosedChannelImage, QString()},
      {"a port that does not open", true, false, false, false, TAllChannelsZovSc::ClosedChannelImage, opening},
  };
  StartOn(grouprun::ComA);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.reachable) SetComPortDevicePath(grouprun::ComA, QStringLiteral("/nonexistent/tty"));
    const int shows = progress_.Shows();
    const std::size_t texts = progress_.Texts().size();
    EXPECT_EQ(panel_.SwitchMeterChannel(c.open), c.result);
    EXPECT_EQ(Driver().IsActive(), c.openAfter);
    EXPECT_EQ(TTreeViewMain::Image(Node()), c.icon);
    EXPECT_EQ(TTreeViewMain::SelectedImage(Node()), c.icon);
    if (c.text.isEmpty()) {
      EXPECT_EQ(progress_.Shows(), shows) << "the progress window came up for nothing";
      EXPECT_EQ(progress_.Texts().size(), texts);
    } else {
      ASSERT_GT(progress_.Texts().size(), texts);
      EXPECT_EQ(progress_.Texts()[texts], c.text);
      EXPECT_EQ(progress_.Caption(), c.open ? QStringLiteral("Открытие канала связи")
                                            : QStringLiteral("Закрытие канала связи"));
      EXPECT_FALSE(progress_.Visible()) << "the switch left its progress run open";
    }
  }
}

TEST_F(TGroupChannel, TheWaitCountsDownTheSecondsLeft) {
  struct TCase {
    unsigned seconds;
    std::vector<QString> texts;  // after "Задержка"
  };
  const auto left = [](int n) { return QStringLiteral("Осталось %1 сек").arg(n); };
  const TCase cases[] = {
      {0, {}},
      {1, {left(1)}},
      {2, {left(2), left(1)}},
      {3, {left(3), left(2), left(1)}},
  };
  StartOn(grouprun::ComA);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.seconds);
    const std::size_t before = progress_.Texts().size();
    EXPECT_TRUE(panel_.WaitSeconds(c.seconds));
    const std::vector<QString> shown(progress_.Texts().begin() + static_cast<std::ptrdiff_t>(before),
                                     progress_.Texts().end());
    std::vector<QString> expected{QStringLiteral("Задержка")};
    expected.insert(expected.end(), c.texts.begin(), c.texts.end());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(progress_.Caption(), QStringLiteral("Закрытие канала связи"));
    EXPECT_EQ(progress_.Maximum(), c.seconds);
    EXPECT_FALSE(progress_.Visible());
  }
}

TEST_F(TGroupChannel, TheFirmwareChoiceWithADialogCancelledRunsAndWritesNothingOfIt) {
  // "..." asks for the block size, then for the file. Cancelled at the first, nothing changes and
  // no file is asked for; cancelled at the second, only the block size just confirmed stays.
  struct TCase {
    const char* name;
    bool blockSizeOk;
    QString file;  // the file dialog's answer; empty: cancelled (or never asked)
    int lenSeg;
    QString fileName;
  };
  const QString earlier = QStringLiteral("/firmware/earlier.bin");
  const TCase cases[] = {
      {"block size cancelled", false, QString(), 128, earlier},
      {"file cancelled", true, QString(), 1024, earlier},
  };
  StartOn(grouprun::ComA);
  TViewSchForm dialog;
  TViewSchForm* const programs = ViewSchForm;
  ViewSchForm = &dialog;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Prompts().Clear();
    TGroupOper& settings = form_->GroupOper;
    settings.LoadPOParametr.LenSeg = 128;
    settings.LoadPOParametr.FileName = earlier;
    const TSaveLoadPOParametr gsmBefore = settings.LoadPOParametrGSM;
    zovtest::TModalHand hand;
    hand.Then([&](QDialog& shown) {
      dialog.SendBlockComboBox->setCurrentIndex(dialog.SendBlockComboBox->findText(QStringLiteral("1024")));
      QTest::mouseClick(shown.findChild<QPushButton*>(c.blockSizeOk ? "OkButton" : "CancelButton"),
                        Qt::LeftButton);
    });
    if (c.blockSizeOk) Prompts().QueueFile(c.file);
    panel_.Button15->click();
    EXPECT_EQ(hand.Pending(), 0u);
    EXPECT_EQ(hand.Seen(), QStringList{QStringLiteral("ViewSchForm")});
    EXPECT_EQ(settings.LoadPOParametr.LenSeg, c.lenSeg);
    EXPECT_EQ(settings.LoadPOParametr.FileName, c.fileName);
    EXPECT_EQ(settings.LoadPOParametrGSM.LenSeg, gsmBefore.LenSeg);
    EXPECT_EQ(settings.LoadPOParametrGSM.FileName, gsmBefore.FileName);
    std::size_t fileDialogs = 0;
    for (const auto& record : Prompts().Records()) fileDialogs += record.kind == zovtest::TPromptKind::OpenFile ? 1 : 0;
    EXPECT_EQ(fileDialogs, c.blockSizeOk ? 1u : 0u);
    // Nothing ran: no line was opened and no meter has a record.
    EXPECT_FALSE(AnyChannelOpen());
    for (int meter : {1, 2, 3}) EXPECT_TRUE(MeterObject(meter)->OngoingActions.empty()) << meter;
    EXPECT_TRUE(Emu(1).Requests().empty() && Emu(3).Requests().empty()) << "a meter was asked something";
  }
  ViewSchForm = programs;
}

}  // namespace

}  // namespace grupoperchanneltest
