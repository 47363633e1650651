#include "platform/ValueFields.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <algorithm>

#include "platform/LastFew.h"

namespace {

/// The property that marks a field already kept, so that each is adopted once.
const char* const KeptProperty = "zovValueKept";

/// The width a field needs around its text: its own width for seventeen "x" (frame, margins) less
/// the "x", and two pixels over, which the line edit keeps for its cursor before it scrolls a text.
int RoomAround(const QLineEdit& field) {
  constexpr int CursorRoom = 2;
  return field.sizeHint().width() - 17 * field.fontMetrics().horizontalAdvance(QLatin1Char('x')) + CursorRoom;
}

/// The widths of the last texts a field showed, in its font: a click from meter to meter brings the
/// same few values back to a field, and measuring a text lays it out anew each time.
struct TTextWidth {
  QString text;
  int width = 0;
};

/// Follows one field: grows it with its text, and marks it while it is narrower than its text.
class TValueKeeper final : public QObject {
 public:
  explicit TValueKeeper(QLineEdit* field) : QObject(field), field_(field) {
    mark_ = new QLabel(QStringLiteral("…"), field);
    mark_->setObjectName(QLatin1String(ValueCutMarkName));
    mark_->setFont(field->font());
    mark_->setAutoFillBackground(true);
    mark_->setBackgroundRole(QPalette::Base);
    mark_->hide();
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, [this] { Fit(); });
    Fit();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == field_) {
      switch (event->type()) {
        case QEvent::Resize:
          Mark();
          break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
          mark_->setFont(field_->font());
          Forget();
          Fit();
          break;
        case QEvent::ContentsRectChange:
          Forget();
          break;
        default:
          break;
      }
    }
    return false;
  }

 private:
  /// Grows the field to its text (never shrinks it: a shorter value later would move the columns
  /// each read), as far as its own maximum allows.
  void Fit() {
    // Measured once: a click that shows another meter changes many fields at a time.
    const int wanted = WidthFor();
    const int needed = std::min(wanted, field_->maximumWidth());
    if (needed > field_->minimumWidth()) field_->setMinimumWidth(needed);
    Mark(wanted);
  }

  /// Where the text is wider than the field, its start stands in sight with the mark at the right
  /// edge and the whole value in the tool tip.
  void Mark() { Mark(WidthFor()); }
  void Mark(int wanted) {
    const bool cut = wanted > field_->width();
    if (cut) {
      field_->setCursorPosition(0);
      const QSize size = mark_->sizeHint();
      const QRect room = field_->contentsRect();
      mark_->setGeometry(room.right() + 1 - size.width(), room.top(), size.width(), room.height());
      field_->setToolTip(field_->text());
    } else if (mark_->isVisible() || !field_->toolTip().isEmpty()) {
      field_->setToolTip(QString());
    }
    if (mark_->isVisibleTo(field_) != cut) mark_->setVisible(cut);
  }

  /// The width the field needs for its whole text.
  int WidthFor() {
    if (room_ < 0) room_ = RoomAround(*field_);
    const QString text = field_->displayText();
    return room_ + widths_
                       .Get([&text](const TTextWidth& known) { return known.text == text; },
                            [&] { return TTextWidth{text, field_->fontMetrics().horizontalAdvance(text)}; })
                       .width;
  }

  /// What was measured in the field's earlier font, style or margins.
  void Forget() {
    room_ = -1;
    widths_.Clear();
  }

  QLineEdit* field_;
  QLabel* mark_ = nullptr;
  int room_ = -1;
  TLastFew<TTextWidth, 4> widths_;
};

bool IsPartOfAnotherControl(const QLineEdit& field) {
  const QWidget* parent = field.parentWidget();
  return qobject_cast<const QAbstractSpinBox*>(parent) != nullptr || qobject_cast<const QComboBox*>(parent) != nullptr;
}

}  // namespace

void KeepValueWhole(QLineEdit* field) {
  if (field == nullptr || !field->isReadOnly() || IsPartOfAnotherControl(*field) ||
      field->property(KeptProperty).toBool())
    return;
  field->setProperty(KeptProperty, true);
  new TValueKeeper(field);
}

TValueFieldRule::TValueFieldRule() {
  qApp->installEventFilter(this);
}

TValueFieldRule::~TValueFieldRule() {
  if (qApp != nullptr) qApp->removeEventFilter(this);
}

bool TValueFieldRule::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType())
    if (auto* field = qobject_cast<QLineEdit*>(watched)) KeepValueWhole(field);
  return false;
}
