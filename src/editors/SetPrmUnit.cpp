// The parameter dialog: construction of the form, its tab table and the three tabs of main
// parameters, thresholds and TS/TU; showing it for a meter.

#include "editors/SetPrmUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editors/SetPrmButtons.h"
#include "editors/SetPrmUnit_TabWidgets.h"
#include "platform/FloatSpinEdit.h"
#include "platform/HandlerGuard.h"
#include "platform/KeptValue.h"
#include "platform/NamedWidgets.h"
#include "shell/NotBuiltYet.h"

TSetPrmForm* SetPrmForm = nullptr;

using setprm_tabs::List;
using setprm_tabs::Spin;

namespace {

constexpr QSize ClientSize{906, 668};

const char* const PageNames[TSetPrmForm::PageCount] = {
    "MainParamTabSheet", "LimitsTabSheet",   "TSTUTabSheet",        "GSMChTabSheet",   "EthernetChTabSheet",
    "PLCChTabSheet",     "ZigBeeChTabSheet", "RoutRs485_1TabSheet", "RoutZigBeeTabSheet", "RoutPLCTabSheet",
    "tsProtoMEK101",     "TransferInitiative", "ModBusRTU",         "LCDTabSheet"};

const char* const PageCaptions[TSetPrmForm::PageCount] = {
    "Основные параметры", "Пороги",         "Параметры входов/выходов", "Канал GSM",
    "Канал Ethernet",     "Канал PLC",      "Канал ZigBee",             "Ретрансляция в RS485-1",
    "Ретрансляция в ZigBee", "Ретрансляция в PLC", "Настройка МЭК", "Инициативный выход",
    "Параметры Modbus RTU", "Параметры LCD"};

TFloatSpinEdit* FloatEdit(QWidget* parent, const QString& name, double minimum, double maximum, int decimals,
                          const QString& text = {}) {
  auto* edit = Named(new TFloatSpinEdit(minimum, maximum, decimals, parent), name);
  edit->setText(text);
  return edit;
}

QLabel* Label(QWidget* parent, const QString& text, const QString& name = {}) {
  auto* label = new QLabel(text, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

}  // namespace

TSetPrmForm::TSetPrmForm(QWidget* parent) : TScrollWindow(parent, ClientSize) {
  setObjectName(QStringLiteral("SetPrmForm"));
  setWindowTitle(QStringLiteral("Выбор параметров для записи в счетчик"));
  // A meter with every module shows fourteen tabs, more than one row of the fixed client width
  // holds: they wrap onto as many rows as they need, so every caption stays in sight.
  PageControl1 = Named(new TPageControl(Client()), "PageControl1");
  auto* layout = new QVBoxLayout(Client());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(PageControl1);
  for (int i = 0; i < PageCount; ++i) {
    Pages[static_cast<std::size_t>(i)] = Named(new QWidget, PageNames[i]);
    PageControl1->addTab(Pages[static_cast<std::size_t>(i)], QString::fromUtf8(PageCaptions[i]));
  }
  BuildMainTab(Pages[pgMainParam]);
  BuildLimitsTab(Pages[pgLimits]);
  BuildTsTuTab(Pages[pgTsTu]);
  BuildZigBeeTab(Pages[pgZigBee]);
  BuildRelayTab(rcRs485, Pages[pgRoutRs485]);
  BuildRelayTab(rcZigBee, Pages[pgRoutZigBee]);
  BuildRelayTab(rcPlc, Pages[pgRoutPlc]);
  BuildIecTab(Pages[pgIec101]);
  BuildPlcTab(Pages[pgPlc]);
  BuildGsmTab(Pages[pgGsm]);
  BuildEthernetTab(Pages[pgEthernet]);
  BuildTransferInitiativeTab(Pages[pgTransferInitiative]);
  BuildLcdTab(Pages[pgLcd]);
  BuildModbusTab(Pages[pgModbusRtu]);
  RouteQueryButtons();
  // A page that has no controls of its own yet says so.
  for (int i = pgGsm; i < PageCount; ++i)
    if (Pages[static_cast<std::size_t>(i)]->layout() == nullptr)
      BuildLaterTab(Pages[static_cast<std::size_t>(i)], QString::fromUtf8(PageCaptions[i]));
  GuardedConnect(PageControl1, &TPageControl::currentChanged, this, &TSetPrmForm::PageChanged);
  PageChanged(0);
}

TSetPrmForm::~TSetPrmForm() = default;

void TSetPrmForm::BuildMainTab(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  // The parameters, with the CAN and loss groups beside them; the serial channels below.
  auto* top = new QHBoxLayout;
  column->addLayout(top);
  auto* form = new QFormLayout;
  top->addLayout(form, 1);
  auto* side = new QVBoxLayout;
  top->addLayout(side);
  AdrSchCSpinEdit = Spin(page, QStringLiteral("AdrSchCSpinEdit"), 1, 254, 1);
  form->addRow(Label(page, QStringLiteral("Индивидуальный адрес счетчика:")), AdrSchCSpinEdit);
  UseGroupAdrCheckBox = Named(new QCheckBox(QStringLiteral("Использовать групповой адрес:"), page),
                              QStringLiteral("UseGroupAdrCheckBox"));
  GroupAdrCSEdit = Spin(page, QStringLiteral("GroupAdrCSEdit"), 1, 254, 1);
  form->addRow(UseGroupAdrCheckBox, GroupAdrCSEdit);
  NameTUEdit = Named(new QLineEdit(page), QStringLiteral("NameTUEdit"));
  NameTUEdit->setMaxLength(20);
  form->addRow(Label(page, QStringLiteral("Наименование точки учета:")), NameTUEdit);
  KIEdit = FloatEdit(page, QStringLiteral("KIEdit"), 0, 1e10, 5, QStringLiteral("1"));
  form->addRow(Label(page, QStringLiteral("Коэффициент трансформации по току:")), KIEdit);
  KUEdit = FloatEdit(page, QStringLiteral("KUEdit"), 0, 1e10, 5, QStringLiteral("1"));
  form->addRow(Label(page, QStringLiteral("Коэффициент трансформации по напряжению:")), KUEdit);
  IntCommerchEdit = FloatEdit(page, QStringLiteral("IntCommerchEdit"), 0, 255, 0, QStringLiteral("30"));
  form->addRow(Label(page, QStringLiteral("Интервал интегрирования профиль 1 (мин):")), IntCommerchEdit);
  IntTechEdit = FloatEdit(page, QStringLiteral("IntTechEdit"), 0, 255, 0, QStringLiteral("2"));
  lbIntTech = Label(page, QStringLiteral("Интервал интегрирования профиль 2 (мин):"), QStringLiteral("lbIntTech"));
  form->addRow(lbIntTech, IntTechEdit);
  IntZakrSeansEdit = FloatEdit(page, QStringLiteral("IntZakrSeansEdit"), 1, 255, 0, QStringLiteral("60"));
  lbIntZakrSeans = Label(page, QStringLiteral("Интервал закрытия сеанса связи со счетчиком (сек):"),
                         QStringLiteral("lbIntZakrSeans"));
  form->addRow(lbIntZakrSeans, IntZakrSeansEdit);
  TypeShemaComboBox = List(page, QStringLiteral("TypeShemaComboBox"),
                           {QStringLiteral("Схема 3 ВаттМ"), QStringLiteral("Схема 2 ВаттМ")});
  lbTypeShema = Label(page, QStringLiteral("Конфигурация подключения счетчика:"), QStringLiteral("lbTypeShema"));
  form->addRow(lbTypeShema, TypeShemaComboBox);

  auto* groups = new QHBoxLayout;
  column->addLayout(groups);
  for (int i = 0; i < 2; ++i) {
    TChannelGroup& group = Channels[static_cast<std::size_t>(i)];
    group.Box = new QGroupBox(page);
    BuildChannelGroup(group, i + 1);
    groups->addWidget(group.Box);
  }
  Channels[1].Box->setVisible(false);
  gbCAN = Named(new QGroupBox(QStringLiteral("Параметры канала CAN:"), page), QStringLiteral("gbCAN"));
  auto* can = new QFormLayout(gbCAN);
  cbSpeedCAN = List(gbCAN, QStringLiteral("cbSpeedCAN"), {});
  for (const int speed : {10, 20, 50, 100, 125, 250, 500, 800, 1000}) cbSpeedCAN->addItem(QString::number(speed));
  can->addRow(Label(gbCAN, QStringLiteral("Скорость:")), cbSpeedCAN);
  gbCAN->setVisible(false);
  side->addWidget(gbCAN);

  GroupUchPoterOsn =
      Named(new QGroupBox(QStringLiteral("Учет потерь"), page), QStringLiteral("GroupUchPoterOsn"));
  auto* loss = new QFormLayout(GroupUchPoterOsn);
  CbInterRegulProfPoter = List(GroupUchPoterOsn, QStringLiteral("CbInterRegulProfPoter"),
                               {QStringLiteral("5"), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("60")});
  loss->addRow(Label(GroupUchPoterOsn, QStringLiteral("Интервал интегрирования профиля потерь:")),
               CbInterRegulProfPoter);
  CheckBoxKoeefPoter = Named(
      new QCheckBox(QStringLiteral("Ведение учёта коэффициента потерь от несимметрии "), GroupUchPoterOsn),
      QStringLiteral("CheckBoxKoeefPoter"));
  CheckBoxKoeefPoter->setEnabled(false);
  loss->addRow(CheckBoxKoeefPoter);
  GroupUchPoterOsn->setVisible(false);
  side->addWidget(GroupUchPoterOsn);
  side->addStretch();

  QueryMainParamButton = NamedButton(QStringLiteral("Запросить"), "QueryMainParamButton", page);
  SaveMainParamButton = NamedButton(QStringLiteral("Записать"), "SaveMainParamButton", page);
  AddButtons(column, QueryMainParamButton, SaveMainParamButton);

  GuardedConnect(UseGroupAdrCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::UseGroupAdrCheckBoxClick);
  GuardedConnect(QueryMainParamButton, &QPushButton::clicked, this, &TSetPrmForm::QueryMainParamButtonClick);
  GuardedConnect(SaveMainParamButton, &QPushButton::clicked, this, &TSetPrmForm::SaveMainParamButtonClick);
  GuardedConnect(Channels[0].Proto, &QComboBox::activated, this, &TSetPrmForm::cbProtoCh1Change);
  GuardedConnect(Channels[1].Proto, &QComboBox::activated, this, &TSetPrmForm::cbProtoCh2Change);
  GuardedConnect(Channels[0].InfoBit, &QComboBox::activated, this, &TSetPrmForm::cbCountInfoBitCh1Change);
  GuardedConnect(Channels[1].InfoBit, &QComboBox::activated, this, &TSetPrmForm::cbCountInfoBitCh2Change);
}

void TSetPrmForm::BuildChannelGroup(TChannelGroup& group, int number) {
  const QString n = QString::number(number);
  const QString ch = QStringLiteral("Ch") + n;
  QGroupBox* box = group.Box;
  box->setObjectName(QStringLiteral("gbRS485_") + n);
  box->setTitle(QStringLiteral("Параметры канала RS-485-") + n + QLatin1Char(':'));
  auto* form = new QFormLayout(box);
  group.Speed = List(box, QStringLiteral("cbSpeed") + ch, {});
  for (const int speed : {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200})
    group.Speed->addItem(QString::number(speed));
  form->addRow(Label(box, QStringLiteral("Скорость:")), group.Speed);
  group.ProtoLabel = Label(box, QStringLiteral("Протокол:"), QStringLiteral("lbProto") + ch);
  group.Proto = List(box, QStringLiteral("cbProto") + ch,
                     {QStringLiteral("DLMS/SLIP"), QStringLiteral("МЭК 101"), QStringLiteral("Прозрачный"),
                      QStringLiteral("ModBus RTU")});
  form->addRow(group.ProtoLabel, group.Proto);
  group.EvenLabel = Label(box, QStringLiteral("Четность:"), QStringLiteral("lbEven") + ch);
  group.Even = List(box, QStringLiteral("cbEven") + ch,
                    {QStringLiteral("нет"), QStringLiteral("нечетный"), QStringLiteral("четный"),
                     QStringLiteral("маркер"), QStringLiteral("пробел")});
  form->addRow(group.EvenLabel, group.Even);
  group.InfoBitLabel = Label(box, QStringLiteral("Число инф. бит:"), QStringLiteral("lbCountInfoBit") + ch);
  group.InfoBit = List(box, QStringLiteral("cbCountInfoBit") + ch,
                       {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
  form->addRow(group.InfoBitLabel, group.InfoBit);
  group.StopBitLabel = Label(box, QStringLiteral("Число стоп-бит:"), QStringLiteral("lbCountStopBit") + ch);
  group.StopBit = List(box, QStringLiteral("cbCountStopBit") + ch, {QStringLiteral("1"), QStringLiteral("2")});
  form->addRow(group.StopBitLabel, group.StopBit);
  group.DelayLabel = Label(box, QStringLiteral("Межкадровый интервал (мс):"), QStringLiteral("lbDelay") + ch);
  group.Delay = Spin(box, QStringLiteral("seDelay") + ch, 0, 65535, 0, 5);
  form->addRow(group.DelayLabel, group.Delay);
  group.DelayAnswerLabel = Label(box, QStringLiteral("Время переключения RX->TX (мс):"),
                                 QStringLiteral("lbDelayAnswerRS485_") + n);
  group.DelayAnswer = Spin(box, QStringLiteral("DelayAnswerRS485_") + n, 0, 655, 0, 5);
  group.DelayAnswer->setToolTip(QStringLiteral("Время переключения приема/передачи данных в мс"));
  form->addRow(group.DelayAnswerLabel, group.DelayAnswer);
  for (QWidget* w : std::initializer_list<QWidget*>{group.ProtoLabel, group.Proto, group.EvenLabel, group.Even,
                                                    group.InfoBitLabel, group.InfoBit, group.StopBitLabel,
                                                    group.StopBit, group.DelayLabel, group.Delay})
    w->setEnabled(false);
}

void TSetPrmForm::BuildLimitsTab(QWidget* page) {
  struct TRow {
    const char* Label;
    const char* Lower;
    const char* Upper;
    double Minimum, Maximum;
    int Decimals;
    const char* Initial;
  };
  static const TRow Rows[] = {
      {"Пороги напряжения фазы А (В):", "UAHightLevelEdit", "UALowLevelEdit", 0, 500, 2, "0"},
      {"Пороги напряжения фазы В (В):", "UBHightLevelEdit", "UBLowLevelEdit", 0, 500, 2, "0"},
      {"Пороги напряжения фазы С (В):", "UCHightLevelEdit", "UCLowLevelEdit", 0, 500, 2, "0"},
      {"Пороги тока фазы А (А):", "IAHightLevelEdit", "IALowLevelEdit", 0, 20, 2, "0"},
      {"Пороги тока фазы В (А):", "IBHightLevelEdit", "IBLowLevelEdit", 0, 20, 2, "0"},
      {"Пороги тока фазы С (А):", "ICHightLevelEdit", "ICLowLevelEdit", 0, 20, 2, "0"},
      {"Пороги мгновенной активной мощности по сумме фаз (кВт):", "APowerHightLevelEdit", "APowerLowLevelEdit", -10,
       10, 5, "0"},
      {"Пороги мгновенной реактивной мощности по сумме фаз (квар):", "RPowerHightLevelEdit", "RPowerLowLevelEdit",
       -10, 10, 5, "0"},
      {"Пороги по частоте (Гц):", "FreqHightLevelEdit", "FreqLowLevelEdit", 47.5, 52.5, 5, "47.5"},
      {"Пороги тока нулевой последовательности (А):", "EditINullBegin", "EditINullEnd", 0, 60, 2, "0"},
      {"Пороги напряжения нулевой последовательности (В):", "EditUNulBegin", "EditUNullEnd", 0, 1500, 2, "0"},
      {"Пороги коэффициента потерь:", "EditPorogBegin", "EditPorogEnd", 1, 2, 5, "1"},
  };
  auto* column = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  column->addLayout(grid);
  grid->addWidget(Label(page, QStringLiteral("Порог нижний")), 0, 1);
  grid->addWidget(Label(page, QStringLiteral("Порог верхний")), 0, 2);
  std::array<TFloatSpinEdit*, 24> edits{};
  std::array<QLabel*, 12> labels{};
  int r = 0;
  for (const TRow& row : Rows) {
    labels[static_cast<std::size_t>(r)] = Label(page, QString::fromUtf8(row.Label));
    const QString initial = QString::fromLatin1(row.Initial);
    auto* lower = FloatEdit(page, QString::fromLatin1(row.Lower), row.Minimum, row.Maximum, row.Decimals, initial);
    auto* upper = FloatEdit(page, QString::fromLatin1(row.Upper), row.Minimum, row.Maximum, row.Decimals, initial);
    edits[static_cast<std::size_t>(2 * r)] = lower;
    edits[static_cast<std::size_t>(2 * r + 1)] = upper;
    grid->addWidget(labels[static_cast<std::size_t>(r)], r + 1, 0);
    grid->addWidget(lower, r + 1, 1);
    grid->addWidget(upper, r + 1, 2);
    ++r;
  }
  for (std::size_t k = 0; k < ThresholdEdits.size(); ++k) ThresholdEdits[k] = edits[k];
  EditINullBegin = edits[18];
  EditINullEnd = edits[19];
  EditUNulBegin = edits[20];
  EditUNullEnd = edits[21];
  EditPorogBegin = edits[22];
  EditPorogEnd = edits[23];
  LossThresholdLabels = {labels[9], labels[10], labels[11]};
  QueryLimitsButton = NamedButton(QStringLiteral("Запросить"), "QueryLimitsButton", page);
  SaveLimitsButton = NamedButton(QStringLiteral("Записать"), "SaveLimitsButton", page);
  AddButtons(column, QueryLimitsButton, SaveLimitsButton);
  GuardedConnect(QueryLimitsButton, &QPushButton::clicked, this, &TSetPrmForm::QueryLimitsButtonClick);
  GuardedConnect(SaveLimitsButton, &QPushButton::clicked, this, &TSetPrmForm::SaveLimitsButtonClick);
}

void TSetPrmForm::BuildTsTuTab(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  UseTSTUCheckBox = Named(new QCheckBox(QStringLiteral("Входы/выходы ТС ТУ используются"), page),
                          QStringLiteral("UseTSTUCheckBox"));
  // The switch and the TU mode share a line: with both breaker groups shown the tab needs the height.
  auto* mode = new QHBoxLayout;
  mode->addWidget(UseTSTUCheckBox);
  mode->addSpacing(24);
  lbTypeObTU = Label(page, QStringLiteral("Режим работы ТУ:"), QStringLiteral("lbTypeObTU"));
  TypeObTUComboBox = List(page, QStringLiteral("TypeObTUComboBox"),
                          {QStringLiteral("Работа без объектов ТУ"), QStringLiteral("Объект ТУ выключатель")});
  mode->addWidget(lbTypeObTU);
  mode->addWidget(TypeObTUComboBox);
  mode->addStretch();
  column->addLayout(mode);

  InputTuBox = Named(new QGroupBox(QStringLiteral("Входы ТС "), page), QStringLiteral("InputTuBox"));
  auto* inputs = new QGridLayout(InputTuBox);
  inputs->addWidget(Label(InputTuBox, QStringLiteral("Время подавления дребезга")), 0, 1);
  inputs->addWidget(Label(InputTuBox, QStringLiteral("Инверсия значения")), 0, 3);
  for (int i = 0; i < TsRowCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const QString n = QString::number(i + 1);
    SGLabels[k] = Label(InputTuBox, QStringLiteral("Вход ТС №") + n, QStringLiteral("SGLabel") + n);
    SGcxSpinEdits[k] = FloatEdit(InputTuBox, QStringLiteral("SGcxSpinEdit") + n, 0, i == 0 ? 5000 : 500, 0);
    SGUnitLabels[k] = Label(InputTuBox, QStringLiteral("(мс)"), QStringLiteral("SGUnitLabel") + n);
    SGComboBoxes[k] = List(InputTuBox, QStringLiteral("SGComboBox") + n, {QStringLiteral("Да"), QStringLiteral("Нет")});
    inputs->addWidget(SGLabels[k], i + 1, 0);
    inputs->addWidget(SGcxSpinEdits[k], i + 1, 1);
    inputs->addWidget(SGUnitLabels[k], i + 1, 2);
    inputs->addWidget(SGComboBoxes[k], i + 1, 3);
  }
  SGcxSpinEdits[0]->OnValidate = [this](const QString& text) { SGcxSpinEdit1PropertiesValidate(text); };
  column->addWidget(InputTuBox);

  OutputTuBox = Named(new QGroupBox(QStringLiteral("Выход ТУ "), page), QStringLiteral("OutputTuBox"));
  auto* outputs = new QFormLayout(OutputTuBox);
  LimitCheckBox = Named(new QCheckBox(QStringLiteral("Лимит потребления энергии (кВт*ч):"), OutputTuBox),
                        QStringLiteral("LimitCheckBox"));
  LimitEdit = Named(new QLineEdit(OutputTuBox), QStringLiteral("LimitEdit"));
  outputs->addRow(LimitCheckBox, LimitEdit);
  MaxPowerCheckBox =
      Named(new QCheckBox(QStringLiteral("Порог отключения  по активной мощности (кВт):"), OutputTuBox),
            QStringLiteral("MaxPowerCheckBox"));
  MaxPowerEdit = Named(new QLineEdit(OutputTuBox), QStringLiteral("MaxPowerEdit"));
  outputs->addRow(MaxPowerCheckBox, MaxPowerEdit);
  LimitEdit->setEnabled(false);
  MaxPowerEdit->setEnabled(false);
  OutputTuBox->setVisible(false);
  column->addWidget(OutputTuBox);

  BuildSwitchGroups(page, column);

  QueryTSTUButton = NamedButton(QStringLiteral("Запросить"), "QueryTSTUButton", page);
  SaveTSTUButton = NamedButton(QStringLiteral("Записать"), "SaveTSTUButton", page);
  AddButtons(column, QueryTSTUButton, SaveTSTUButton);

  GuardedConnect(LimitCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::LimitCheckBoxClick);
  GuardedConnect(MaxPowerCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::MaxPowerCheckBoxClick);
  // A box the user ticks or clears decides its value from then on, whatever its edit shows.
  connect(LimitCheckBox, &QCheckBox::clicked, LimitEdit, [this] { TKeptValue::Release(*LimitEdit); });
  connect(MaxPowerCheckBox, &QCheckBox::clicked, MaxPowerEdit,
          [this] { TKeptValue::Release(*MaxPowerEdit); });
  GuardedConnect(TypeObTUComboBox, &QComboBox::activated, this, &TSetPrmForm::TypeObTUComboBoxChange);
  GuardedConnect(QueryTSTUButton, &QPushButton::clicked, this, &TSetPrmForm::QueryTSTUButtonClick);
  GuardedConnect(SaveTSTUButton, &QPushButton::clicked, this, &TSetPrmForm::SaveTSTUButtonClick);
}

void TSetPrmForm::BuildSwitchGroups(QWidget* page, QVBoxLayout* column) {
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  TUOb1GroupBox =
      Named(new QGroupBox(QStringLiteral("Параметры выключателя"), page), QStringLiteral("TUOb1GroupBox"));
  auto* one = new QFormLayout(TUOb1GroupBox);
  const auto number = [this](const char* name, const char* label, int maximum, int value, QFormLayout* form) {
    auto* edit = FloatEdit(TUOb1GroupBox, QString::fromLatin1(name), 1, maximum, 0, QString::number(value));
    form->addRow(Label(TUOb1GroupBox, QString::fromUtf8(label)), edit);
    return edit;
  };
  N1ObCSE = number("N1ObCSE", "Номер объекта:", 255, 1, one);
  N1ObCSE->SetRange(0, 255);
  N1ObCSE->setEnabled(false);
  N1TUVklCSE = number("N1TUVklCSE", "Номер ТУ включения:", 2, 1, one);
  N1TUOtklCSE = number("N1TUOtklCSE", "Номер ТУ отключения:", 2, 2, one);
  N1TSOPCSE = number("N1TSOPCSE", "Номер ТС оперативного напряжения:", 4, 1, one);
  N1TSVklCSE = number("N1TSVklCSE", "Номер ТС включения:", 4, 2, one);
  N1TSOtklCSE = number("N1TSOtklCSE", "Номер ТС отключения:", 4, 2, one);
  N1TSAvarCSE = number("N1TSAvarCSE", "Номер ТС состояния защиты:", 4, 4, one);
  N1TimeSwitchCSE = Spin(TUOb1GroupBox, QStringLiteral("N1TimeSwitchCSE"), 200, 2400, 200, 200);
  one->addRow(Label(TUOb1GroupBox, QStringLiteral("Время переключения объекта (мс):")), N1TimeSwitchCSE);
  N1DelayAnswCSE = Spin(TUOb1GroupBox, QStringLiteral("N1DelayAnswCSE"), 200, 2400, 400, 200);
  one->addRow(Label(TUOb1GroupBox, QStringLiteral("Время задержки ответа (мс):")), N1DelayAnswCSE);
  row->addWidget(TUOb1GroupBox, 0, Qt::AlignTop);

  TUOb2GroupBox = Named(new QGroupBox(QStringLiteral("Параметры автоматического выключателя"), page),
                        QStringLiteral("TUOb2GroupBox"));
  auto* two = new QFormLayout(TUOb2GroupBox);
  N2ObCSE = Spin(TUOb2GroupBox, QStringLiteral("N2ObCSE"), 0, 255, 1);
  two->addRow(Label(TUOb2GroupBox, QStringLiteral("Номер объекта:")), N2ObCSE);
  N2TUVklCSE = Spin(TUOb2GroupBox, QStringLiteral("N2TUVklCSE"), 1, 255, 1);
  two->addRow(Label(TUOb2GroupBox, QStringLiteral("Номер ТУ включения:")), N2TUVklCSE);
  const auto limit = [this, two](const char* box, const char* caption, const char* edit, QLineEdit*& target) {
    auto* check = Named(new QCheckBox(QString::fromUtf8(caption), TUOb2GroupBox), QString::fromLatin1(box));
    target = Named(new QLineEdit(TUOb2GroupBox), QString::fromLatin1(edit));
    target->setEnabled(false);
    two->addRow(check, target);
    return check;
  };
  LimitEActCheckBox = limit("LimitEActCheckBox", "Лимит потребления активной энергии (кВт*ч):", "LimitEActEdit",
                            LimitEActEdit);
  LimitEReactCheckBox = limit("LimitEReactCheckBox", "Лимит потребления реактивной энергии (квар*ч):",
                              "LimitEReactEdit", LimitEReactEdit);
  LimitPActCheckBox = limit("LimitPActCheckBox", "Порог отключения  по активной мощности (кВт):", "LimitPActEdit",
                            LimitPActEdit);
  LimitPReactCheckBox = limit("LimitPReactCheckBox", "Порог отключения  по реактивной мощности (квар):",
                              "LimitPReactEdit", LimitPReactEdit);
  TimeRepVklCSE = Spin(TUOb2GroupBox, QStringLiteral("TimeRepVklCSE"), 60, 2147483647, 1000);
  two->addRow(Label(TUOb2GroupBox, QStringLiteral("Время повторного включения (мс):")), TimeRepVklCSE);
  TimeNoContrlCSE = Spin(TUOb2GroupBox, QStringLiteral("TimeNoContrlCSE"), 60, 2147483647, 500);
  two->addRow(Label(TUOb2GroupBox, QStringLiteral("Время анализа параметра (мс):")), TimeNoContrlCSE);
  TimeLookParamCSE = Spin(TUOb2GroupBox, QStringLiteral("TimeLookParamCSE"), 60, 2147483647, 300000);
  two->addRow(Label(TUOb2GroupBox, QStringLiteral("Время отключения контроля (мс):")), TimeLookParamCSE);
  CountRepVklCSE = Spin(TUOb2GroupBox, QStringLiteral("CountRepVklCSE"), 0, 2550, 3);
  two->addRow(Label(TUOb2GroupBox, QStringLiteral("Количество попыток повторного включения:")), CountRepVklCSE);
  TUOb2GroupBox->setVisible(false);
  row->addWidget(TUOb2GroupBox, 0, Qt::AlignTop);

  GuardedConnect(LimitEActCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::LimitEActCheckBoxClick);
  GuardedConnect(LimitEReactCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::LimitEReactCheckBoxClick);
  GuardedConnect(LimitPActCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::LimitPActCheckBoxClick);
  GuardedConnect(LimitPReactCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::LimitPReactCheckBoxClick);
  // The numbering rules follow the user's typing only; values set by the program never rerun them.
  GuardedConnect(N1TUVklCSE, &QLineEdit::textEdited, this, &TSetPrmForm::N1TUVklCSEPropertiesChange);
  GuardedConnect(N1TUOtklCSE, &QLineEdit::textEdited, this, &TSetPrmForm::N1TUOtklCSEPropertiesChange);
  GuardedConnect(N1TSOPCSE, &QLineEdit::textEdited, this, &TSetPrmForm::N1TSOPCSEPropertiesChange);
  GuardedConnect(N1TSVklCSE, &QLineEdit::textEdited, this, &TSetPrmForm::N1TSVklCSEPropertiesChange);
  GuardedConnect(N1TSOtklCSE, &QLineEdit::textEdited, this, &TSetPrmForm::N1TSOtklCSEPropertiesChange);
  GuardedConnect(N1TSAvarCSE, &QLineEdit::textEdited, this, &TSetPrmForm::N1TSAvarCSEPropertiesChange);
}

void TSetPrmForm::BuildLaterTab(QWidget* page, const QString& caption) {
  auto* column = new QVBoxLayout(page);
  column->addWidget(Label(page, caption + QStringLiteral(": ") + NotBuiltText()));
  column->addStretch();
}

void TSetPrmForm::PageChanged(int index) {
  // Enter presses the "Запросить" of the tab being shown.
  // A tab's Build* puts its "Запросить" into QueryButtons; the first three are set here.
  QueryButtons[pgMainParam] = QueryMainParamButton;
  QueryButtons[pgLimits] = QueryLimitsButton;
  QueryButtons[pgTsTu] = QueryTSTUButton;
  for (std::size_t i = 0; i < QueryButtons.size(); ++i) {
    if (QueryButtons[i] == nullptr) continue;
    QueryButtons[i]->setAutoDefault(false);
    QueryButtons[i]->setDefault(static_cast<int>(i) == index);
  }
}

bool TSetPrmForm::PageShown(TPage page) const {
  return PageControl1->isTabVisible(page);
}

// Each page is set once per fill: the current page hidden and shown again would move the user to
// another tab.
void TSetPrmForm::ShowPages(const std::array<bool, PageCount>& shown) {
  for (int i = 0; i < PageCount; ++i) PageControl1->setTabVisible(i, shown[static_cast<std::size_t>(i)]);
}

void TSetPrmForm::SetMeter(TAllChannelsZovSc* channels, TSchZovSc* meter) {
  FChannels = channels;
  FMeter = meter;
  SetChannels(channels);
}

void TSetPrmForm::ShowParameterDialog() {
  setVisible(false);
  setEnabled(true);
  ShowModal();
}

void TSetPrmForm::FormShow(QObject* /*sender*/) {
  PageControl1->setCurrentIndex(0);
  FillFromMeter();
}
