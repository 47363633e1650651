// The page, tool and help actions of the main window: where each page action goes from a meter, a
// channel, a channel without meters and the bench root; the flag with which the configuration editor
// opens after each handler; the tools handed the selected meter; F1 with and without the help file;
// the About box with the caption's marks; and the end of the program by Alt+X, "Выход" and its twin.

#include <QFile>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "MainWFormModesKit.h"
#include "platform/ProcessLaunch.h"
#include "shell/BasalAboutFrm.h"

namespace shelltest {
namespace mainwformpageactionstest {

namespace {

/// Channel COM 3 with meters 7 and 2, COM 1 with meter 5, COM 2 without meters.
const QString TreeSettings = QStringLiteral(
    "[MainPar]\r\n0ChComPort=3\r\n0SchAdr0=7\r\n0SchAdr1=2\r\n1ChComPort=1\r\n1SchAdr0=5\r\n2ChComPort="
    "2\r\n");

using THandler = void (TMainForm::*)(QObject*);

struct TPageCase {
  const char* action;
  THandler twin;
  /// The page node's text; null: the meter node itself.
  const char* page;
  const char* panel;
};

const TPageCase PageCases[] = {
    {"actParamCounter", &TMainForm::SchPropNClick, nullptr, "PropSchForm"},
    {"actCurrentDataCounter", &TMainForm::TekDataSchNClick, "Текущие данные", "TekDataForm"},
    {"actEnergyCounter", &TMainForm::EnergySchNClick, "Энергия", "EnergyForm"},
    {"actTimeCounter", &TMainForm::TimeSchNClick, "Время", "SchTimeForm"},
    {"actEventsCounter", &TMainForm::EventSchNClick, "Журналы событий", "EventArhForm"},
    {"actPowerArrCounter", &TMainForm::PowerSchNClick, "Массив срезов мощности", "PowerForm"},
    {"actTarifCounter", &TMainForm::TarifTableSchNClick, "Тарифное расписание", "TableTarifForm"},
    {"actDataPKECounter", &TMainForm::PKEDataSchNClick, "Данные ПКЭ", "PKEForm"},
    {"actDataTITCounter", &TMainForm::TITDataSchNClick, "Данные ТИТ", "TITForm"},
};

/// Where the user stands when the page action runs, and whose page it must reach (null: none).
struct TStartCase {
  const char* name;
  std::vector<const char*> first;
  std::vector<const char*> then;
  std::vector<const char*> meter;
};

const TStartCase StartCases[] = {
    {"a meter",
     {"Каналы связи", "Канал 3", "Счетчик 2", "Энергия"},
     {},
     {"Каналы связи", "Канал 3", "Счетчик 2"}},
    {"a channel: its first meter", {"Каналы связи", "Канал 3"}, {}, {"Каналы связи", "Канал 3", "Счетчик 7"}},
    {"a channel without meters", {"Каналы связи", "Канал 2"}, {}, {}},
    {"the bench root: the meter selected last",
     {"Каналы связи", "Канал 1", "Счетчик 5"},
     {"Настройка и поверка"},
     {"Каналы связи", "Канал 1", "Счетчик 5"}},
};

class TPageActions : public TModesTest {
 protected:
  void SetUp() override { StartWithCodes(TreeSettings); }
  QTreeWidgetItem* NodeAt(const std::vector<const char*>& path) {
    QTreeWidgetItem* at = nullptr;
    for (const char* text : path) {
      const int count = at == nullptr ? Tree()->topLevelItemCount() : at->childCount();
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; i < count && next == nullptr; ++i) {
        QTreeWidgetItem* child = at == nullptr ? Tree()->topLevelItem(i) : at->child(i);
        if (child->text(0) == QString::fromUtf8(text)) next = child;
      }
      EXPECT_NE(next, nullptr) << text;
      at = next;
    }
    return at;
  }
  /// The node the page action must reach from `start`; null when it must stay.
  QTreeWidgetItem* Target(const TStartCase& start, const TPageCase& page) {
    if (start.meter.empty()) return nullptr;
    QTreeWidgetItem* meter = NodeAt(start.meter);
    if (page.page == nullptr) return meter;
    for (int i = 0; i < meter->childCount(); ++i)
      if (meter->child(i)->text(0) == QString::fromUtf8(page.page)) return meter->child(i);
    return nullptr;
  }
  void StandAt(const TStartCase& start) {
    Click(NodeAt(start.first));
    if (!start.then.empty()) Click(NodeAt(start.then));
  }
};

class TPageJumps : public TPageActions, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(TPageJumps, TheActionAndItsTwinSelectThePageOfTheSelectedMeter) {
  const TStartCase& start = StartCases[std::get<0>(GetParam())];
  const TPageCase& page = PageCases[std::get<1>(GetParam())];
  SCOPED_TRACE(start.name);
  for (const bool twin : {false, true}) {
    SCOPED_TRACE(twin ? "twin" : "action");
    StandAt(start);
    QTreeWidgetItem* before = Tree()->currentItem();
    const QStringList panelsBefore = VisiblePanels();
    if (twin)
      (form_.get()->*page.twin)(nullptr);
    else
      form_->Action(QLatin1String(page.action))->trigger();
    QTreeWidgetItem* target = Target(start, page);
    if (target == nullptr) {
      EXPECT_EQ(Tree()->currentItem(), before);
      EXPECT_EQ(VisiblePanels(), panelsBefore);
    } else {
      EXPECT_EQ(Tree()->currentItem(), target);
      EXPECT_EQ(VisiblePanels(), QStringList{QLatin1String(page.panel)});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(StartsAndPages, TPageJumps,
                         ::testing::Combine(::testing::Range(0, int(std::size(StartCases))),
                                            ::testing::Range(0, int(std::size(PageCases)))));

/// What the tools saw, in order.
class TToolsRecord final : public TMeterPropertiesPanel {
 public:
  void ChangeAdrButtonClick(QObject*) override {}
  void ShowAccessLevel() override { Events << QStringLiteral("access level"); }
  QStringList Events;
};

class TToolActions : public TPageActions {
 protected:
  TToolActions() {
    properties_ = &record_;
    tools_.ConfigEditor = [this](TAllChannelsZovSc& channels) {
      EXPECT_EQ(&channels, &List());
      record_.Events << (form_->GroupConfigLoad ? QStringLiteral("editor for a group")
                                                : QStringLiteral("editor for one meter"));
    };
    tools_.ShowCopyFromMeter = [this] { record_.Events << QStringLiteral("copy button"); };
    tools_.GsmService = [this](TAllChannelsZovSc& channels, TSchZovSc* meter) {
      EXPECT_EQ(&channels, &List());
      record_.Events << QStringLiteral("GSM ") + QString::number(meter != nullptr ? meter->Address : -1);
    };
    tools_.NominalLoss = [this](TAllChannelsZovSc& channels, TSchZovSc* meter) {
      EXPECT_EQ(&channels, &List());
      record_.Events << QStringLiteral("losses ") + QString::number(meter->Address) + u' ' + CurrentText();
    };
  }
  void Trigger(const char* name) { form_->Action(QLatin1String(name))->trigger(); }

  TToolsRecord record_;
};

TEST_F(TToolActions, TheEditorOpensForOneMeterOrForAGroupAsTheLastHandlerLeftTheFlag) {
  Click(Node({"Каналы связи", "Канал 3", "Счетчик 2"}));
  struct TStep {
    const char* name;
    std::function<void()> run;
    bool flagBefore;
    bool flagAfter;
    QStringList events;
  };
  const TStep steps[] = {
      {"group load",
       [&] { Trigger("actLoadCounterGruppExecute"); },
       false,
       true,
       {"editor for a group", "access level", "copy button"}},
      {"a page action keeps it", [&] { Trigger("actTimeCounter"); }, true, true, {}},
      {"the GSM dialog keeps it", [&] { Trigger("actConfigSofrwareGSM"); }, true, true, {"GSM 2"}},
      {"the parameters always for one meter",
       [&] { Trigger("actConfigCounterParams"); },
       true,
       false,
       {"editor for one meter", "access level"}},
      {"again",
       [&] { Trigger("actConfigCounterParams"); },
       false,
       false,
       {"editor for one meter", "access level"}},
      {"group operation 7 sets the flag and opens the editor as it stands",
       [&] {
         form_->GroupConfigLoad = true;
         form_->ConfigCounterParamsExecuteIngrOb(nullptr);
       },
       false,
       true,
       {"editor for a group", "access level"}},
      {"the calculator keeps it", [&] { Trigger("actNominalLossCalc"); }, true, true, {"losses 2 Счетчик 2"}},
      {"the bench root keeps it", [&] { Trigger("actPoverAndNastr"); }, true, true, {}},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_EQ(form_->GroupConfigLoad, step.flagBefore);
    record_.Events.clear();
    step.run();
    EXPECT_EQ(form_->GroupConfigLoad, step.flagAfter);
    EXPECT_EQ(record_.Events, step.events);
  }
}

TEST_F(TToolActions, TheCalculatorNeedsASelectedMeterAndShowsItsNodeFirst) {
  Click(Node({"Каналы связи", "Канал 2"}));
  ASSERT_EQ(List().CurrentMeter, nullptr);
  Trigger("actNominalLossCalc");
  EXPECT_TRUE(record_.Events.isEmpty());
  EXPECT_EQ(CurrentText(), QStringLiteral("Канал 2"));

  Click(Node({"Каналы связи", "Канал 1", "Счетчик 5", "Энергия"}));
  Click(Node({"Настройка и поверка"}));
  Trigger("actNominalLossCalc");
  EXPECT_EQ(record_.Events, QStringList{QStringLiteral("losses 5 Счетчик 5")});
  EXPECT_EQ(VisiblePanels(), QStringList{QStringLiteral("PropSchForm")});
}

TEST_F(TPageActions, AToolThatIsNotThereSaysSo) {
  Click(Node({"Каналы связи", "Канал 3", "Счетчик 7"}));
  for (const char* name : {"actConfigCounterParams", "actLoadCounterGruppExecute", "actConfigSofrwareGSM",
                           "actNominalLossCalc"}) {
    SCOPED_TRACE(name);
    zovtest::Prompts().Clear();
    zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
    form_->Action(QLatin1String(name))->trigger();
    const auto boxes = zovtest::Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(": ещё не реализовано")))
        << boxes[0].text.toStdString();
  }
  zovtest::Prompts().Clear();
  // The flag is set even without the editor: the group load ran last of the two.
  EXPECT_TRUE(form_->GroupConfigLoad);
}

TEST_F(TPageActions, TheBenchActionAndItsTwinSelectTheBenchRoot) {
  for (const THandler handler : {&TMainForm::actPoverAndNastrExecute, &TMainForm::N4Click}) {
    Click(Node({"Каналы связи", "Канал 1"}));
    (form_.get()->*handler)(nullptr);
    EXPECT_EQ(CurrentText(), QStringLiteral("Настройка и поверка"));
    EXPECT_EQ(VisiblePanels(), QStringList{QStringLiteral("CntTestNSetupForm")});
  }
}

class THelp : public TPageActions {
 protected:
  ~THelp() override { SetDocumentOpener({}); }
  void PressF1() {
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(form_.get(), Qt::Key_F1);
  }
  QList<QUrl> opened_;
};

TEST_F(THelp, F1OpensTheHelpFileWhateverNodeIsSelected) {
  SetDocumentOpener([this](const QUrl& url) {
    opened_ << url;
    return true;
  });
  QFile help(form_->HelpFile);
  ASSERT_TRUE(help.open(QIODevice::WriteOnly));
  help.close();
  Click(Node({"Каналы связи", "Канал 3", "Счетчик 2", "Время"}));
  PressF1();
  Click(Node({"Настройка и поверка"}));
  PressF1();
  ASSERT_EQ(opened_.size(), 2);
  for (const QUrl& url : opened_) EXPECT_EQ(url.toLocalFile(), form_->HelpFile);
}

TEST_F(THelp, F1WithoutTheHelpFileSaysWhichFileIsMissing) {
  SetDocumentOpener([this](const QUrl& url) {
    opened_ << url;
    return true;
  });
  zovtest::Prompts().QueueAnswer(TPromptAnswer::Ok);
  PressF1();
  const auto boxes = zovtest::Prompts().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, TPromptIcon::Information);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Файл справки не найден: ") + form_->HelpFile);
  EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(TModesTest, TheAboutBoxCarriesTheCaptionWithItsModeMarks) {
  WriteFile(TechnologicalKey(), TestTechnologicalCode);
  StartWithCodes();
  TBasalAboutForm about;
  BasalAboutForm = &about;
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"action", [&] { form_->Action(QStringLiteral("actAbout"))->trigger(); }},
      {"twin", [&] { form_->AboutMItemClick(nullptr); }},
  };
  for (const auto& [name, open] : ways) {
    SCOPED_TRACE(name);
    QString title;
    QString version;
    QTimer::singleShot(0, &about, [&] {
      title = about.windowTitle();
      version = about.ProgramName->text();
      about.reject();
    });
    open();
    EXPECT_EQ(title, QStringLiteral("Darodidirido vevozaziz (ТЕХНОЛОГИЧЕСКИЙ РЕЖИМ!)"));
    // The box describes the program's own file, whose version values it knows.
    EXPECT_TRUE(version.startsWith(QStringLiteral("Версия "))) << version.toStdString();
    EXPECT_NE(version, QStringLiteral("Нет информации."));
  }
  BasalAboutForm = nullptr;
}

enum class TExit { AltX, MenuItem, Twin, CloseBox };

class TExitWays : public TPageActions, public ::testing::WithParamInterface<TExit> {};

TEST_P(TExitWays, EveryWayOutRunsTheSameCloseHandler) {
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  const QString settings = form_->SettingsFileName;
  switch (GetParam()) {
    case TExit::AltX:
      QTest::keyClick(form_.get(), Qt::Key_X, Qt::AltModifier);
      break;
    case TExit::MenuItem: {
      auto* file = form_->ActionMainMenu->findChild<QMenu*>(QStringLiteral("mnFile"));
      ASSERT_NE(file, nullptr);
      QAction* exit = nullptr;
      for (QAction* item : file->actions())
        if (item->text() == QStringLiteral("Выход")) exit = item;
      ASSERT_NE(exit, nullptr);
      exit->trigger();
      break;
    }
    case TExit::Twin:
      form_->ExitNClick(nullptr);
      break;
    case TExit::CloseBox:
      form_->close();
      break;
  }
  EXPECT_FALSE(form_->isVisible());
  // The close handler wrote the whole settings file: the channel tree as it stands.
  QFile file(settings);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  EXPECT_TRUE(written.contains("[BaseImplementation]"));
  EXPECT_TRUE(written.contains("2ChComPort=2"));
}

INSTANTIATE_TEST_SUITE_P(Ways, TExitWays,
                         ::testing::Values(TExit::AltX, TExit::MenuItem, TExit::Twin, TExit::CloseBox));

}  // namespace

}  // namespace mainwformpageactionstest
}  // namespace shelltest
