// The program's entry: every form and the report data module are created once, in the program's
// order, each into its global variable, handed to the main window and destroyed in reverse order,
// the main window last. A start that fails shows one error box, never shows the main window,
// leaves nothing behind and ends with 1; a normal close ends with 0.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/ProgramStart.h"
#include "bench/CntTestNSetupFrm.h"
#include "bench/Correctuiunit.h"
#include "editors/FrmCounterParams.h"
#include "editors/SetPrmUnit.h"
#include "groupops/GSMPropForm.h"
#include "groupops/GrupOper.h"
#include "panels/AddDayUnit.h"
#include "panels/Analiz.h"
#include "panels/AuotMenuUnit.h"
#include "panels/CopyTarifUnit.h"
#include "panels/EnergyUnit.h"
#include "panels/EventArhUnit.h"
#include "panels/MMCInitUnit.h"
#include "panels/MaskForm.h"
#include "panels/NomLossAuth.h"
#include "panels/PKEFormUnit.h"
#include "panels/PasswordChangeForm.h"
#include "panels/PowerUnit.h"
#include "panels/PropSchUnit.h"
#include "panels/RezultNomLossAuth.h"
#include "panels/SchTimeFormUnit.h"
#include "panels/ServiceUnit.h"
#include "panels/SetTarifUnit.h"
#include "panels/SetTimeUnit.h"
#include "panels/SetTimeVerification.h"
#include "panels/TITFormUnit.h"
#include "panels/Tucmdparamunit.h"
#include "panels/Tabletarifunit.h"
#include "panels/TekDataUnit.h"
#include "panels/TrapEventUnit.h"
#include "panels/Userchangeform.h"
#include "panels/ViewSostSchUnit.h"
#include "platform/ApplicationTitle.h"
#include "platform/Prompt.h"
#include "reports/MainReportUnit.h"
#include "reports/PrepVklFormUnit.h"
#include "reports/SchSborDMUnit.h"
#include "shell/AddSchByAdrUnit.h"
#include "shell/AddSchUnit.h"
#include "shell/BasalAboutFrm.h"
#include "shell/ConnectionParForm.h"
#include "shell/IntConnect.h"
#include "shell/MainWForm.h"
#include "shell/Progressunit.h"
#include "shell/Propchunit.h"
#include "shell/SupportFrm.h"
#include "shell/ViewSchFormUnit.h"
#include "shell/VvodFreqUnit.h"
#include "support/PrintingPrompt.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"

namespace programstarttest {

namespace {

using zovtest::Literal;
using zovtest::Prompts;

struct TGlobal {
  const char* name;
  std::function<QObject*()> get;
};

// clang-format off
#define ZOV_GLOBAL(Name) TGlobal{#Name, [] { return static_cast<QObject*>(Name); }}

// The program's creation order.
const TGlobal Globals[] = {
    ZOV_GLOBAL(MainForm),
    ZOV_GLOBAL(AddDayForm),
    ZOV_GLOBAL(AddSchByAdrForm),
    ZOV_GLOBAL(AuotMenuForm),
    ZOV_GLOBAL(CntTestNSetupForm),
    ZOV_GLOBAL(ConnectionParameterForm),
    ZOV_GLOBAL(CopyTarifForm),
    ZOV_GLOBAL(CorrectUIForm),
    ZOV_GLOBAL(EnergyForm),
    ZOV_GLOBAL(EventArhForm),
    ZOV_GLOBAL(GSMForm),
    ZOV_GLOBAL(MainReportForm),
    ZOV_GLOBAL(MMCInitForm),
    ZOV_GLOBAL(PasswordsChangeForm),
    ZOV_GLOBAL(PKEForm),
    ZOV_GLOBAL(PowerForm),
    ZOV_GLOBAL(PrepVklForm),
    ZOV_GLOBAL(PropChForm),
    ZOV_GLOBAL(PropSchForm),
    ZOV_GLOBAL(SchSborDM),
    ZOV_GLOBAL(SchTimeForm),
    ZOV_GLOBAL(ServiceForm),
    ZOV_GLOBAL(SetPrmForm),
    ZOV_GLOBAL(SetTarifForm),
    ZOV_GLOBAL(SetTimeForm),
    ZOV_GLOBAL(TableTarifForm),
    ZOV_GLOBAL(TekDataForm),
    ZOV_GLOBAL(TITForm),
    ZOV_GLOBAL(UsersChangeForm),
    ZOV_GLOBAL(ViewSchForm),
    ZOV_GLOBAL(ViewSostSchForm),
    ZOV_GLOBAL(VvodFreqForm),
    ZOV_GLOBAL(TUCmdParamForm),
    ZOV_GLOBAL(BasalAboutForm),
    ZOV_GLOBAL(SupportForm),
    ZOV_GLOBAL(AddSchForm),
    ZOV_GLOBAL(FrmParams),
    ZOV_GLOBAL(MaskFrm),
    ZOV_GLOBAL(ProgressForm),
    ZOV_GLOBAL(FrmGrupOper),
    ZOV_GLOBAL(FNomLossAuto),
    ZOV_GLOBAL(ConnectServer),
    ZOV_GLOBAL(FormDialogBoxYesNoDonotAsk),
    ZOV_GLOBAL(FormAnaliz),
    ZOV_GLOBAL(TrapEventForm),
    ZOV_GLOBAL(SetTimeVerificationForm),
};

#undef ZOV_GLOBAL
// clang-format on

constexpr int RowCount = int(std::size(Globals));

/// Notes whether the watched window was ever shown.
class TShowWatch final : public QObject {
 public:
  bool Shown = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) Shown = true;
    return QObject::eventFilter(watched, event);
  }
};

