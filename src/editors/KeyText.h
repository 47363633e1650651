#pragma once
// Network keys as the parameter dialog shows them: two upper-case hex digits per byte, in groups of
// two bytes separated by "." ("5A3C.91E7"). Keys are secrets: these routines never log.

#include <QString>
#include <cstdint>
#include <span>

/// The key's bytes in the dotted form.
QString KeyToText(std::span<const std::uint8_t> key);

/// Reads a dotted key text into `key` (all of its bytes): the text has 1 to the dotted length's
/// characters, and with every "." removed exactly two hex digits per byte, first byte first.
/// False (and `key` unchanged) otherwise.
bool KeyFromText(const QString& text, std::span<std::uint8_t> key);
