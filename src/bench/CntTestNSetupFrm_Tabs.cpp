// The bench form's controls, tab by tab, as the form is designed. Behaviour is wired elsewhere.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "bench/BenchLamp.h"
#include "bench/CntTestNSetupFrm.h"
#include "platform/NamedWidgets.h"

namespace {

QLineEdit* NamedEdit(const char* name, QWidget* parent, const QString& text = {}, bool readOnly = false) {
  auto* edit = Named(new QLineEdit(text, parent), name);
  edit->setReadOnly(readOnly);
  return edit;
}

TBenchLamp* NamedLamp(const char* name, QWidget* parent, TBenchLamp::TShape shape, const QColor& color) {
  return Named(new TBenchLamp(shape, color, parent), name);
}

QComboBox* SpeedList(const char* name, QWidget* parent) {
  auto* list = Named(new QComboBox(parent), name);
  list->addItems({QStringLiteral("2400"), QStringLiteral("9600")});
  list->setCurrentIndex(1);
  return list;
}

QDateEdit* CertDate(const char* name, QWidget* parent) {
  auto* edit = Named(new QDateEdit(QDate(1970, 1, 1), parent), name);
  edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  edit->setCalendarPopup(true);
  return edit;
}

QListWidget* CheckList(const char* name, QWidget* parent) {
  auto* list = Named(new QListWidget(parent), name);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

QListWidget* BindingList(const char* name, QWidget* parent) {
  auto* list = Named(new QListWidget(parent), name);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSortingEnabled(false);
  return list;
}

/// The panel's phase buttons stay pressed while their phase is on.
QPushButton* PhaseButton(const QString& caption, const char* name, QWidget* parent) {
  auto* button = NamedButton(caption, name, parent);
  button->setCheckable(true);
  return button;
}

}  // namespace

void TCntTestNSetupForm::BuildParametersSheet() {
  QWidget* sheet = USetSheet;
  auto* layout = new QGridLayout(sheet);

  SelectUstRG.setParent(sheet);
  SelectUstRG.setObjectName(QStringLiteral("SelectUstRG"));
  layout->addWidget(&SelectUstRG, 0, 0);

  CUGroupBox = Named(new QGroupBox(QStringLiteral("Настройки канала обмена с установкой"), sheet), "CUGroupBox");
  auto* port = new QGridLayout(CUGroupBox);
  LblComCU7006 = NamedLabel(QStringLiteral("Номер используемого COM-порта:"), "LblComCU7006", CUGroupBox);
  ComSpinEdit = NamedSpin(CUGroupBox, "ComSpinEdit", 1, 255, 1);
  LabelSpeedCh_CU7006 = NamedLabel(QStringLiteral("Скорость ЦУ7006:"), "LabelSpeedCh_CU7006", CUGroupBox);
  FSpeedCh_CU7006 = SpeedList("FSpeedCh_CU7006", CUGroupBox);
  FNewCU7006 = Named(new QCheckBox(QStringLiteral("ЦУ7006 100А"), CUGroupBox), "FNewCU7006");
  LblComCU7008 = NamedLabel(QStringLiteral("ЦУ7008 COM-порт:"), "LblComCU7008", CUGroupBox);
  ComCU7008 = NamedSpin(CUGroupBox, "ComCU7008", 1, 255, 1);
  LabelSpeedCh_CU7008 = NamedLabel(QStringLiteral("Скорость ЦУ7008:"), "LabelSpeedCh_CU7008", CUGroupBox);
  FSpeedCh_CU7008 = SpeedList("FSpeedCh_CU7008", CUGroupBox);
  port->addWidget(LblComCU7006, 0, 0);
  port->addWidget(ComSpinEdit, 0, 1);
  port->addWidget(LabelSpeedCh_CU7006, 0, 2);
  port->addWidget(FSpeedCh_CU7006, 0, 3);
  port->addWidget(FNewCU7006, 0, 4);
  port->addWidget(LblComCU7008, 1, 0);
  port->addWidget(ComCU7008, 1, 1);
  port->addWidget(LabelSpeedCh_CU7008, 1, 2);
  port->addWidget(FSpeedCh_CU7008, 1, 3);
  layout->addWidget(CUGroupBox, 0, 1);

  gbCounters = Named(new QGroupBox(QStringLiteral("Счетчики"), sheet), "gbCounters");
  auto* counters = new QGridLayout(gbCounters);
  counters->addWidget(new QLabel(QStringLiteral("Доступные"), gbCounters), 0, 0);
  counters->addWidget(new QLabel(QStringLiteral("Подключенные к установке"), gbCounters), 0, 2);
  SrcList = BindingList("SrcList", gbCounters);
  DstList = BindingList("DstList", gbCounters);
  IncludeBtn = NamedButton(QStringLiteral(">"), "IncludeBtn", gbCounters);
  ExcludeBtn = NamedButton(QStringLiteral("<"), "ExcludeBtn", gbCounters);
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(IncludeBtn);
  moves->addWidget(ExcludeBtn);
  moves->addStretch();
  counters->addWidget(SrcList, 1, 0);
  counters->addLayout(moves, 1, 1);
  counters->addWidget(DstList, 1, 2);

  ModeGroupBox = Named(new QGroupBox(QStringLiteral("Смена режима"), gbCounters), "ModeGroupBox");
  auto* modes = new QGridLayout(ModeGroupBox);
  ToPoverBtn = NamedButton(QStringLiteral("..."), "ToPoverBtn", ModeGroupBox);
  ToTMBtn = NamedButton(QStringLiteral("..."), "ToTMBtn", ModeGroupBox);
  modes->addWidget(new QLabel(QStringLiteral("Перевести в режим поверки:"), ModeGroupBox), 0, 0);
  modes->addWidget(ToPoverBtn, 0, 1);
  modes->addWidget(new QLabel(QStringLiteral("Перевести в режим телеметрии:"), ModeGroupBox), 1, 0);
  modes->addWidget(ToTMBtn, 1, 1);
  counters->addWidget(ModeGroupBox, 2, 0);

  LevelGroupBox = Named(new QGroupBox(QStringLiteral("Уровень доступа"), gbCounters), "LevelGroupBox");
  auto* level = new QVBoxLayout(LevelGroupBox);
  UseSharePassCBox = Named(new QCheckBox(QStringLiteral("Использовать для всех"), LevelGroupBox), "UseSharePassCBox");
  UserLevelComboBox = Named(new QComboBox(LevelGroupBox), "UserLevelComboBox");
  PassEdit = NamedEdit("PassEdit", LevelGroupBox);
  PassEdit->setEchoMode(QLineEdit::Password);
  PassEdit->setMaxLength(8);
  level->addWidget(UseSharePassCBox);
  level->addWidget(UserLevelComboBox);
  level->addWidget(PassEdit);
  counters->addWidget(LevelGroupBox, 2, 2);
  layout->addWidget(gbCounters, 1, 0, 1, 2);

  gbCUDesc = Named(new QGroupBox(QStringLiteral("Информация о поверочной установке"), sheet), "gbCUDesc");
  auto* desc = new QGridLayout(gbCUDesc);
  CUNumber = NamedEdit("CUNumber", gbCUDesc);
  CertNumber = NamedEdit("CertNumber", gbCUDesc);
  CUNumber->setMaxLength(20);
  CertNumber->setMaxLength(20);
  BeginCertDate = CertDate("BeginCertDate", gbCUDesc);
  EndCertDate = CertDate("EndCertDate", gbCUDesc);
  desc->addWidget(new QLabel(QStringLiteral("Заводской номер:"), gbCUDesc), 0, 0);
  desc->addWidget(CUNumber, 0, 1);
  desc->addWidget(new QLabel(QStringLiteral("Номер свидетельства:"), gbCUDesc), 1, 0);
  desc->addWidget(CertNumber, 1, 1);
  desc->addWidget(new QLabel(QStringLiteral("Дата выдачи:"), gbCUDesc), 2, 0);
  desc->addWidget(BeginCertDate, 2, 1);
  desc->addWidget(new QLabel(QStringLiteral("Действительно до:"), gbCUDesc), 3, 0);
  desc->addWidget(EndCertDate, 3, 1);
  layout->addWidget(gbCUDesc, 2, 0);

  auto* files = new QGridLayout;
  CUDebugCheckBox =
      Named(new QCheckBox(QStringLiteral("Записывать журнал обмена с установкой"), sheet), "CUDebugCheckBox");
  SostChChangeButton = NamedButton(QStringLiteral("Закрыть канал связи"), "SostChChangeButton", sheet);
  Label1 = NamedLabel(QStringLiteral("Скрипт поверки:"), "Label1", sheet);
  EditScriptPath = NamedEdit("EditScriptPath", sheet, {}, true);
  Button1 = NamedButton(QStringLiteral("..."), "Button1", sheet);
  LabelConf = NamedLabel(QStringLiteral("Файл конфигурации:"), "LabelConf", sheet);
  EditConf = NamedEdit("EditConf", sheet, {}, true);
  ButtonConf = NamedButton(QStringLiteral("..."), "ButtonConf", sheet);
  TimeChangeButton = NamedButton(QStringLiteral("Настройка времени для счетчиков"), "TimeChangeButton", sheet);
  TimeShowLabel = NamedLabel(TimeSourceNotes[0], "TimeShowLabel", sheet);
  WriteReportToDataBaseCheckBox = Named(
      new QCheckBox(QStringLiteral("Записывать протоколы в базу данных"), sheet), "WriteReportToDataBaseCheckBox");
  NextButton = NamedButton(QStringLiteral("Далее >>"), "NextButton", sheet);
  files->addWidget(CUDebugCheckBox, 0, 0, 1, 2);
  files->addWidget(SostChChangeButton, 0, 2);
  files->addWidget(Label1, 1, 0);
  files->addWidget(EditScriptPath, 1, 1);
  files->addWidget(Button1, 1, 2);
  files->addWidget(LabelConf, 2, 0);
  files->addWidget(EditConf, 2, 1);
  files->addWidget(ButtonConf, 2, 2);
  files->addWidget(TimeChangeButton, 3, 0);
  files->addWidget(TimeShowLabel, 3, 1, 1, 2);
  files->addWidget(WriteReportToDataBaseCheckBox, 4, 0, 1, 2);
  files->addWidget(NextButton, 5, 2);
  layout->addLayout(files, 2, 1);
}

void TCntTestNSetupForm::BuildSetupSheet() {
  QWidget* sheet = SetupSheet;
  auto* layout = new QGridLayout(sheet);
  NastrRadioButton = Named(new QRadioButton(QStringLiteral("Режим настройки"), sheet), "NastrRadioButton");
  PSIRadioButton = Named(new QRadioButton(QStringLiteral("Режим ПСИ"), sheet), "PSIRadioButton");
  PoverkaRadioButton = Named(new QRadioButton(QStringLiteral("Режим поверки"), sheet), "PoverkaRadioButton");
  StartButton = NamedButton(QStringLiteral("Старт"), "StartButton", sheet);
  auto* modes = new QHBoxLayout;
  modes->addWidget(NastrRadioButton);
  modes->addWidget(PSIRadioButton);
  modes->addWidget(PoverkaRadioButton);
  modes->addStretch();
  modes->addWidget(StartButton);
  layout->addLayout(modes, 0, 0, 1, 2);

  gbNastr = Named(new QGroupBox(QStringLiteral("Производимые настройки:"), sheet), "gbNastr");
  auto* nastr = new QGridLayout(gbNastr);
  SetupCheckListBox = CheckList("SetupCheckListBox", gbNastr);
  btnNastrSelAll = NamedButton(QStringLiteral("Выделить все"), "btnNastrSelAll", gbNastr);
  btnNastrClearAll = NamedButton(QStringLiteral("Снять все"), "btnNastrClearAll", gbNastr);
  nastr->addWidget(SetupCheckListBox, 0, 0, 1, 2);
  nastr->addWidget(btnNastrSelAll, 1, 0);
  nastr->addWidget(btnNastrClearAll, 1, 1);
  layout->addWidget(gbNastr, 1, 0);

  gbTest = Named(new QGroupBox(QStringLiteral("Список испытаний:"), sheet), "gbTest");
  auto* tests = new QGridLayout(gbTest);
  TestCheckListBox = CheckList("TestCheckListBox", gbTest);
  btnTestSelAll = NamedButton(QStringLiteral("Выделить все"), "btnTestSelAll", gbTest);
  btnTestClearAll = NamedButton(QStringLiteral("Снять все"), "btnTestClearAll", gbTest);
  tests->addWidget(TestCheckListBox, 0, 0, 1, 2);
  tests->addWidget(btnTestSelAll, 1, 0);
  tests->addWidget(btnTestClearAll, 1, 1);
  layout->addWidget(gbTest, 1, 1);
}

void TCntTestNSetupForm::BuildBenchSheet() {
  QWidget* sheet = CUSheet;
  auto* layout = new QGridLayout(sheet);
  // A plain-text layout lays the log out line by line, so a line costs the same at the end of a long
  // run as at its start; a log needs no undo history either. Colours are kept per line.
  LogsMemo = Named(new QPlainTextEdit(sheet), "LogsMemo");
  LogsMemo->setReadOnly(true);
  LogsMemo->setUndoRedoEnabled(false);
  LogsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  LogsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LogsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LogsMemo2 = Named(new QPlainTextEdit(sheet), "LogsMemo2");
  LogsMemo2->setReadOnly(true);
  PanelCU6804 = Named(new QWidget(sheet), "PanelCU6804");
  ErrorPanelOmikron = Named(new QWidget(sheet), "ErrorPanelOmikron");
  ErrorPanelOmikron->setVisible(false);
  layout->addWidget(LogsMemo, 0, 0);
  layout->addWidget(PanelCU6804, 0, 1);
  layout->addWidget(ErrorPanelOmikron, 0, 1);
  layout->addWidget(LogsMemo2, 1, 0, 1, 2);
  layout->setColumnStretch(0, 1);
  BuildRemotePanel();
  BuildOmicronStatusPanel();
}

void TCntTestNSetupForm::BuildRemotePanel() {
  const auto round = TBenchLamp::TShape::Round;
  const auto bar = TBenchLamp::TShape::Rectangle;
  QWidget* panel = PanelCU6804;
  auto* layout = new QVBoxLayout(panel);

  struct TPhaseGroup {
    QGroupBox*& Box;
    const char* BoxName;
    QString Caption;
    QLineEdit*& Value;
    const char* ValueName;
    QString Unit;
    QLineEdit*& Percent;
    const char* PercentName;
    TBenchLamp** Lamps[3];
    const char* LampNames[3];
    QPushButton** Buttons[3];
    const char* ButtonNames[3];
  };
  const TPhaseGroup groups[] = {
      {VPanel, "VPanel", QStringLiteral("Напряжение"), VoltageEdit, "VoltageEdit", QStringLiteral("В"), VoltPrcEdit,
       "VoltPrcEdit", {&UA_Led, &UB_Led, &UC_Led}, {"UA_Led", "UB_Led", "UC_Led"},
       {&UAReal, &UBReal, &UCReal}, {"UAReal", "UBReal", "UCReal"}},
      {IPanel, "IPanel", QStringLiteral("Ток"), CurrentEdit, "CurrentEdit", QStringLiteral("А"), CurrPrcEdit,
       "CurrPrcEdit", {&IA_Led, &IB_Led, &IC_Led}, {"IA_Led", "IB_Led", "IC_Led"},
       {&IAReal, &IBReal, &ICReal}, {"IAReal", "IBReal", "ICReal"}},
  };
  for (const TPhaseGroup& g : groups) {
    g.Box = Named(new QGroupBox(g.Caption, panel), g.BoxName);
    auto* grid = new QGridLayout(g.Box);
    g.Value = NamedEdit(g.ValueName, g.Box, {}, true);
    g.Percent = NamedEdit(g.PercentName, g.Box, {}, true);
    grid->addWidget(g.Value, 0, 0);
    grid->addWidget(new QLabel(g.Unit, g.Box), 0, 1);
    grid->addWidget(g.Percent, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("%"), g.Box), 0, 3);
    auto* phases = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
      *g.Lamps[i] = NamedLamp(g.LampNames[i], g.Box, round, clOlive);
      *g.Buttons[i] = PhaseButton(QString::number(i + 1), g.ButtonNames[i], g.Box);
      phases->addWidget(*g.Lamps[i]);
      phases->addWidget(*g.Buttons[i]);
    }
    grid->addLayout(phases, 1, 0, 1, 4);
    layout->addWidget(g.Box);
  }

  KFPanel = Named(new QWidget(panel), "KFPanel");
  auto* kf = new QGridLayout(KFPanel);
  KPwrEdit = NamedEdit("KPwrEdit", KFPanel, {}, true);
  LCEdit = NamedEdit("LCEdit", KFPanel, {}, true);
  FreqEdit = NamedEdit("FreqEdit", KFPanel, {}, true);
  kf->addWidget(new QLabel(QStringLiteral("Коэф. мощности"), KFPanel), 0, 0);
  kf->addWidget(KPwrEdit, 0, 1);
  kf->addWidget(LCEdit, 0, 2);
  kf->addWidget(new QLabel(QStringLiteral("Частота"), KFPanel), 1, 0);
  kf->addWidget(FreqEdit, 1, 1);
  kf->addWidget(new QLabel(QStringLiteral("Гц"), KFPanel), 1, 2);
  layout->addWidget(KFPanel);

  InfPanel = Named(new QWidget(panel), "InfPanel");
  auto* inf = new QGridLayout(InfPanel);
  struct TInfLamp {
    TBenchLamp*& Lamp;
    const char* Name;
    QString Caption;
  };
  const TInfLamp infLamps[] = {{Act_Led, "Act_Led", QStringLiteral("Акт")},
                               {React_Led, "React_Led", QStringLiteral("Реакт")},
                               {Wire3_Led, "Wire3_Led", QStringLiteral("3ПР")},
                               {Err_Led, "Err_Led", QStringLiteral("Погрешность")}};
  int column = 0;
  for (const TInfLamp& l : infLamps) {
    l.Lamp = NamedLamp(l.Name, InfPanel, round, clGreen);
    inf->addWidget(l.Lamp, 0, column);
    inf->addWidget(new QLabel(l.Caption, InfPanel), 1, column++);
  }
  InfEdit = NamedEdit("InfEdit", InfPanel, {}, true);
  inf->addWidget(InfEdit, 2, 0, 1, column);
  layout->addWidget(InfPanel);

  ButPanel = Named(new QWidget(panel), "ButPanel");
  auto* keys = new QGridLayout(ButPanel);
  struct TKey {
    QPushButton*& Button;
    const char* Name;
    QString Caption;
    int Row, Column;
  };
  const TKey keyTable[] = {
      {CtrlUBitBtn, "CtrlUBitBtn", QStringLiteral("U"), 1, 0},
      {CtrlIBitBtn, "CtrlIBitBtn", QStringLiteral("I"), 1, 1},
      {CtrlSyncBitBtn, "CtrlSyncBitBtn", QStringLiteral("Синхр"), 1, 2},
      {CtrlPRBitBtn, "CtrlPRBitBtn", QStringLiteral("ПР"), 1, 3},
      {CtrlResBitBtn, "CtrlResBitBtn", QStringLiteral("Сброс"), 2, 0},
      {CtrlZBBitBtn, "CtrlZBBitBtn", QStringLiteral("ЗБ"), 2, 1},
      {CtrlVVBitBtn, "CtrlVVBitBtn", QStringLiteral("ВВ"), 2, 2},
      {Ctrl7BitBtn, "Ctrl7BitBtn", QStringLiteral("7"), 3, 0},
      {Ctrl8BitBtn, "Ctrl8BitBtn", QStringLiteral("8"), 3, 1},
      {Ctrl9BitBtn, "Ctrl9BitBtn", QStringLiteral("9"), 3, 2},
      {Ctrl4BitBtn, "Ctrl4BitBtn", QStringLiteral("4"), 4, 0},
      {Ctrl5BitBtn, "Ctrl5BitBtn", QStringLiteral("5"), 4, 1},
      {Ctrl6BitBtn, "Ctrl6BitBtn", QStringLiteral("6"), 4, 2},
      {Ctrl1BitBtn, "Ctrl1BitBtn", QStringLiteral("1"), 5, 0},
      {Ctrl2BitBtn, "Ctrl2BitBtn", QStringLiteral("2"), 5, 1},
      {Ctrl3BitBtn, "Ctrl3BitBtn", QStringLiteral("3"), 5, 2},
      {Ctrl0BitBtn, "Ctrl0BitBtn", QStringLiteral("0"), 6, 0},
      {CtrlPntBitBtn, "CtrlPntBitBtn", QStringLiteral("."), 6, 1},
      {CtrlMinBitBtn, "CtrlMinBitBtn", QStringLiteral("-"), 6, 2},
      {CtrlDecBitBtn, "CtrlDecBitBtn", QStringLiteral("-"), 3, 3},
      {CtrlIncBitBtn, "CtrlIncBitBtn", QStringLiteral("+"), 4, 3},
  };
  for (const TKey& k : keyTable) {
    k.Button = NamedButton(k.Caption, k.Name, ButPanel);
    keys->addWidget(k.Button, k.Row, k.Column);
  }
  // The key lamps frame U, I, Синхр and ПР from above.
  struct TKeyLamp {
    TBenchLamp*& Lamp;
    const char* Name;
  };
  const TKeyLamp keyLamps[] = {
      {VoltSetLed, "VoltSetLed"}, {CurSetLed, "CurSetLed"}, {SyncLed, "SyncLed"}, {ProgLed, "ProgLed"}};
  column = 0;
  for (const TKeyLamp& l : keyLamps) {
    l.Lamp = NamedLamp(l.Name, ButPanel, bar, clOlive);
    keys->addWidget(l.Lamp, 0, column++, Qt::AlignHCenter);
  }
  On_SpeedBtn = NamedButton(QStringLiteral("Вкл"), "On_SpeedBtn", ButPanel);
  PWR_SpeedBtn = NamedButton(QStringLiteral("Сеть"), "PWR_SpeedBtn", ButPanel);
  Out_Led = NamedLamp("Out_Led", ButPanel, round, clOlive);
  PWR_Led = NamedLamp("PWR_Led", ButPanel, round, clOlive);
  keys->addWidget(Out_Led, 7, 0, Qt::AlignHCenter);
  keys->addWidget(On_SpeedBtn, 7, 1);
  keys->addWidget(PWR_Led, 7, 2, Qt::AlignHCenter);
  keys->addWidget(PWR_SpeedBtn, 7, 3);
  layout->addWidget(ButPanel);
  layout->addStretch();
}

