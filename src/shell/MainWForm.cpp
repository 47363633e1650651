#include "shell/MainWForm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <stdexcept>

#include "platform/ApplicationTitle.h"
#include "platform/HandlerGuard.h"
#include "platform/KeptLookLabel.h"
#include "platform/ProgramFolder.h"
#include "shell/CmEngineSettings.h"
#include "shell/ComPortMapSettings.h"
#include "shell/OmicronReportSettings.h"
#include "shell/Progressunit.h"
#include "shell/ServiceAccess.h"
#include "shell/TreeViewMain.h"

TMainForm* MainForm = nullptr;

namespace {

constexpr int TreeWidth = 246;
constexpr int StatusPanelWidth = 300;

QLabel* StatusPanel(QStatusBar* bar, const char* name) {
  // A click from node to node changes the panels' texts and brings the same few back.
  auto* panel = new TKeptLookLabel(bar);
  panel->setObjectName(QLatin1String(name));
  panel->setTextFormat(Qt::PlainText);
  // Fixed both ways, as high as the status bar's line gives it anyway: a label whose size can change
  // has every new text lay out the status bar and then the whole main window again, and a click on a
  // meter changes the text.
  panel->setFixedSize(StatusPanelWidth, panel->fontMetrics().height());
  // Filled with the status bar's colour, so that a new text draws the label alone rather than the
  // status bar and the main window under it first.
  panel->setAutoFillBackground(true);
  bar->addWidget(panel);
  return panel;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(ApplicationTitle());
  resize(1024, 700);
  // The window's texts are words and numbers in Latin or Cyrillic letters, which look the same
  // unshaped, and a click on a meter lays out and draws dozens of them: shaping is left to the
  // scripts that need it.
  QFont plain = font();
  plain.setStyleStrategy(QFont::PreferNoShaping);
  setFont(plain);
  CreateComponents();
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreatePopupMenus();
  OpenSchDataDialog.Filter = SaveSchDataDialog.Filter = QStringLiteral("Данные по счетчикам (*.dat)|*.dat");
  SavePOOpenDialog.Filter = ReadPOSaveDialog.Filter =
      QStringLiteral("Прошивки счетчика (*.bin)|*.bin|Любые файлы|*.*");
  SchemaOpenDialog.Filter = QStringLiteral("Схемы подключения (*.bmp)|*.bmp");
  ReportsOpenDialog.Filter = QStringLiteral("Файлы отчетов (*.fp3;*.qrp)|*.fp3;*.qrp|Любые файлы|*.*");
  SettingsFileName = TSettingsFile::DefaultPath();
  SettingsSections = {ComPortMapSettingsSection(), ServiceAccessSettingsSection(), CmEngineSettingsSection(),
                      OmicronReportSettingsSection()};
  UpdateStatusBar();
  FormCreate();
  // Every guarded handler of the program, not only this window's, must not leave a run open.
  SetAfterExceptionHook([this] { EndRunAfterException(); });
}

void TMainForm::FormCreate() {
  HelpFile = ProgramPath(QFileInfo(ProgramFileName()).completeBaseName() + ".chm");
}

void TMainForm::CreateComponents() {
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setChildrenCollapsible(false);

  TreeViewMain = new TTreeViewMain(Splitter1);
  auto* channelsRoot =
      TTreeViewMain::Item(TreeViewMain->AddChild(nullptr, QStringLiteral("Каналы связи"), 0, nullptr));
  TreeViewMain->AddChild(nullptr, QStringLiteral("Настройка и поверка"), 8, nullptr);
  channelsRoot->setExpanded(true);
  TreeViewMain->OnChange = [this](QTreeWidgetItem* node) {
    RunGuardedHandler([&] { TreeViewMainChange(node); });
  };
  TreeViewMain->OnKeyDown = [this](int key) { RunGuardedHandler([&] { TreeViewMainKeyDown(key); }); };
  TreeViewMain->OnMouseDown = [this](Qt::MouseButton button, QPoint at) {
    RunGuardedHandler([&] { TreeViewMainMouseDown(button, at); });
  };
  // Every way the list frees a meter tells it first, the tree's or not.
  ChannelList.OnMeterDestroying = [this](const TSchZovSc* meter) { ForgetProgrammedMeter(meter); };
  // Whatever shows the selected channel or meter follows a change of what it is, whoever made it.
  NodeChangedListener = ChannelList.AddNodeChangedListener(
      [this](const void* object) { RunGuardedHandler([&] { FollowNodeChange(object); }); });

  MainFramePanel = new QWidget(Splitter1);
  MainFramePanel->setObjectName(QStringLiteral("MainFramePanel"));
  auto* area = new QGridLayout(MainFramePanel);
  area->setContentsMargins(0, 0, 0, 0);
  NoBranchLabel = new QLabel(QStringLiteral("Не выбрана ветка"), MainFramePanel);
  NoBranchLabel->setObjectName(QStringLiteral("MainFramePanelCaption"));
  NoBranchLabel->setAlignment(Qt::AlignCenter);
  area->addWidget(NoBranchLabel, 0, 0);

  Splitter1->addWidget(TreeViewMain);
  Splitter1->addWidget(MainFramePanel);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({TreeWidth, width() - TreeWidth});
  setCentralWidget(Splitter1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(true);
  StatusPanel0 = StatusPanel(StatusBar1, "StatusPanel0");
  StatusPanel1 = StatusPanel(StatusBar1, "StatusPanel1");
  setStatusBar(StatusBar1);
}

void TMainForm::SetHostedPanels(const THostedPanels& panels) {
  Hosted = panels;
}

void TMainForm::StartUp() {
  CreateFrameTable();
  if (Hosted.AddSchForm != nullptr) Hosted.AddSchForm->SetChannels(&ChannelList);
  ChannelList.TreeView = TreeViewMain;
  if (Hosted.ProgressForm != nullptr) {
    Hosted.ProgressForm->SetOwnerForm(this);
    ChannelList.Progress = Hosted.ProgressForm;
  }
  ChannelList.LevelDialog = Hosted.UsersChangeForm;
  LoadSettings();
  TreeViewMain->SelectItem(TreeViewMain->ItemAtAbsoluteIndex(0));
  CheckTechnologicalModeKey();
  CheckReprogrammingModeKey();
  ShowAdministratorCaption();
  ResumeWriteBlock = -1;
  ResumeReadBlock = -1;
  ResumeZigBeeBlock = -1;
  if (Hosted.SchSborDM != nullptr) {
    Hosted.SchSborDM->SetPreviewCallbacks([this](TReportObject& clicked) { LoadReportPicture(clicked); },
                                          [this](TReportObject& clicked) { EditReportMemo(clicked); });
  }
  // One empty run binds the progress window's Cancel to the channel list and leaves this window
  // enabled, in front and the window's busy control.
  ChannelList.BeginProgress(QString(), QString(), 1);
  ChannelList.EndProgress();
  LoadImplementationTable();
}

std::array<const THostedPanel*, TMainForm::FrameCount> TMainForm::HostedInFrameOrder() const {
  return {&Hosted.PropChForm, &Hosted.PropSchForm,    &Hosted.TekDataForm, &Hosted.EnergyForm,
          &Hosted.SchTimeForm, &Hosted.EventArhForm,  &Hosted.PowerForm,   &Hosted.TableTarifForm,
          &Hosted.PKEForm,    &Hosted.TITForm,        &Hosted.FrmGrupOper, &Hosted.CntTestNSetupForm};
}

void TMainForm::CreateFrameTable() {
  const auto order = HostedInFrameOrder();
  FrameTable.clear();
  for (const THostedPanel* panel : order) {
    if (panel->Form == nullptr) continue;
    FrameTable.emplace_back(panel->Form);
    if (FrameTable.size() == GroupFrame + 1) GroupFrameIndex = GroupFrame;
  }
  if (FrameTable.size() != FrameCount) throw std::runtime_error("Ошибка при создании таблицы фреймов");
  auto* area = static_cast<QGridLayout*>(MainFramePanel->layout());
  for (const THostedPanel* panel : order) {
    QWidget* form = panel->Form;
    if (panel->SetChannels) panel->SetChannels(&ChannelList);
    form->hide();
    form->setParent(MainFramePanel, Qt::Widget);
    if (auto* frame = qobject_cast<QFrame*>(form)) frame->setFrameShape(QFrame::NoFrame);
    area->addWidget(form, 0, 0);
    form->hide();
  }
}
