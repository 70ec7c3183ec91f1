#pragma once

#include <string_view>

// Whether a (rewritten) pattern finds exactly the same matches on well-formed UTF-8 when the engine
// steps byte by byte instead of character by character. UTF mode costs the engine a great deal on
// lazy quantifiers, and most patterns name ASCII only: for those the cheaper mode is used.
//
// Conservative: the pattern must be ASCII with no escape naming another character, and every item
// that can match a non-ASCII character (".", a negated class, \D, \W) must be repeated with * or +
// and followed, after any closing parentheses, by a mandatory item that matches ASCII only (or by
// "$"). Such a run then always ends on a character boundary, and every other item matches ASCII bytes, which
// never occur inside a multi-byte character. Caseless matching then folds ASCII letters only.
bool MatchesAlikeOnBytes(std::string_view pattern);
