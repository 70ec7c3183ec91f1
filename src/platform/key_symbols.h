#pragma once

#include <Qt>

// The X11 key symbol of a Qt key, for grabbing it: letters give their lower-case symbol (the key,
// whatever Shift does to it), printable ASCII keys their own code, and the function, editing and
// cursor keys their named symbols. 0 for a key that has none here (modifiers alone, keys of other
// alphabets, media keys).
unsigned X11KeySymbol(Qt::Key key);
