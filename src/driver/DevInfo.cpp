#include "driver/DevInfo.h"

#include <QStringList>
#include <QStringView>
#include <algorithm>

#include "driver/ExecutionCodeTable.h"
#include "driver/MeterTypes.h"
#include "platform/Win1251.h"

namespace {

constexpr int FactoryNumberOffset = 6;
constexpr int FactoryNumberLength = 14;
constexpr int ExecutionCodeLength = 6;

// Indexed by the TS/TU variant number (bits 3..5 of byte 22); variants 6 and 7 have no entry.
constexpr std::array<int, 6> TsInputsByVariant = {0, 1, 1, 2, 4, 2};
constexpr std::array<int, 6> TuOutputsByVariant = {0, 0, 1, 2, 2, 0};

int ByVariant(const std::array<int, 6>& table, int variant) {
  return variant < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(variant)] : 0;
}

bool Bit(std::uint8_t byte, int bit) {
  return (byte >> bit) & 1;
}

bool SameCode(const QString& a, const QString& b) {
  // Compared in place: every question about a meter's family scans the table with it.
  return QStringView(a).left(ExecutionCodeLength).compare(QStringView(b).left(ExecutionCodeLength),
                                                           Qt::CaseInsensitive) == 0;
}

// The rows of the execution-code table whose code matches the meter's, in table order.
template <typename F>
void ForEachMatch(const QString& code, F&& visit) {
  if (code.isEmpty()) return;
  for (const ImplementationQ92& row : ExecutionCodeTable())
    if (SameCode(row.Code, code)) visit(row);
}

const ImplementationQ92* FirstMatch(const QString& code) {
  if (code.isEmpty()) return nullptr;
  for (const ImplementationQ92& row : ExecutionCodeTable())
    if (SameCode(row.Code, code)) return &row;
  return nullptr;
}

}  // namespace

TDevInfo::TDevInfo() {
  data_.fill(0);
  Clear();
}

bool TDevInfo::Assign(const QByteArray& bytes) {
  if (bytes.size() != Size) return false;
  std::copy(bytes.begin(), bytes.end(), data_.begin());
  return true;
}

void TDevInfo::Clear() {
  data_[0] = 0xFF;
  data_[1] = 0xFF;
}

bool TDevInfo::IsEmpty() const {
  return data_[0] == 0xFF && data_[1] == 0xFF;
}

QString TDevInfo::GetFactoryNumber() const {
  const auto* first = reinterpret_cast<const char*>(data_.data()) + FactoryNumberOffset;
  const auto* last = std::find(first, first + FactoryNumberLength, '\0');
  return DecodeWin1251(first, last - first);
}

QString TDevInfo::GetExecutionCode() const {
  return GetFactoryNumber().left(ExecutionCodeLength);
}

QString TDevInfo::GetSerialWithoutCode() const {
  return GetFactoryNumber().mid(ExecutionCodeLength, 8);
}

bool TDevInfo::IsInExecutionTable(const QString& code) {
  return FirstMatch(code) != nullptr;
}

int TDevInfo::GetFamily() const {
  // An empty record stays empty until the meter is identified again, even when its factory number
  // bytes still hold a known execution code.
  if (!IsEmpty() && IsInExecutionTable(GetExecutionCode())) data_[0] = 7;
  return data_[0];
}

const TTypeSch* TDevInfo::GetTypeRow() const {
  const std::size_t index = data_[1];
  switch (GetFamily()) {
    case 1:
      return index < MeterTypesQ56().size() ? &MeterTypesQ56()[index] : nullptr;
    case 2:
    case 7:
      return index < MeterTypesQ64().size() ? &MeterTypesQ64()[index] : nullptr;
    default:
      return index < MeterTypesQ48().size() ? &MeterTypesQ48()[index] : nullptr;
  }
}

QString TDevInfo::RowDesignation() const {
  const TTypeSch* row = GetTypeRow();
  return row ? row->Designation : QString();
}

bool TDevInfo::IsOptionCoded() const {
  if (GetFamily() == 7) return true;
  if (std::all_of(data_.begin() + 19, data_.end(), [](std::uint8_t b) { return b == '0'; })) return false;
  return Bit(data_[23], 4);
}

bool TDevInfo::IsKnownType() const {
  switch (data_[0]) {
    case 0:
      return data_[1] < MeterTypesQ48Count;
    case 1:
      return data_[1] < MeterTypesQ56Count;
    case 2:
    case 7:
      return IsOptionCoded() || data_[1] < MeterTypesQ64Count;
    default:
      return false;
  }
}

bool TDevInfo::HasLoadProfile() const {
  if (GetFamily() != 7) return false;
  const QString code = GetExecutionCode();
  if (!IsInExecutionTable(code)) return false;
  const auto& profile = ProfileExecutionCodes();
  return std::any_of(profile.begin(), profile.end(), [&](const QString& p) { return SameCode(p, code); });
}

bool TDevInfo::HasModificationQ() const {
  return GetFamily() == 2 && IsOptionCoded() && Bit(data_[25], 5);
}

