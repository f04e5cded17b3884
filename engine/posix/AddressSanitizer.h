// Whether the address sanitizer builds this code: it checks the bounds of heap blocks only, and
// needs /proc to start a program.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QUENLARCH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENLARCH_ASAN 1
#endif
#endif

#ifdef QUENLARCH_ASAN
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
