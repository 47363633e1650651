// The meter properties panel: its controls, the refresh from the meter object, the address change.

#include "panels/PropSchUnit.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QModelIndex>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPointF>
#include <QPushButton>
#include <QRect>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QSize>
#include <QSizeF>
#include <QSizePolicy>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextLayout>
#include <QTextLine>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>

#include "comm/ByteTextUtils.h"
#include "model/Allchannels.h"
#include "model/CaptionTables.h"
#include "model/ValueTexts.h"
#include "panels/KeptLookButton.h"
#include "panels/ValueEdit.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/HandlerGuard.h"
#include "platform/LastFew.h"
#include "platform/NamedWidgets.h"
#include "platform/NumberText.h"
#include "platform/Prompt.h"
#include "protocol/DeviceCatalogueTables.h"
#include "shell/AddSchByAdrUnit.h"
#include "shell/NotBuiltYet.h"

TPropSchForm* PropSchForm = nullptr;

const QString UnknownValueText = QStringLiteral("Неизвестно");
const QString QueryWaitCaption = QStringLiteral("Подождите идёт опрос счетчика");
const QString OpenSessionStepText = QStringLiteral("Открытие сеанса обмена");
const QString DataExchangeStepText = QStringLiteral("Обмен данными");
const QString SetWorkModeStepText = QStringLiteral("Установка режима работы");

QTextStream& StreamTuActionText(QTextStream& stream, int operation) {
  static const QString words[] = {QStringLiteral("чтение"), QStringLiteral("включение"),
                                  QStringLiteral("отключение")};
  if (operation >= 0 && operation < 3) stream << words[operation];
  return stream;
}

namespace {

/// The production date's caption: a meter whose date the parameters gave as a year only shows the
/// other one. A meter not read shows the first, as the panel did before any meter.
const QString ProductionDateCaption = QStringLiteral("Дата изготовления: ");
const QString ProductionYearCaption = QStringLiteral("Год изготовления: ");

constexpr QSize PanelSize{945, 770};
constexpr int TsColumns = 4;

/// Draws a TS cell as the style draws an item (its panel, its text in the item's colours and
/// alignment, the focus frame) without the general item's layout, which measures the text and the
/// room of an icon and a check box again for every cell each time the grid is drawn: a click from
/// meter to meter changes TS cells more often than not. The few texts a cell shows ("ТС1", "0", "1")
/// are measured once; a cell with neither a selection nor a brush of its own has no panel to draw.
class TTsCellDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const bool selected = (cell.state & QStyle::State_Selected) != 0;
    if (selected || cell.backgroundBrush.style() != Qt::NoBrush)
      style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    const QPalette::ColorGroup group = (cell.state & QStyle::State_Enabled) != 0 ? QPalette::Normal : QPalette::Disabled;
    if (!cell.text.isEmpty()) {
      const QPalette::ColorGroup shown =
          group == QPalette::Normal && (cell.state & QStyle::State_Active) == 0 ? QPalette::Inactive : group;
      // Placed as the style places an item's one line: a line as high as the font's ascent and
      // descent, aligned within the cell less its text margins, drawn from its baseline.
      const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
      const QRect room = cell.rect.adjusted(margin, 0, -margin, 0);
      const TMeasured& text = Measured(cell.text, cell.font, painter->layoutDirection());
      const QRect placed = QStyle::alignedRect(cell.direction, cell.displayAlignment, text.line, room);
      const QFont font = painter->font();
      const QPen pen = painter->pen();
      // A text that reaches its cell's edges is cut there.
      const bool cut = !cell.rect.adjusted(1, 1, -1, -1).contains(
          QRect(placed.left(), placed.top(), text.line.width(), text.line.height()));
      if (cut) {
        painter->save();
        painter->setClipRect(cell.rect, Qt::IntersectClip);
      }
      if (font != cell.font) painter->setFont(cell.font);
      painter->setPen(cell.palette.color(shown, selected ? QPalette::HighlightedText : QPalette::Text));
      // The kept line, with its baseline where the text's would be drawn.
      const QTextLine laid = text.layout->lineAt(0);
      text.layout->draw(painter, QPointF(placed.left(), placed.top() + text.ascent - laid.ascent()));
      if (cut) {
        painter->restore();
      } else {
        painter->setPen(pen);
        if (font != cell.font) painter->setFont(font);
      }
    }
    if ((cell.state & QStyle::State_HasFocus) != 0) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(cell);
      focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
      focus.backgroundColor = cell.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
  }

 private:
  /// A text laid out in a font, kept with its width and its height from the font's ascent and
  /// descent.
  struct TMeasured {
    QString text;
    QFont font;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QSize line;
    qreal ascent = 0;
    std::unique_ptr<QTextLayout> layout;
  };
  const TMeasured& Measured(const QString& text, const QFont& font, Qt::LayoutDirection direction) const {
    // The cells show a handful of texts; a grid that shows others forgets the oldest.
    return measured_.Get(
        [&](const TMeasured& known) {
          return known.text == text && known.font == font && known.direction == direction;
        },
        [&] {
          const QFontMetricsF metrics(font);
          return TMeasured{text, font, direction,
                           QSizeF(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent()).toSize(),
                           metrics.ascent(), OneLineLayout(text, font, direction)};
        });
  }
  mutable TLastFew<TMeasured, 16> measured_;
};

