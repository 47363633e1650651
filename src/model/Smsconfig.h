#pragma once
// The SMS notification entries of a meter with a GSM module: for a telesignalling input, the text
// the meter sends when the input closes or opens. The meter keeps the whole list as one block
// (class 9, object 79) in which each entry is packed as module number, input index and three
// zero-terminated texts.
//
// Texts are Windows-1251 bytes, kept as bytes so that a block read from the meter and written back
// is byte-identical; the editor converts them for display.

#include <QByteArray>
#include <cstdint>
#include <list>

/// One SMS notification entry; a plain value type.
struct SMS {
  std::uint16_t ModuleNumber = 0;  ///< number of the TS module
  std::uint8_t TsIndex = 0;        ///< index of the TS input within the module
  QByteArray EventText;            ///< text of the event
  QByteArray CloseText;            ///< word sent when the input closes
  QByteArray OpenText;             ///< word sent when the input opens

  /// True when one of the texts holds a zero byte: its packed form would end early.
  bool HoldsZeroByte() const;
  /// Bytes of the three texts together.
  int GetTextsLength() const;
  /// Size of the packed entry: the texts, their three zero bytes, the number and the index.
  int GetPackedSize() const;
  /// Zeroes the first `size` bytes of the buffer and writes the packed entry at its start; returns
  /// the bytes written. A null buffer, or one smaller than GetPackedSize, gives 0 and receives no
  /// entry bytes.
  int Pack(char* buffer, int size) const;
  /// Reads one packed entry from the start of `data`, of which `length` bytes are available; returns
  /// the bytes taken. Null data, fewer bytes than an entry needs, or a text without its zero byte
  /// inside the length give 0 and leave the entry unchanged.
  int Unpack(const char* data, int length);

  bool operator==(const SMS&) const = default;
};

/// The meter's SMS notification list, in the order of the block and of the editor's rows. It is the
/// standard list itself, so a pointer to an entry stays valid until that entry is removed.
class SMSConfigClass : public std::list<SMS> {
 public:
  /// The entries one block can hold: the count is one byte.
  static constexpr int MaxBlockEntries = 255;
  /// The buffer the meter object packs a written block into.
  static constexpr int MaxBlockSize = 4096;

  /// The entry at the zero-based index; null when there is none.
  SMS* GetAt(int index);
  const SMS* GetAt(int index) const;
  /// Removes the entry at the zero-based index; an index outside the list changes nothing.
  void RemoveAt(int index);

  /// Refills the list from the whole answer frame of a successful block read: nine header bytes,
  /// the entry count, the packed entries and two CRC bytes. Entries are taken only from the frame's
  /// data (never from the CRC); the reading stops at the first entry that is not complete there,
  /// keeping those read before it. A frame shorter than 12 bytes leaves the list empty.
  void ParseBlock(const char* frame, int length);

  /// The data of a block write: 2, the entry count, the packed entries in list order. Refuses
  /// (false, block untouched) a list the meter could not take back as written: more than
  /// MaxBlockEntries entries, more than MaxBlockSize bytes, or a text holding a zero byte.
  bool PackBlock(QByteArray& block) const;
};
