#pragma once
// The text of a rich-text (RTF) document without its formatting: what the support window shows. We
// keep the characters and the paragraph breaks and drop everything that only formats or describes
// the document: control words, font, colour and style tables, pictures, document information and
// every group marked "{\*...}". Characters written as \'xx are Windows-1251 bytes and \uN is a
// Unicode character whose fallback characters (\ucN, one by default) are skipped. Raw bytes above
// 0x7F are Windows-1251 as well.

#include <QByteArray>
#include <QString>
#include <optional>

/// The plain text of the document: paragraph and line breaks as "\n", tabs as "\t". Nothing when
/// the bytes do not start as an RTF document ("{\rtf"). Text after the document's closing brace is
/// ignored; a document cut short gives the text read so far. The result holds no lone surrogate
/// and no control character other than "\n" and "\t".
std::optional<QString> RtfToPlainText(const QByteArray& rtf);
