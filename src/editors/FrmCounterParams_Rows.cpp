#include "editors/FrmCounterParams_Rows.h"

#include <QApplication>
#include <QPalette>
#include <QTreeView>
#include <cmath>

#include "model/CaptionTables.h"
#include "platform/NumberText.h"

namespace {

QVariant DefaultValue(const TCfgRowDef& def) {
  if (def.Default == nullptr) return {};
  const QString text = QString::fromUtf8(def.Default);
  switch (def.Type) {
    case TCfgType::Float:
      return text.toDouble();
    case TCfgType::Integer:
      return text.toInt();
    case TCfgType::Boolean:
      return text == QLatin1String("true");
    default:
      return text;
  }
}

QString SecretText(const QString& text, bool keepPoints) {
  QString shown(text.size(), QLatin1Char('*'));
  if (keepPoints)
    for (int i = 0; i < text.size(); ++i)
      if (text[i] == QLatin1Char('.')) shown[i] = QLatin1Char('.');
  return shown;
}

}  // namespace

bool CfgIsChecked(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return false;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  if (value.typeId() == QMetaType::QString) {
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n != 0;
  }
  return value.toDouble() != 0;
}

TCfgRowModel::TCfgRowModel(QObject* parent) : QAbstractItemModel(parent) {
  Build();
}

int TCfgRowModel::AddPair(const TCfgRowDef& def, int parent, int top, const QString& profileName,
                          const QString& meterName, const QString& caption) {
  TCfgPair pair;
  pair.Name = {profileName, meterName};
  const QString profileCaption = caption;
  pair.Caption = {profileCaption, CfgMeterCaption(QString::fromUtf8(def.Name), profileCaption)};
  pair.Kind = def.Kind;
  pair.Type = def.Type;
  pair.Min = def.Min;
  pair.Max = def.Max;
  pair.Flags = def.Flags;
  pair.MaxLength = def.MaxLength;
  pair.Mask = def.Mask;
  pair.Items = CfgItems(def);
  pair.Value[cfgProfile] = DefaultValue(def);
  pair.Editable = (def.Flags & kReadOnly) == 0;
  pair.Mark = def.Kind == TCfgKind::Buttons ? 1 : 0;
  pair.Parent = parent;
  const int index = PairCount();
  pair.Top = top < 0 ? static_cast<int>(Tops.size()) : top;
  std::vector<int>& siblings = parent < 0 ? Roots : Pair(parent).Children;
  pair.RowInParent = static_cast<int>(siblings.size());
  siblings.push_back(index);
  Pairs.push_back(std::move(pair));
  if (!profileName.isEmpty()) Names.insert(profileName, {index, cfgProfile});
  if (!meterName.isEmpty()) Names.insert(meterName, {index, cfgMeter});
  if (parent < 0) Tops.push_back(index);
  return index;
}

void TCfgRowModel::Build() {
  const auto defs = CfgProfileRows();
  Pairs.reserve(400);
  std::vector<int> parentAt(8, -1);
  int top = -1;
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const TCfgRowDef& def = defs[i];
    const int parent = def.Level == 0 ? -1 : parentAt[static_cast<std::size_t>(def.Level - 1)];
    if (qstrcmp(def.Name, CfgTitTemplate) == 0) {
      // The template and the rows below it make five parameter categories, the template itself
      // being the first profile one; the clones have no names of their own.
      std::size_t end = i + 1;
      while (end < defs.size() && defs[end].Level > def.Level) ++end;
      for (int j = 0; j < 5; ++j) {
        std::vector<int> cloneParents(8, -1);
        cloneParents[static_cast<std::size_t>(def.Level)] =
            AddPair(def, parent, top, j == 0 ? QString::fromUtf8(def.Name) : QString(), QString(),
                    AveragedValueCaptions[static_cast<std::size_t>(j)]);
        int n = 0;
        for (std::size_t k = i + 1; k < end; ++k) {
          const TCfgRowDef& row = defs[k];
          const int p = AddPair(row, cloneParents[static_cast<std::size_t>(row.Level - 1)], top,
                                j == 0 ? QString::fromUtf8(row.Name) : QString(), QString(),
                                QString::fromUtf8(row.Caption));
          cloneParents[static_cast<std::size_t>(row.Level)] = p;
          if (row.Kind != TCfgKind::Category)
            Tit[static_cast<std::size_t>(j)][static_cast<std::size_t>(n++)] = p;
        }
      }
      i = end - 1;
      continue;
    }
    const QString name = QString::fromUtf8(def.Name);
    const int index = AddPair(def, parent, top, name, CfgMeterName(name), QString::fromUtf8(def.Caption));
    if (def.Level == 0) top = static_cast<int>(Tops.size()) - 1;
    Pair(index).Top = top;
    parentAt[static_cast<std::size_t>(def.Level)] = index;
  }
}