bool TDevInfo::HasModificationT() const {
  const int family = GetFamily();
  if (family == 7) return true;
  return family == 2 && IsOptionCoded() && Bit(data_[25], 4);
}

bool TDevInfo::IsClass05() const {
  switch (GetFamily()) {
    case 2:
      if (IsOptionCoded()) return Bit(data_[22], 0);
      return RowDesignation().contains(Q64SeriesPrefix() + QStringLiteral("05-"));
    case 7:
      return true;
    default:
      return RowDesignation().contains(Q48SeriesPrefix() + QStringLiteral("05-"));
  }
}

double TDevInfo::GetActiveAccuracyClass() const {
  if (GetFamily() == 1) return 1;
  return IsClass05() ? 0.5 : 0.2;
}

double TDevInfo::GetReactiveAccuracyClass() const {
  if (GetFamily() == 1) return 1;
  return IsClass05() ? 1 : 0.5;
}

double TDevInfo::GetNominalVoltage() const {
  const int family = GetFamily();
  if (family == 1) return 230;
  if (family == 2) {
    if (IsOptionCoded()) return Bit(data_[23], 1) ? 220 : 57;
    return RowDesignation().contains(QStringLiteral("-D-")) ? 220 : 57;
  }
  if (family == 7) {
    if (const ImplementationQ92* row = FirstMatch(GetExecutionCode()))
      return (row->Options & ImplementationOption::Voltage57) ? 57 : 220;
  }
  return RowDesignation().contains(QStringLiteral("-D-")) ? 220 : 57.7;
}

double TDevInfo::GetNominalCurrent() const {
  const int family = GetFamily();
  if (family == 2) return 1;
  if (family == 7) {
    if (const ImplementationQ92* row = FirstMatch(GetExecutionCode()))
      return (row->Options & ImplementationOption::Current5A) ? 5 : 1;
  }
  return 5;
}

int TDevInfo::GetPulseConstant() const {
  return GetFamily() == 1 ? 900 : 5000;
}

int TDevInfo::GetVerificationConstant(bool workModeZero) const {
  switch (GetFamily()) {
    case 1:
      return 10000;
    case 2:
    case 7:
      return 500000;
    default:
      return workModeZero ? 100000 : 500000;
  }
}

int TDevInfo::GetTsInputCount() const {
  if (GetFamily() < 2 || !IsOptionCoded()) return 1;
  return ByVariant(TsInputsByVariant, VariantNumber());
}

int TDevInfo::GetTuOutputCount() const {
  const int family = GetFamily();
  if (family == 0) {
    const TTypeSch* row = GetTypeRow();
    if (row && ((row->Index >= 0 && row->Index <= 4) || (row->Index >= 6 && row->Index <= 11))) return 1;
  }
  if (family < 2 || !IsOptionCoded()) return 0;
  return ByVariant(TuOutputsByVariant, VariantNumber());
}

QString TDevInfo::AssembledModelName() const {
  const std::uint8_t exec = data_[22], options = data_[23], letters = data_[25];
  QString name = Q64SeriesPrefix();
  name += Bit(exec, 0) ? QStringLiteral("05") : QStringLiteral("02");
  name += Bit(options, 1) ? QStringLiteral("D-") : QStringLiteral("T-");
  name += Bit(letters, 6) ? QLatin1Char('E') : QLatin1Char('A');
  static constexpr std::array<std::pair<int, char>, 6> LetterBits = {
      {{5, 'Q'}, {4, 'T'}, {3, 'L'}, {2, 'B'}, {1, 'M'}, {0, 'N'}}};
  for (const auto& [bit, letter] : LetterBits)
    if (Bit(letters, bit)) name += QLatin1Char(letter);
  name += QLatin1Char('-');
  static constexpr std::array<std::pair<int, char>, 6> InterfaceBits = {
      {{4, 'R'}, {5, 'R'}, {7, 'C'}, {6, 'G'}, {3, 'E'}, {2, 'Z'}}};
  for (const auto& [bit, letter] : InterfaceBits)
    if (Bit(options, bit)) name += QLatin1Char(letter);
  const int variant = VariantNumber();
  if (variant == 1 || variant == 5) name += QStringLiteral("-1T");
  if (variant == 4) name += QStringLiteral("-2TC");
  if (Bit(exec, 1)) name += QStringLiteral("-L");
  if (Bit(exec, 2)) name += QStringLiteral("-H");
  return name;
}

QString TDevInfo::GetModelName() const {
  const int family = GetFamily();
  if (family == 2) {
    const QString code = GetExecutionCode();
    for (const TFixedDesignation& fixed : Family2FixedDesignations())
      if (!code.isEmpty() && code.compare(fixed.Code, Qt::CaseInsensitive) == 0) return fixed.Designation;
    if (IsOptionCoded()) return AssembledModelName();
  }
  if (family != 7) return RowDesignation();
  QString name = Q92SeriesName();
  ForEachMatch(GetExecutionCode(), [&](const ImplementationQ92& row) { name = row.Designation; });
  return name;
}

