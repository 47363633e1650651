#include "shell/VvodFreqUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/HandlerGuard.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Prompt.h"
#include "shell/OkCancelDialog.h"

TVvodFreqForm* VvodFreqForm = nullptr;

TVvodFreqForm::TVvodFreqForm(QWidget* parent)
    : QDialog(parent),
      LabelOutText(new QLabel(QStringLiteral("Введите значение частоты :"), this)),
      FreqValEdit(new QLineEdit(this)),
      OkButton(new QPushButton(QStringLiteral("Ok"), this)),
      CancelButton(new QPushButton(QStringLiteral("Отмена"), this)) {
  setObjectName(QStringLiteral("VvodFreqForm"));
  setWindowTitle(QStringLiteral("Ввод значения"));
  LabelOutText->setObjectName(QStringLiteral("LabelOutText"));
  FreqValEdit->setObjectName(QStringLiteral("FreqValEdit"));
  OkButton->setObjectName(QStringLiteral("OkButton"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));

  QFont bold = LabelOutText->font();
  bold.setBold(true);
  LabelOutText->setFont(bold);
  LabelOutText->setAlignment(Qt::AlignCenter);
  LabelOutText->setTextFormat(Qt::PlainText);

  LayOutOkCancelDialog(this, {LabelOutText, FreqValEdit}, OkButton, CancelButton);
}

bool TVvodFreqForm::FormCloseQuery(int result) {
  if (result != QDialog::Accepted) return true;
  double value = 0;
  if (TryStrToFloatAnySeparator(FreqValEdit->text(), &value)) {
    FreqVal = value;
    return true;
  }
  // The box names a frequency whatever the prompt asked for, as the bench has always shown it.
  Prompt().Warn(QStringLiteral("Ошибка перевода формата данных"),
                QStringLiteral("Неверно задано число для частоты : ") + FreqValEdit->text(), this);
  return false;
}

void TVvodFreqForm::done(int result) {
  auto handler = [this, result] { return FormCloseQuery(result); };
  if (RunGuarded(handler)) QDialog::done(result);
}
