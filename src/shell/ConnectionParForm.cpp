#include "shell/ConnectionParForm.h"
#include "platform/IntSpinBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "driver/DriverCatalogueTexts.h"
#include "model/CaptionTables.h"
#include "model/ChProp.h"
#include "model/ValueTexts.h"
#include "platform/HandlerGuard.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"

TConnectionParameterForm* ConnectionParameterForm = nullptr;

const QString TConnectionParameterForm::IpFormatErrorText = QStringLiteral("Ошибка формата в IP адресе!");

namespace {

// Channel kinds with a layout of their own; every other code is laid out as the optical port.
enum : int {
  KindRs485 = 0,
  KindCan = 2,
  KindEthernet = 3,
  KindGprs = 4,
  KindGsmData = 5,
  KindModem = 6,
};

const QString ComPortCaption = QStringLiteral("СОМ-порт");
const QString ChannelNumberCaption = QStringLiteral("Номер канала");

QSpinBox* NewSpinEdit(QWidget* parent, int minimum, int maximum, int value) {
  auto* edit = new TIntSpinBox(parent);
  edit->setRange(minimum, maximum);
  edit->setValue(value);
  return edit;
}

QString IpText(const std::array<std::uint8_t, 4>& bytes) {
  return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

}  // namespace

TConnectionParameterForm::TConnectionParameterForm(QWidget* parent)
    : QDialog(parent),
      NameChLabel(new QLabel(ComPortCaption, this)),
      ComPortNumSpinEdit(NewSpinEdit(this, 1, 255, 1)),
      SpeedLabel(new QLabel(QStringLiteral("Скорость,"), this)),
      LTypeChComboBox(new QLabel(this)),
      ComSpeedComboBox(new QComboBox(this)),
      TypeChLabel(new QLabel(QStringLiteral("Тип канала"), this)),
      TypeChComboBox(new QComboBox(this)),
      IPAdrLabel(new QLabel(QStringLiteral("IP-адрес"), this)),
      IPAdrMaskEdit(new QLineEdit(QStringLiteral("127.0.0.1"), this)),
      IPPortLabel(new QLabel(QStringLiteral("Номер IP-порта"), this)),
      IPPortCSEdit(NewSpinEdit(this, 0, 65535, 5050)),
      LabelCOMPORTGSMDATA(new QLabel(QStringLiteral("Номер СОМ-порта:"), this)),
      cxSpinEditCOMPORTGSMDATA(NewSpinEdit(this, 1, 255, 1)),
      TypeGPRSCSDLabel(new QLabel(QStringLiteral("Тип подключения"), this)),
      TypeCANComboBox(new QComboBox(this)),
      TypeGPRSCSDComboBox(new QComboBox(this)),
      PhoneNumLabel(new QLabel(QStringLiteral("Номер телефона :"), this)),
      PhoneNumEdit(new QLineEdit(this)),
      TaModemConnectLabel(new QLabel(QStringLiteral("Тайм-аут соединения модема, мс :"), this)),
      TaModemConnectCSEdit(NewSpinEdit(this, 0, 20000000, 60000)),
      CmdModemLabel(new QLabel(QStringLiteral("Команды инициализации модема :"), this)),
      CmdModemMemo(new QPlainTextEdit(this)),
      ApplyBitBtn(new QPushButton(QStringLiteral("Применить"), this)),
      CancelBitBtn(new QPushButton(QStringLiteral("Отмена"), this)),
      DefaultsBitBtn(new QPushButton(QStringLiteral("По умолчанию"), this)) {
  setObjectName(QStringLiteral("ConnectionParameterForm"));
  setWindowTitle(QStringLiteral("Параметры канала "));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setProperty("HelpContext", HelpContext);

  const std::pair<QWidget*, const char*> names[] = {
      {NameChLabel, "NameChLabel"},
      {ComPortNumSpinEdit, "ComPortNumSpinEdit"},
      {SpeedLabel, "SpeedLabel"},
      {LTypeChComboBox, "LTypeChComboBox"},
      {ComSpeedComboBox, "ComSpeedComboBox"},
      {TypeChLabel, "TypeChLabel"},
      {TypeChComboBox, "TypeChComboBox"},
      {IPAdrLabel, "IPAdrLabel"},
      {IPAdrMaskEdit, "IPAdrMaskEdit"},
      {IPPortLabel, "IPPortLabel"},
      {IPPortCSEdit, "IPPortCSEdit"},
      {LabelCOMPORTGSMDATA, "LabelCOMPORTGSMDATA"},
      {cxSpinEditCOMPORTGSMDATA, "cxSpinEditCOMPORTGSMDATA"},
      {TypeGPRSCSDLabel, "TypeGPRSCSDLabel"},
      {TypeCANComboBox, "TypeCANComboBox"},
      {TypeGPRSCSDComboBox, "TypeGPRSCSDComboBox"},
      {PhoneNumLabel, "PhoneNumLabel"},
      {PhoneNumEdit, "PhoneNumEdit"},
      {TaModemConnectLabel, "TaModemConnectLabel"},
      {TaModemConnectCSEdit, "TaModemConnectCSEdit"},
      {CmdModemLabel, "CmdModemLabel"},
      {CmdModemMemo, "CmdModemMemo"},
      {ApplyBitBtn, "ApplyBitBtn"},
      {CancelBitBtn, "CancelBitBtn"},
      {DefaultsBitBtn, "DefaultsBitBtn"},
  };
  for (const auto& [control, name] : names) control->setObjectName(QString::fromLatin1(name));

  for (const std::int32_t speed : SerialBaudRates) ComSpeedComboBox->addItem(QString::number(speed));
  for (const QString& kind : ChannelTypeNames) TypeChComboBox->addItem(kind);
  TypeCANComboBox->addItems({QStringLiteral("МП"), QStringLiteral("ICPCON I-7530")});
  TypeCANComboBox->setCurrentIndex(1);
  TypeGPRSCSDComboBox->addItems({QStringLiteral("без дозвона"), QStringLiteral("с дозвоном")});
  TypeGPRSCSDComboBox->setCurrentIndex(1);
  TypeGPRSCSDLabel->setToolTip(QStringLiteral("Тип подключения"));

  // What the user may type; whether it is an address is decided on OK, where blanks are dropped.
  IPAdrMaskEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9. ]*")), IPAdrMaskEdit));
  // The number is sent to the modem after the dial command: a line break in it would end that
  // command early and send the rest as a command of its own.
  PhoneNumEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\r\n]*")), PhoneNumEdit));
  CmdModemMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  CmdModemMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  CmdModemMemo->setTabChangesFocus(true);

  ApplyBitBtn->setDefault(true);
  ApplyBitBtn->setAutoDefault(true);
  CancelBitBtn->setAutoDefault(false);
  DefaultsBitBtn->setAutoDefault(false);

  NameChLabel->setBuddy(ComPortNumSpinEdit);
  SpeedLabel->setBuddy(ComSpeedComboBox);
  TypeChLabel->setBuddy(TypeChComboBox);
  IPAdrLabel->setBuddy(IPAdrMaskEdit);
  IPPortLabel->setBuddy(IPPortCSEdit);
  LabelCOMPORTGSMDATA->setBuddy(cxSpinEditCOMPORTGSMDATA);
  PhoneNumLabel->setBuddy(PhoneNumEdit);
  TaModemConnectLabel->setBuddy(TaModemConnectCSEdit);
  CmdModemLabel->setBuddy(CmdModemMemo);

  // First row: port, speed with its unit, kind; labels over their fields.
  auto* grid = new QGridLayout;
  grid->addWidget(NameChLabel, 0, 0);
  grid->addWidget(ComPortNumSpinEdit, 1, 0);
  auto* speedHeading = new QHBoxLayout;
  speedHeading->setSpacing(0);
  speedHeading->addWidget(SpeedLabel);
  speedHeading->addWidget(LTypeChComboBox);
  speedHeading->addStretch();
  grid->addLayout(speedHeading, 0, 1);
  grid->addWidget(ComSpeedComboBox, 1, 1);
  grid->addWidget(TypeChLabel, 0, 2);
  grid->addWidget(TypeChComboBox, 1, 2);
  // Second row: IP address and port, or the GSM data port's label and field; at the right one place
  // for the converter or the connection type. Cells shared by controls never shown together.
  grid->addWidget(IPAdrLabel, 2, 0);
  grid->addWidget(IPAdrMaskEdit, 3, 0);
  grid->addWidget(LabelCOMPORTGSMDATA, 3, 0, Qt::AlignRight);
  grid->addWidget(IPPortLabel, 2, 1);
  grid->addWidget(IPPortCSEdit, 3, 1);
  grid->addWidget(cxSpinEditCOMPORTGSMDATA, 3, 1);
  grid->addWidget(TypeGPRSCSDLabel, 2, 2);
  grid->addWidget(TypeCANComboBox, 3, 2);
  grid->addWidget(TypeGPRSCSDComboBox, 3, 2);
  // The modem rows.
  grid->addWidget(TaModemConnectLabel, 4, 0, 1, 2);
  grid->addWidget(TaModemConnectCSEdit, 4, 2);
  grid->addWidget(PhoneNumLabel, 5, 0, 1, 2);
  grid->addWidget(PhoneNumEdit, 5, 2);
  grid->addWidget(CmdModemLabel, 6, 0, 1, 3);
  grid->addWidget(CmdModemMemo, 7, 0, 1, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ApplyBitBtn);
  buttons->addWidget(CancelBitBtn);
  buttons->addStretch();
  buttons->addWidget(DefaultsBitBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // The dialog is always as large as its shown rows: no resizing by the user, no empty space.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  QWidget* const tabOrder[] = {
      ComPortNumSpinEdit, ComSpeedComboBox,    TypeChComboBox, IPAdrMaskEdit,           IPPortCSEdit,
      TypeCANComboBox,    TypeGPRSCSDComboBox, PhoneNumEdit,   TaModemConnectCSEdit,    CmdModemMemo,
      ApplyBitBtn,        CancelBitBtn,        DefaultsBitBtn, cxSpinEditCOMPORTGSMDATA};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  // Until a record lays the dialog out: the first row only.
  HideSecondRow();
  ShowModemRows(false);

  GuardedConnect(ApplyBitBtn, &QPushButton::clicked, this, &TConnectionParameterForm::accept);
  GuardedConnect(CancelBitBtn, &QPushButton::clicked, this, &TConnectionParameterForm::reject);
  GuardedConnect(DefaultsBitBtn, &QPushButton::clicked, this, &TConnectionParameterForm::DefaultsBitBtnClick);
  GuardedConnect(TypeChComboBox, &QComboBox::activated, this,
                 &TConnectionParameterForm::TypeChComboBoxChange);
  GuardedConnect(TypeGPRSCSDComboBox, &QComboBox::activated, this,
                 &TConnectionParameterForm::TypeGPRSCSDComboBoxChange);
}