using TRowObject = std::pair<int, QObject*>;

/// Hooks that record the steps, the creations and the destructions.
struct TRecorder {
  std::vector<std::pair<TStartStep, int>> steps;
  std::vector<TRowObject> created;
  std::vector<TRowObject> destroyed;
  TShowWatch mainWindowShows;

  TStartHooks Hooks() {
    TStartHooks hooks;
    hooks.BeforeStep = [this](TStartStep step, int row) { steps.emplace_back(step, row); };
    hooks.Created = [this](int row, QObject* object) {
      created.emplace_back(row, object);
      if (row == 0) object->installEventFilter(&mainWindowShows);
    };
    hooks.Destroying = [this](int row, QObject* object) { destroyed.emplace_back(row, object); };
    return hooks;
  }

  /// The creations in reverse: the order the objects must be destroyed in.
  std::vector<TRowObject> Reversed() const { return {created.rbegin(), created.rend()}; }
};

void ExpectEveryGlobalEmpty() {
  for (const TGlobal& global : Globals) EXPECT_EQ(global.get(), nullptr) << global.name;
}

int CountWidgetsNamed(const QString& name) {
  int count = 0;
  for (const QWidget* widget : QApplication::allWidgets()) count += widget->objectName() == name ? 1 : 0;
  return count;
}

/// While the program runs: each global holds the one object created for its row.
void ExpectOneObjectPerGlobal(const std::vector<TRowObject>& created) {
  ASSERT_EQ(int(created.size()), RowCount);
  std::set<QObject*> distinct;
  for (int row = 0; row < RowCount; ++row) {
    SCOPED_TRACE(Globals[row].name);
    EXPECT_EQ(created[row].first, row);
    EXPECT_EQ(Globals[row].get(), created[row].second);
    distinct.insert(created[row].second);
    const QString name = QString::fromLatin1(Globals[row].name);
    EXPECT_EQ(created[row].second->objectName(), name);
    // No form made a second copy of another one.
    if (created[row].second->isWidgetType()) {
      EXPECT_EQ(CountWidgetsNamed(name), 1);
    }
  }
  EXPECT_EQ(int(distinct.size()), RowCount);
}

/// What the main window was handed before its start-up, as its start-up used it.
void ExpectHandedOver(TMainForm& mainForm) {
  const std::vector<QWidget*> panels{PropChForm,  PropSchForm,  TekDataForm, EnergyForm,
                                     SchTimeForm, EventArhForm, PowerForm,   TableTarifForm,
                                     PKEForm,     TITForm,      FrmGrupOper, CntTestNSetupForm};
  ASSERT_EQ(mainForm.FrameTable.size(), panels.size());
  for (std::size_t i = 0; i < panels.size(); ++i) EXPECT_EQ(mainForm.FrameTable[i].data(), panels[i]) << i;
  TAllChannelsZovSc* channels = &mainForm.ChannelList;
  EXPECT_EQ(PropChForm->GetChannels(), channels);
  EXPECT_EQ(EnergyForm->GetChannels(), channels);
  EXPECT_EQ(CntTestNSetupForm->GetChannels(), channels);
  EXPECT_EQ(FrmGrupOper->GetChannels(), channels);
  EXPECT_EQ(AddSchForm->GetChannels(), channels);
  EXPECT_EQ(ProgressForm->GetOwnerForm(), &mainForm);
  EXPECT_TRUE(SchSborDM->OnPictureClick && SchSborDM->OnMemoClick);
}