QStringList TDevInfo::ModelNames() {
  QStringList names;
  for (const TTypeSch& row : MeterTypesQ48()) names << row.Designation;
  for (const TTypeSch& row : MeterTypesQ56()) names << row.Designation;
  for (const TTypeSch& row : MeterTypesQ64()) names << row.Designation;
  for (const TFixedDesignation& fixed : Family2FixedDesignations()) names << fixed.Designation;
  names << Q92SeriesName();
  for (const ImplementationQ92& row : ExecutionCodeTable()) names << row.Designation;
  // A letter or an interface only ever adds to an assembled name; the class, the design, the
  // letter E or A and the TS/TU variant each give it another width.
  constexpr std::uint8_t AllLetters = 0x3F, AllInterfaces = 0xFC, LinesAndHeating = 0x06;
  constexpr int Variants[] = {0, 1, 4};
  TDevInfo info;
  for (int choice = 0; choice < 8; ++choice)
    for (const int variant : Variants) {
      info.SetByte(22, static_cast<std::uint8_t>((choice & 1) | LinesAndHeating | variant << 3));
      info.SetByte(23, static_cast<std::uint8_t>(AllInterfaces | (choice & 2)));
      info.SetByte(25, static_cast<std::uint8_t>(AllLetters | (choice & 4) << 4));
      names << info.AssembledModelName();
    }
  names.removeAll(QString());
  names.removeDuplicates();
  return names;
}

QString TDevInfo::AssembledFeatureList(int family) const {
  const std::uint8_t options = data_[23];
  const QString code = GetExecutionCode();
  QString list;
  if (family == 7) {
    ForEachMatch(code, [&](const ImplementationQ92& row) {
      if (row.Options & ImplementationOption::Rs485) list += QStringLiteral(",RS485");
    });
  } else {
    list = QStringLiteral("RS485");
  }
  // The second port marks the first RS-485 item, so that readers find "2*RS485"; a list without an
  // RS-485 item gets no mark.
  if (Bit(options, 5)) {
    const qsizetype at = list.indexOf(QStringLiteral("RS485"));
    if (at >= 0) list.insert(at, QStringLiteral("2*"));
  }
  if (Bit(options, 7)) list += QStringLiteral(",CAN");
  if (Bit(options, 6)) list += QStringLiteral(",GSM");
  if (Bit(options, 3)) list += QStringLiteral(",ETHERNET");
  if (Bit(options, 2)) list += QStringLiteral(",ZIGBEE");
  if (family == 7) {
    ForEachMatch(code, [&](const ImplementationQ92& row) {
      if (row.Options & ImplementationOption::ZigBeeMask) list += QStringLiteral(",ZIGBEE");
    });
    ForEachMatch(code, [&](const ImplementationQ92& row) {
      if (row.Options & ImplementationOption::Plc) list += QStringLiteral(",PLC");
    });
    ForEachMatch(code, [&](const ImplementationQ92& row) {
      if (row.Options & ImplementationOption::Relay) list += QStringLiteral(",RELAY");
    });
  }
  list += QStringLiteral(",TransInit");
  if (family != 7) list += QStringLiteral(",POROGS,TSTU,INDI");
  list += QStringLiteral(",TIME");
  if (family == 2 && Bit(data_[25], 3)) list += QStringLiteral(",LOSS");
  return list;
}

QString TDevInfo::GetFeatureList() const {
  const int family = GetFamily();
  if (family == 0 || ((family == 2 || family == 7) && IsOptionCoded())) return AssembledFeatureList(family);
  const TTypeSch* row = GetTypeRow();
  return row ? row->Interfaces : QString();
}

void TDevInfo::Build(std::uint32_t word, const QString& factoryNumber, std::uint8_t family,
                     std::uint8_t type) {
  data_.fill(0);
  data_[0] = family;
  data_[1] = type;
  for (int i = 0; i < 4; ++i)
    data_[static_cast<std::size_t>(2 + i)] = static_cast<std::uint8_t>(word >> (8 * i));
  const QByteArray number = EncodeWin1251(factoryNumber).left(13);
  std::copy(number.begin(), number.end(), data_.begin() + FactoryNumberOffset);
}

namespace {

/// The interfaces an interface text names after the serial ones, in its order.
constexpr const char* OtherInterfaces[] = {"CAN", "GSM", "ETHERNET", "ZIGBEE", "PLC", "RELAY"};

}  // namespace

QString InterfaceListToText(const QString& featureList) {
  QStringList items;
  const bool dual = featureList.contains(QStringLiteral("2*RS485"));
  if (dual)
    items << QStringLiteral("2*RS485");
  else if (featureList.contains(QStringLiteral("RS485")))
    items << QStringLiteral("RS485");
  for (const char* item : OtherInterfaces)
    if (featureList.contains(QLatin1String(item))) items << QLatin1String(item);
  return items.join(QStringLiteral(", "));
}

QString WidestInterfaceText() {
  QString every = QStringLiteral("2*RS485");
  for (const char* item : OtherInterfaces) every += QLatin1Char(',') + QLatin1String(item);
  return InterfaceListToText(every);
}