bool TConnectionParameterForm::ShowModal() {
  return exec() == QDialog::Accepted;
}

void TConnectionParameterForm::SetFromChProp() {
  if (ChProp == nullptr) return;
  const TChProp& record = *ChProp;

  // The list is rebuilt to the ten speeds at every showing, so no selection or extra item of an
  // earlier record survives; a speed outside the ten stays selectable and OK keeps it.
  while (ComSpeedComboBox->count() > int(SerialBaudRates.size()))
    ComSpeedComboBox->removeItem(ComSpeedComboBox->count() - 1);
  int speedRow = SerialBaudRateRow(record.BaudRate);
  if (speedRow < 0) {
    ComSpeedComboBox->addItem(QString::number(record.BaudRate));
    speedRow = ComSpeedComboBox->count() - 1;
  }
  ComSpeedComboBox->setCurrentIndex(speedRow);

  ComPortNumSpinEdit->setValue(record.ComPort);
  const bool knownKind = record.ChannelType >= 0 && record.ChannelType < TypeChComboBox->count();
  TypeChComboBox->setCurrentIndex(knownKind ? record.ChannelType : -1);
  IPAdrMaskEdit->setText(record.IpAddress);
  IPPortCSEdit->setValue(record.IpPort);
  PhoneNumEdit->setText(record.PhoneNumber);
  cxSpinEditCOMPORTGSMDATA->setValue(record.GsmDataComPort);
  TaModemConnectCSEdit->setValue(record.ModemConnectTimeout);
  CmdModemMemo->setPlainText(record.ModemCommands.join(QLatin1Char('\n')));
  TypeGPRSCSDComboBox->setCurrentIndex(record.GprsCallByPhone ? 1 : 0);
  // OK writes the converter type for every kind: it must be this record's, not an earlier one's.
  TypeCANComboBox->setCurrentIndex(record.CanConverterType);
}

