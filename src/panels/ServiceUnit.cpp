#include "panels/ServiceUnit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>
#include <limits>

#include "driver/DriverCatalogueTexts.h"
#include "driver/Drvzovsc.h"
#include "model/Allchannels.h"
#include "platform/DateTime.h"
#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"
#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Prompt.h"
#include "shell/Progressunit.h"

TServiceForm* ServiceForm = nullptr;

namespace {

QString Stamp() {
  return DateTimeToStr(Now());
}

}  // namespace

int AdeRegisterNumberOfItem(int item) {
  return item + 1 <= 72 ? item + 1 : item + 54;
}

bool IsFloatAdeRegister(int number) {
  return number > 128 && number < 141;
}

QString AdeRegisterValueText(int number, std::uint32_t value) {
  if (!IsFloatAdeRegister(number)) return QString::number(static_cast<std::int32_t>(value));
  float f = 0;
  std::memcpy(&f, &value, sizeof f);
  return FloatToStr(static_cast<double>(f));
}

bool AdeRegisterWriteValue(int number, double typed, std::uint32_t& value) {
  if (IsFloatAdeRegister(number)) {
    if (!std::isfinite(typed) || std::fabs(typed) > std::numeric_limits<float>::max()) return false;
    const auto f = static_cast<float>(typed);
    // Just above the largest float a number still rounds to infinity.
    if (!std::isfinite(f)) return false;
    std::memcpy(&value, &f, sizeof value);
    return true;
  }
  // The conversion to a 64-bit integer is only defined below 2^63 in magnitude.
  if (!std::isfinite(typed) || std::fabs(typed) >= 9223372036854775808.0) return false;
  value = static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(typed)));
  return true;
}

TServiceForm::TServiceForm(QWidget* parent)
    : QDialog(parent),
      Label1(Named(new QLabel(QStringLiteral("Считать регистр ADE :"), this), "Label1")),
      Label2(Named(new QLabel(QStringLiteral("Установить регистр ADE :"), this), "Label2")),
      Label3(Named(new QLabel(QStringLiteral("Значение :"), this), "Label3")),
      ADEAdr(Named(new QComboBox(this), "ADEAdr")),
      ReadAdeButton(Named(new QPushButton(QStringLiteral("Считать"), this), "ReadAdeButton")),
      ValADEIntEdit(Named(new QLineEdit(this), "ValADEIntEdit")),
      SetAdeButton(Named(new QPushButton(QStringLiteral("Установить"), this), "SetAdeButton")),
      Memo1(Named(new QPlainTextEdit(this), "Memo1")) {
  setObjectName(QStringLiteral("ServiceForm"));
  setWindowTitle(QStringLiteral("Сервисные функции"));
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->clear();
  ADEAdr->clear();
  for (const QString& name : AdeRegisterNames) ADEAdr->addItem(name);
  ADEAdr->setCurrentIndex(0);
  GuardedConnect(ReadAdeButton, &QPushButton::clicked, this, &TServiceForm::ReadAdeButtonClick);
  GuardedConnect(SetAdeButton, &QPushButton::clicked, this, &TServiceForm::SetAdeButtonClick);

  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(ADEAdr, 0, 1, 1, 2);
  grid->addWidget(ReadAdeButton, 1, 2);
  grid->addWidget(Label2, 2, 0);
  grid->addWidget(Label3, 3, 0);
  grid->addWidget(ValADEIntEdit, 3, 1);
  grid->addWidget(SetAdeButton, 3, 2);
  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addWidget(Memo1, 1);
  resize(540, 325);
  setTabOrder(ADEAdr, ReadAdeButton);
  setTabOrder(ReadAdeButton, ValADEIntEdit);
  setTabOrder(ValADEIntEdit, SetAdeButton);
  setTabOrder(SetAdeButton, Memo1);
}

int TServiceForm::ShowModal() {
  return exec();
}

void TServiceForm::Log(const QString& line) {
  Memo1->appendPlainText(line);
}

void TServiceForm::SetBusy(bool busy) {
  // No second exchange from inside the first one's wait.
  ReadAdeButton->setEnabled(!busy);
  SetAdeButton->setEnabled(!busy);
}

TSchZovSc* TServiceForm::OpenServiceSession() {
  if (AllChannels == nullptr || AllChannels->CurrentMeter == nullptr) return nullptr;
  // The meter once: the selection may move while a request waits.
  TSchZovSc* meter = AllChannels->CurrentMeter;
  AllChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (!AllChannels->EnsureAccessLevel(2)) {
    AllChannels->EndProgress();
    return nullptr;
  }
  // A channel that cannot be opened has said so; the session then fails too.
  AllChannels->OpenCurrentChannel();
  QString message;
  if (meter->OpenSession(message, true) != 0) {
    Prompt().Warn(WarningCaption, QStringLiteral("Не удалось открыть сеанс связи! : ") + message, this);
    return nullptr;
  }
  return meter;
}

void TServiceForm::CloseServiceSession(TSchZovSc& meter) {
  QString message;
  if (meter.CloseSession(message, true) != 0)
    Prompt().Warn(WarningCaption, QStringLiteral("Не удалось закрыть сеанс связи! : ") + message, this);
}

void TServiceForm::RunServiceExchange(const std::function<void(TSchZovSc& meter)>& exchange) {
  SetBusy(true);
  const auto idle = qScopeGuard([this] { SetBusy(false); });
  TSchZovSc* meter = OpenServiceSession();
  if (meter == nullptr) return;
  exchange(*meter);
  CloseServiceSession(*meter);
}

void TServiceForm::ReadAdeButtonClick() {
  const QString label = ADEAdr->currentText() + QLatin1Char(' ');
  const int number = AdeRegisterNumberOfItem(ADEAdr->currentIndex());
  RunServiceExchange([&](TSchZovSc& meter) {
    TDrvZOVSC* driver = meter.Driver;
    QString message;
    std::uint32_t value = 0;
    if (driver != nullptr && driver->ReadAdeRegister(meter.Address, number, message, value) == 0)
      Log(label + QStringLiteral(" (индекс ") + QString::number(number) + QStringLiteral(") = ") +
          AdeRegisterValueText(number, value) + QStringLiteral("  [") + Stamp() + QLatin1Char(']'));
    else
      Log(label + message + QStringLiteral("  ") + Stamp());
  });
}

void TServiceForm::SetAdeButtonClick() {
  const QString typed = ValADEIntEdit->text();
  double x = 0;
  const int number = AdeRegisterNumberOfItem(ADEAdr->currentIndex());
  std::uint32_t value = 0;
  // A number the register cannot take is refused as a text that is no number: nothing is sent.
  if (!TryStrToFloatAnySeparator(typed, &x) || !AdeRegisterWriteValue(number, x, value)) {
    Prompt().Warn(QStringLiteral("Ошибка перевода формата данных"),
                  QStringLiteral("Неверно задано число :") + typed, this);
    return;
  }
  const QString label = QStringLiteral("Запись ") + ADEAdr->currentText() + QLatin1Char('=') + typed;
  RunServiceExchange([&](TSchZovSc& meter) {
    TDrvZOVSC* driver = meter.Driver;
    QString message;
    if (driver != nullptr && driver->WriteAdeRegister(meter.Address, number, value, message) == 0)
      Log(label + QStringLiteral(" успешно завершена! ") + Stamp());
    else
      Log(label + QStringLiteral(" закончилась ошибкой : ") + message + QStringLiteral("  ") + Stamp());
  });
}
