// The actions that open the channel dialogs: a channel added from the parameters dialog (a port in
// use refused), a meter added by address (address 1 offered every time, an address in use refused),
// the meter search on the selected channel, the channel's properties, opening and closing with the
// channel panel following, and the tree query for a meter's channel.

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include "ChannelActionsKit.h"
#include "comm/Comdriver.h"
#include "platform/Clock.h"
#include "support/AutoAdvanceClock.h"

namespace shelltest {
namespace mainwformchanneldialogstest {

namespace {

using zovtest::Prompts;

/// Sets the channel parameters dialog's port and kind and presses OK.
auto AddChannelStep(int port, int kind) {
  return [port, kind](QDialog& dialog) {
    Child<QSpinBox>(dialog, "ComPortNumSpinEdit")->setValue(port);
    auto* kinds = Child<QComboBox>(dialog, "TypeChComboBox");
    kinds->setCurrentIndex(kind);
    emit kinds->activated(kind);
    Child<QPushButton>(dialog, "ApplyBitBtn")->click();
  };
}

TEST_F(TChannelActionsTest, AChannelComesFromTheParametersDialogAndAPortInUseIsRefused) {
  StartWindow();
  QStringList shownPorts;
  auto seePort = [&](QDialog& dialog) {
    shownPorts << QString::number(Child<QSpinBox>(dialog, "ComPortNumSpinEdit")->value()) + QLatin1Char('/') +
                      Child<QComboBox>(dialog, "TypeChComboBox")->currentText();
  };
  // Cancel adds nothing; port 1 belongs to the channel the start made; port 71 is new.
  modals_.Then([&](QDialog& d) {
    seePort(d);
    Child<QSpinBox>(d, "ComPortNumSpinEdit")->setValue(9);
    Child<QPushButton>(d, "CancelBitBtn")->click();
  });
  Trigger("actAddChannel");
  modals_.Then([&](QDialog& d) {
    seePort(d);
    AddChannelStep(1, 0)(d);
  });
  Prompts().QueueAnswer(TPromptAnswer::Ok);
  Trigger("actAddChannel");
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Warning);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Ошибка"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("СОМ порт 1 уже используется этой программой!"));
  EXPECT_EQ(List().GetChannelCount(), 1);

