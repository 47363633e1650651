#include "bench/CntTestNSetupFrm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>

#include "bench/CUState.h"
#include "model/Allchannels.h"
#include "panels/SetTimeVerification.h"
#include "platform/DateTime.h"
#include "platform/HandlerGuard.h"
#include "platform/ApplicationTitle.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"
#include "shell/SettingsBench.h"

TCntTestNSetupForm* CntTestNSetupForm = nullptr;

const QStringList TBenchTestNames::Long = {
    QStringLiteral("Стартовый ток (активная энергия прямого направления)"),
    QStringLiteral("Стартовый ток (активная энергия обратного направления)"),
    QStringLiteral("Стартовый ток (реактивная энергия прямого направления)"),
    QStringLiteral("Стартовый ток (реактивная энергия обратного направления)"),
    QStringLiteral("Отсутствие самохода (активная энергия прямого направления)"),
    QStringLiteral("Отсутствие самохода (активная энергия обратного направления)"),
    QStringLiteral("Отсутствие самохода (реактивная энергия прямого направления)"),
    QStringLiteral("Отсутствие самохода (реактивная энергия обратного направления)"),
    QStringLiteral("Погрешность измерения тока"),
    QStringLiteral("Погрешность измерения напряжения"),
    QStringLiteral("Погрешность измерения активной энергии прямого направления"),
    QStringLiteral("Погрешность измерения активной энергии обратного направления"),
    QStringLiteral("Погрешность измерения реактивной энергии прямого направления"),
    QStringLiteral("Погрешность измерения реактивной энергии обратного направления"),
    QStringLiteral("Погрешность суточного хода часов реального времени"),
    QStringLiteral("Установить параметры по умолчанию"),
};
const QStringList TBenchTestNames::Short = {
    QStringLiteral("Стартовый ток"),
    QStringLiteral("Отсутствие самохода"),
    QStringLiteral("Погрешность измерения тока"),
    QStringLiteral("Погрешность измерения напряжения"),
    QStringLiteral("Погрешность измерения активной энергии"),
    QStringLiteral("Погрешность измерения реактивной энергии"),
    QStringLiteral("Погрешность суточного хода часов реального времени"),
    QStringLiteral("Установить параметры по умолчанию"),
};
const QStringList TBenchTestNames::Genitive = {
    QStringLiteral("стартового тока активной энергии прямого направления"),
    QStringLiteral("стартового тока активной энергии обратного направления"),
    QStringLiteral("стартового тока реактивной энергии прямого направления"),
    QStringLiteral("стартового тока реактивной энергии обратного направления"),
    QStringLiteral("самохода активной энергии прямого направления"),
    QStringLiteral("самохода активной энергии обратного направления"),
    QStringLiteral("самохода реактивной энергии прямого направления"),
    QStringLiteral("самохода реактивной энергии обратного направления"),
};
const QStringList TBenchTestNames::Energies = {
    QStringLiteral("активной энергии прямого направления"),
    QStringLiteral("активной энергии обратного направления"),
    QStringLiteral("реактивной энергии прямого направления"),
    QStringLiteral("реактивной энергии обратного направления"),
};
const QStringList TBenchTestNames::Powers = {
    QStringLiteral("активной мощности прямого направления"),
    QStringLiteral("активной мощности обратного направления"),
    QStringLiteral("реактивной мощности прямого направления"),
    QStringLiteral("реактивной мощности обратного направления"),
};

QString TBenchTestNames::OfKind(int kind) {
  if (kind >= 0 && kind < 8) return Genitive.value(kind);
  if (kind >= 10 && kind < 14) return Energies.value(kind - 10);
  if (kind >= 16 && kind < 20) return Powers.value(kind - 16);
  return QString();
}

const QStringList TimeSourceNotes = {
    QStringLiteral("В устройства будет записано время с компьютера."),
    QStringLiteral("В устройства будет записано время, настроенное пользователем."),
};