/// A value field: read-only, borderless, bold, "Неизвестно" until a refresh writes it. Texts from
/// the meter land here, so they are never taken as markup.
///
/// A click from meter to meter writes many of these at once, so each is made cheap to change: its
/// texts (numbers, dates, Latin and Cyrillic words) are laid out without the shaping that scripts
/// which join their letters need, and as its panel fills all of it, it is drawn by itself, without
/// the panel and every widget above it drawn under it first.
QLineEdit* Value(QWidget* parent, const char* name) {
  auto* edit = new TValueEdit(UnknownValueText, parent);
  edit->setObjectName(QLatin1String(name));
  edit->setReadOnly(true);
  edit->setFrame(false);
  QFont font = edit->font();
  font.setBold(true);
  font.setStyleStrategy(QFont::PreferNoShaping);
  edit->setFont(font);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  edit->setPalette(palette);
  edit->setAttribute(Qt::WA_OpaquePaintEvent);
  return edit;
}

/// Shows the text where it changes: an unchanged value is neither laid out nor drawn again, so a
/// click from meter to meter repaints only the fields that differ.
template <class T>
void Put(T* control, const QString& text) {
  if (control->text() != text) control->setText(text);
}

/// Fixes the widget's width where it changes; the same width again would lay the panel out anew.
void FixWidth(QWidget* widget, int width) {
  if (widget->minimumWidth() != width || widget->maximumWidth() != width) widget->setFixedWidth(width);
}

/// What the model name is followed by in work modes 0, 1 and 2.
const std::array<QString, 3> WorkModeSuffixes = {QString(), QStringLiteral(" (расш.)"),
                                                 QStringLiteral(" (мод.)")};

/// Makes the value field wide enough for the widest of `texts` (in its own font, within its own
/// margins), so that no value it may show is scrolled and no read moves the columns.
void HoldWidest(QLineEdit* field, const QStringList& texts) {
  const QFontMetrics metrics = field->fontMetrics();
  int widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  // The field's own width for seventeen "x", with the widest text in place of them.
  field->setMinimumWidth(field->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x')) +
                         widest);
}

/// The place of one control that comes and goes: as large as the control whether it is shown or
/// not, and with no layout of its own, so that showing or hiding the control neither lays the panel
/// out again nor moves anything around it. The place and the control fill themselves with the
/// panel's colour, so that each is drawn alone, with nothing under it drawn first.
class TKeptPlace final : public QWidget {
 public:
  TKeptPlace(QWidget* control, QWidget* parent) : QWidget(parent), control_(control) {
    control->setParent(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    control->setBackgroundRole(backgroundRole());
    control->setAutoFillBackground(true);
  }
  /// Shows or hides the control in its place. A widget that comes or goes has the window draw its
  /// area again from the top, through every widget above it; with the place's drawing held meanwhile,
  /// the place and the control are drawn by themselves instead.
  static void Show(QWidget* control, bool shown) {
    if (control->isHidden() != shown) return;
    QWidget* place = control->parentWidget();
    place->setUpdatesEnabled(false);
    control->setVisible(shown);
    place->setUpdatesEnabled(true);
  }
  QSize sizeHint() const override { return control_->sizeHint(); }
  QSize minimumSizeHint() const override { return control_->sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* /*event*/) override { control_->setGeometry(rect()); }

 private:
  QWidget* control_;
};

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

QLabel* PendingLabel(QWidget* parent, const char* name) {
  QLabel* label = NamedPlainLabel(QString(), name, parent);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
  label->setPalette(palette);
  label->hide();
  return label;
}

QString LevelName(std::uint32_t level) {
  return level < AccessLevelNames.size() ? AccessLevelNames[level] : QString::number(level);
}

/// "Смена интервала на <pending> мин. произойдет в <hh>:00 времени счетчика": the next full hour of
/// the meter's clock.
QString PendingIntervalText(std::uint32_t pending, TDateTime clockDifference) {
  const TDateTime nextHour = Clock().Now() + clockDifference + 1.0 / 24.0;
  return QStringLiteral("Смена интервала на ") + QString::number(pending) + QStringLiteral(" мин. произойдет в ") +
         FormatDateTime(QStringLiteral("hh"), nextHour) + QStringLiteral(":00 времени счетчика");
}

QString RunTimeText(std::uint32_t seconds) {
  const double days = seconds / 86400.0;
  const double whole = std::floor(days);
  return QString::number(static_cast<long long>(whole)) + QStringLiteral(" сут. ") +
         FormatDateTime(LongTimeFormat(), days - whole) + QStringLiteral(" [") + QString::number(seconds) +
         QStringLiteral(" с]");
}

}  // namespace

