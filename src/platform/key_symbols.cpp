/*
 * Maps a Qt key code to an X11 key symbol: letters to the lower-case range, other printable ASCII
 * keys unchanged, F1 to F35 by offset, and the remaining keys through a small table.
 */
#include "platform/key_symbols.h"

#include <X11/keysym.h>

namespace {

struct NamedKey {
  Qt::Key key;
  unsigned symbol;
};

// Qt::Key_Enter is the keypad Enter, hence XK_KP_Enter; Page Up and Page Down are XK_Prior and
// XK_Next.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Escape, XK_Escape}, {Qt::Key_Tab, XK_Tab},        {Qt::Key_Backspace, XK_BackSpace},
    {Qt::Key_Return, XK_Return}, {Qt::Key_Enter, XK_KP_Enter}, {Qt::Key_Insert, XK_Insert},
    {Qt::Key_Delete, XK_Delete}, {Qt::Key_Pause, XK_Pause},    {Qt::Key_Print, XK_Print},
    {Qt::Key_Home, XK_Home},     {Qt::Key_End, XK_End},        {Qt::Key_Left, XK_Left},
    {Qt::Key_Up, XK_Up},         {Qt::Key_Right, XK_Right},    {Qt::Key_Down, XK_Down},
    {Qt::Key_PageUp, XK_Prior},  {Qt::Key_PageDown, XK_Next},  {Qt::Key_Menu, XK_Menu},
};

}  // namespace

unsigned X11KeySymbol(Qt::Key key) {
  // Tested before the printable range that contains the letters. Example: Qt::Key_C gives XK_a +
  // 2, the symbol of 'c'.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return XK_a + (key - Qt::Key_A);
  // Qt numbers the other printable ASCII keys by their character, and so does X11.
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return static_cast<unsigned>(key);
  // Both number F1 to F35 consecutively, so one offset covers them all.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return XK_F1 + (key - Qt::Key_F1);
  for (const NamedKey& named : kNamedKeys)
    if (named.key == key) return named.symbol;
  return 0;
}
