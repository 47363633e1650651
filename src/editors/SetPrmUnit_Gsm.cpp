// The parameter dialog's "Канал GSM" tab: its controls, its fill from the meter object and the
// routines that enable, preset and lock its fields. The query, the write and the modem restart are
// SetPrmUnit_GsmExchange.cpp.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "driver/ConnRecords.h"
#include "editors/SetPrmUnit.h"
#include "editors/SetPrmUnit_TabWidgets.h"
#include "model/Schzovsc.h"
#include "platform/HandlerGuard.h"
#include "platform/KeptValue.h"
#include "platform/NamedWidgets.h"
#include "platform/Prompt.h"
#include "platform/SecretEdit.h"

using setprm_tabs::Ipv4Edit;
using setprm_tabs::List;
using setprm_tabs::Select;

namespace {

/// Operator presets of "Параметры GPRS_CSD:": CSD phone, login, password, APN. The login and
/// password pairs are the operators' published public settings, not secrets.
struct TOperatorPreset {
  const char* Caption;
  const char* ButtonName;
  const char* CsdPhone;
  const char* Login;
  const char* Password;
  const char* Apn;
};
constexpr TOperatorPreset OperatorPresets[] = {
    {"МТС", "btnSetMTSParams", "3634", "wuj", "wuj", "internet.mts.ru"},
    {"TELE2", "btnSetTele2Params", "2533", "", "", "internet.tele2.ru"},
    // No dial number of this operator's CSD service could be confirmed: the field stays empty.
    {"Мегафон", "btnSetMegafonParams", "", "", "", "Internet"},
    {"Билайн", "btnSetBeelineParams", "819", "vorpant", "vorpant", "internet.beeline.ru"},
};

constexpr int DataChannelType = 3, CsdChannelType = 2;
constexpr int TransparentProtocol = 2;

QLineEdit* LineEdit(QWidget* parent, const char* name) {
  return Named(new QLineEdit(parent), name);
}

QString DottedLowFirst(std::uint32_t v) {
  return QStringLiteral("%1.%2.%3.%4").arg(v & 0xFF).arg((v >> 8) & 0xFF).arg((v >> 16) & 0xFF).arg(v >> 24);
}

}  // namespace