TPropSchForm::TPropSchForm(QWidget* parent) : TScrollWindow(parent, PanelSize) {
  setObjectName(QStringLiteral("PropSchForm"));
  setWindowTitle(QStringLiteral("Параметры счетчика"));
  auto* column = new QVBoxLayout(Client());
  BuildTopPanel();
  BuildColumns();
  BuildButtons();
  column->addStretch(1);
  ConnectNotBuiltButtons();
  ConnectCommandButtons();
  GuardedConnect(QPropSchButton, &QPushButton::clicked, this, &TPropSchForm::QPropSchButtonClick);
  GuardedConnect(ChangeAdrButton, &QPushButton::clicked, this, [this] { ChangeAdrButtonClick(ChangeAdrButton); });
}

void TPropSchForm::BuildTopPanel() {
  QWidget* c = Client();
  Label1 = NamedPlainLabel(QStringLiteral("Параметры счетчика"), "Label1", c);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label18 = NamedPlainLabel(QStringLiteral("Текущий уровень доступа к счетчику:"), "Label18", c);
  UserLevelEdit = Value(c, "UserLevelEdit");
  ChangeUserButton = Button(c, "ChangeUserButton", QStringLiteral("..."));
  ChangeAdrButton = Button(c, "ChangeAdrButton", QStringLiteral("..."));
  ChangePaswButton = Button(c, "ChangePaswButton", QStringLiteral("..."));
  auto* top = new QGridLayout;
  top->addWidget(Label1, 0, 0, 1, 2);
  top->addWidget(Label18, 1, 0);
  top->addWidget(UserLevelEdit, 1, 1);
  const std::pair<const char*, QString> rows[] = {
      {"Label31", QStringLiteral("Изменить уровень доступа к счетчику")},
      {"Label5", QStringLiteral("Изменить сетевой адрес обращения к счетчику")},
      {"Label32", QStringLiteral("Изменить пароль")}};
  QPushButton* const buttons[] = {ChangeUserButton, ChangeAdrButton, ChangePaswButton};
  for (int i = 0; i < 3; ++i) {
    top->addWidget(NamedPlainLabel(rows[i].second, rows[i].first, c), i, 2);
    top->addWidget(buttons[i], i, 3);
  }
  static_cast<QBoxLayout*>(c->layout())->addLayout(top);
}

