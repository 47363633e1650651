#pragma once
// Firmware images as the meters move them: the second generation's framed image (total length,
// file, CRC-32), the segment answers of both generations, and the limit of what one request can
// carry. No I/O here.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

/// Length (file + 8, little-endian), the file, CRC-32 of everything before it.
QByteArray FrameFirmwareImage(const QByteArray& file);
/// Fills in the length word and the CRC-32 of an image of at least 8 bytes whose file already
/// stands at bytes 4 to size - 5, so that a large file can be read straight into its image.
void SealFirmwareImage(QByteArray& image);
/// True when the image's length field equals its size and its last four bytes are the CRC-32 of the
/// rest.
bool CheckFirmwareImage(const QByteArray& image);

/// Whether a request with `dataLength` data bytes fits one frame: the 13-bit length of the frame
/// word, and on a CAN channel the 256 CAN frames the converter can number.
bool RequestFitsFrame(int dataLength, bool canChannel);

/// A first-generation segment answer: number, length L, L bytes. 0 with the bytes appended, or 19
/// with "Ошибка в длине сообщения" (`number` is set once the answer holds it).
int DecodeFirmwareSegment(const QByteArray& data, std::uint16_t& number, std::vector<std::uint8_t>& bytes,
                          QString& error);
/// A second-generation segment answer for segment `number`: its echo and the bytes. 0 with the bytes
/// appended, or 19 with the error text.
int DecodeFirmwareSegment2(const QByteArray& data, std::uint16_t number, std::vector<std::uint8_t>& bytes,
                           QString& error);
/// The acknowledgement of a written second-generation segment: exactly its number. 0 or 19 with the text.
int CheckSegmentAcknowledgement(const QByteArray& data, std::uint16_t number, QString& error);
