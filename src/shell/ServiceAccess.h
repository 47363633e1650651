#pragma once
// The secret settings: the service password that the meter operations use, and the access codes
// that the key files of the technological and reprogramming modes must hold. Each has a built-in
// default and can be replaced in the settings file's section "ServiceAccess"; a key is written
// back only when the file held it, so the defaults never land in a file by themselves. None of
// them is ever logged.

#include <QString>

struct TSettingsSection;

/// The built-in access codes of the two service modes.
inline constexpr const char* DefaultTechnologicalCode = "{5B3E9A2C-6D4F-4C81-9E27-A3F6B8D1C452}";
inline constexpr const char* DefaultReprogrammingCode = "{C7E1D94A-2B8F-4F63-A05D-9E4B7C2F16A8}";

/// The ZigBee network key the parameter dialog offers until a meter's own key was read.
inline constexpr const char* DefaultZigBeeSampleKey = "5A3C.91E7.2F6B.D804.7C1E.B39A.46F2.E85D";

/// The sample ZigBee key in its dotted form.
QString ZigBeeSampleKey();
/// The code the technological mode's key file must hold as its first line.
QString TechnologicalCode();
/// The code the reprogramming mode's key file must hold as its first line.
QString ReprogrammingCode();
/// Back to the built-in codes and service password (a fresh start, and tests).
void ResetServiceAccess();

/// Section "ServiceAccess": "ServicePassword" (to SetServicePassword), "TechnologicalCode",
/// "ReprogrammingCode" and "ZigBeeSampleKey". An empty value keeps the built-in one: an empty code would let an empty key
/// file switch a mode on.
TSettingsSection ServiceAccessSettingsSection();