void TPropSchForm::BuildColumns() {
  QWidget* c = Client();
  // Left column.
  Label4 = NamedPlainLabel(QStringLiteral("Адрес:"), "Label4", c);
  AdrSchLabel = Value(c, "AdrSchLabel");
  Label2 = NamedPlainLabel(QStringLiteral("Версия метрологически значимой части ПО:"), "Label2", c);
  VerPoLabel = Value(c, "VerPoLabel");
  Label12 = NamedPlainLabel(QStringLiteral("Код счетчика:"), "Label12", c);
  TextTypeSchLabel = Value(c, "TextTypeSchLabel");
  Label3 = NamedPlainLabel(QStringLiteral("Заводской номер:"), "Label3", c);
  SerNumEdit = Value(c, "SerNumEdit");
  Label6 = NamedPlainLabel(QStringLiteral("Наименование точки учета:"), "Label6", c);
  NameTochEdit = Value(c, "NameTochEdit");
  Label7 = NamedPlainLabel(QStringLiteral("Коэффициент трансформации по току:"), "Label7", c);
  KILabel = Value(c, "KILabel");
  Label8 = NamedPlainLabel(QStringLiteral("Коэффициент трансформации по напряжению:"), "Label8", c);
  KULabel = Value(c, "KULabel");
  Label9 = NamedPlainLabel(QStringLiteral("Интервал интегрирования коммерческого учета:"), "Label9", c);
  SumCommerchLabel = Value(c, "SumCommerchLabel");
  NewIntSumCLabel = PendingLabel(c, "NewIntSumCLabel");
  Label10 = NamedPlainLabel(QStringLiteral("Интервал интегрирования технического учета:"), "Label10", c);
  SumTechLabel = Value(c, "SumTechLabel");
  NewIntSumTLabel = PendingLabel(c, "NewIntSumTLabel");
  Label17 = NamedPlainLabel(QStringLiteral("Время работы с момента сброса показаний :"), "Label17", c);
  WorkTimeLabel = Value(c, "WorkTimeLabel");
  Label16 = NamedPlainLabel(QStringLiteral("Дата последнего сеанса :"), "Label16", c);
  LastAuthLabel = Value(c, "LastAuthLabel");
  TypeShemaLabel = NamedPlainLabel(QStringLiteral("Конфигурация подключения счетчика:"), "TypeShemaLabel", c);
  lbTypeShemaText = Value(c, "lbTypeShemaText");
  LabelMD5 = NamedPlainLabel(QStringLiteral("Контрольная сумма ПО счетчика (CRC32): "), "LabelMD5", c);
  EditMD5 = Value(c, "EditMD5");
  LabelMD5->hide();
  EditMD5->hide();
  Label34 = NamedPlainLabel(QStringLiteral("Версия коммуникационной части ПО:"), "Label34", c);
  txtTestSoftwareVersion = Value(c, "txtTestSoftwareVersion");
  // Sized once for every model name the catalogue builds, in each work mode.
  QStringList modelTexts;
  for (const QString& name : TDevInfo::ModelNames())
    for (const QString& suffix : WorkModeSuffixes) modelTexts << name + suffix;
  HoldWidest(TextTypeSchLabel, modelTexts);

  LeftColumn = new QGridLayout;
  int row = 0;
  const auto pair = [&](QWidget* caption, QWidget* value) {
    LeftColumn->addWidget(caption, row, 0);
    LeftColumn->addWidget(value, row++, 1);
  };
  const auto line = [&](QWidget* widget) { LeftColumn->addWidget(widget, row++, 0, 1, 2); };
  pair(Label4, AdrSchLabel);
  pair(Label2, VerPoLabel);
  // The code takes the column's whole width under its caption: it is held wide enough for every
  // code the catalogue builds, more than beside its caption.
  line(Label12);
  line(TextTypeSchLabel);
  pair(Label3, SerNumEdit);
  pair(Label6, NameTochEdit);
  pair(Label7, KILabel);
  pair(Label8, KULabel);
  pair(Label9, SumCommerchLabel);
  line(NewIntSumCLabel);
  pair(Label10, SumTechLabel);
  line(NewIntSumTLabel);
  line(Label17);
  line(WorkTimeLabel);
  line(Label16);
  line(LastAuthLabel);
  pair(TypeShemaLabel, lbTypeShemaText);
  pair(LabelMD5, EditMD5);  // family 7 puts the communication version in this row
  pair(Label34, txtTestSoftwareVersion);

  // Right column.
  Label11 = NamedPlainLabel(ProductionDateCaption, "Label11", c);
  ReleaseDateLabel = Value(c, "ReleaseDateLabel");
  Label21 = NamedPlainLabel(QStringLiteral("Производственный идентификатор:"), "Label21", c);
  PlantIdLabel = Value(c, "PlantIdLabel");
  Label21->hide();
  PlantIdLabel->hide();
  Label33 = NamedPlainLabel(QStringLiteral("Дата поверки:"), "Label33", c);
  PoverDateLabel = Value(c, "PoverDateLabel");
  Label13 = NamedPlainLabel(QStringLiteral("Постоянная счетчика в режиме телеметрии:"), "Label13", c);
  ConstTMSchLabel = Value(c, "ConstTMSchLabel");
  CTSMLabel = NamedPlainLabel(QStringLiteral(" "), "CTSMLabel", c);
  Label23 = NamedPlainLabel(QStringLiteral("Постоянная счетчика в режиме поверки:"), "Label23", c);
  ConstPoverSchLabel = Value(c, "ConstPoverSchLabel");
  CPSMLabel = NamedPlainLabel(QStringLiteral(" "), "CPSMLabel", c);
  Label14 = NamedPlainLabel(QStringLiteral("Номинальное напряжение:"), "Label14", c);
  UNomLabel = Value(c, "UNomLabel");
  Label15 = NamedPlainLabel(QStringLiteral("Номинальный ток:"), "Label15", c);
  INomLabel = Value(c, "INomLabel");
  Label19 = NamedPlainLabel(QStringLiteral("Наличие интерфейсов:"), "Label19", c);
  TypePortsLabel = Value(c, "TypePortsLabel");
  Label20 = NamedPlainLabel(QStringLiteral("Класс точности при измерении активной энергии:"), "Label20", c);
  ClassTochActLabel = Value(c, "ClassTochActLabel");
  Label22 = NamedPlainLabel(QStringLiteral("Класс точности при измерении реактивной энергии:"), "Label22", c);
  ClassTochReactLabel = Value(c, "ClassTochReactLabel");
  Label25 = NamedPlainLabel(QStringLiteral("Состояние входов ТС:"), "Label25", c);
  SostTS_SGrid = new QTableWidget(2, TsColumns, c);
  SostTS_SGrid->setObjectName(QStringLiteral("SostTS_SGrid"));
  SostTS_SGrid->horizontalHeader()->hide();
  SostTS_SGrid->verticalHeader()->hide();
  // "ТС4" just fits a cell this narrow within the cell's text margins: drawn whole rather than
  // elided to "Т...".
  constexpr int TsCellWidth = 32;
  SostTS_SGrid->setTextElideMode(Qt::ElideNone);
  SostTS_SGrid->setItemDelegate(new TTsCellDelegate(SostTS_SGrid));
  SostTS_SGrid->horizontalHeader()->setDefaultSectionSize(TsCellWidth);
  SostTS_SGrid->verticalHeader()->setDefaultSectionSize(20);
  SostTS_SGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SostTS_SGrid->setFixedSize(TsCellWidth * TsColumns + 4, 2 * 20 + 4);
  SostTS_SGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SostTS_SGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Shown and hidden on clicks between meters of different families: it keeps its resting look.
  Btn_SMSConfig = new TKeptLookButton(QStringLiteral("SMS уведомления"), c);
  Btn_SMSConfig->setObjectName(QStringLiteral("Btn_SMSConfig"));
  Btn_SMSConfig->setEnabled(false);
  Label30 = NamedPlainLabel(QStringLiteral("Режим работы:"), "Label30", c);
  WorkModeLabel = Value(c, "WorkModeLabel");
  WorkModeLabel->setText(QStringLiteral("НЕИЗВЕСТНО"));

  auto* right = new QGridLayout;
  row = 0;
  const auto rpair = [&](QWidget* caption, QWidget* value) {
    right->addWidget(caption, row, 0);
    right->addWidget(value, row++, 1);
  };
  rpair(Label11, ReleaseDateLabel);
  rpair(Label21, PlantIdLabel);
  rpair(Label33, PoverDateLabel);
  rpair(Label13, ConstTMSchLabel);
  right->addWidget(CTSMLabel, row++, 1);
  rpair(Label23, ConstPoverSchLabel);
  right->addWidget(CPSMLabel, row++, 1);
  rpair(Label14, UNomLabel);
  rpair(Label15, INomLabel);
  // The interfaces take the column's whole width under their caption, held wide enough for all.
  right->addWidget(Label19, row++, 0, 1, 2);
  right->addWidget(TypePortsLabel, row++, 0, 1, 2);
  HoldWidest(TypePortsLabel, {WidestInterfaceText()});
  rpair(Label20, ClassTochActLabel);
  rpair(Label22, ClassTochReactLabel);
  // The SMS button stands under the TS states, not beside them: a read that shows it must neither
  // widen the right column (which would move it left and narrow the left values) nor move the rows
  // below it (its place is kept while it is hidden, and its coming and going lays nothing out).
  right->addWidget(Label25, row, 0);
  right->addWidget(SostTS_SGrid, row++, 1, Qt::AlignLeft);
  right->addWidget(new TKeptPlace(Btn_SMSConfig, c), row++, 1, Qt::AlignLeft);
  rpair(Label30, WorkModeLabel);
  // Values take the room the captions leave.
  LeftColumn->setColumnStretch(1, 1);
  right->setColumnStretch(1, 1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(LeftColumn, 1);
  columns->addLayout(right, 1);
  static_cast<QBoxLayout*>(c->layout())->addLayout(columns);
}

void TPropSchForm::BuildButtons() {
  QWidget* c = Client();
  SetPrmButton = Button(c, "SetPrmButton", QStringLiteral("Параметры счетчика"));
  SetAuotMenuButton = Button(c, "SetAuotMenuButton", QStringLiteral("Параметры индикатора"));
  TULineButton = Button(c, "TULineButton", QStringLiteral("Команды ТУ"));
  ResetSchButton = Button(c, "ResetSchButton", QStringLiteral("Перезапуск счетчика"));
  ServiceButton = Button(c, "ServiceButton", QStringLiteral("Сервисные функции"));
  TmPoverkaButton = Button(c, "TmPoverkaButton", QStringLiteral("Переключение режимов"));
  trapBtn = Button(c, "trapBtn", QStringLiteral("Журнал ловушек"));
  QPropSchButton = Button(c, "QPropSchButton", QStringLiteral("З&апросить"));
  SetPrmButton->setFixedSize(200, 31);
  auto* flow = new QGridLayout;
  QPushButton* const six[] = {SetAuotMenuButton, TULineButton, ResetSchButton, ServiceButton, TmPoverkaButton, trapBtn};
  for (int i = 0; i < 6; ++i) {
    six[i]->setFixedSize(200, 31);
    flow->addWidget(six[i], i / 3, i % 3);
  }
  auto* bottom = new QHBoxLayout;
  // Level with the first row of the other buttons, not centred on both rows.
  bottom->addWidget(SetPrmButton, 0, Qt::AlignTop);
  bottom->addLayout(flow);
  bottom->addStretch(1);
  auto* query = new QHBoxLayout;
  query->addWidget(QPropSchButton);
  query->addStretch(1);
  auto* column = static_cast<QBoxLayout*>(c->layout());
  column->addLayout(bottom);
  column->addLayout(query);
  EnableMeterButtons(false);
}

void TPropSchForm::ConnectNotBuiltButtons() {
  // Their actions come with the settings handlers still to be built; until then a press says so.
  GuardedConnect(Btn_SMSConfig, &QPushButton::clicked, this, [this] { Btn_SMSConfigClick(); });
}

TSchZovSc* TPropSchForm::Meter() const {
  const TAllChannelsZovSc* channels = GetChannels();
  return channels == nullptr ? nullptr : channels->CurrentMeter;
}

void TPropSchForm::FormShow(QObject* /*sender*/) {
  const TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || !channels->TechnologicalMode) ServiceButton->hide();
  ShowMeterProperties();
}

