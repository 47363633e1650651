#pragma once
// The identity of one meter: the 26 bytes the meter returns for its device information, and the
// queries that derive everything model-dependent from them (family, designation, factory number,
// accuracy classes, nominal values, constants, TS/TU counts and the feature list that decides which
// functions the program offers). The queries consult the meter-type tables (MeterTypes.h) and the
// execution-code table (ExecutionCodeTable.h).
//
// Byte layout: 0 family code (0 Q48, 1 Q56, 2 Q64, 7 Q92; 0xFF with 0xFF in byte 1 = empty);
// 1 type index; 2..5 a word kept as delivered; 6..19 the 14 characters of the factory number (it
// ends at the first zero byte; its first six characters are the execution code); 20..21 kept;
// 22 execution bits (0 accuracy, 1 "-L", 2 "-H", 3..5 TS/TU variant); 23 option bits (1 220 V,
// 2 ZigBee, 3 Ethernet, 4 option-coded, 5 second RS-485, 6 GSM, 7 CAN); 24 kept; 25 designation
// letters (0 N, 1 M, 2 B, 3 L, 4 T, 5 Q, 6 E/A).
//
// GetFamily (and every query that asks for the family) turns a meter whose execution code is in the
// execution-code table into family 7, and that change stays in byte 0. The record is otherwise
// read-only for the queries, which are const: the promotion only caches what the table decides.
// Use from the user-interface thread only.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

struct TTypeSch;

class TDevInfo {
 public:
  static constexpr int Size = 26;

  /// An empty record: bytes 0 and 1 are 0xFF, the others 0, so that nothing matches an execution
  /// code before the meter is identified.
  TDevInfo();

  /// The bytes as delivered (byte 0 may have been turned into 7, see GetFamily).
  const std::array<std::uint8_t, Size>& Bytes() const { return data_; }
  /// Copies exactly Size bytes; false, leaving the record as it was, for any other length.
  bool Assign(const QByteArray& bytes);
  void SetByte(int index, std::uint8_t value) { data_.at(static_cast<std::size_t>(index)) = value; }

  /// Empties the record (bytes 0 and 1 = 0xFF); the other bytes keep their values.
  void Clear();
  bool IsEmpty() const;

  /// The first six characters of the factory number (fewer when it is shorter).
  QString GetExecutionCode() const;
  /// True when a row of the execution-code table has the same first six characters as the code,
  /// letters compared without case. An empty code matches nothing.
  static bool IsInExecutionTable(const QString& code);

  /// Byte 0, after storing 7 there when the execution code is in the execution-code table. An empty
  /// record is left alone and reports 255.
  int GetFamily() const;
  std::uint8_t GetFamilyByte() const { return static_cast<std::uint8_t>(GetFamily()); }
  std::uint8_t GetTypeIndex() const { return data_[1]; }
  /// The row of the family's meter-type table at the type index, or nullptr.
  const TTypeSch* GetTypeRow() const;
  /// Family 7; otherwise bit 4 of byte 23, unless bytes 19..25 all hold the character "0".
  bool IsOptionCoded() const;
  /// Judged by byte 0 as stored: whether the type index lies inside the family's table.
  bool IsKnownType() const;
  bool HasLoadProfile() const;

  /// The factory number: bytes 6..19 up to the first zero byte.
  QString GetFactoryNumber() const;
  /// Characters 7..14 of the factory number.
  QString GetSerialWithoutCode() const;

  bool HasModificationQ() const;
  bool HasModificationT() const;
  double GetActiveAccuracyClass() const;
  double GetReactiveAccuracyClass() const;
  /// Volts.
  double GetNominalVoltage() const;
  /// Amperes.
  double GetNominalCurrent() const;
  int GetPulseConstant() const;
  /// workModeZero: the caller's family-0 meter runs in work mode 0.
  int GetVerificationConstant(bool workModeZero) const;
  int GetTsInputCount() const;
  int GetTuOutputCount() const;

  QString GetModelName() const;
  /// Every model name GetModelName can give with the catalogue as loaded: the rows of the type
  /// tables, the fixed family-2 names, the family-7 names and, of the names assembled from option
  /// bits, those with every letter and interface in each of their other forms (the widest ones).
  static QStringList ModelNames();
  /// Comma-separated feature keywords ("RS485", "2*RS485", "CAN", "GSM", "ETHERNET", "ZIGBEE",
  /// "PLC", "RELAY", "TransInit", "POROGS", "TSTU", "INDI", "TIME", "LOSS"); callers search it for
  /// substrings.
  QString GetFeatureList() const;

  /// Zero-fills the record, then sets the family, the type index, the word (bytes 2..5,
  /// little-endian) and up to 13 characters of the factory number (Windows-1251) from byte 6.
  void Build(std::uint32_t word, const QString& factoryNumber, std::uint8_t family, std::uint8_t type);

 private:
  int VariantNumber() const { return (data_[22] >> 3) & 0x07; }
  QString RowDesignation() const;
  /// Active class 0.5 and reactive class 1 (else 0.2 and 0.5); family 1 has classes of its own.
  bool IsClass05() const;
  QString AssembledModelName() const;
  QString AssembledFeatureList(int family) const;

  // mutable: GetFamily caches the family-7 promotion in byte 0 (see the header comment).
  mutable std::array<std::uint8_t, Size> data_;
};

/// The display text of a feature list: its interfaces, one RS-485 item ("RS485" or "2*RS485"), then
/// "CAN", "GSM", "ETHERNET", "ZIGBEE", "PLC", "RELAY" as present, joined by ", ".
QString InterfaceListToText(const QString& featureList);
/// The longest text InterfaceListToText gives: every interface.
QString WidestInterfaceText();