TEST(ProgramStart, CreatesEveryFormOnceInOrderHandsThemOverAndDestroysThemInReverse) {
  zovtest::TFreshHome home;
  std::vector<QString> names;
  for (const TGlobal& global : Globals) names.push_back(QString::fromLatin1(global.name));
  EXPECT_EQ(CreationOrder(), names);

  TRecorder recorder;
  TStartHooks hooks = recorder.Hooks();
  bool looped = false;
  hooks.RunLoop = [&](TMainForm& mainForm) {
    looped = true;
    EXPECT_EQ(&mainForm, MainForm);
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("Darodidirido vevozaziz"));
    ExpectOneObjectPerGlobal(recorder.created);
    ExpectHandedOver(mainForm);
    return 0;
  };
  EXPECT_EQ(RunProgram(hooks), 0);
  EXPECT_TRUE(looped);

  std::vector<std::pair<TStartStep, int>> steps{{TStartStep::EnsureMidasRegistered, -1},
                                                {TStartStep::SetTitle, -1},
                                                {TStartStep::LoadDeviceCatalogue, -1}};
  for (int row = 0; row < RowCount; ++row) steps.emplace_back(TStartStep::CreateForm, row);
  steps.insert(steps.end(),
               {{TStartStep::HandOver, -1}, {TStartStep::StartUp, -1}, {TStartStep::MessageLoop, -1}});
  EXPECT_EQ(recorder.steps, steps);
  EXPECT_EQ(recorder.destroyed, recorder.Reversed());
  ASSERT_FALSE(recorder.destroyed.empty());
  EXPECT_EQ(recorder.destroyed.back().first, 0) << "the main window goes last";
  ExpectEveryGlobalEmpty();
}

TEST(ProgramStart, TheLoopShowsTheMainWindowAndClosingItEndsTheRunWithZero) {
  zovtest::TFreshHome home;
  bool shownWhenLooping = false;
  // Only a guard against hanging: a loop that never ends fails with its own code.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  TStartHooks hooks;
  hooks.BeforeStep = [&](TStartStep step, int) {
    if (step != TStartStep::MessageLoop) return;
    guard.start(60000);
    QTimer::singleShot(0, MainForm, [&] {
      shownWhenLooping = MainForm->isVisible();
      MainForm->close();
    });
  };
  EXPECT_EQ(RunProgram(hooks), 0);
  EXPECT_TRUE(shownWhenLooping);
  ExpectEveryGlobalEmpty();
}

// Qt's own dialogs and menus speak the program's language whatever the desktop's locale: the texts
// are those of Qt's installed Russian translation, read from the file itself.
TEST(ProgramStart, QtsOwnDialogsAndMenusSpeakRussian) {
  QTranslator expected;
  if (!expected.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    GTEST_SKIP() << "qtbase_ru.qm is not installed (qt6-translations-l10n)";
  const QLocale before;
  QLocale::setDefault(QLocale::c());
  const auto ru = [&](const char* context, const char* text) {
    const QString t = expected.translate(context, text);
    EXPECT_FALSE(t.isEmpty()) << context << " " << text;
    return t;
  };
  zovtest::TFreshHome home;
  QString title;
  QStringList headers;
  QString undo;
  TStartHooks hooks;
  hooks.RunLoop = [&](TMainForm&) {
    // The caption-less save dialog of the program's prompt, as Qt builds it.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      title = dialog->windowTitle();
      if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        for (int column = 0; column < list->model()->columnCount(); ++column)
          headers << list->model()->headerData(column, Qt::Horizontal).toString();
      dialog->reject();
    });
    TQtPrompt().SaveFile(TFileRequest{QString(), home.Path(), QStringLiteral("Все файлы (*.*)|*.*"), QString(), nullptr});
    QLineEdit box;
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    if (!menu->actions().isEmpty()) undo = menu->actions().front()->text();
    return 0;
  };
  EXPECT_EQ(RunProgram(hooks), 0);
  QLocale::setDefault(before);
  EXPECT_EQ(title, ru("QFileDialog", "Save As"));
  EXPECT_EQ(headers.value(0), ru("QFileSystemModel", "Name"));
  EXPECT_EQ(headers.value(1), ru("QFileSystemModel", "Size"));
  EXPECT_EQ(headers.value(3), ru("QFileSystemModel", "Date Modified"));
  EXPECT_TRUE(undo.startsWith(ru("QLineEdit", "&Undo"))) << undo.toStdString();
}