void TPropSchForm::CurrentObjectChanged() {
  ShowMeterProperties();
}

void TPropSchForm::QPropSchButtonClick() {
  // No second query from inside the first one's wait.
  QPropSchButton->setEnabled(false);
  {
    const auto enable = qScopeGuard([this] { QPropSchButton->setEnabled(true); });
    QueryMeterProperties();
  }
  // Also after a query that stopped early: the buttons follow what the meter object holds.
  const TSchZovSc* meter = Meter();
  if (meter == nullptr) return;
  UpdateSmsButton();
  EnableMeterButtons(meter->ParamsReadTime != 0);
}

void TPropSchForm::EnableMeterButtons(bool enabled) {
  for (QPushButton* button : {SetPrmButton, SetAuotMenuButton, ResetSchButton, TULineButton, TmPoverkaButton, ServiceButton})
    button->setEnabled(enabled);
}

void TPropSchForm::ShowRowsForFamily(bool family7) {
  for (QWidget* widget : std::initializer_list<QWidget*>{Label10, Label17, Label25, WorkTimeLabel, SumTechLabel,
                                                        SostTS_SGrid, SetAuotMenuButton})
    widget->setVisible(!family7);
  const TAllChannelsZovSc* channels = GetChannels();
  trapBtn->setVisible(family7 && channels != nullptr && channels->ReprogrammingMode);
  const TSchZovSc* meter = Meter();
  trapBtn->setEnabled(meter != nullptr && meter->trapJournalInfo[1] != 0);
}

