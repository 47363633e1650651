#pragma once
// The protocol classes of the meter's requests, the two operations every class reads and writes
// with, and the selector of the meter parameters, named once for all the requests of the driver.
// Operations and objects that one class alone knows stay with the code of that class.

#include <QByteArray>
#include <cstdint>

namespace meter_class {

inline constexpr std::uint8_t Data = 1;          // DATA
inline constexpr std::uint8_t Intrvl = 2;        // INTRVL
inline constexpr std::uint8_t Events = 3;        // EVNT
inline constexpr std::uint8_t Power = 4;         // PWR
inline constexpr std::uint8_t Clock = 5;         // CLOCK
inline constexpr std::uint8_t Usr = 6;           // USR
inline constexpr std::uint8_t Auth = 7;          // AUTH
inline constexpr std::uint8_t Conn = 8;          // CONN
inline constexpr std::uint8_t Prm = 9;           // PRM
inline constexpr std::uint8_t Ade = 10;          // ADE
inline constexpr std::uint8_t Prg = 11;          // PRG
inline constexpr std::uint8_t Pke = 12;          // PKE
inline constexpr std::uint8_t Tit = 13;          // TIT
inline constexpr std::uint8_t IntrvlLoss = 14;   // INTRVL_LOSS
inline constexpr std::uint8_t Telecontrol = 15;  // TELECONTROL
inline constexpr std::uint8_t Loss = 17;         // LOSS
inline constexpr std::uint8_t Loss2 = 18;        // LOSS2, the loss journal
inline constexpr std::uint8_t Gsm = 37;          // GSM

/// Every PRM request starts with this selector byte.
inline constexpr char PrmSelector = 2;
/// The request data of a PRM read: the selector alone.
inline QByteArray PrmSelectorOnly() {
  return QByteArray(1, PrmSelector);
}
/// The request data of a PRM write: the selector, then the value.
inline QByteArray PrmWithSelector(const QByteArray& value) {
  return PrmSelectorOnly() + value;
}

}  // namespace meter_class

namespace meter_op {

inline constexpr std::uint8_t Read = 1;
inline constexpr std::uint8_t Write = 2;

}  // namespace meter_op
