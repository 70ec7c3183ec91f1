#include "platform/key_symbols.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

// Each kind of key a hotkey may use, and keys that have no symbol to grab.
TEST(X11KeySymbolTest, MapsEveryKindOfKeyAndRefusesTheRest) {
  struct Case {
    Qt::Key key;
    unsigned symbol;
  } const cases[] = {
      {Qt::Key_A, XK_a},
      {Qt::Key_Q, XK_q},
      {Qt::Key_Z, XK_z},
      {Qt::Key_0, XK_0},
      {Qt::Key_9, XK_9},
      {Qt::Key_Space, XK_space},
      {Qt::Key_Comma, XK_comma},
      {Qt::Key_Exclam, XK_exclam},
      {Qt::Key_AsciiTilde, XK_asciitilde},
      {Qt::Key_F1, XK_F1},
      {Qt::Key_F12, XK_F12},
      {Qt::Key_F35, XK_F35},
      {Qt::Key_PageUp, XK_Prior},
      {Qt::Key_PageDown, XK_Next},
      {Qt::Key_Enter, XK_KP_Enter},
      {Qt::Key_Return, XK_Return},
      {Qt::Key_Pause, XK_Pause},
      {Qt::Key_Delete, XK_Delete},
      // Nothing to grab: modifiers alone, keys outside ASCII, media keys, no key.
      {Qt::Key_Shift, 0},
      {Qt::Key_Control, 0},
      {Qt::Key_Adiaeresis, 0},
      {Qt::Key_VolumeUp, 0},
      {Qt::Key_unknown, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(X11KeySymbol(c.key), c.symbol) << "Qt key 0x" << std::hex << c.key;
}