TCfgRow TCfgRowModel::Find(const QString& name) const {
  return Names.value(name, TCfgRow{});
}

std::vector<int> TCfgRowModel::Descendants(int pair) const {
  std::vector<int> out;
  std::vector<int> stack(Pair(pair).Children.rbegin(), Pair(pair).Children.rend());
  while (!stack.empty()) {
    const int p = stack.back();
    stack.pop_back();
    out.push_back(p);
    const auto& children = Pair(p).Children;
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return out;
}

void TCfgRowModel::SetValue(TCfgRow row, const QVariant& value) {
  if (!row.Valid()) return;
  Pair(row.Pair).Value[row.Side] = value;
  Changed(row.Pair, row.Side == cfgProfile ? ProfileValue : MeterValue);
}

void TCfgRowModel::SetVisible(int pair, bool visible) {
  if (Pair(pair).Visible == visible) return;
  Pair(pair).Visible = visible;
  StatesChanged();
}

void TCfgRowModel::SetMark(int pair, int mark) {
  Pair(pair).Mark = mark;
}

std::vector<std::pair<int, bool>> TCfgRowModel::Marks() const {
  std::vector<std::pair<int, bool>> marks;
  marks.reserve(Pairs.size());
  for (const TCfgPair& pair : Pairs) marks.emplace_back(pair.Mark, pair.Visible);
  return marks;
}

void TCfgRowModel::RestoreMarks(const std::vector<std::pair<int, bool>>& marks) {
  for (std::size_t p = 0; p < marks.size() && p < Pairs.size(); ++p) {
    SetMark(static_cast<int>(p), marks[p].first);
    SetVisible(static_cast<int>(p), marks[p].second);
  }
}

void TCfgRowModel::SetExpanded(int pair, bool expanded) {
  if (Pair(pair).Expanded == expanded) return;
  Pair(pair).Expanded = expanded;
  StatesChanged();
}

void TCfgRowModel::SetEditable(int pair, bool editable) {
  if (Pair(pair).Editable == editable) return;
  Pair(pair).Editable = editable;
  Changed(pair, ProfileValue);
}

void TCfgRowModel::BeginBatch() {
  ++BatchDepth;
}

void TCfgRowModel::EndBatch() {
  if (BatchDepth == 0 || --BatchDepth > 0) return;
  if (ValuesDirty) {
    ValuesDirty = false;
    // A range over several rows repaints the whole view: one signal does for every row.
    emit dataChanged(IndexOf(Tops.front(), 0), IndexOf(Tops.back(), MeterValue));
  }
  if (StatesDirty) {
    StatesDirty = false;
    emit RowStatesChanged();
  }
}

void TCfgRowModel::Changed(int pair, int column) {
  if (BatchDepth > 0) {
    ValuesDirty = true;
    return;
  }
  const QModelIndex at = IndexOf(pair, column);
  emit dataChanged(at, at);
}

void TCfgRowModel::StatesChanged() {
  if (BatchDepth > 0)
    StatesDirty = true;
  else
    emit RowStatesChanged();
}

QString TCfgRowModel::DisplayText(TCfgRow row) const {
  const TCfgPair& pair = Pair(row.Pair);
  const QVariant& value = pair.Value[row.Side];
  switch (pair.Kind) {
    case TCfgKind::Category:
    case TCfgKind::Buttons:
    case TCfgKind::CheckBox:
      return {};
    case TCfgKind::CheckList: {
      const QString states = value.toString();
      QStringList ticked;
      for (std::size_t i = 0; i < pair.Items.size() && static_cast<qsizetype>(i) < states.size(); ++i)
        if (states[static_cast<qsizetype>(i)] == QLatin1Char('1')) ticked << pair.Items[i].Short;
      return ticked.join(QStringLiteral(", "));
    }
    default:
      break;
  }
  if (!value.isValid() || value.isNull()) return {};
  if ((pair.Flags & kSecret) != 0) return SecretText(value.toString(), pair.Mask != TCfgMask::None);
  if (pair.Type == TCfgType::Float) return FormatFloat(QStringLiteral("0.#####"), value.toDouble());
  return value.toString();
}

QModelIndex TCfgRowModel::IndexOf(int pair, int column) const {
  if (pair < 0) return {};
  return createIndex(Pair(pair).RowInParent, column, static_cast<quintptr>(pair));
}

int TCfgRowModel::PairOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QModelIndex TCfgRowModel::index(int row, int column, const QModelIndex& parent) const {
  const std::vector<int>& rows = parent.isValid() ? Pair(PairOf(parent)).Children : Roots;
  if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column > MeterValue) return {};
  return createIndex(row, column, static_cast<quintptr>(rows[static_cast<std::size_t>(row)]));
}

