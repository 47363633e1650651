#pragma once
// The classic meter frame: the layout of a request and of an answer, the command kinds, the
// driver result codes, and the one helper that builds a request byte for byte.
//
// Request: address, flags (2 on a CAN converter channel, else 0), the little-endian word
// command << 13 | (total length - 4), status 0, class, object, operation, data, CRC-16 low byte
// first. The CRC covers the frame from byte 0, or from byte 1 on a CAN converter channel.
// Answer: the same head with bit 0 of the flags set, the answer code at byte 8 and the data from
// byte 9 on.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

/// Command kinds, bits 13..15 of the command and length word.
enum TFrameCommand : std::uint8_t { AOPEN = 1, ARELEASE = 2, AREQUEST = 3, ARESPONSE = 4 };

namespace meter_frame {

constexpr int AddressOffset = 0;
constexpr int FlagsOffset = 1;
constexpr int WordOffset = 2;  // command and length word, little-endian
constexpr int StatusOffset = 4;
constexpr int ClassOffset = 5;
constexpr int ObjectOffset = 6;
constexpr int OperationOffset = 7;
constexpr int RequestDataOffset = 8;
constexpr int AnswerCodeOffset = 8;
constexpr int AnswerDataOffset = 9;

constexpr int RequestOverhead = 10;  // request length without its data
constexpr int AnswerOverhead = 11;   // answer length without its data; also the shortest answer

constexpr std::uint8_t CanFlags = 2;    // flags of a request on a CAN converter channel
constexpr std::uint8_t AnswerFlag = 1;  // bit 0 of the flags marks an answer

constexpr int CommandShift = 13;
constexpr std::uint16_t LengthMask = 0x1FFF;
/// The 13-bit length counts every byte after the word: data + 6 must fit in it.
constexpr std::size_t MaxRequestData = LengthMask - 6;
/// The longest frame the 13-bit length word allows, unwrapped: the word counts all but 3 bytes.
constexpr std::size_t LongestFrame = LengthMask + 3;
/// On SLIP every byte may be escaped into two, between the opening and the closing END.
constexpr std::size_t LongestSlipText = 2 * LongestFrame + 2;

/// The command and length word at bytes 2..3; false (word untouched) when fewer than 4 bytes.
bool ReadWord(const std::uint8_t* frame, std::size_t size, std::uint16_t& word);

}  // namespace meter_frame

/// Driver result codes that the frame code itself sets; codes 1..13 are the meter's answer codes.
namespace drv_result {
constexpr int Ok = 0;
constexpr int LineDropped = 3;
constexpr int CrcError = 5;
constexpr int NoData = 6;
constexpr int NoAnswer = 14;
constexpr int WriteRefused = 15;
constexpr int BadDateTime = 16;
constexpr int Cancelled = 17;
constexpr int SlipError = 18;
constexpr int Failure = 19;
/// The answer code some meters give for "no data"; it reads as NoData.
constexpr int MeterNoDataCode = 30;
}  // namespace drv_result

/// The request frame with its CRC, ready for the line wrapping. Returns an empty array (a frame is
/// never shorter than 10 bytes) when the data exceed MaxRequestData, when data is null with a
/// non-zero length, or when the command does not fit its 3 bits.
QByteArray MakeRequestFrame(std::uint8_t address, bool can, std::uint8_t command, std::uint8_t protocolClass,
                            std::uint8_t object, std::uint8_t operation, const void* data,
                            std::size_t length);

/// The logged caption of a protocol class: its CommandGroupNames row, or the class number in
/// decimal when it has none (0, 16, 19..36, above 37).
QString CommandGroupCaption(int protocolClass);
