#pragma once

#include <string_view>

// Whether a (rewritten) pattern can never match a CR or a LF, in any part or look-around. A search
// attempt of such a pattern never goes past the next line break, so in a window of text every
// attempt starting before the window's last line break ends inside the window: there the search
// needs no partial matching (which costs the engine about twice as much).
//
// Conservative: no control character, no negated class, no escape that could name or hold a line
// break (\n, \r, \s, \D, \W, \x.., \u...., octal, \c.), no option setting or verb. The dot never
// matches a line break here.
bool NeverMatchesLineBreak(std::string_view pattern);
