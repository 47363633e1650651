#pragma once
// The Windows-1251 codec used at every boundary where the program stores or sends single-byte
// texts (settings, data files, meter texts). Inside the program texts are QString.
//
// Decoding never fails: every byte maps to one character. The one byte the code page leaves
// undefined, 0x98, decodes to U+0098 and encodes back to 0x98, so any byte string survives a
// decode-encode round trip unchanged.

#include <QByteArray>
#include <QString>

/// Decodes every byte; 0x00..0x7F are ASCII.
QString DecodeWin1251(const QByteArray& bytes);
QString DecodeWin1251(const char* data, qsizetype size);

/// Encodes text when every character is in the code page. Otherwise returns false, leaves out
/// empty and stores the index of the first character that cannot be encoded in *badIndex.
/// Callers that must not lose a character refuse such text.
bool EncodeWin1251Strict(const QString& text, QByteArray& out, qsizetype* badIndex = nullptr);

/// Encodes text writing "?" for every character outside the code page (one "?" per UTF-16
/// code unit, so a character beyond the BMP becomes "??").
QByteArray EncodeWin1251(const QString& text);

/// True when the character has a byte in the code page.
bool IsWin1251Char(QChar c);