void TPropSchForm::ArrangeVersionRows(int family) {
  const bool family7 = family == 7;
  ShowRowsForFamily(family7);
  Put(Label2, family7 ? QStringLiteral("Версия метрологически значимой части ПО:")
                      : QStringLiteral("Версия ПО счетчика:"));
  FixWidth(Label2, family7 ? 293 : 140);
  FixWidth(VerPoLabel, family7 ? 30 : 110);
  LabelMD5->setVisible(!family7);
  EditMD5->setVisible(!family7);
  Put(Label34,
      family7 ? QStringLiteral("Версия коммуникационной части ПО:") : QStringLiteral("Код изготовления:"));
  FixWidth(Label34, family7 ? 245 : 125);
  // Family 7 has no check sum row: its communication version moves up into that row. Only a change
  // of family moves it; placing it again where it stands would lay the panel out anew.
  int row = 0, column = 0, rows = 0, columns = 0;
  LeftColumn->getItemPosition(LeftColumn->indexOf(EditMD5), &row, &column, &rows, &columns);
  if (!family7) ++row;
  int standing = 0;
  LeftColumn->getItemPosition(LeftColumn->indexOf(Label34), &standing, &column, &rows, &columns);
  if (standing == row) return;
  LeftColumn->addWidget(Label34, row, 0);
  LeftColumn->addWidget(txtTestSoftwareVersion, row, 1);
}

bool TPropSchForm::UpdateSmsButton() {
  const TSchZovSc* meter = Meter();
  if (meter == nullptr || meter->DevInfo.GetFamily() != 2) {
    TKeptPlace::Show(Btn_SMSConfig, false);
    return false;
  }
  TKeptPlace::Show(Btn_SMSConfig, true);
  Btn_SMSConfig->setEnabled(IsVersionAtLeast(meter->DeviceTestVersion.first, meter->DeviceTestVersion.second,
                                             SmsMinDeviceTestVersion.Major, SmsMinDeviceTestVersion.Minor));
  return true;
}