void TCntTestNSetupForm::BuildServiceSheet() {
  QWidget* sheet = ServiceTabSheet;
  auto* layout = new QGridLayout(sheet);

  auto* values = new QGridLayout;
  struct TField {
    QLineEdit*& Edit;
    const char* Name;
    QString Label;
    QString Text;
  };
  const TField fields[] = {
      {UEdit, "UEdit", QStringLiteral("Напряжение"), QStringLiteral("100")},
      {UPEdit, "UPEdit", QStringLiteral("Процент напряжения"), QStringLiteral("100")},
      {IEdit, "IEdit", QStringLiteral("Ток"), QStringLiteral("1")},
      {IPEdit, "IPEdit", QStringLiteral("Процент тока"), QStringLiteral("100")},
      {KEdit, "KEdit", QStringLiteral("Коэффициент"), QStringLiteral("1")},
      {FEdit, "FEdit", QStringLiteral("Частота"), QStringLiteral("50")},
      {ConstEdit, "ConstEdit", QStringLiteral("Постоянная счетчика"), QStringLiteral("50")},
  };
  int row = 0;
  for (const TField& f : fields) {
    f.Edit = NamedEdit(f.Name, sheet, f.Text);
    values->addWidget(new QLabel(f.Label, sheet), row, 0);
    values->addWidget(f.Edit, row++, 1);
  }
  LCRadioGroup = Named(new TRadioGroup(QStringLiteral("Тип нагрузки"), {QStringLiteral("L"), QStringLiteral("C")}, 0,
                                       sheet, 2),
                       "LCRadioGroup");
  RadioGroupT = Named(new TRadioGroup(QStringLiteral("Время измерения"), {QStringLiteral("1"), QStringLiteral("10")},
                                      0, sheet, 2),
                      "RadioGroupT");
  values->addWidget(LCRadioGroup, row, 0);
  values->addWidget(RadioGroupT, row, 1);
  layout->addLayout(values, 0, 0);

  auto* sets = new QVBoxLayout;
  struct TButton {
    QPushButton*& Button;
    const char* Name;
    QString Caption;
  };
  const TButton setButtons[] = {
      {SetUBitBtn, "SetUBitBtn", QStringLiteral("Установить U")},
      {SetIBitBtn, "SetIBitBtn", QStringLiteral("Установить I")},
      {SetUIBitBtn, "SetUIBitBtn", QStringLiteral("Установить U и I")},
      {SetKLCBtn, "SetKLCBtn", QStringLiteral("Установить KLC")},
      {SetFreqBtn, "SetFreqBtn", QStringLiteral("Установить F")},
      {SetConstBitBtn, "SetConstBitBtn", QStringLiteral("Установить Const Сч")},
  };
  for (const TButton& b : setButtons) {
    b.Button = NamedButton(b.Caption, b.Name, sheet);
    sets->addWidget(b.Button);
  }
  sets->addStretch();
  layout->addLayout(sets, 0, 1);

  SetupGroupBox = Named(new QGroupBox(QStringLiteral("Настройка :"), sheet), "SetupGroupBox");
  auto* steps = new QVBoxLayout(SetupGroupBox);
  const TButton stepButtons[] = {
      {SetupUIBitBtn, "SetupUIBitBtn", QStringLiteral("Ток и напряжение")},
      {SetupEnergyBitBtn, "SetupEnergyBitBtn", QStringLiteral("Усиление энергии")},
      {SetupPhaseOffsetBitBtn, "SetupPhaseOffsetBitBtn", QStringLiteral("Фазовый сдвиг")},
      {SetupNullPointBitBtn, "SetupNullPointBitBtn", QStringLiteral("Нулевое смещение энергии")},
  };
  for (const TButton& b : stepButtons) {
    b.Button = NamedButton(b.Caption, b.Name, SetupGroupBox);
    steps->addWidget(b.Button);
  }
  layout->addWidget(SetupGroupBox, 0, 2);

  auto* reads = new QGridLayout;
  ReadPowerBtn = NamedButton(QStringLiteral("Read Power"), "ReadPowerBtn", sheet);
  Edit1 = NamedEdit("Edit1", sheet);
  BitBtn2 = NamedButton(QStringLiteral("Read Energy"), "BitBtn2", sheet);
  Edit3 = NamedEdit("Edit3", sheet);
  ReadErrBtn = NamedButton(QStringLiteral("Read Err Value"), "ReadErrBtn", sheet);
  Edit2 = NamedEdit("Edit2", sheet);
  reads->addWidget(ReadPowerBtn, 0, 0);
  reads->addWidget(Edit1, 0, 1);
  reads->addWidget(BitBtn2, 1, 0);
  reads->addWidget(Edit3, 1, 1);
  reads->addWidget(ReadErrBtn, 2, 0);
  reads->addWidget(Edit2, 2, 1);
  layout->addLayout(reads, 1, 0);

  auto* phases = new QHBoxLayout;
  struct TPhaseBox {
    QCheckBox*& Box;
    const char* Name;
  };
  const TPhaseBox boxes[] = {{UAbox, "UAbox"}, {UBbox, "UBbox"}, {UCbox, "UCbox"},
                             {IAbox, "IAbox"}, {IBbox, "IBbox"}, {ICbox, "ICbox"}};
  for (const TPhaseBox& b : boxes) {
    b.Box = Named(new QCheckBox(QString::fromLatin1(b.Name).left(2), sheet), b.Name);
    phases->addWidget(b.Box);
  }
  BitBtn1 = NamedButton(QStringLiteral("Set Phases"), "BitBtn1", sheet);
  phases->addWidget(BitBtn1);
  layout->addLayout(phases, 1, 1, 1, 2);
  layout->setRowStretch(2, 1);
}