void TSetPrmForm::BuildGsmTab(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  column->addLayout(top);
  EnableGSMCheckBox = Named(new QCheckBox(QStringLiteral("Задействовать канал GSM"), page), "EnableGSMCheckBox");
  top->addWidget(EnableGSMCheckBox);
  top->addWidget(new QLabel(QStringLiteral("Общий тайм-аут данных, мин :"), page));
  seTimeOutDataGSM = NamedSpin(page, "seTimeOutDataGSM", 0, 1440, 20);
  top->addWidget(seTimeOutDataGSM);
  lbtimeoutGPRS = NamedLabel(QStringLiteral("Тайм-аут данных канала GPRS, мин:"), "lbtimeoutGPRS", page);
  top->addWidget(lbtimeoutGPRS);
  cxtimeoutGPRS = NamedSpin(page, "cxtimeoutGPRS", 0, 255, 20);
  cxtimeoutGPRS->setToolTip(QStringLiteral("Тайм-аут данных GPRS канала, мин"));
  cxtimeoutGPRS->setEnabled(false);
  top->addWidget(cxtimeoutGPRS);
  top->addStretch();

  // Three columns of groups within the dialog's fixed width: the channel and its line, the
  // operator's settings and the phone book, the modem's state, its server and the SMS options.
  auto* columns = new QHBoxLayout;
  column->addLayout(columns);
  QVBoxLayout* const stacks[] = {new QVBoxLayout, new QVBoxLayout, new QVBoxLayout};
  for (QVBoxLayout* stack : stacks) columns->addLayout(stack, 1);
  auto* channel = new QGroupBox(QStringLiteral("GSM канал:"), page);
  auto* channelForm = new QFormLayout(channel);
  TpChanComboBox = List(channel, "TpChanComboBox",
                        {QStringLiteral("0 - Тип не задан"), QStringLiteral("1 - GPRS канал"),
                         QStringLiteral("2 - CSD канал (устарел)"), QStringLiteral("3 - DATA канал")},
                        2);
  channelForm->addRow(new QLabel(QStringLiteral("Тип:"), channel), TpChanComboBox);
  RegConComboBox = List(channel, "RegConComboBox",
                        {QStringLiteral("0 - не задано"), QStringLiteral("1 - по включению"),
                         QStringLiteral("2 - ожидание звонка")},
                        2);
  channelForm->addRow(new QLabel(QStringLiteral("Режим:"), channel), RegConComboBox);
  stacks[0]->addWidget(channel);

  auto* gprs = new QGroupBox(QStringLiteral("Параметры GPRS_CSD:"), page);
  auto* gprsForm = new QFormLayout(gprs);
  PhoneCSDEdit = LineEdit(gprs, "PhoneCSDEdit");
  gprsForm->addRow(new QLabel(QStringLiteral("Телефон CSD:"), gprs), PhoneCSDEdit);
  LoginEdit = LineEdit(gprs, "LoginEdit");
  gprsForm->addRow(new QLabel(QStringLiteral("Имя пользователя:"), gprs), LoginEdit);
  // The GPRS password is masked until the user reveals it.
  PasswordEdit = NewSecretEdit(QStringLiteral("PasswordEdit"), gprs);
  gprsForm->addRow(new QLabel(QStringLiteral("Пароль:"), gprs), PasswordEdit);
  APNEdit = LineEdit(gprs, "APNEdit");
  gprsForm->addRow(new QLabel(QStringLiteral("Имя точки доступа (APN):"), gprs), APNEdit);
  auto* operators = new QGroupBox(QStringLiteral("Настройки оператора:"), gprs);
  auto* operatorRow = new QGridLayout(operators);
  for (int i = 0; i < 4; ++i) {
    const TOperatorPreset& preset = OperatorPresets[i];
    QPushButton* button = NamedButton(QString::fromUtf8(preset.Caption), preset.ButtonName, operators);
    button->setToolTip(button->text());
    operatorRow->addWidget(button, i / 2, i % 2);
    OperatorButtons[static_cast<std::size_t>(i)] = button;
    GuardedConnect(button, &QPushButton::clicked, this, [this, i] { SetOperatorPreset(i); });
  }
  gprsForm->addRow(operators);
  stacks[1]->addWidget(gprs);

  gbPhoneBook = Named(new QGroupBox(QStringLiteral("Телефонная книга:"), page), "gbPhoneBook");
  auto* phones = new QFormLayout(gbPhoneBook);
  for (int i = 0; i < 5; ++i) {
    const QString n = QString::number(i + 1);
    QLineEdit* edit = new QLineEdit(gbPhoneBook);
    edit->setObjectName(QStringLiteral("Phone") + n + QStringLiteral("LabeledEdit"));
    phones->addRow(new QLabel(QStringLiteral("Телефон ") + n, gbPhoneBook), edit);
    PhoneEdits[static_cast<std::size_t>(i)] = edit;
  }
  stacks[1]->addWidget(gbPhoneBook);

  auto* client = new QGroupBox(QStringLiteral("Параметры TCP/IP клиента:"), page);
  auto* clientForm = new QFormLayout(client);
  IPAdrEdit = Ipv4Edit(client, "IPAdrEdit", QStringLiteral("255.255.255.255"));
  clientForm->addRow(new QLabel(QStringLiteral("Адрес:"), client), IPAdrEdit);
  IPPortEdit = LineEdit(client, "IPPortEdit");
  clientForm->addRow(new QLabel(QStringLiteral("Порт:"), client), IPPortEdit);
  stacks[0]->addWidget(client);

  gbResetTimeout = Named(new QGroupBox(QStringLiteral("Тайм-аут на соединение:"), page), "gbResetTimeout");
  auto* reset = new QGridLayout(gbResetTimeout);
  int parts = 0;
  const auto part = [&](const char* name, const char* caption, int maximum) {
    QSpinBox* spin = NamedSpin(gbResetTimeout, name, 0, maximum, 0);
    reset->addWidget(new QLabel(QString::fromUtf8(caption), gbResetTimeout), parts / 2, parts % 2 * 2);
    reset->addWidget(spin, parts / 2, parts % 2 * 2 + 1);
    ++parts;
    return spin;
  };
  DayCSEdit = part("DayCSEdit", "Дни", 31);
  HourCSEdit = part("HourCSEdit", "Часы", 23);
  MinCSEdit = part("MinCSEdit", "Минуты", 59);
  SecCSEdit = part("SecCSEdit", "Секунды", 59);
  stacks[0]->addWidget(gbResetTimeout);

  gbConfigGSM = Named(new QGroupBox(QStringLiteral("Параметры канала:"), page), "gbConfigGSM");
  auto* config = new QFormLayout(gbConfigGSM);
  cbProtoGSM = List(gbConfigGSM, "cbProtoGSM",
                    {QStringLiteral("DLMS/SLIP"), QStringLiteral("МЭК 101"), QStringLiteral("Прозрачный")});
  config->addRow(new QLabel(QStringLiteral("Протокол:"), gbConfigGSM), cbProtoGSM);
  lbDelayGSM = NamedLabel(QStringLiteral("Межкадровый интервал (мс):"), "lbDelayGSM", gbConfigGSM);
  seDelayGSM = NamedSpin(gbConfigGSM, "seDelayGSM", 0, 65535, 0);
  seDelayGSM->setSingleStep(5);
  seDelayGSM->setEnabled(false);
  config->addRow(lbDelayGSM, seDelayGSM);
  cbSpeedGSM = List(gbConfigGSM, "cbSpeedGSM", {});
  for (const int speed : {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200})
    cbSpeedGSM->addItem(QString::number(speed));
  lbEvenGSM = NamedLabel(QStringLiteral("Четность:"), "lbEvenGSM", gbConfigGSM);
  cbEvenGSM = List(gbConfigGSM, "cbEvenGSM",
                   {QStringLiteral("нет"), QStringLiteral("нечетный"), QStringLiteral("четный"), QStringLiteral("маркер"),
                    QStringLiteral("пробел")});
  lbCountInfoBitGSM = NamedLabel(QStringLiteral("Число инф. бит:"), "lbCountInfoBitGSM", gbConfigGSM);
  cbCountInfoBitGSM = List(gbConfigGSM, "cbCountInfoBitGSM",
                           {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}, 3);
  lbCountStopBitGSM = NamedLabel(QStringLiteral("Число стоп-бит:"), "lbCountStopBitGSM", gbConfigGSM);
  cbCountStopBitGSM = List(gbConfigGSM, "cbCountStopBitGSM", {QStringLiteral("1"), QStringLiteral("2")});
  for (QWidget* w : std::initializer_list<QWidget*>{cbSpeedGSM, lbEvenGSM, cbEvenGSM, lbCountInfoBitGSM,
                                                    cbCountInfoBitGSM, lbCountStopBitGSM, cbCountStopBitGSM}) {
    w->setVisible(false);
    w->setEnabled(false);
  }
  stacks[0]->addWidget(gbConfigGSM);

  gbStateInfoGSM = Named(new QGroupBox(QStringLiteral("Состояние SIM, уровень сигнала:"), page), "gbStateInfoGSM");
  auto* state = new QFormLayout(gbStateInfoGSM);
  LevelSignalGSM = Named(new QProgressBar(gbStateInfoGSM), "LevelSignalGSM");
  LevelSignalGSM->setRange(0, 31);
  state->addRow(new QLabel(QStringLiteral("Уровень сигнала:"), gbStateInfoGSM), LevelSignalGSM);
  auto* scale = new QHBoxLayout;
  scale->addWidget(new QLabel(QStringLiteral("-113 dBm"), gbStateInfoGSM));
  scale->addStretch();
  scale->addWidget(new QLabel(QStringLiteral("-82 dBm"), gbStateInfoGSM));
  scale->addStretch();
  scale->addWidget(new QLabel(QStringLiteral("-51 dBm"), gbStateInfoGSM));
  state->addRow(scale);
  StateSIMCardGSM = List(gbStateInfoGSM, "StateSIMCardGSM",
                         {QStringLiteral("Инициализация..."), QStringLiteral("SIM не установлена"),
                          QStringLiteral("SIM установлена"), QStringLiteral("Инициализация SIM завершена"),
                          QStringLiteral("Ошибка SIM"), QStringLiteral("PIN принят, ожидание инициализации"),
                          QStringLiteral("SIM установлена, ожидание ввода PIN кода")});
  StateSIMCardGSM->setEnabled(false);
  state->addRow(new QLabel(QStringLiteral("Состояние SIM:"), gbStateInfoGSM), StateSIMCardGSM);
  gbStateInfoGSM->setVisible(false);
  stacks[2]->addWidget(gbStateInfoGSM);

  gbEthernetServer =
      Named(new QGroupBox(QStringLiteral("Параметры TCP/IP сервера счетчика:"), page), "gbEthernetServer");
  auto* server = new QFormLayout(gbEthernetServer);
  cbTCPServerEnable =
      Named(new QCheckBox(QStringLiteral("Включить TCP/IP сервер счетчика"), gbEthernetServer), "cbTCPServerEnable");
  cbTCPServerEnable->setChecked(true);
  server->addRow(cbTCPServerEnable);
  TcpServerLabels = {new QLabel(QStringLiteral("Порт:"), gbEthernetServer),
                     new QLabel(QStringLiteral("Адрес:"), gbEthernetServer),
                     new QLabel(QStringLiteral("Протокол:"), gbEthernetServer)};
  tcpServerPort = NamedSpin(gbEthernetServer, "tcpServerPort", 0, 65535, 5000);
  tcpServerPort->setButtonSymbols(QAbstractSpinBox::NoButtons);
  server->addRow(TcpServerLabels[0], tcpServerPort);
  tcpServerIP = NamedLabel(QStringLiteral("0.0.0.0"), "tcpServerIP", gbEthernetServer);
  server->addRow(TcpServerLabels[1], tcpServerIP);
  cbTCPServerProt = List(gbEthernetServer, "cbTCPServerProt",
                         {QStringLiteral("DLMS/SLIP"), QStringLiteral("МЭК 101"), QStringLiteral("Прозрачный"),
                          QStringLiteral("МЭК 104")},
                         2);
  server->addRow(TcpServerLabels[2], cbTCPServerProt);
  stacks[2]->addWidget(gbEthernetServer);

  auto* sms = new QGroupBox(QStringLiteral("Кодировка СМС"), page);
  auto* smsColumn = new QVBoxLayout(sms);
  cbSMSEncoding = Named(new QCheckBox(QStringLiteral("Кириллица"), sms), "cbSMSEncoding");
  smsColumn->addWidget(cbSMSEncoding);
  auto* additions = new QGroupBox(QStringLiteral("Дополнения к СМС"), page);
  auto* additionsColumn = new QVBoxLayout(additions);
  cbSMSAddServiceInf = Named(new QCheckBox(QStringLiteral("Служебная информация"), additions), "cbSMSAddServiceInf");
  cbSMSAddSpamFilterProtect =
      Named(new QCheckBox(QStringLiteral("Защита от спам-фильтров"), additions), "cbSMSAddSpamFilterProtect");
  additionsColumn->addWidget(cbSMSAddServiceInf);
  additionsColumn->addWidget(cbSMSAddSpamFilterProtect);
  for (QCheckBox* box : {cbSMSEncoding, cbSMSAddServiceInf, cbSMSAddSpamFilterProtect}) box->setEnabled(false);
  stacks[2]->addWidget(sms);
  stacks[2]->addWidget(additions);
  for (QVBoxLayout* stack : stacks) stack->addStretch();

  SoftWareVersionGSM = NamedLabel(QStringLiteral("Версия ПО GSM модуля:  неизвестна"), "SoftWareVersionGSM", page);
  column->addWidget(SoftWareVersionGSM);
  column->addStretch();
  auto* buttons = new QHBoxLayout;
  ResetModemGSMButton = NamedButton(QStringLiteral("Рестарт модема"), "ResetModemGSMButton", page);
  QueryGSMButton = NamedButton(QStringLiteral("Запросить"), "QueryGSMButton", page);
  SaveGSMButton = NamedButton(QStringLiteral("Записать"), "SaveGSMButton", page);
  buttons->addWidget(ResetModemGSMButton);
  buttons->addStretch();
  buttons->addWidget(QueryGSMButton);
  buttons->addWidget(SaveGSMButton);
  column->addLayout(buttons);
  QueryButtons[pgGsm] = QueryGSMButton;

  GuardedConnect(EnableGSMCheckBox, &QCheckBox::toggled, this, &TSetPrmForm::EnableGSMCheckBoxClick);
  GuardedConnect(cbTCPServerEnable, &QCheckBox::toggled, this, &TSetPrmForm::cbTCPServerEnableClick);
  GuardedConnect(cbProtoGSM, &QComboBox::activated, this, &TSetPrmForm::cbProtoGSMChange);
  GuardedConnect(cbTCPServerProt, &QComboBox::activated, this, &TSetPrmForm::cbProtoGSMChange);
  GuardedConnect(cbCountInfoBitGSM, &QComboBox::activated, this, &TSetPrmForm::cbCountInfoBitGSMChange);
  GuardedConnect(TpChanComboBox, &QComboBox::activated, this, &TSetPrmForm::TpChanComboBoxChange);
  GuardedConnect(QueryGSMButton, &QPushButton::clicked, this, &TSetPrmForm::QueryGSMButtonClick);
  GuardedConnect(SaveGSMButton, &QPushButton::clicked, this, &TSetPrmForm::SaveGSMButtonClick);
  GuardedConnect(ResetModemGSMButton, &QPushButton::clicked, this, &TSetPrmForm::ResetModemGSMButtonClick);
}