void TConnectionParameterForm::HideSecondRow() {
  for (QWidget* control : std::initializer_list<QWidget*>{
           IPAdrLabel, IPAdrMaskEdit, IPPortLabel, IPPortCSEdit, LabelCOMPORTGSMDATA,
           cxSpinEditCOMPORTGSMDATA, TypeGPRSCSDLabel, TypeCANComboBox, TypeGPRSCSDComboBox})
    control->hide();
}

void TConnectionParameterForm::ShowModemRows(bool shown) {
  for (QWidget* control : std::initializer_list<QWidget*>{PhoneNumLabel, PhoneNumEdit, TaModemConnectLabel,
                                                          TaModemConnectCSEdit, CmdModemLabel, CmdModemMemo})
    control->setVisible(shown);
}

void TConnectionParameterForm::EnableSpeed(bool enabled) {
  ComSpeedComboBox->setEnabled(enabled);
  SpeedLabel->setEnabled(enabled);
}

void TConnectionParameterForm::FitToRows() {
  layout()->activate();
  adjustSize();
}

void TConnectionParameterForm::SetControlsByChType() {
  if (ChProp == nullptr) return;
  TChProp& record = *ChProp;

  EnableSpeed(true);
  NameChLabel->setText(ComPortCaption);
  HideSecondRow();
  ShowModemRows(false);

  switch (record.ChannelType) {
    case KindRs485:
      break;
    case KindCan:
      TypeGPRSCSDLabel->setText(QStringLiteral("Тип преобразователя"));
      TypeGPRSCSDLabel->show();
      TypeCANComboBox->show();
      TypeCANComboBox->setCurrentIndex(record.CanConverterType);
      break;
    case KindEthernet:
      EnableSpeed(false);
      NameChLabel->setText(ChannelNumberCaption);
      IPAdrLabel->show();
      IPAdrMaskEdit->show();
      IPPortLabel->show();
      IPPortCSEdit->show();
      break;
    case KindGprs: {
      TypeGPRSCSDLabel->setText(QStringLiteral("Тип подключения"));
      IPPortLabel->show();
      IPPortCSEdit->show();
      TypeGPRSCSDLabel->show();
      TypeGPRSCSDComboBox->show();
      // The list, not the record: the record takes the connection type only on OK, and leaving the
      // kind and coming back must show what the list says.
      const bool dialling = TypeGPRSCSDComboBox->currentIndex() != 0;
      ShowModemRows(dialling);
      EnableSpeed(dialling);
      break;
    }
    case KindGsmData:
      NameChLabel->setText(ChannelNumberCaption);
      ShowModemRows(true);
      LabelCOMPORTGSMDATA->show();
      cxSpinEditCOMPORTGSMDATA->show();
      break;
    case KindModem:
      ShowModemRows(true);
      break;
    default:
      // The optical port works at 9600 only; an unknown kind is treated like it.
      record.BaudRate = 9600;
      ComSpeedComboBox->setCurrentIndex(SerialBaudRateRow(9600));
      ComSpeedComboBox->setEnabled(false);
      break;
  }

  const int kind = TypeChComboBox->currentIndex();
  LTypeChComboBox->setText(kind >= 0 && kind < int(BaudRateCaptions.size()) ? BaudRateCaptions[kind]
                                                                            : QString());
  FitToRows();
}

