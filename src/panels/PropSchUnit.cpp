#include "panels/PropSchUnit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "model/Allchannels.h"
#include "platform/HandlerGuard.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"
#include "shell/AddSchByAdrUnit.h"
#include "shell/NotBuiltYet.h"

TPropSchForm* PropSchForm = nullptr;

TPropSchForm::TPropSchForm(QWidget* parent)
    : TScrollWindow(parent),
      UserLevelLabel(new QLabel(QStringLiteral("Текущий уровень доступа к счетчику:"), Client())),
      UserLevelEdit(new QLineEdit(Client())),
      ServiceButton(new QPushButton(QStringLiteral("Сервисные функции"), Client())) {
  InstallNotBuiltText(this, QStringLiteral("PropSchForm"), QStringLiteral("Параметры счетчика"));
  UserLevelLabel->setObjectName(QStringLiteral("UserLevelLabel"));
  UserLevelLabel->setTextFormat(Qt::PlainText);
  UserLevelEdit->setObjectName(QStringLiteral("UserLevelEdit"));
  UserLevelEdit->setReadOnly(true);
  ServiceButton->setObjectName(QStringLiteral("ServiceButton"));
  auto* fields = new QFormLayout;
  fields->addRow(UserLevelLabel, UserLevelEdit);
  fields->addRow(ServiceButton);
  // Above the stretch that keeps the not-built lines at the top.
  auto* column = static_cast<QBoxLayout*>(Client()->layout());
  column->insertLayout(column->count() - 1, fields);
  GuardedConnect(ServiceButton, &QPushButton::clicked, this, &TPropSchForm::ServiceButtonClick);
}

void TPropSchForm::FormShow(QObject* /*sender*/) {
  ShowAccessLevel();
  const TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || !channels->TechnologicalMode) ServiceButton->hide();
}

void TPropSchForm::ShowAccessLevel() {
  const TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || channels->CurrentMeter == nullptr) return;
  const int level = channels->CurrentMeter->AccessLevel;
  UserLevelEdit->setText(level >= 0 && level < static_cast<int>(AccessLevelNames.size())
                             ? AccessLevelNames[static_cast<std::size_t>(level)]
                             : QString::number(level));
  ServiceButton->setVisible(channels->TechnologicalMode);
}

void TPropSchForm::ChangeAdrButtonClick(QObject* /*sender*/) {
  TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || channels->CurrentChannel == nullptr || channels->CurrentMeter == nullptr ||
      AddSchByAdrForm == nullptr)
    return;
  const TSchZovSc* meter = channels->CurrentMeter;
  AddSchByAdrForm->Adr = meter->Address;
  if (!AddSchByAdrForm->ShowModal()) return;
  // The dialog ran the message loop: work on the meter only when it is still the selected one.
  if (channels->CurrentMeter != meter || channels->CurrentChannel == nullptr) return;
  const auto address = static_cast<std::uint8_t>(AddSchByAdrForm->Adr & 0xFF);
  if (address == meter->Address) return;
  // Any other meter of the channel at that address refuses it, whatever firmware it carries.
  if (!channels->CurrentChannel->CheckAddressFree(address, meter->Address, true)) return;
  if (channels->ChangeCurrentMeterAddress(address, QString(), true)) ShowAccessLevel();
}

void TPropSchForm::ServiceButtonClick() {
  Prompt().Info(ServiceButton->text(), ServiceButton->text() + QStringLiteral(": ") + NotBuiltText(), this);
}