// ---- Control routines. ----

void TSetPrmForm::EnableGSMCheckBoxClick() {
  const bool ticked = EnableGSMCheckBox->isChecked();
  seTimeOutDataGSM->setEnabled(ticked);
  if (FMeter != nullptr && FMeter->GsmParams.GsmSettings.Enabled())
    EnableGsmModuleControls(ticked);
  else if (ticked)
    seTimeOutDataGSM->setValue(20);
}

void TSetPrmForm::EnableGsmModuleControls(bool on) {
  for (QPushButton* button : OperatorButtons) button->setEnabled(on);
  for (QWidget* w : std::initializer_list<QWidget*>{TpChanComboBox, RegConComboBox, IPAdrEdit, IPPortEdit, PhoneCSDEdit,
                                                    LoginEdit, PasswordEdit, APNEdit, SecCSEdit, MinCSEdit, HourCSEdit,
                                                    DayCSEdit, cbTCPServerEnable, tcpServerPort, cbTCPServerProt,
                                                    tcpServerIP, lbtimeoutGPRS, cxtimeoutGPRS, gbResetTimeout,
                                                    gbPhoneBook})
    w->setEnabled(on);
  for (QLineEdit* edit : PhoneEdits) edit->setEnabled(on);
}

void TSetPrmForm::SetGsmModuleDefaults() {
  // The data time-out is no module setting: it is read with the enable state, and a fill whose module
  // settings were never read keeps the time-out that was.
  for (QWidget* control :
       std::initializer_list<QWidget*>{SecCSEdit, MinCSEdit, HourCSEdit, DayCSEdit, cxtimeoutGPRS})
    TKeptValue::Release(*control);
  Select(TpChanComboBox, DataChannelType);
  Select(RegConComboBox, 2);
  for (QLineEdit* edit : {IPAdrEdit, IPPortEdit, PhoneCSDEdit, LoginEdit, PasswordEdit, APNEdit}) edit->clear();
  for (QLineEdit* edit : PhoneEdits) edit->clear();
  for (QSpinBox* spin : {SecCSEdit, MinCSEdit, HourCSEdit, DayCSEdit}) spin->setValue(0);
  cxtimeoutGPRS->setValue(10);
}

