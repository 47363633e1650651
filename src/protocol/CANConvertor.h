#pragma once
// Text framing of a meter frame for a serial-to-CAN converter: one text line per CAN frame, each
// ended by CR. The meter address becomes the CAN identifier; the rest of the frame travels in
// pieces of up to 7 bytes, each behind a frame number (1, 2, ... and 0 for the last piece).
// Type 0 ("МП") writes DLC, identifier (address << 5, high byte first), frame number and piece as
// hexadecimal pairs; type 1 ("ICPCON I-7530") writes "t0", the address, the DLC digit, the frame
// number and the piece.

#include <QByteArray>
#include <QString>

class TCANConvertor {
 public:
  /// The most frame bytes one line carries.
  static constexpr int PieceSize = 7;
  /// What ends every line.
  static constexpr char LineEnd = '\r';
  /// The most bytes after the address that frame numbers 1..255 and 0 can carry.
  static constexpr int MaxFrameData = 256 * PieceSize;

  /// Type 1, "ICPCON I-7530".
  TCANConvertor() = default;
  explicit TCANConvertor(int type) : type_(type) {}

  /// 0 "МП"; any other value "ICPCON I-7530".
  int Type() const { return type_; }
  void SetType(int type) { type_ = type; }

  /// The lines of all CAN frames of a meter frame, in order. False, with `text` emptied, when the
  /// frame has no byte after the address or more than MaxFrameData.
  bool Encode(const QByteArray& frame, QByteArray& text) const;

  /// True when the received text ends with CR and its last line is a CAN frame numbered 0.
  bool IsFrameComplete(const QByteArray& text) const;

  /// Rebuilds the meter frame (address, then every piece) from the lines of a received text.
  /// `frame` is emptied first; false with one of the converter's error texts in `error`.
  bool Decode(const QByteArray& text, QByteArray& frame, QString& error) const;

 private:
  int type_ = 1;
};
