#pragma once
// The 40-bit mask entry dialog of the current-data panel: five bytes in hexadecimal, highest on the
// left, and the same mask below as 40 binary digits. Created once, it keeps the texts entered from
// one showing to the next; OK and Cancel only end the showing, and the caller reads GetMaskBytes
// after OK.

#include <QDialog>
#include <QList>

#include "comm/ByteTextUtils.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TMaskFrm : public QDialog {
  Q_OBJECT

 public:
  explicit TMaskFrm(QWidget* parent = nullptr);

  QLabel* Label2;
  /// Bytes 4 .. 0 of the mask, left to right.
  QLineEdit* B5;
  QLineEdit* B4;
  QLineEdit* B3;
  QLineEdit* B2;
  QLineEdit* B1;
  QLabel* Label1;
  QLabel* BitMaskText;
  QPushButton* Button1;
  QPushButton* Button2;

  /// The five bytes, byte 0 from B1: an empty edit counts as 00, one digit d as 0d.
  TBArray GetMaskBytes() const;
  /// Redraws BitMaskText: bit 39 first, four digits a group, two blanks between bytes.
  void BytesChanged();
  /// Focus to B1 and the bit text redrawn, so it matches the edits each time the dialog opens.
  void FormShow();

  /// The bit text of a mask, 53 characters for five bytes.
  static QString BitText(const TBArray& mask);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  /// B1 .. B5, lowest byte first.
  QList<QLineEdit*> Edits;
};

extern TMaskFrm* MaskFrm;