void TSetPrmForm::EnableTcpServerControls(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{tcpServerPort, tcpServerIP, cbTCPServerProt}) w->setEnabled(on);
  for (QLabel* label : TcpServerLabels) label->setEnabled(on);
}

void TSetPrmForm::cbTCPServerEnableClick() {
  EnableTcpServerControls(cbTCPServerEnable->isChecked());
}

void TSetPrmForm::cbProtoGSMChange() {
  // Always by the GSM channel's own protocol, also when the TCP server's list changed.
  const int index = cbProtoGSM->currentIndex();
  if (index < 0) return;
  GsmFormatLists().Release();
  Select(cbCountInfoBitGSM, 3);
  Select(cbCountStopBitGSM, 0);
  Select(cbEvenGSM, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{cbCountInfoBitGSM, cbCountStopBitGSM, cbEvenGSM, lbCountInfoBitGSM,
                                                    lbCountStopBitGSM, lbEvenGSM})
    w->setEnabled(false);
  const bool transparent = index == TransparentProtocol;
  seDelayGSM->setEnabled(transparent);
  lbDelayGSM->setEnabled(transparent);
  seDelayGSM->setValue(transparent ? 100 : 0);
  cbCountInfoBitGSMChange();
}

void TSetPrmForm::cbCountInfoBitGSMChange() {
  const int kept = cbCountStopBitGSM->currentIndex();
  cbCountStopBitGSM->setItemText(1, cbCountInfoBitGSM->currentIndex() == 0 ? QStringLiteral("1.5")
                                                                           : QStringLiteral("2"));
  Select(cbCountStopBitGSM, kept);
}