  modals_.Then([&](QDialog& d) {
    seePort(d);
    AddChannelStep(LineCom, 0)(d);
  });
  Trigger("actAddChannel");
  // Each showing starts from a fresh record with the defaults.
  EXPECT_EQ(shownPorts, QStringList({"1/RS485", "1/RS485", "1/RS485"}));
  ASSERT_EQ(List().GetChannelCount(), 2);
  EXPECT_EQ(Children(Node({"Каналы связи"})), QStringList({"Канал 1", "Канал 71"}));
  EXPECT_EQ(CurrentText(), QStringLiteral("Канал 71"));
  EXPECT_EQ(List().CurrentChannel->Driver.GetComPort(), LineCom);
  EXPECT_TRUE(channelPanel_.isVisible());
  // The dialog does not keep pointing at a record that is gone.
  EXPECT_EQ(channelDialog_.ChProp, nullptr);
}

TEST_F(TChannelActionsTest, AMeterByAddressStartsFromAddressOneAndAnAddressInUseIsRefused) {
  StartWindow();
  ASSERT_NE(AddLineChannel(), nullptr);
  QList<int> offered;
  auto answer = [&](int address, bool ok) {
    modals_.Then([&, address, ok](QDialog& d) {
      auto* edit = Child<QSpinBox>(d, "cxSpinEdit1");
      offered << edit->value();
      edit->setValue(address);
      Child<QPushButton>(d, ok ? "OkButton" : "CancelButton")->click();
    });
    Trigger("actAddCounter");
  };
  answer(5, true);
  EXPECT_EQ(Children(LineChannelNode()), QStringList({"Счетчик 1", "Счетчик 5"}));
  EXPECT_EQ(CurrentText(), QStringLiteral("Счетчик 5"));
  EXPECT_EQ(Children(Tree()->currentItem()).size(), TAllChannelsZovSc::PageCount);

  Prompts().QueueAnswer(TPromptAnswer::Ok);
  answer(1, true);
  const auto boxes = Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Ошибка"));
  EXPECT_EQ(boxes[0].text, QStringLiteral("Счетчик с адресом 1 уже используется в этом канале!"));

  answer(7, false);
  EXPECT_EQ(Children(LineChannelNode()), QStringList({"Счетчик 1", "Счетчик 5"}));
  EXPECT_EQ(offered, QList<int>({1, 1, 1}));
  // No exchange: adding by address never talks to the meter.
  EXPECT_EQ(emu_.RequestCount(), 0u);
}

TEST_F(TChannelActionsTest, TheSearchWorksOnTheChannelSelectedLastAndTheChannelPanelFollows) {
  emu_.AddMeter(2);
  StartWindow();
  ASSERT_NE(AddLineChannel(1000), nullptr);
  // The search's waits pass on a test clock that moves only while nothing is on its way on the line
  // or in the port: meter 2 answers inside its wait however busy the machine is, and silent address
  // 3's wait runs out at once.
  zovtest::TJumpClock clock;
  const TComDriver& port = List().Channels.back()->Driver.ComDriver();
  clock.Quiet = [this, &port, &clock] { return line_.Quiet() && zovtest::PortSettled(port, clock); };
  TClockScope scope(clock);
  Tree()->expandAll();
  // From the tool bar while the bench root is selected: the channel selected last is searched.
  Tree()->SelectItem(Node({"Настройка и поверка"}));
  QStringList rows;
  modals_.Then([&](QDialog& d) {
    Child<QSpinBox>(d, "BegAdrCSpinEdit")->setValue(2);
    Child<QSpinBox>(d, "EndAdrCSpinEdit")->setValue(3);
    Child<QRadioButton>(d, "AdrDiapRadBut")->setChecked(true);
    Child<QSpinBox>(d, "TaAnswCSpinEdit")->setValue(300);
    Child<QToolButton>(d, "FindBitBtn")->click();
    auto* list = Child<QTableWidget>(d, "CntListView");
    for (int row = 0; row < list->rowCount(); ++row) rows << list->item(row, 0)->text();
    Child<QPushButton>(d, "OkButton")->click();
  });
  Trigger("actFindCounter");
  EXPECT_EQ(rows, QStringList{"2"});
  EXPECT_EQ(Children(LineChannelNode()), QStringList({"Счетчик 1", "Счетчик 2"}));
  // The search left the channel open; the panel says so without being shown again.
  ASSERT_TRUE(List().Channels.back()->Driver.IsActive());
  EXPECT_EQ(channelPanel_.Label4->text(), QStringLiteral("Канал активен"));
}

TEST_F(TChannelActionsTest, OpenAndCloseRedrawTheChannelPanel) {
  StartWindow();
  TChannelZovSc* line = AddLineChannel();
  ASSERT_NE(line, nullptr);
  Tree()->expandAll();
  // From a page of the channel's meter.
  Tree()->SelectItem(Node({"Каналы связи", "Канал 71", "Счетчик 1", "Время"}));
  Trigger("actOpenChannel");
  ASSERT_TRUE(line->Driver.IsActive());
  EXPECT_EQ(channelPanel_.Label4->text(), QStringLiteral("Канал активен"));
  EXPECT_EQ(TTreeViewMain::Image(LineChannelNode()), TAllChannelsZovSc::OpenChannelImage);
  Trigger("actOpenChannel");
  EXPECT_FALSE(line->Driver.IsActive());
  EXPECT_EQ(channelPanel_.Label4->text(), QStringLiteral("Канал не активен"));
  Trigger("actOpenChannel");
  ASSERT_TRUE(line->Driver.IsActive());
  Trigger("actCloseAllChs");
  EXPECT_FALSE(line->Driver.IsActive());
  EXPECT_EQ(channelPanel_.Label4->text(), QStringLiteral("Канал не активен"));
  EXPECT_EQ(TTreeViewMain::Image(LineChannelNode()), TAllChannelsZovSc::ClosedChannelImage);
  EXPECT_TRUE(Prompts().Records().empty());
}

TEST_F(TChannelActionsTest, ChannelPropertiesOpenOnTheSelectedChannelsRecord) {
  StartWindow();
  ASSERT_NE(AddLineChannel(), nullptr);
  Tree()->expandAll();
  QList<int> ports;
  auto seeAndCancel = [&](QDialog& d) {
    ports << Child<QSpinBox>(d, "ComPortNumSpinEdit")->value();
    d.reject();
  };
  Tree()->SelectItem(LineChannelNode());
  modals_.Then(seeAndCancel);
  Trigger("actPropChannel");
  // The older twin checks no level: from the meter it goes to the channel's node first.
  Tree()->SelectItem(LineMeterNode());
  modals_.Then(seeAndCancel);
  form_->ParChNClick(nullptr);
  EXPECT_EQ(CurrentText(), QStringLiteral("Канал 71"));
  EXPECT_EQ(ports, QList<int>({LineCom, LineCom}));
  // The action itself does nothing on a meter node.
  Tree()->SelectItem(LineMeterNode());
  Trigger("actPropChannel");
  EXPECT_EQ(modals_.Seen().size(), 2);
}

TEST_F(TChannelActionsTest, TheChannelOfAMeterIsFoundThroughTheTree) {
  StartWindow();
  TChannelZovSc* line = AddLineChannel();
  ASSERT_NE(line, nullptr);
  TChannelZovSc* first = List().Channels.front().get();
  TSchZovSc unlisted;
  struct TCase {
    const char* name;
    const TSchZovSc* meter;
    const TChannelZovSc* channel;
  };
  const TCase cases[] = {
      {"null", nullptr, nullptr},
      {"line meter", line->Meters[0].get(), line},
      {"first channel's meter", first->Meters[0].get(), first},
      {"a meter no node carries", &unlisted, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindChannelOfMeter(form_.get(), c.meter), c.channel);
  }
}

}  // namespace

}  // namespace mainwformchanneldialogstest
}  // namespace shelltest