namespace {

/// The calibration steps in the order the calibration run takes them.
const QStringList CalibrationSteps = {
    QStringLiteral("Проверка замены прошивки"),
    QStringLiteral("Настройка измерения тока и напряжения"),
    QStringLiteral("Настройка усиления энергии"),
    QStringLiteral("Настройка фазового сдвига"),
    QStringLiteral("Настройка нулевого смещения энергии"),
    QStringLiteral("Настройка коэффициентов мощности и энергии"),
    QStringLiteral("Настройка часов счетчика "),
    QStringLiteral("Настройка датчика температуры"),
};

QDate ToQDate(TDateTime value) {
  int year = 0, month = 0, day = 0;
  DecodeDate(value, year, month, day);
  return QDate(year, month, day);
}

TDateTime FromQDate(const QDate& date) {
  return EncodeDate(date.year(), date.month(), date.day());
}

}  // namespace

TCntTestNSetupForm::TCntTestNSetupForm(QWidget* parent)
    : TScrollWindow(parent, QSize(1000, 680)),
      SelectUstRG(*new TRadioGroup(QStringLiteral("Тип установки"),
                                   {QStringLiteral("Без установки"), QStringLiteral("ЦУ6804М"),
                                    QStringLiteral("ЦУ7009"), QStringLiteral("Омикрон")},
                                   NoBenchType, this)) {
  setObjectName(QStringLiteral("CntTestNSetupForm"));
  setWindowTitle(QStringLiteral("Настройка и поверка счетчиков"));
  Kept.BeginCertDate = EncodeDate(1970, 1, 1);
  Kept.EndCertDate = Kept.BeginCertDate;

  PageControl = Named(new QTabWidget(Client()), "PageControl");
  USetSheet = Named(new QWidget, "USetSheet");
  SetupSheet = Named(new QWidget, "SetupSheet");
  CUSheet = Named(new QWidget, "CUSheet");
  ServiceTabSheet = Named(new QWidget, "ServiceTabSheet");
  PageControl->addTab(USetSheet, QStringLiteral("Параметры"));
  PageControl->addTab(SetupSheet, QStringLiteral("Настройка и поверка счетчика"));
  PageControl->addTab(CUSheet, QStringLiteral("Работа с установкой"));
  PageControl->addTab(ServiceTabSheet, QStringLiteral("Сервис"));
  BuildParametersSheet();
  BuildSetupSheet();
  BuildBenchSheet();
  BuildServiceSheet();
  // Not aligned to the client until the form is shown.
  PageControl->resize(DesignedSize());
  PageControl->setTabVisible(PageControl->indexOf(ServiceTabSheet), false);

  for (const QString& step : CalibrationSteps) {
    auto* item = new QListWidgetItem(step, SetupCheckListBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  UserLevelComboBox->clear();
  for (int level = 0; level <= SystemLevelItem; ++level) UserLevelComboBox->addItem(AccessLevelNames[level]);
  UserLevelComboBox->setCurrentIndex(SystemLevelItem);

  TimeZoneIndex = ComputerTimeZoneIndex();
  TimeDialogInitialised = false;
  const bool userTime = SetTimeVerificationForm != nullptr && SetTimeVerificationForm->TimeChange->isChecked();
  TimeShowLabel->setText(TimeSourceNotes[userTime ? 1 : 0]);

  ShowSettings();
  ConnectSettingsControls();
  ConnectHandlers();
  WirePanel();
  WireService();
  WireModes();
  WireAux();
  SelectUstRG.OnClick = [this] { RefillTestList(); };
}

TCntTestNSetupForm::~TCntTestNSetupForm() = default;

void TCntTestNSetupForm::RefillTestList() {
  // The program's refill is no tick of the user's.
  const QSignalBlocker blocker(TestCheckListBox);
  SelectUstRGClick();
}

QString TCntTestNSetupForm::PhaseLetter(int phase) {
  static const QString letters[] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  return phase >= 0 && phase < 3 ? letters[phase] : QStringLiteral("X");
}

int TCntTestNSetupForm::ComputerTimeZoneIndex() {
  const int offsetSeconds = QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTime());
  // Zones past UTC+12 would point beyond the last zone name: they take the last one.
  return std::clamp(offsetSeconds / 3600 + 12, 0, 24);
}

void TCntTestNSetupForm::FormShow(QObject* sender) {
  TScrollWindow::FormShow(sender);
  PanelCU6804->setVisible(SelectUstRG.ItemIndex() == 1);
  ApplyBenchChoice();

  NastrRadioButton->setChecked(WorkMode == 0);
  PoverkaRadioButton->setChecked(WorkMode == 2);
  PSIRadioButton->setChecked(WorkMode != 0 && WorkMode != 2);

  TAllChannelsZovSc* channels = GetChannels();
  const bool technological = channels != nullptr && channels->TechnologicalMode;
  NastrRadioButton->setEnabled(technological);
  if (!technological) {
    if (WorkMode == 0) PoverkaRadioButton->setChecked(true);
    if (UserLevelComboBox->count() > SystemLevelItem) UserLevelComboBox->removeItem(SystemLevelItem);
    UserLevelComboBox->setCurrentIndex(1);
  }
  gbNastr->setEnabled(technological);
  SetupCheckListBox->setEnabled(technological);
  PageControl->setTabVisible(PageControl->indexOf(ServiceTabSheet), technological);

  if (TCUState* cu = CU6804()) cu->OnStateChange = [this] { ShowPanelState(); };
  FillBindingLists();

  auto* layout = Client()->layout() ? Client()->layout() : new QVBoxLayout(Client());
  if (layout->indexOf(PageControl) < 0) layout->addWidget(PageControl);
  PageControl->setCurrentIndex(0);

  // The refill of the bench-type handling leaves every test unticked; the stored marks come after.
  RefillTestList();
  if (WorkMode != 0) {
    const QSignalBlocker blocker(TestCheckListBox);
    const int count = std::min<int>(TestCheckListBox->count(), TestMaskText.size());
    for (int i = 0; i < count; ++i)
      TestCheckListBox->item(i)->setCheckState(TestMaskText[i] == QLatin1Char('0') ? Qt::Unchecked : Qt::Checked);
  }
}

void TCntTestNSetupForm::FormHide(QObject* sender) {
  TScrollWindow::FormHide(sender);
  if (QLayout* layout = Client()->layout()) layout->removeWidget(PageControl);
  // A hidden form draws no panel; the next showing binds it again.
  if (TCUState* cu = CU6804()) cu->OnStateChange = nullptr;
  // A run under way keeps the meters it was started with.
  if (BenchRun != nullptr) return;
  SrcList->clear();
  DstList->clear();
  if (TAllChannelsZovSc* channels = GetChannels()) {
    if (channels->CUState) channels->CUState->BoundMeters.clear();
    if (channels->CU7009) channels->CU7009->BoundMeters.clear();
  }
}

QString TCntTestNSetupForm::BuildTestMaskText() {
  // The marks of an earlier run stay stored until the user works on the list in this run.
  if (!TestMaskTouched) return LoadedMaskText;
  TestMaskText.clear();
  for (int i = 0; i < TestCheckListBox->count(); ++i)
    TestMaskText += TestCheckListBox->item(i)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
  return TestMaskText;
}

TBenchFormSettings TCntTestNSetupForm::BenchFormSettings() const {
  TBenchFormSettings settings = Kept;
  settings.WorkMode = WorkMode;
  settings.TestMaskText = TestMaskText;
  return settings;
}

void TCntTestNSetupForm::SetBenchFormSettings(const TBenchFormSettings& settings) {
  Kept = settings;
  WorkMode = settings.WorkMode;
  TestMaskText = settings.TestMaskText;
  LoadedMaskText = settings.TestMaskText;
  ShowSettings();
}

void TCntTestNSetupForm::ShowSettings() {
  const QSignalBlocker b1(ComSpinEdit), b2(ComCU7008), b3(FSpeedCh_CU7006), b4(FSpeedCh_CU7008), b5(FNewCU7006),
      b6(CUDebugCheckBox), b7(BeginCertDate), b8(EndCertDate);
  ComSpinEdit->setValue(Kept.ComSpinEdit);
  ComCU7008->setValue(Kept.ComCU7008);
  FSpeedCh_CU7006->setCurrentIndex(Kept.FSpeedCh_CU7006);
  FSpeedCh_CU7008->setCurrentIndex(Kept.FSpeedCh_CU7008);
  FNewCU7006->setChecked(Kept.FNewCU7006);
  CUDebugCheckBox->setChecked(Kept.CUDebugCheckBox);
  CUNumber->setText(Kept.CUNumber);
  CertNumber->setText(Kept.CertNumber);
  BeginCertDate->setDate(ToQDate(Kept.BeginCertDate));
  EndCertDate->setDate(ToQDate(Kept.EndCertDate));
}

void TCntTestNSetupForm::ConnectSettingsControls() {
  // Only the user's changes reach the kept values; ShowSettings blocks the controls' signals.
  connect(ComSpinEdit, &QSpinBox::valueChanged, this, [this](int v) { Kept.ComSpinEdit = v; });
  connect(ComCU7008, &QSpinBox::valueChanged, this, [this](int v) { Kept.ComCU7008 = v; });
  connect(FSpeedCh_CU7006, &QComboBox::currentIndexChanged, this, [this](int v) { Kept.FSpeedCh_CU7006 = v; });
  connect(FSpeedCh_CU7008, &QComboBox::currentIndexChanged, this, [this](int v) { Kept.FSpeedCh_CU7008 = v; });
  connect(FNewCU7006, &QCheckBox::toggled, this, [this](bool v) { Kept.FNewCU7006 = v; });
  connect(CUDebugCheckBox, &QCheckBox::toggled, this, [this](bool v) { Kept.CUDebugCheckBox = v; });
  connect(CUNumber, &QLineEdit::textEdited, this, [this](const QString& v) { Kept.CUNumber = v; });
  connect(CertNumber, &QLineEdit::textEdited, this, [this](const QString& v) { Kept.CertNumber = v; });
  connect(BeginCertDate, &QDateEdit::dateChanged, this, [this](QDate v) { Kept.BeginCertDate = FromQDate(v); });
  connect(EndCertDate, &QDateEdit::dateChanged, this, [this](QDate v) { Kept.EndCertDate = FromQDate(v); });
  // The user's work on the test list decides the stored marks from now on.
  // Code that fills or marks the list blocks its signals, so only the user's ticks come here.
  connect(TestCheckListBox, &QListWidget::itemChanged, this, [this] { TestListTouched(); });
  for (int i = 0; i < SelectUstRG.Items().size(); ++i)
    connect(SelectUstRG.Button(i), &QAbstractButton::clicked, this, [this] { TestListTouched(); });
}

void TCntTestNSetupForm::ConnectHandlers() {
  GuardedConnect(IncludeBtn, &QPushButton::clicked, this, &TCntTestNSetupForm::IncludeBtnClick);
  GuardedConnect(ExcludeBtn, &QPushButton::clicked, this, &TCntTestNSetupForm::ExcludeBtnClick);
  GuardedConnect(StartButton, &QPushButton::clicked, this, &TCntTestNSetupForm::StartButtonClick);
}

void TCntTestNSetupForm::ReadSettings(TSettingsReadStep step, const TSettingsFile& file) {
  ReadBenchSettings(step, file, *this, GetChannels());
}

void TCntTestNSetupForm::WriteSettings(TSettingsWriteStep step, TSettingsFile& file) {
  WriteBenchSettings(step, file, *this);
}