void TSetPrmForm::TpChanComboBoxChange() {
  if (TpChanComboBox->currentIndex() != CsdChannelType) return;
  Prompt().Warn(QStringLiteral("Тип канала"), QStringLiteral("Тип канала CSD не поддерживается, используйте тип DATA."),
                this);
  Select(TpChanComboBox, DataChannelType);
}

void TSetPrmForm::SetOperatorPreset(int operatorIndex) {
  if (operatorIndex < 0 || operatorIndex >= static_cast<int>(std::size(OperatorPresets))) return;
  const TOperatorPreset& preset = OperatorPresets[operatorIndex];
  PhoneCSDEdit->setText(QString::fromUtf8(preset.CsdPhone));
  LoginEdit->setText(QString::fromUtf8(preset.Login));
  PasswordEdit->setText(QString::fromUtf8(preset.Password));
  APNEdit->setText(QString::fromUtf8(preset.Apn));
}

// ---- Fill. ----

void TSetPrmForm::FillGsmVersionItems(bool from477) {
  const TSchZovSc& m = *FMeter;
  for (QWidget* w : std::initializer_list<QWidget*>{gbEthernetServer, lbtimeoutGPRS, cxtimeoutGPRS}) w->setVisible(from477);
  if (!from477) return;
  cbTCPServerEnable->setChecked(m.TcpServerSettings.Value.Enabled == 1);
  TKeptValue::Fill(*tcpServerPort, m.TcpServerSettings.Value.Port, m.TcpServerSettings.Value.Port);
  TKeptValue::Fill(*cbTCPServerProt, m.TcpServerSettings.Value.Protocol, m.TcpServerSettings.Value.Protocol);
  tcpServerIP->setText(DottedLowFirst(m.ServerIpSettings.Value));
  cxtimeoutGPRS->setEnabled(m.HasGprsTimeout != 0);
  if (m.HasGprsTimeout != 0) TKeptValue::Fill(*cxtimeoutGPRS, m.GsmGprsTimeout, m.GsmGprsTimeout);
}

