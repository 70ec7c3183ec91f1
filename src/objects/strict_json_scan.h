#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Finding the end of a run of bytes in a JSON string that needs no attention, sixteen bytes at a
// time where the processor allows: most of a JSON text is the inside of its strings.

// Checking: the first byte at or after `p`, before `end`, that is a quote, a backslash, a control
// character or part of a multi-byte character (checked one character at a time); `end` when none.
inline const char* SkipPlainAsciiInString(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Compared as signed bytes, 0x80 and up are below the blank too.
    const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                      _mm_cmplt_epi8(bytes, space));
    if (const int mask = _mm_movemask_epi8(stop)) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
  }
  return p;
}

// True for the bytes where writing a checked string must look closer: its closing quote, a
// backslash, U+007F, and the lead bytes of the two- and three-byte forms of the characters the
// json2 rules escape (U+0080-U+00BF, U+0600-U+063F, U+0700-U+073F, U+1780-U+17BF, U+2000-U+20BF,
// U+FEC0-U+FFFF). Every other byte, the rest of a multi-byte character included, is copied.
inline bool NeedsALookWhenWriting(unsigned char c) {
  return c == '"' || c == '\\' || c == 0x7f || c == 0xc2 || c == 0xd8 || c == 0xdc || c == 0xe1 || c == 0xe2 ||
         c == 0xef;
}

// Writing: the first byte at or after `p` for which NeedsALookWhenWriting holds. The string was
// checked, so its closing quote comes before the end of the text.
inline const char* SkipCopyableInString(const char* p, const char* end) {
#if defined(__SSE2__)
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto is = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    const __m128i ascii = _mm_or_si128(_mm_or_si128(is('"'), is('\\')), is(0x7f));
    const __m128i twoByte = _mm_or_si128(_mm_or_si128(is('\xc2'), is('\xd8')), is('\xdc'));
    const __m128i threeByte = _mm_or_si128(_mm_or_si128(is('\xe1'), is('\xe2')), is('\xef'));
    const __m128i stop = _mm_or_si128(ascii, _mm_or_si128(twoByte, threeByte));
    if (const int mask = _mm_movemask_epi8(stop)) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  while (!NeedsALookWhenWriting(static_cast<unsigned char>(*p))) ++p;
  return p;
}
