// The mask entry dialog: five hexadecimal byte edits and the mask's bits below them.

#include "panels/MaskForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/HandlerGuard.h"
#include "platform/NamedWidgets.h"

TMaskFrm* MaskFrm = nullptr;

namespace {

QLineEdit* ByteEdit(const char* name, QWidget* parent) {
  auto* edit = Named(new QLineEdit(QStringLiteral("FF"), parent), name);
  edit->setAlignment(Qt::AlignRight);
  edit->setMaxLength(2);
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,2}")), edit));
  edit->setFixedWidth(40);
  return edit;
}

}  // namespace

TMaskFrm::TMaskFrm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("MaskFrm"));
  setWindowTitle(QStringLiteral("Форма ввода маски"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* edits = Named(new QGroupBox(this), "GroupBox1");
  Label2 = Named(new QLabel(QStringLiteral("Hi"), edits), "Label2");
  B5 = ByteEdit("B5", edits);
  B4 = ByteEdit("B4", edits);
  B3 = ByteEdit("B3", edits);
  B2 = ByteEdit("B2", edits);
  B1 = ByteEdit("B1", edits);
  Label1 = Named(new QLabel(QStringLiteral("Lo"), edits), "Label1");
  auto* editRow = new QHBoxLayout(edits);
  editRow->addWidget(Label2);
  for (QLineEdit* edit : {B5, B4, B3, B2, B1}) editRow->addWidget(edit);
  editRow->addWidget(Label1);

  auto* bits = Named(new QGroupBox(this), "GroupBox2");
  BitMaskText =
      Named(new QLabel(QStringLiteral("0000 0000  0000 0000  0000 0000  0000 0000  0000 0000"), bits),
            "BitMaskText");
  BitMaskText->setTextFormat(Qt::PlainText);
  QFont fixed(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  BitMaskText->setFont(fixed);
  auto* bitColumn = new QGridLayout(bits);
  bitColumn->addWidget(BitMaskText, 0, 0, 1, 6);
  // Under the highest digit of each byte and under bit 0.
  const std::pair<const char*, const char*> numbers[] = {{"Label4", "39"}, {"Label6", "31"}, {"Label7", "23"},
                                                         {"Label5", "15"}, {"Label8", "7"},  {"Label3", "0"}};
  int column = 0;
  for (const auto& [name, text] : numbers) {
    auto* label = Named(new QLabel(QLatin1String(text), bits), name);
    label->setEnabled(false);
    bitColumn->addWidget(label, 1, column, column == 5 ? Qt::AlignRight : Qt::AlignLeft);
    ++column;
  }

  Button1 = Named(new QPushButton(QStringLiteral("Ok"), this), "Button1");
  Button2 = Named(new QPushButton(QStringLiteral("Отмена"), this), "Button2");
  Button1->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edits);
  layout->addWidget(bits);
  layout->addLayout(buttons);

  Edits = {B1, B2, B3, B4, B5};
  // Right to left, lowest byte first, then the buttons.
  setTabOrder(B1, B2);
  setTabOrder(B2, B3);
  setTabOrder(B3, B4);
  setTabOrder(B4, B5);
  setTabOrder(B5, Button1);
  setTabOrder(Button1, Button2);

  for (QLineEdit* edit : Edits) GuardedConnect(edit, &QLineEdit::textChanged, this, &TMaskFrm::BytesChanged);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  // Esc rejects a QDialog already; the button does the same.
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TBArray TMaskFrm::GetMaskBytes() const {
  QString text;
  for (const QLineEdit* edit : Edits) {
    QString byte = edit->text();
    if (byte.isEmpty()) byte = QStringLiteral("00");
    if (byte.size() % 2 != 0) byte.prepend(QLatin1Char('0'));
    text += byte;
  }
  return HexTextToBytes(text);
}

QString TMaskFrm::BitText(const TBArray& mask) {
  QString text;
  int sinceGroup = 0;
  int sinceByte = 0;
  for (int bit = 8 * static_cast<int>(mask.size()) - 1; bit >= 0; --bit) {
    if (sinceGroup != 0 && sinceGroup % 4 == 0) {
      text += QLatin1Char(' ');
      sinceGroup = 0;
    }
    if (sinceByte != 0 && sinceByte % 8 == 0) {
      text += QLatin1Char(' ');
      sinceByte = 0;
    }
    text += TestBit(mask.data(), bit) != 0 ? QLatin1Char('1') : QLatin1Char('0');
    ++sinceGroup;
    ++sinceByte;
  }
  return text;
}

void TMaskFrm::BytesChanged() {
  BitMaskText->setText(BitText(GetMaskBytes()));
}

void TMaskFrm::FormShow() {
  B1->setFocus();
  BytesChanged();
}

void TMaskFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  auto show = [this] { FormShow(); };
  RunGuarded(show);
}
