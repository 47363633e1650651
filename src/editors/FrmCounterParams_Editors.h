#pragma once
// The in-place editors of the profile grid, by the kind of the row: spin boxes with the row's
// limits, text lines (the password with password echo), masked lines for addresses, phone numbers
// and keys (a key shows in clear only here, while the user types it), drop-down lists, the
// check-combo of a check list, and the two buttons of a select-all row.

#include <QStyledItemDelegate>

class TFrmParams;

class TCfgValueDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  TCfgValueDelegate(TFrmParams& form, QObject* parent);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  TFrmParams& Form;
};