void TConnectionParameterForm::FormShow() {
  SetFromChProp();
  SetControlsByChType();
}

void TConnectionParameterForm::DefaultsBitBtnClick() {
  if (ChProp == nullptr) return;
  ChProp->SetDefaults();
  SetFromChProp();
  SetControlsByChType();
}

void TConnectionParameterForm::TypeChComboBoxChange() {
  if (ChProp == nullptr) return;
  ChProp->ChannelType = TypeChComboBox->currentIndex();
  SetControlsByChType();
}

void TConnectionParameterForm::TypeGPRSCSDComboBoxChange() {
  const bool dialling = TypeGPRSCSDComboBox->currentIndex() != 0;
  ShowModemRows(dialling);
  EnableSpeed(dialling);
  FitToRows();
}

QStringList TConnectionParameterForm::ModemCommandLines(const QString& memoText) {
  QStringList commands;
  for (const QString& line : memoText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
    if (!line.trimmed().isEmpty()) commands << line;
  return commands;
}

bool TConnectionParameterForm::StoreEntries() {
  TChProp& record = *ChProp;
  record.BaudRate = StrToInt(ComSpeedComboBox->currentText());
  record.ComPort = ComPortNumSpinEdit->value();
  // A record whose kind the list does not know keeps it rather than taking "no kind".
  if (TypeChComboBox->currentIndex() >= 0) record.ChannelType = TypeChComboBox->currentIndex();

  // Checked for every kind: the address travels with the record even where it is hidden.
  std::array<std::uint8_t, 4> address{};
  if (!ParseIPv4(IPAdrMaskEdit->text(), address)) {
    Prompt().Warn(QStringLiteral("Проверка данных"), IpFormatErrorText, this);
    return false;
  }
  record.IpAddress = IpText(address);
  record.IpPort = IPPortCSEdit->value();
  record.PhoneNumber = PhoneNumEdit->text();
  record.GsmDataComPort = cxSpinEditCOMPORTGSMDATA->value();
  record.UseGsmDataComPort = record.ChannelType == KindGsmData;
  record.ModemConnectTimeout = TaModemConnectCSEdit->value();
  record.ModemCommands = ModemCommandLines(CmdModemMemo->toPlainText());
  record.GprsCallByPhone = TypeGPRSCSDComboBox->currentIndex() != 0;
  record.CanConverterType = TypeCANComboBox->currentIndex();
  return true;
}

void TConnectionParameterForm::FormCloseQuery(int modalResult, bool& CanClose) {
  if (modalResult != QDialog::Accepted || ChProp == nullptr) {
    CanClose = true;
    return;
  }
  CanClose = StoreEntries();
}

void TConnectionParameterForm::done(int result) {
  // Stays false when the check throws: the error box is shown and the dialog stays open.
  bool canClose = false;
  auto query = [&] { FormCloseQuery(result, canClose); };
  RunGuarded(query);
  if (canClose) QDialog::done(result);
}

void TConnectionParameterForm::showEvent(QShowEvent* event) {
  // Laid out before the dialog places itself, so that it is centred at its new size.
  if (!event->spontaneous()) {
    auto handler = [this] { FormShow(); };
    RunGuarded(handler);
  }
  QDialog::showEvent(event);
}
