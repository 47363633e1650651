#pragma once
// The base part of every meter object: what the program needs to address one meter and talk to
// it (the channel's driver, the address, the password and access level of its sessions) and what
// identifies the meter (identity record, transformation ratios, work mode, clock difference).
//
// Its operations open and close exchange sessions and identify the meter. They return the driver's
// result code unchanged (0 success) and leave a readable text in the caller's message.
//
// Passwords are handed to the driver, which keeps them out of its logs and dumps; nothing here
// writes them anywhere.

#include <QString>
#include <cstdint>

#include "driver/DevInfo.h"
#include "model/TimedValue.h"
#include "platform/DateTime.h"

class TDrvZOVSC;

// ---- Program-wide defaults given to every new meter and by ApplyDefaultAccessToAllMeters. ----

/// A copy of the default password: at first the first default password text of the catalogue.
QString GetDefaultMeterPassword();
/// The default access level: 0 at first.
int GetDefaultAccessLevel();
/// Stores both defaults; true.
bool SetDefaultMeterAccess(const QString& password, int level);
/// Back to the defaults of a fresh start: the catalogue's first password (of the catalogue then in
/// force, as at first) and level 0. Storing the values read just before would fix the catalogue's
/// password of that moment instead.
void ResetDefaultMeterAccess();

/// The password of the system level with which the work mode of older meters is read from their
/// service registers. A setting: "mqvdrkta" until the settings file gives another.
QString GetServicePassword();
void SetServicePassword(const QString& password);
/// The built-in value of the setting above.
inline constexpr const char* DefaultServicePassword = "mqvdrkta";

/// True when the software version (major, minor) is `major`.`minor` or later, compared as a pair.
constexpr bool IsVersionAtLeast(std::uint32_t major, std::uint32_t minor, std::uint32_t wantedMajor,
                                std::uint32_t wantedMinor) {
  return major != wantedMajor ? major > wantedMajor : minor >= wantedMinor;
}

class TBaseSchZovSc {
 public:
  /// Access levels of a session.
  static constexpr int ConsumerLevel = 0;
  static constexpr int SellerLevel = 1;
  static constexpr int SystemLevel = 2;

  /// No driver, the program defaults for password and level, nothing identified.
  TBaseSchZovSc();

  /// The driver of the meter's channel; null until the channel adds the meter.
  TDrvZOVSC* Driver = nullptr;
  /// The address of every request.
  std::uint8_t Address = 0;
  /// The address with which the last session was opened (family 7 closes with it).
  std::uint8_t SessionAddress = 0;
  /// Session password, at most 8 characters.
  QString Password;
  /// Session access level: 0 consumer, 1 seller, 2 system.
  int AccessLevel = 0;
  /// Meter clock minus PC clock; NotMeasuredClockDifference when not measured.
  TDateTime ClockDifference = 0;
  /// When ClockDifference was measured; 0 = never.
  TDateTime ClockDifferenceTime = 0;
  TDevInfo DevInfo;
  /// Current transformation ratio KI with its read time.
  TTimedValue CurrentRatio;
  /// Voltage transformation ratio KU with its read time.
  TTimedValue VoltageRatio;
  /// 0 basic, 1 extended, 2 modified.
  int WorkMode = 0;
  /// The trap journal's information block as the meter answered it: byte 1 the record count,
  /// bytes 6..7 the record length (low byte first), the rest kept unread. Zero until first read,
  /// so that no records are assumed; Reset leaves it alone.
  std::uint8_t trapJournalInfo[12] = {};

  /// An operation asked of an object that no channel has taken yet (it has no line to talk on)
  /// gives this result, as the driver does for a channel that is not open, with the text below.
  static constexpr int NoChannelResult = 3;
  /// "Не открыт канал связи!"
  static QString ChannelMissingText();
  /// "Неизвестная модификация счетчика!"
  static QString UnknownModificationText();
  /// True, with ChannelMissingText() in `message`, while no channel has taken the object.
  bool ChannelMissing(QString& message) const;

  /// The date 4000-01-01 00:00 that marks a clock difference not measured.
  static TDateTime NotMeasuredClockDifference();

  /// Clock difference not measured, the program's default password and level, identity emptied,
  /// both ratios unread (their values stay), work mode 0. Driver and addresses are kept.
  void Reset();

  /// Opens a session with Address, AccessLevel and Password; SessionAddress becomes Address
  /// whatever the result. A failure is shown in a warning box when `showBox` is set.
  int OpenSession(QString& message, bool showBox);
  int OpenSessionQuiet(QString& message);
  /// Closes the session; a family-7 meter with the address of its opening.
  int CloseSession(QString& message, bool showBox);
  int CloseSessionQuiet(QString& message);
  /// The boxes the two show on a failure, for a caller that opens or closes a session quietly in a
  /// progress run and tells the user once the run has ended.
  static void WarnOpenSessionFailed(const QString& message);
  static void WarnCloseSessionFailed(const QString& message);

  /// Optionally opens a session, reads the identity (and for family 0 the work mode), reads the
  /// two ratios, and closes the session it opened. A failure returns at once, leaving an opened
  /// session to the meter's own time-out.
  int Identify(QString& message, bool openSession, bool readRatios, bool readIdentity);
  /// The work mode: from the pulse-output mode byte on software x.17 and later, else from the
  /// metering chip's FLASH through the service registers inside a system-level session. That
  /// session is not left to the caller: afterwards the session is reopened with the object's own
  /// level and password.
  int ReadWorkMode(QString& message);

  // ---- The system-level session of the service registers. ----

  /// Opens a session at the system level with the service password, showing a failure in a warning
  /// box; the object's own password and level are back in place whatever the result.
  int OpenServiceSession(QString& message);
  /// The same without the box: the caller reports a failure its own way.
  int OpenServiceSessionQuiet(QString& message);
  /// Ends the use of a system-level session: `result` is what the work inside it gave. While the link
  /// still answers (the result is not "no answer", a cancel or a SLIP error, and the driver is still
  /// active), the session is reopened quietly with the object's own level and password, so that the
  /// caller's following requests do not run at the system level. Returns `result`, or the failed
  /// reopening's result with its text in `message`.
  int ReturnToOwnLevel(int result, QString& message);

  /// Identifies (without ratios) when asked and the identity is empty; true when the identity is
  /// known to the catalogue.
  bool EnsureIdentified(QString& message, bool openSession, bool identify);
  /// The same, also reading the ratios when the current ratio is unread.
  bool EnsureIdentifiedWithRatios(QString& message, bool openSession, bool identify);

 private:
  int CloseSessionWith(QString& message);
  int OpenServiceSessionWith(QString& message, bool showBox);
};
