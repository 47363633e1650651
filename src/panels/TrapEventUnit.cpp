#include "panels/TrapEventUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "panels/PropSchUnit.h"
#include "platform/HandlerGuard.h"
#include "platform/Prompt.h"
#include "platform/Win1251.h"

TTrapEventForm* TrapEventForm = nullptr;

namespace {

bool IsControl(QChar c) {
  return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

}  // namespace

QStringList TrapRecordLines(const QList<QByteArray>& records, bool raw) {
  static const QString escapes = QStringLiteral("()-BGPRYbglmnot");
  QStringList lines;
  for (qsizetype r = 0; r < records.size(); ++r) {
    lines << QStringLiteral("Record ") + QString::number(r) + QLatin1Char(':');
    const QString text = DecodeWin1251(records[r]);
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c == QLatin1Char('\n')) {
        lines << line;
        line.clear();
      } else if (IsControl(c)) {
        continue;
      } else if (!raw && c == QLatin1Char('\\') && i + 1 < text.size() && escapes.contains(text[i + 1])) {
        ++i;
      } else {
        line += c;
      }
    }
    lines << line;
  }
  return lines;
}

TTrapEventForm::TTrapEventForm(QWidget* parent)
    : QDialog(parent),
      recordsMemo(new QPlainTextEdit(this)),
      rawDataCB(new QCheckBox(QStringLiteral("Необработанные данные"), this)),
      Button1(new QPushButton(QStringLiteral("Очистить журнал ловушек"), this)) {
  setObjectName(QStringLiteral("TrapEventForm"));
  setWindowTitle(QStringLiteral("Журнал ловушек"));
  recordsMemo->setObjectName(QStringLiteral("recordsMemo"));
  rawDataCB->setObjectName(QStringLiteral("rawDataCB"));
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setAutoDefault(false);
  recordsMemo->setReadOnly(true);
  recordsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(rawDataCB);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  auto* column = new QVBoxLayout(this);
  column->addWidget(recordsMemo, 1);
  column->addLayout(buttons);
  resize(640, 480);
  GuardedConnect(rawDataCB, &QCheckBox::toggled, this, &TTrapEventForm::rawDataCBClick);
  GuardedConnect(Button1, &QPushButton::clicked, this, &TTrapEventForm::Button1Click);
}

void TTrapEventForm::FillMemo() {
  recordsMemo->setPlainText(TrapRecordLines(Records, rawDataCB->isChecked()).join(QLatin1Char('\n')));
}

int TTrapEventForm::ShowRecords(const QList<QByteArray>& records) {
  Records = records;
  FillMemo();
  return exec();
}

void TTrapEventForm::rawDataCBClick() {
  FillMemo();
}

void TTrapEventForm::Button1Click() {
  TPromptBox box;
  box.icon = TPromptIcon::Warning;
  box.buttons = TPromptButtons::YesNo;
  box.caption = QStringLiteral("Очистка журнала ловушек");
  box.text = QStringLiteral("Удалить из счетчика все записи журнала ловушек без возможности восстановления?");
  box.defaultAnswer = TPromptAnswer::No;
  box.parent = this;
  if (Prompt().Box(box) != TPromptAnswer::Yes) return;
  if (PropSchForm != nullptr) PropSchForm->deleteAllTrapRecords();
  // Whatever the result: a failed clear has said so in a box of its own.
  reject();
}
