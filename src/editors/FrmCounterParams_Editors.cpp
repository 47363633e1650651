#include "editors/FrmCounterParams_Editors.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <climits>
#include <cmath>

#include "editors/FrmCounterParams.h"
#include "platform/CheckComboBox.h"
#include "platform/DoubleSpinBox.h"
#include "platform/HandlerGuard.h"
#include "platform/IntSpinBox.h"
#include "platform/KeptValue.h"

namespace {

double Bound(double limit, double open) {
  return std::isnan(limit) ? open : limit;
}

QLineEdit* MaskedLine(TCfgMask mask, QWidget* parent) {
  auto* line = new QLineEdit(parent);
  switch (mask) {
    case TCfgMask::IPv4:
      line->setValidator(new QRegularExpressionValidator(
          QRegularExpression(QStringLiteral(R"(\d{1,3}(\.\d{1,3}){0,3})")), line));
      break;
    case TCfgMask::Digits:
      line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"(\d*)")), line));
      break;
    case TCfgMask::Key4:
      line->setInputMask(QStringLiteral("HHHH.HHHH.HHHH.HHHH;0"));
      break;
    case TCfgMask::Key8:
      line->setInputMask(QStringLiteral("HHHH.HHHH.HHHH.HHHH.HHHH.HHHH.HHHH.HHHH;0"));
      break;
    case TCfgMask::None:
      break;
  }
  return line;
}

}  // namespace

TCfgValueDelegate::TCfgValueDelegate(TFrmParams& form, QObject* parent)
    : QStyledItemDelegate(parent), Form(form) {}

QWidget* TCfgValueDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                         const QModelIndex& index) const {
  TCfgRowModel& model = Form.Rows();
  const int p = model.PairOf(index);
  const TCfgPair& pair = model.Pair(p);
  switch (pair.Kind) {
    case TCfgKind::Spin:
      if (pair.Type == TCfgType::Float) {
        auto* spin = new TDoubleSpinBox(parent);
        spin->setDecimals(5);
        spin->setRange(Bound(pair.Min, -1e12), Bound(pair.Max, 1e12));
        return spin;
      } else {
        auto* spin = new TIntSpinBox(parent);
        spin->setRange(static_cast<int>(Bound(pair.Min, INT_MIN)),
                       static_cast<int>(std::min(Bound(pair.Max, INT_MAX), double(INT_MAX))));
        return spin;
      }
    case TCfgKind::Text: {
      auto* line = new QLineEdit(parent);
      if (pair.MaxLength > 0) line->setMaxLength(pair.MaxLength);
      if ((pair.Flags & kSecret) != 0) line->setEchoMode(QLineEdit::Password);
      return line;
    }
    case TCfgKind::Mask: {
      QLineEdit* line = MaskedLine(pair.Mask, parent);
      line->setToolTip(CfgKeyHint(pair.Mask));
      return line;
    }
    case TCfgKind::List: {
      auto* list = new QComboBox(parent);
      for (const TCfgItem& item : pair.Items) list->addItem(item.Text);
      return list;
    }
    case TCfgKind::CheckList: {
      auto* list = new TCheckComboBox(QString(), QStringLiteral(", "), parent);
      for (const TCfgItem& item : pair.Items) list->AddItem(item.Text, item.Short);
      return list;
    }
    case TCfgKind::Buttons: {
      auto* box = new QWidget(parent);
      auto* layout = new QHBoxLayout(box);
      layout->setContentsMargins(0, 0, 0, 0);
      const QStringList captions =
          pair.Caption[cfgProfile].startsWith(QStringLiteral("Разрешить"))
              ? QStringList{QStringLiteral("Разрешить все"), QStringLiteral("Запретить все")}
              : QStringList{QStringLiteral("Выбрать все"), QStringLiteral("Снять все")};
      for (int button = 0; button < 2; ++button) {
        auto* push = new QPushButton(captions[button], box);
        push->setObjectName(button == 0 ? QStringLiteral("SelectAll") : QStringLiteral("ClearAll"));
        layout->addWidget(push);
        TFrmParams* form = &Form;
        GuardedConnect(push, &QPushButton::clicked, box, [form, p, button] {
          form->SelectAllCheckComboBox_Sender({p, cfgProfile}, button);
        });
      }
      return box;
    }
    default:
      return nullptr;
  }
}

void TCfgValueDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const TCfgRow row{Form.Rows().PairOf(index), cfgProfile};
  const QVariant value = Form.Rows().Value(row);
  // Rows keep values beyond their limits (the limits bound typing): an editor that cannot show the
  // row's value shows what it can and keeps the row's, so opening a cell changes nothing.
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
    TKeptValue::Fill(*spin, value.toDouble());
  else if (auto* ispin = qobject_cast<QSpinBox*>(editor))
    TKeptValue::Fill(*ispin, value.toLongLong(), value.toDouble());
  else if (auto* checks = qobject_cast<TCheckComboBox*>(editor))
    checks->SetStatesText(value.toString());
  else if (auto* list = qobject_cast<QComboBox*>(editor))
    TKeptValue::Fill(*list, Form.GetRowValue(row).toInt(), Form.GetRowValue(row).toInt());
  else if (auto* line = qobject_cast<QLineEdit*>(editor))
    line->setText(value.toString());
}

void TCfgValueDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
  // A cell left as it opened commits nothing.
  if (TKeptValue::Kept(*editor)) return;
  const TCfgPair& pair = Form.Rows().Pair(Form.Rows().PairOf(index));
  QVariant value;
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor))
    value = spin->value();
  else if (auto* ispin = qobject_cast<QSpinBox*>(editor))
    value =
        pair.Type == TCfgType::String ? QVariant(QString::number(ispin->value())) : QVariant(ispin->value());
  else if (auto* checks = qobject_cast<TCheckComboBox*>(editor))
    value = checks->StatesText();
  else if (auto* list = qobject_cast<QComboBox*>(editor))
    value = list->currentText();
  else if (auto* line = qobject_cast<QLineEdit*>(editor))
    value = line->text();
  else
    return;
  // A commit of the text shown changes no value and runs no handler, but the row is the user's now.
  const int p = Form.Rows().PairOf(index);
  if (value == Form.Rows().Value({p, cfgProfile})) {
    Form.Rows().SetHeld(p, false);
    return;
  }
  model->setData(index, value, Qt::EditRole);
}