void TSetPrmForm::FillGsmTab() {
  const TSchZovSc& m = *FMeter;
  const TParamsGSM& gsm = m.GsmParams;
  // The enable state and data time-out carry ModuleReadTime; the module settings ReadTime.
  if (gsm.ModuleReadTime == 0) {
    EnableGSMCheckBox->setEnabled(false);
    EnableGSMCheckBox->setChecked(false);
    seTimeOutDataGSM->setEnabled(false);
    TKeptValue::Release(*seTimeOutDataGSM);
    seTimeOutDataGSM->setValue(20);
    EnableGsmModuleControls(false);
    SetGsmModuleDefaults();
    SaveGSMButton->setEnabled(false);
    gbStateInfoGSM->setVisible(false);
    SoftWareVersionGSM->setText(QStringLiteral("Версия ПО модуля GSM: неизвестна"));
    return;
  }
  const bool enabled = gsm.GsmSettings.Enabled();
  EnableGSMCheckBox->setEnabled(true);
  EnableGSMCheckBox->setChecked(enabled);
  EnableGSMCheckBoxClick();
  const auto smsBox = [&](QCheckBox* box, TGsmSetting setting, std::uint8_t value) {
    const bool read = gsm.ReadTime != 0 && gsm.SettingSupported[static_cast<std::size_t>(setting)] != 0;
    box->setEnabled(read);
    if (read) box->setChecked(value == 1);
  };
  smsBox(cbSMSEncoding, SmsEncodingSetting, gsm.SmsEncoding);
  smsBox(cbSMSAddServiceInf, ServiceInfoSetting, gsm.ServiceInfo);
  smsBox(cbSMSAddSpamFilterProtect, AntiSpamSetting, gsm.AntiSpam);
  seTimeOutDataGSM->setEnabled(true);
  TKeptValue::Fill(*seTimeOutDataGSM, gsm.GsmSettings.Timeout, gsm.GsmSettings.Timeout);

  gbConfigGSM->setVisible(m.HasChannelParams != 0);
  if (m.HasChannelParams != 0) {
    const TGsmChannelSettings& c = m.GsmChannelSettings;
    const auto bytes = c.Encode();
    const bool empty = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
    if (empty) {
      Select(cbSpeedGSM, -1);
      Select(cbProtoGSM, 0);
      for (QComboBox* list : {cbSpeedGSM, cbProtoGSM}) TKeptValue::Release(*list);
      cbProtoGSMChange();
    } else {
      setprm_tabs::FillSpeed(cbSpeedGSM, c.Speed);
      TKeptValue::Fill(*seTimeOutDataGSM, c.Timeout, c.Timeout);
      TKeptValue::Fill(*cbProtoGSM, c.Protocol, c.Protocol);
      cbProtoGSMChange();
      GsmFormatLists().Fill(c.Format);
      seDelayGSM->setValue(c.Delay);
      cbCountInfoBitGSMChange();
    }
  }
  gbStateInfoGSM->setVisible(m.HasGsmSignalLevel != 0 && enabled);
  SaveGSMButton->setEnabled(true);
  if (gsm.ReadTime == 0) {
    EnableGsmModuleControls(false);
    SetGsmModuleDefaults();
  } else {
    FillGsmModule();
  }
  if (m.HasGsmSignalLevel != 0) {
    const int level = m.GsmSignalLevel;
    if (level <= 31) {
      LevelSignalGSM->setTextVisible(true);
      LevelSignalGSM->setFormat(QStringLiteral("%p%"));
      LevelSignalGSM->setValue(level);
      LevelSignalGSM->setToolTip(QStringLiteral("-") + QString::number(113 - 2 * level) + QStringLiteral("dBm"));
    } else {
      const QString unknown = QStringLiteral("Не возможно определить");
      LevelSignalGSM->setValue(0);
      LevelSignalGSM->setFormat(unknown);
      LevelSignalGSM->setToolTip(unknown);
    }
    Select(StateSIMCardGSM, m.GsmSimState);
  }
  SoftWareVersionGSM->setText(m.GsmModuleVersion != 0 && enabled
                                  ? QStringLiteral("Версия ПО модуля GSM: %1.%2")
                                        .arg(m.GsmModuleVersion & 0xFF)
                                        .arg(m.GsmModuleVersion >> 8)
                                  : QStringLiteral("Версия ПО модуля GSM: неизвестна"));
}

