// The channel properties panel: its controls and their arrangement.

#include "shell/Propchunit.h"
#include "platform/IntSpinBox.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/HandlerGuard.h"

TPropChForm* PropChForm = nullptr;

namespace {

const QString UnknownText = QStringLiteral("Неизвестно");

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* MakeBoldLabel(QWidget* parent, const char* name, const QString& text) {
  QLabel* label = MakeLabel(parent, name, text);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

/// A value the user may select and copy but not change: borderless, bold, out of the tab order.
QLineEdit* MakeValueField(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(UnknownText, parent);
  field->setObjectName(QLatin1String(name));
  field->setReadOnly(true);
  field->setFrame(false);
  field->setFocusPolicy(Qt::ClickFocus);
  QFont font = field->font();
  font.setBold(true);
  field->setFont(font);
  return field;
}

/// Keyboard tracking stays on: every typed digit is a change that reaches the driver at once,
/// without Enter.
QSpinBox* MakeSpinEdit(QWidget* parent, const char* name, int minimum, int maximum, int step, int value) {
  auto* spin = new TIntSpinBox(parent);
  spin->setObjectName(QLatin1String(name));
  spin->setRange(minimum, maximum);
  spin->setSingleStep(step);
  spin->setValue(value);
  spin->setKeyboardTracking(true);
  return spin;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

}  // namespace

TPropChForm::TPropChForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PropChForm"));
  setWindowTitle(QStringLiteral("Свойства канала"));
  BuildControls();
  ConnectHandlers();
}

TPropChForm::~TPropChForm() = default;

void TPropChForm::BuildControls() {
  Label1 = MakeBoldLabel(this, "Label1", QStringLiteral("Параметры канала"));
  Label1Name = MakeLabel(this, "Label1Name", QStringLiteral("Номер COM-порта:"));
  Label1Val = MakeValueField(this, "Label1Val");
  Label3NameGSMData = MakeLabel(this, "Label3NameGSMData", QStringLiteral("Номер COM-порта:"));
  Edit3NameGSMData = MakeValueField(this, "Edit3NameGSMData");
  Label2Name = MakeLabel(this, "Label2Name", QStringLiteral("Скорость COM-порта:"));
  Label2Val = MakeValueField(this, "Label2Val");
  Label3Name = MakeLabel(this, "Label3Name", QStringLiteral("Тип канала:"));
  Label3Val = MakeValueField(this, "Label3Val");
  Label4Name = MakeLabel(this, "Label4Name", QStringLiteral("Тип канала:"));
  Label4Val = MakeValueField(this, "Label4Val");
  TaChLabel =
      MakeLabel(this, "TaChLabel",
                QStringLiteral("Время ожидания ответа счетчика на запрос данных (рекомендуется 1500), мс:"));
  TaChLabel->setWordWrap(true);
  TaAnswCSpinEdit = MakeSpinEdit(this, "TaAnswCSpinEdit", 1, 1000000, 100, 1500);
  Label7 = MakeLabel(this, "Label7", QStringLiteral("Количество повторных запросов:"));
  RepCountCSE = MakeSpinEdit(this, "RepCountCSE", 1, 20, 1, 3);
  Label2 = MakeLabel(this, "Label2", QStringLiteral("Закрывать канал по простою, с:"));
  TimeOutCh = MakeSpinEdit(this, "TimeOutCh", 0, 60, 1, 0);
  ChangeChPropButton = MakeButton(this, "ChangeChPropButton", QStringLiteral("И&зменить параметры..."));
  Label4 = MakeBoldLabel(this, "Label4", QStringLiteral("Канал не активен"));
  Button2 = MakeButton(this, "Button2", QStringLiteral("О&ткрыть канал"));
  DebugCheckBox = new QCheckBox(QStringLiteral("Записывать журнал обмена по каналу"), this);
  DebugCheckBox->setObjectName(QStringLiteral("DebugCheckBox"));

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  QAllDataButton = MakeButton(Panel2, "QAllDataButton", QStringLiteral("Безадресный запрос..."));
  QAllDataButton->setDefault(true);
  auto* bottom = new QHBoxLayout(Panel2);
  bottom->addWidget(QAllDataButton);
  bottom->addStretch();

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(96, 96));

  auto* rows = new QGridLayout;
  int row = 0;
  rows->addWidget(Label1, row++, 0, 1, 2);
  const std::pair<QWidget*, QWidget*> pairs[] = {
      {Label1Name, Label1Val}, {Label3NameGSMData, Edit3NameGSMData},
      {Label2Name, Label2Val}, {Label3Name, Label3Val},
      {Label4Name, Label4Val}, {TaChLabel, TaAnswCSpinEdit},
      {Label7, RepCountCSE},   {Label2, TimeOutCh}};
  for (const auto& [caption, value] : pairs) {
    rows->addWidget(caption, row, 0);
    rows->addWidget(value, row++, 1);
  }
  for (QWidget* single : {static_cast<QWidget*>(ChangeChPropButton), static_cast<QWidget*>(Label4),
                          static_cast<QWidget*>(Button2), static_cast<QWidget*>(DebugCheckBox)})
    rows->addWidget(single, row++, 0, 1, 2, Qt::AlignLeft);
  rows->setRowStretch(row, 1);

  auto* top = new QHBoxLayout;
  top->addLayout(rows, 0);
  top->addWidget(Image1, 1);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(top, 1);
  whole->addWidget(Panel2);
}

void TPropChForm::ConnectHandlers() {
  GuardedConnect(TaAnswCSpinEdit, &QSpinBox::valueChanged, this,
                 &TPropChForm::TaAnswCSpinEditPropertiesEditValueChanged);
  GuardedConnect(RepCountCSE, &QSpinBox::valueChanged, this,
                 &TPropChForm::RepCountCSEPropertiesEditValueChanged);
  GuardedConnect(TimeOutCh, &QSpinBox::valueChanged, this,
                 &TPropChForm::TimeOutCloseChPropertiesEditValueChanged);
  GuardedConnect(DebugCheckBox, &QCheckBox::toggled, this, &TPropChForm::DebugCheckBoxClick);
  GuardedConnect(Button2, &QPushButton::clicked, this, &TPropChForm::Button2Click);
  GuardedConnect(ChangeChPropButton, &QPushButton::clicked, this,
                 [this] { ChangeChPropButtonClick(ChangeChPropButton); });
  GuardedConnect(QAllDataButton, &QPushButton::clicked, this, &TPropChForm::QAllDataButtonClick);
  // The query button is the panel's default button: Enter anywhere on the panel presses it.
  for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* enter = new QShortcut(QKeySequence(key), this);
    enter->setContext(Qt::WidgetWithChildrenShortcut);
    GuardedConnect(enter, &QShortcut::activated, QAllDataButton, [this] { QAllDataButton->click(); });
  }
}
