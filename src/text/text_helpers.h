#pragma once

#include "text/runtime_text.h"

#include <string>
#include <string_view>
#include <vector>

// Pure text helpers shared by the request routines, the cookie handling and their callers. They keep
// no state, never fail and return empty text where nothing fits. Texts are GBK bytes; positions are
// 1-based byte positions. "Blank" means the ASCII space and the full-width space (GBK A1 A1).

// How a split treats empty pieces.
enum class EmptyPieces {
  // The program's one rule: an empty piece between two separators is kept, an empty last piece
  // (the text ends with the separator) is dropped.
  KeepInner,
  // Every empty piece is dropped; the pieces keep their spaces.
  DropAll,
};

// Cuts the text at each occurrence of the separator, searched left to right with case respected.
// An empty text gives no pieces; an empty separator gives the whole text as its only piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator,
                                   EmptyPieces empty = EmptyPieces::KeepInner);

// The text before the separator. start 0 or positive: the separator is searched forward from that
// position (1 when 0); negative: backward from position length - |start| + 1 (-1 = from the end).
// A backward search finds the last occurrence that begins at or before its position. Not found: empty.
RuntimeText TextLeftOf(std::string_view text, std::string_view separator, int start = 0, bool ignoreCase = false);
// The text after the separator. start 0 or positive: searched backward from position
// length - start + 1, so by default the last occurrence counts; negative: forward from |start|
// (-1 = the first occurrence). Not found: empty.
RuntimeText TextRightOf(std::string_view text, std::string_view separator, int start = 0, bool ignoreCase = false);
// The text between the first `before` found forward from start and the next `after`. In both markers
// "#引号" stands for a double quote. Either marker missing: empty.
RuntimeText TextBetween(std::string_view text, std::string_view before, std::string_view after, int start = 0,
                        bool ignoreCase = false);

// Every "#引号" replaced by one double quote (case respected, left to right).
RuntimeText ReplaceQuoteMarker(std::string_view text);

// Header block (CR LF lines) with every name capital-initial per "-" part (x-my-header becomes
// X-My-Header, ACCEPT stays ACCEPT); lines without ":" are dropped; no trailing CR LF.
RuntimeText NormaliseHeaderNames(std::string_view block);
// The value of the first line whose first bytes equal the name (case respected): the text after the
// last name + ": " of that line. No such line: empty.
RuntimeText HeaderValue(std::string_view block, std::string_view name);

// Merges the cookies the server sent (`neu`) over the ones known before (`old`): the server's come
// first, then the old ones it did not set; cookies set to "deleted" are dropped, as are exact
// duplicates; no trailing "; ". Both variables are rewritten first: blanks trimmed at both ends and
// "; " made of a trailing ";".
RuntimeText MergeCookies(std::string& old, std::string& neu);

// Blanks (ASCII and full-width spaces) trimmed at both ends, double-byte characters kept whole.
RuntimeText TrimBlanks(std::string_view text);
