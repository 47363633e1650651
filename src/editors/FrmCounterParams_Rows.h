#pragma once
// The configuration editor's row model: a tree of row pairs without widgets. Each pair is one row
// of the profile grid and its twin of the meter grid at the same position; it holds both names,
// both captions, the kind and value type, limits and items, both values, the mark, visibility,
// expansion and whether the profile side may be edited. One model is shown by two tree views
// (the profile side in columns 0-1, the meter side in columns 2-3), so the two grids can never
// disagree on their rows; the operations of the editor work on the model alone and run without
// any window.

#include <QAbstractItemModel>
#include <QHash>
#include <QVariant>
#include <array>
#include <utility>
#include <vector>

#include "editors/FrmCounterParams_Catalogue.h"

class QTreeView;

enum TCfgSide : int { cfgProfile = 0, cfgMeter = 1 };

/// One grid row: a pair index and the grid it lies in. Pair -1 is no row.
struct TCfgRow {
  int Pair = -1;
  TCfgSide Side = cfgProfile;
  bool Valid() const { return Pair >= 0; }
  bool operator==(const TCfgRow&) const = default;
};

struct TCfgPair {
  std::array<QString, 2> Name;
  std::array<QString, 2> Caption;
  TCfgKind Kind = TCfgKind::Category;
  TCfgType Type = TCfgType::None;
  double Min = kNoLimit;
  double Max = kNoLimit;
  int Flags = 0;
  int MaxLength = 0;
  TCfgMask Mask = TCfgMask::None;
  std::vector<TCfgItem> Items;
  std::array<QVariant, 2> Value;
  int Mark = 0;  ///< 0 normal, 1 applicable, 2 not applicable (hidden, skipped)
  bool Visible = true;
  bool Expanded = true;
  bool Editable = true;  ///< the profile side; the meter side is never edited
  /// The profile side is as the profile was last filled (creation, copy, load, reset): no edit of the
  /// user's, no preset since. Such a row that shows what its meter row shows writes the meter's own
  /// value, which the row may show only in part (TFrmParams::RowHeld).
  bool Held = true;
  int Parent = -1;
  int RowInParent = 0;
  int Top = -1;  ///< the top category (0..10) the row lies in
  std::vector<int> Children;

  bool IsEditor() const { return Kind != TCfgKind::Category; }
};

/// Whether a check-box value stands for a ticked box: true, a non-zero number or "True".
bool CfgIsChecked(const QVariant& value);

class TCfgRowModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum TColumn { ProfileCaption = 0, ProfileValue = 1, MeterCaption = 2, MeterValue = 3 };
  static constexpr int SecretRole = Qt::UserRole + 1;  ///< the stored value of a secret cell

  explicit TCfgRowModel(QObject* parent = nullptr);

  int PairCount() const { return static_cast<int>(Pairs.size()); }
  TCfgPair& Pair(int index) { return Pairs[static_cast<std::size_t>(index)]; }
  const TCfgPair& Pair(int index) const { return Pairs[static_cast<std::size_t>(index)]; }
  /// The row of either name; an invalid row when there is none.
  TCfgRow Find(const QString& name) const;
  /// The pairs of the 11 top categories, in order.
  const std::vector<int>& TopCategories() const { return Tops; }
  /// The telemetry editor rows by parameter 0..4 and row 0..17.
  int TitRow(int parameter, int row) const {
    return Tit[static_cast<std::size_t>(parameter)][static_cast<std::size_t>(row)];
  }
  /// Every pair below `pair` in display order (its subtree without itself).
  std::vector<int> Descendants(int pair) const;

  /// The stored value, changed from code: no value-changed handler runs.
  void SetValue(TCfgRow row, const QVariant& value);
  QVariant Value(TCfgRow row) const { return Pair(row.Pair).Value[row.Side]; }
  void SetVisible(int pair, bool visible);
  void SetMark(int pair, int mark);
  void SetExpanded(int pair, bool expanded);
  void SetEditable(int pair, bool editable);
  /// Marks the profile side as filled (true) or as the user's or a preset's (false).
  void SetHeld(int pair, bool held) { Pair(pair).Held = held; }
  /// Every pair's applicability mark and visibility, as RestoreMarks puts them back.
  std::vector<std::pair<int, bool>> Marks() const;
  void RestoreMarks(const std::vector<std::pair<int, bool>>& marks);

  /// Bulk changes: signals are held back until the outermost end, which sends one reset of the
  /// values and one RowStatesChanged when visibility or expansion changed meanwhile.
  void BeginBatch();
  void EndBatch();

  /// The text a value cell shows: list item text, a check list's ticked short texts joined by
  /// ", ", floats with at most five decimals, "*" per character of a secret (a key keeps its points).
  QString DisplayText(TCfgRow row) const;
  QModelIndex IndexOf(int pair, int column) const;
  int PairOf(const QModelIndex& index) const;

  // QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  /// The user changed the profile value of the pair in a view.
  void UserEdited(int pair);
  /// Visibility or expansion of some rows changed: the views follow.
  void RowStatesChanged();

 private:
  void Build();
  int AddPair(const TCfgRowDef& def, int parent, int top, const QString& profileName,
              const QString& meterName, const QString& caption);
  void Changed(int pair, int column);
  void StatesChanged();

  std::vector<TCfgPair> Pairs;
  std::vector<int> Roots;
  std::vector<int> Tops;
  std::array<std::array<int, 18>, 5> Tit{};
  QHash<QString, TCfgRow> Names;
  int BatchDepth = 0;
  bool ValuesDirty = false;
  bool StatesDirty = false;
};

/// Holds a view's updates off and the model's signals back for its lifetime.
class TRedrawLockerBase {
 public:
  TRedrawLockerBase(QTreeView* view, TCfgRowModel& model);
  ~TRedrawLockerBase();
  TRedrawLockerBase(const TRedrawLockerBase&) = delete;
  TRedrawLockerBase& operator=(const TRedrawLockerBase&) = delete;

 private:
  QTreeView* View;
  TCfgRowModel& Model;
  bool WasEnabled = true;
};
