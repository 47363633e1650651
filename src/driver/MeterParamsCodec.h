#pragma once
// The meter parameters (protocol class 9) as bytes: the texts and values their answers decode to,
// and the request bytes of the writes whose encoding is more than a plain number. No I/O here,
// so tests and fuzzing reach every decoder without a line.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

#include "platform/Clock.h"

class TDevInfo;

/// Width of the metering point name on the wire.
inline constexpr int MeteringPointNameSize = 20;
/// Width of the mask of the parameters shown while auto-scrolling.
inline constexpr int DisplayedParamsMaskSize = 5;
/// The longest check-sum text the meter object keeps.
inline constexpr int Md5TextCapacity = 255;
/// The largest debounce time of the plain register: one byte of 50 ms units.
inline constexpr std::uint32_t TsDebounceMaxMs = 255 * 50;
/// The largest debounce time of one input of the extended register: 7 bits of 10 ms units.
inline constexpr std::uint32_t TsDebounceExMaxMs = 127 * 10;
/// Bit 31 of a debounce value in the caller's memory: the input's value is inverted.
inline constexpr std::uint32_t TsInvertedFlag = 0x80000000u;

/// "Тип счетчика " + family + "." + type index + " Серийный номер счетчика " + factory number +
/// " Производственный идентификатор " + execution code.
QString DeviceInfoText(const TDevInfo& info);

/// Windows-1251 text up to the first zero byte, or all the bytes when there is none.
QString ZeroEndedText(const QByteArray& bytes);

/// The bytes of a metering point name after the selector: its Windows-1251 characters and zero bytes
/// up to 20. False when the name has a character the codec lacks or more than 20 characters.
bool EncodeMeteringPointName(const QString& name, QByteArray& bytes);

/// Day, month, year - 2000 into a date at midnight; false when they form no date.
bool DecodeDayMonthYear(const QByteArray& bytes, TDateTime& date);
/// Day, month and year byte as "d.m.y" (each as a decimal 0..255).
QString DayMonthYearText(const QByteArray& bytes);

/// The 5 mask bytes as ten upper-case hex digits, byte 4 first.
QString DisplayedParamsMaskHex(const QByteArray& mask);

/// Decodes the extended debounce register: element i = (byte & 0x7F) * 10, with bit 31 set when
/// bit 7 of the byte is. Stores at most out.size() elements and returns how many; `text` gets one
/// line per stored element.
int DecodeTsDebounceEx(const QByteArray& bytes, std::span<std::uint32_t> out, QString& text);

/// One request byte per element: time / 10 with bit 7 for the inversion flag. False, with the index
/// of the first element whose time exceeds TsDebounceExMaxMs in `refused`, when one does not fit.
bool EncodeTsDebounceEx(std::span<const std::uint32_t> values, QByteArray& bytes, int& refused);