void TSetPrmForm::FillGsmModule() {
  const TSchZovSc& m = *FMeter;
  const TParamsGSM& gsm = m.GsmParams;
  EnableGsmModuleControls(EnableGSMCheckBox->isChecked());
  cxtimeoutGPRS->setEnabled(m.HasGprsTimeout != 0);
  const auto has = [&](TGsmSetting setting) { return gsm.SettingSupported[static_cast<std::size_t>(setting)] != 0; };
  const auto fillOrDisable = [&](TGsmSetting setting, std::initializer_list<QWidget*> controls, auto&& fill) {
    if (has(setting))
      fill();
    else
      for (QWidget* w : controls) w->setEnabled(false);
  };
  fillOrDisable(ChannelTypeSetting, {TpChanComboBox}, [&] { Select(TpChanComboBox, gsm.ChannelType); });
  fillOrDisable(ConnectionTypeSetting, {RegConComboBox}, [&] { Select(RegConComboBox, gsm.ConnectionType); });
  fillOrDisable(IpAddressSetting, {IPAdrEdit}, [&] { IPAdrEdit->setText(gsm.ServerAddress); });
  fillOrDisable(IpPortSetting, {IPPortEdit}, [&] { IPPortEdit->setText(QString::number(gsm.ServerPort)); });
  fillOrDisable(CsdPhoneSetting, {PhoneCSDEdit}, [&] { PhoneCSDEdit->setText(gsm.CsdPhone); });
  fillOrDisable(LoginSetting, {LoginEdit}, [&] { LoginEdit->setText(gsm.InternetLogin); });
  fillOrDisable(PasswordSetting, {PasswordEdit}, [&] { PasswordEdit->setText(gsm.InternetPassword); });
  fillOrDisable(ApnSetting, {APNEdit}, [&] { APNEdit->setText(gsm.Apn); });
  fillOrDisable(ResetTimeoutSetting, {SecCSEdit, MinCSEdit, HourCSEdit, DayCSEdit}, [&] {
    TKeptValue::Fill(*SecCSEdit, gsm.ResetTimeout.Seconds, gsm.ResetTimeout.Seconds);
    TKeptValue::Fill(*MinCSEdit, gsm.ResetTimeout.Minutes, gsm.ResetTimeout.Minutes);
    TKeptValue::Fill(*HourCSEdit, gsm.ResetTimeout.Hours, gsm.ResetTimeout.Hours);
    TKeptValue::Fill(*DayCSEdit, gsm.ResetTimeout.Days, gsm.ResetTimeout.Days);
  });
  if (has(PhoneBookSetting)) {
    for (std::size_t i = 0; i < PhoneEdits.size(); ++i) PhoneEdits[i]->setText(gsm.PhoneBook.Phones[i]);
  } else {
    for (QLineEdit* edit : PhoneEdits) edit->setEnabled(false);
  }
}

// ---- The fill of the GSM, Ethernet, initiative and LCD tabs. ----

void TSetPrmForm::FillCommunicationTabs() {
  const TSchZovSc& m = *FMeter;
  BuildJournalListEx();
  const bool from477 = m.IsDeviceTestVersionFrom4_77();
  FillGsmVersionItems(from477);
  for (QWidget* w : std::initializer_list<QWidget*>{lbTimeoutSms, timeoutSMS, lbPeriodSendSms, cxPeriodSendSMS})
    w->setVisible(from477);
  if (m.ParamsReadTime != 0) GBTransferInitiativeGSMOwner->setVisible(m.HasGsmInitiative != 0);
  FillGsmTab();
  FillLcdTab();
  FillEthernetTab();
  const TDateTime journals =
      m.IsDeviceTestVersionFrom4_102() ? m.JournalInitiativeEx.ReadTime : m.JournalInitiative.ReadTime;
  FillTransferInitiativeTab(m.GsmInitiative.ReadTime != 0 || m.EthernetInitiative.ReadTime != 0 || journals != 0);
}
