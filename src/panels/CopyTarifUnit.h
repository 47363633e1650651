#pragma once
// The modal dialog "Копирование тарифного расписания": one source and any number of destinations,
// both lists filled and preselected by the caller (months, day types or holidays).

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TCopyTarifForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCopyTarifForm(QWidget* parent = nullptr);

  QLabel* SrcLabel;
  /// One choice.
  QListWidget* SrcListBox;
  QLabel* DstLabel;
  /// Several choices.
  QListWidget* DstListBox;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  /// Both lists get the items, the source selects `source`, the destinations none.
  void Fill(const QStringList& items, int source);
  /// Shows the dialog modally; true when it closed with OK.
  bool ShowModal();
};

extern TCopyTarifForm* CopyTarifForm;
