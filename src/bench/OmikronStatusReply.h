#pragma once
// The one engine reply the OMICRON driver reads itself: the answer to "seq:status?(step)".

#include <cstddef>

/// Whether a "seq:status?(step)" reply names a step other than 0, read as "%*d%*c%d" reads it: a
/// number (blanks before it skipped), any one character, a second number (blanks skipped). False
/// when the second number is 0 or cannot be read; a second number beyond 32 bits counts as not 0.
bool StatusReplyNamesStep(const char* reply, std::size_t size);
