#pragma once
// The rows of the configuration editor as data: the profile side of every row in display order
// (the captions form the keys of the profile files, so they are kept exactly), the item lists
// filled at creation, and the rule that names and captions a row's meter twin.

#include <QString>
#include <QStringList>
#include <limits>
#include <span>
#include <vector>

enum class TCfgKind { Category, Spin, Text, Mask, List, CheckBox, CheckList, Buttons };
/// The value type of a row, which decides how the profile file stores it.
enum class TCfgType { None, Float, Integer, String, Boolean, Variant };
enum class TCfgMask { None, IPv4, Digits, Key4, Key8 };
/// Item lists that are built rather than listed.
enum class TCfgItemSet { None, EventMask, ZigBeeChannels, RelayAddresses, DisplayedParams, Intervals };

inline constexpr double kNoLimit = std::numeric_limits<double>::quiet_NaN();
inline constexpr int kReadOnly = 1;  ///< editable only through the dependent-row rules
inline constexpr int kSecret = 2;    ///< shown as "*" per character (a key keeps its points)
/// Float rows hold float32 values of the meter: values this close are the same.
inline constexpr float kFloatTolerance = 0.000005f;

/// The name of a meter row, or of its profile twin ("_Cfg" appended).
inline QString CfgRowName(const char* row, bool profile) {
  return QString::fromLatin1(row) + (profile ? QStringLiteral("_Cfg") : QString());
}

struct TCfgRowDef {
  int Level;            ///< 0: top category; n+1: child of the nearest row of level n above
  const char* Name;     ///< the profile row's name
  const char* Caption;  ///< the profile row's caption
  TCfgKind Kind;
  TCfgType Type;
  const char* Default;  ///< the value after creation as text; nullptr: none
  double Min;           ///< typing limits; kNoLimit: open
  double Max;
  int Flags;
  int MaxLength;  ///< text rows; 0: none
  TCfgMask Mask;
  const char* Items;  ///< list items separated by "|"; nullptr: none
  TCfgItemSet ItemSet;
};

/// One item of a list or check list: its text and the short text a check list shows when ticked.
struct TCfgItem {
  QString Text;
  QString Short;
};

/// Every profile row in display order, the telemetry template included once.
std::span<const TCfgRowDef> CfgProfileRows();
/// The profile name of the telemetry template category.
inline constexpr const char* CfgTitTemplate = "vgcTIT_PhaseU_Cfg";
/// The items of a row.
std::vector<TCfgItem> CfgItems(const TCfgRowDef& def);
/// The meter twin's name of a profile row name.
QString CfgMeterName(const QString& profileName);
/// The meter twin's caption of a profile row.
QString CfgMeterCaption(const QString& profileName, const QString& profileCaption);
/// The hint of the key rows: an example key of the row's form.
QString CfgKeyHint(TCfgMask mask);