void TPropSchForm::ShowMeterProperties() {
  const TSchZovSc* meter = Meter();
  if (meter == nullptr) return;
  const int family = meter->DevInfo.GetFamily();
  EnableMeterButtons(meter->ParamsReadTime != 0);
  Put(AdrSchLabel, QString::number(meter->Address != 0 ? meter->Address : meter->MeterAddressRead));
  ArrangeVersionRows(family);
  UpdateSmsButton();
  Put(EditMD5, meter->FirmwareMd5.isEmpty() ? UnknownValueText : meter->FirmwareMd5);
  Put(UserLevelEdit, LevelName(static_cast<std::uint32_t>(meter->AccessLevel)));
  ShowTsStates(*meter);
  if (meter->ParamsReadTime > 0.01) {
    ShowReadValues(*meter, family);
  } else {
    NewIntSumCLabel->hide();
    NewIntSumTLabel->hide();
    for (QLineEdit* edit : {VerPoLabel, txtTestSoftwareVersion, NameTochEdit, SumCommerchLabel, SumTechLabel,
                            LastAuthLabel, WorkTimeLabel, ReleaseDateLabel, PoverDateLabel})
      Put(edit, UnknownValueText);
    // Nothing of a meter shown before stays: its production date's caption neither.
    Put(Label11, ProductionDateCaption);
  }
  if (meter->CurrentRatio.IsEmpty()) {
    Put(KILabel, UnknownValueText);
    Put(KULabel, UnknownValueText);
  } else {
    Put(KILabel, FloatToStr(meter->CurrentRatio.Value));
    Put(KULabel, FloatToStr(meter->VoltageRatio.Value));
  }
  ShowIdentity(*meter, family);
  ShowWorkMode();
  ShowConnectionScheme();
}

void TPropSchForm::ShowTsStates(const TSchZovSc& meter) {
  const bool identified = !meter.DevInfo.IsEmpty();
  const int inputs = identified ? std::min(meter.DevInfo.GetTsInputCount(), TsColumns) : 0;
  std::array<std::array<QString, TsColumns>, 2> texts;
  for (int n = 1; n <= inputs; ++n) {
    const auto column = static_cast<std::size_t>(n - 1);
    // The names stand once the meter's parameters were read; nothing of an earlier meter stays,
    // in the columns it has no input for neither.
    texts[0][column] = meter.ParamsReadTime != 0 ? QStringLiteral("ТС") + QString::number(n) : QString();
    const std::uint8_t states = static_cast<std::uint8_t>(meter.TsState);
    texts[1][column] = TestBit(&states, n - 1) ? QStringLiteral("1") : QStringLiteral("0");
  }
  // A cell whose text stays is left alone. Each changed cell would ask to be drawn by itself, and
  // the grid draws every asked rectangle apart, its lines with it: held while the cells change,
  // the grid is drawn once, whole.
  QWidget* cells = SostTS_SGrid->viewport();
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < TsColumns; ++column) {
      const QString& text = texts[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      QTableWidgetItem* cell = SostTS_SGrid->item(row, column);
      if (cell != nullptr && cell->text() == text) continue;
      cells->setUpdatesEnabled(false);
      if (cell == nullptr) SostTS_SGrid->setItem(row, column, cell = new QTableWidgetItem);
      cell->setText(text);
    }
  }
  cells->setUpdatesEnabled(true);
}

void TPropSchForm::ShowReadValues(const TSchZovSc& meter, int family) {
  const QString version = QString::number(meter.FirmwareMajor) + QLatin1Char('.') + QString::number(meter.FirmwareMinor);
  Put(VerPoLabel, family == 2   ? QStringLiteral("v") + version
                  : family == 7 ? QStringLiteral("1.0")
                                : version);
  Put(txtTestSoftwareVersion, family == 7 ? version : meter.GetDeviceTestVersionText());
  Put(NameTochEdit, meter.PointName);
  Put(SumCommerchLabel, QString::number(meter.CommercialSliceInterval) + QStringLiteral(" мин."));
  Put(SumTechLabel, QString::number(meter.TechnicalSliceInterval) + QStringLiteral(" мин."));
  Put(LastAuthLabel, meter.LastAccessTime > 0.1
                         ? FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), meter.LastAccessTime) +
                               QStringLiteral(" [") + LevelName(meter.LastAccessLevel) + QStringLiteral("]")
                         : QStringLiteral("Счетчик не опрашивали"));
  Put(WorkTimeLabel, RunTimeText(meter.RunTimeSinceReset));
  if (meter.ProductionYearOnly != 0) {
    Put(ReleaseDateLabel, QString::number(meter.ProductionYear));
    Put(Label11, ProductionYearCaption);
  } else {
    Put(ReleaseDateLabel, ProductionDateToText(meter.DevInfo, meter.ProductionDate));
    Put(Label11, ProductionDateCaption);
  }
  Put(PoverDateLabel, meter.VerificationDate == 0
                          ? QStringLiteral("---------")
                          : FormatDateTime(ShortDateFormat(), meter.VerificationDate));
  const auto pending = [&meter](QLabel* label, std::uint32_t next, std::uint32_t current) {
    const bool due = next != 0 && next != current;
    if (due) Put(label, PendingIntervalText(next, meter.ClockDifference));
    label->setVisible(due);
  };
  pending(NewIntSumCLabel, meter.NewCommercialSliceInterval, meter.CommercialSliceInterval);
  pending(NewIntSumTLabel, meter.NewTechnicalSliceInterval, meter.TechnicalSliceInterval);
}

