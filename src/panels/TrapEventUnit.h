#pragma once
// The modal view "Журнал ловушек": the records of a meter's trap journal as text, one heading
// "Record <n>:" per record followed by its lines, and the button that clears the journal in the
// meter after the user confirms. Record bytes are Windows-1251 text from the meter, shown as plain
// text in a read-only field.

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

/// The view's lines for the records: control characters dropped, lines split at line feeds and,
/// unless `raw`, the display escapes (a backslash with one of "()-BGPRYbglmnot") dropped.
QStringList TrapRecordLines(const QList<QByteArray>& records, bool raw);

class TTrapEventForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTrapEventForm(QWidget* parent = nullptr);

  QPlainTextEdit* recordsMemo;
  /// Ticked: the records as the meter sent them, display escapes included.
  QCheckBox* rawDataCB;
  QPushButton* Button1;

  /// Copies the records, fills the memo and shows the view modally; the modal result.
  int ShowRecords(const QList<QByteArray>& records);
  void rawDataCBClick();
  /// Asks, and on Yes clears the journal through the properties panel; the view then closes.
  void Button1Click();

 private:
  void FillMemo();

  QList<QByteArray> Records;
};

extern TTrapEventForm* TrapEventForm;