QModelIndex TCfgRowModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return IndexOf(Pair(PairOf(child)).Parent, 0);
}

int TCfgRowModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(Roots.size());
  if (parent.column() != 0) return 0;
  return static_cast<int>(Pair(PairOf(parent)).Children.size());
}

int TCfgRowModel::columnCount(const QModelIndex& /*parent*/) const {
  return 4;
}

QVariant TCfgRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int p = PairOf(index);
  const TCfgPair& pair = Pair(p);
  const int column = index.column();
  const TCfgSide side = column < MeterCaption ? cfgProfile : cfgMeter;
  const bool isValue = column == ProfileValue || column == MeterValue;
  switch (role) {
    case Qt::DisplayRole:
      return isValue ? QVariant(DisplayText({p, side})) : QVariant(pair.Caption[side]);
    case Qt::EditRole:
      return isValue ? pair.Value[side] : QVariant(pair.Caption[side]);
    case Qt::CheckStateRole:
      if (isValue && pair.Kind == TCfgKind::CheckBox)
        return CfgIsChecked(pair.Value[side]) ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::ToolTipRole:
      if (isValue && side == cfgProfile && (pair.Mask == TCfgMask::Key4 || pair.Mask == TCfgMask::Key8))
        return CfgKeyHint(pair.Mask);
      return {};
    case Qt::BackgroundRole:
      if (isValue && pair.IsEditor() && (side == cfgMeter || !pair.Editable))
        return QApplication::palette().brush(QPalette::Button);
      return {};
    case Qt::ForegroundRole:
      if (isValue && pair.IsEditor() && side == cfgProfile && !pair.Editable)
        return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
      return {};
    default:
      return {};
  }
}

bool TCfgRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != ProfileValue) return false;
  const int p = PairOf(index);
  TCfgPair& pair = Pair(p);
  if (!pair.IsEditor() || !pair.Editable) return false;
  QVariant stored = value;
  if (role == Qt::CheckStateRole && pair.Kind == TCfgKind::CheckBox) {
    const bool on = value.toInt() == Qt::Checked;
    stored = pair.Type == TCfgType::Boolean ? QVariant(on)
                                            : QVariant(on ? QStringLiteral("True") : QStringLiteral("False"));
  } else if (role != Qt::EditRole) {
    return false;
  }
  pair.Value[cfgProfile] = stored;
  pair.Held = false;
  Changed(p, ProfileValue);
  emit UserEdited(p);
  return true;
}

Qt::ItemFlags TCfgRowModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TCfgPair& pair = Pair(PairOf(index));
  if (index.column() == ProfileValue && pair.IsEditor() && pair.Editable) {
    if (pair.Kind == TCfgKind::CheckBox)
      f |= Qt::ItemIsUserCheckable;
    else
      f |= Qt::ItemIsEditable;
  }
  return f;
}

QVariant TCfgRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case ProfileCaption:
      return QStringLiteral("Параметр");
    case ProfileValue:
      return QStringLiteral("Значение");
    default:
      return {};
  }
}

TRedrawLockerBase::TRedrawLockerBase(QTreeView* view, TCfgRowModel& model) : View(view), Model(model) {
  if (View != nullptr) {
    WasEnabled = View->updatesEnabled();
    View->setUpdatesEnabled(false);
  }
  Model.BeginBatch();
}

TRedrawLockerBase::~TRedrawLockerBase() {
  Model.EndBatch();
  if (View != nullptr) View->setUpdatesEnabled(WasEnabled);
}