void TPropSchForm::ShowIdentity(const TSchZovSc& meter, int family) {
  const TDevInfo& info = meter.DevInfo;
  if (info.IsEmpty()) {
    Put(SerNumEdit, UnknownValueText);
    Put(PlantIdLabel, UnknownValueText);
    for (QLineEdit* edit : {TextTypeSchLabel, ConstTMSchLabel, ConstPoverSchLabel, UNomLabel, INomLabel,
                            TypePortsLabel, ClassTochActLabel, ClassTochReactLabel})
      Put(edit, UnknownValueText);
    Put(CTSMLabel, QStringLiteral(" "));
    Put(CPSMLabel, QStringLiteral(" "));
    return;
  }
  Put(SerNumEdit, info.GetFactoryNumber());
  Put(PlantIdLabel, info.GetExecutionCode());
  const int mode = meter.WorkMode;
  Put(TextTypeSchLabel,
      info.GetModelName() +
          (mode == 1 || mode == 2 ? WorkModeSuffixes[static_cast<std::size_t>(mode)] : QString()));
  Put(ConstTMSchLabel, QString::number(info.GetPulseConstant()));
  Put(CTSMLabel, QStringLiteral("имп./кВт ч (имп/кВАр ч)"));
  Put(CPSMLabel, CTSMLabel->text());
  QString verificationConstant = QString::number(info.GetVerificationConstant(family == 0 && mode < 1));
  const bool high = info.GetNominalVoltage() > 200;
  const QString current = FloatToStr(info.GetNominalCurrent()) + QStringLiteral(" А");
  if (family == 7) {
    Put(UNomLabel, high ? QStringLiteral("230 В") : QStringLiteral("57,7 В"));
    Put(INomLabel, current);
  } else if (mode >= 1 || family == 2) {
    Put(UNomLabel, high ? QStringLiteral("(120...230)/(208...400) В") : QStringLiteral("57,7/100 В"));
    Put(INomLabel, QStringLiteral("1...5 А"));
    if (family == 0 || family == 1) verificationConstant = QStringLiteral("500000");
  } else {
    Put(UNomLabel, high ? QStringLiteral("220/380 В") : QStringLiteral("57,7/100 В"));
    Put(INomLabel, current);
  }
  Put(ConstPoverSchLabel, verificationConstant);
  Put(TypePortsLabel, InterfaceListToText(info.GetFeatureList()));
  Put(ClassTochActLabel, FloatToStr(info.GetActiveAccuracyClass()) + QStringLiteral("S"));
  Put(ClassTochReactLabel, FloatToStr(info.GetReactiveAccuracyClass()));
}

void TPropSchForm::ShowWorkMode() {
  const TSchZovSc* meter = Meter();
  Put(WorkModeLabel, meter == nullptr || meter->VerificationMode == TSchZovSc::NotKnownVerificationMode
                         ? UnknownValueText
                     : meter->VerificationMode != 0 ? QStringLiteral("Поверка")
                                                    : QStringLiteral("Телеметрия"));
}

void TPropSchForm::ShowConnectionScheme() {
  const TSchZovSc* meter = Meter();
  if (meter == nullptr || meter->ConnectionSchemeReadTime == 0) return Put(lbTypeShemaText, UnknownValueText);
  const int scheme = meter->ConnectionScheme;
  Put(lbTypeShemaText, scheme < static_cast<int>(WiringSchemeNames.size()) ? WiringSchemeNames[scheme]
                                                                           : QString::number(scheme));
}

void TPropSchForm::ShowAccessLevel() {
  const TAllChannelsZovSc* channels = GetChannels();
  if (channels == nullptr || channels->CurrentMeter == nullptr) return;
  Put(UserLevelEdit, LevelName(static_cast<std::uint32_t>(channels->CurrentMeter->AccessLevel)));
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
  if (channels->ChangeCurrentMeterAddress(address, QString(), true)) ShowMeterProperties();
}
