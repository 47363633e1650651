#pragma once
// A drop-down list of checkable items (the class library's check-combo). The closed box shows the
// short texts of the ticked items joined by the separator, or the empty text when none is ticked.
// A click on an item toggles it and leaves the list open. EditValueChanged is sent for the user's
// changes only; setting states from code sends nothing.

#include <QComboBox>
#include <QString>

class QStandardItemModel;

class TCheckComboBox : public QComboBox {
  Q_OBJECT

 public:
  TCheckComboBox(const QString& emptyText, const QString& separator, QWidget* parent = nullptr);

  void ClearItems();
  void AddItem(const QString& text, const QString& shortText);
  int ItemCount() const;
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  /// One character per item, "1" for a ticked one.
  QString StatesText() const;
  /// Ticks item i when character i is "1"; items past the text are cleared.
  void SetStatesText(const QString& states);
  /// What the closed box shows.
  QString DisplayText() const;

  void showPopup() override;
  void hidePopup() override;

 signals:
  void EditValueChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Toggle(int index);

  QStandardItemModel* Items;
  QString EmptyText;
  QString Separator;
  bool KeepOpen = false;
};