struct TFailureCase {
  const char* title;
  TStartStep step;
  int row;
  std::function<void()> fail;
  const char* message;
  int createdBefore;
};

const TFailureCase FailureCases[] = {
    {"client-dataset check", TStartStep::EnsureMidasRegistered, -1,
     [] { throw std::runtime_error("Библиотека не зарегистрирована"); }, "Библиотека не зарегистрирована.",
     0},
    {"main window, no std exception", TStartStep::CreateForm, 0, [] { throw 17; }, "Неизвестная ошибка.", 0},
    {"report data module, empty text", TStartStep::CreateForm, 19, [] { throw std::runtime_error(""); },
     "Неизвестная ошибка.", 19},
    {"last creation", TStartStep::CreateForm, RowCount - 1, [] { throw std::bad_alloc(); }, "std::bad_alloc.",
     RowCount - 1},
    {"start-up, full stop kept single", TStartStep::StartUp, -1,
     [] { throw std::runtime_error("Ошибка при создании таблицы фреймов."); },
     "Ошибка при создании таблицы фреймов.", RowCount},
};

TEST(ProgramStart, AFailedStartShowsOneBoxNeverShowsTheWindowAndLeavesNothingBehind) {
  for (const TFailureCase& c : FailureCases) {
    SCOPED_TRACE(c.title);
    zovtest::TFreshHome home;
    Prompts().Clear();
    Prompts().QueueAnswer(TPromptAnswer::Ok);
    TRecorder recorder;
    TStartHooks hooks = recorder.Hooks();
    hooks.BeforeStep = [&](TStartStep step, int row) {
      recorder.steps.emplace_back(step, row);
      if (step == c.step && row == c.row) c.fail();
    };
    bool looped = false;
    hooks.RunLoop = [&](TMainForm&) {
      looped = true;
      return 0;
    };

    EXPECT_EQ(RunProgram(hooks), 1);
    EXPECT_FALSE(looped);
    EXPECT_FALSE(recorder.mainWindowShows.Shown);
    const std::vector<zovtest::TPromptRecord> boxes = Prompts().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, TPromptIcon::Error);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Darodidirido vevozaziz"));
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(int(recorder.created.size()), c.createdBefore);
    EXPECT_EQ(recorder.destroyed, recorder.Reversed());
    ExpectEveryGlobalEmpty();
    Prompts().CheckAllUsed();
  }
}

// ---- The same in a process of its own, as the program runs. ----

/// Runs the entry with a failing step, reports what the user saw and ends the process with the
/// entry's code, as main() does.
[[noreturn]] void RunEntryAndExit(TStartStep failing, const std::function<void()>& fail) {
  zovtest::TPrintingPrompt prompt([](const TPromptBox& box) {
    return (zovtest::ToText(box.icon) + QStringLiteral(" [") + box.caption + QStringLiteral("] ") + box.text).toStdString();
  });
  SetPrompt(&prompt);
  TRecorder recorder;
  TStartHooks hooks = recorder.Hooks();
  hooks.BeforeStep = [&](TStartStep step, int) {
    if (step == failing) fail();
  };
  int loops = 0;
  hooks.RunLoop = [&](TMainForm&) { return ++loops, 0; };
  const int code = RunProgram(hooks);
  std::fprintf(stderr, "END boxes=%d shown=%d loops=%d\n", prompt.Boxes, int(recorder.mainWindowShows.Shown),
               loops);
  std::fflush(stderr);
  // Straight out, as main() returns: the test's own main would go on with the next test.
  std::_Exit(code);
}

TEST(ProgramStartDeathTest, AFailedStartInItsOwnProcessShowsOneBoxNoWindowAndExitsWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct TChildCase {
    TStartStep step;
    std::function<void()> fail;
    std::string text;
  };
  const TChildCase cases[] = {
      {TStartStep::StartUp, [] { throw std::runtime_error("Файл ключа не читается"); },
       "Файл ключа не читается."},
      {TStartStep::CreateForm, [] { throw 3; }, "Неизвестная ошибка."},
  };
  for (const TChildCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string pattern = Literal("BOX error [Darodidirido vevozaziz] " + c.text + "\n") + ".*" +
                                Literal("END boxes=1 shown=0 loops=0");
    EXPECT_EXIT(RunEntryAndExit(c.step, c.fail), ::testing::ExitedWithCode(1), pattern);
  }
}

}  // namespace

}  // namespace programstarttest
