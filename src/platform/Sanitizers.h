#pragma once
// Whether this translation unit is built under AddressSanitizer, for code that switches a safety
// net of its own on with it (the pools' poisoning and quarantine). GCC says so with a macro of its
// own; clang only answers __has_feature. Every file that asks includes this one, so that the answer
// is right for both compilers.

#if defined(__SANITIZE_ADDRESS__)
#define ZOV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOV_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef ZOV_ADDRESS_SANITIZER
#define ZOV_ADDRESS_SANITIZER 0
#endif
