#include "notes/window_on_screen.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// The primary screen, 1600 × 900 with a 30-pixel panel at the top, and a 1280 × 1024 screen to its
// right without a panel.
const QRect kPrimary(0, 30, 1600, 870);
const QRect kRight(1600, 0, 1280, 1024);

TEST(WindowInsideScreens, BringsTheWindowInsideOneScreen) {
  struct Case {
    const char* what;
    QPoint place;
    QSize size;
    QRect expected;
  } cases[] = {
      {"fits: untouched", {100, 100}, {960, 540}, QRect(100, 100, 960, 540)},
      {"fits the area exactly: untouched", kPrimary.topLeft(), kPrimary.size(), kPrimary},
      {"fits on the second screen: untouched", {1700, 50}, {1000, 900}, QRect(1700, 50, 1000, 900)},
      {"far too tall: as tall as the area, moved up to its top", {100, 100}, {960, INT_MAX}, QRect(100, 30, 960, 870)},
      {"too wide and too tall: the whole area", {0, 0}, {5000, 5000}, kPrimary},
      {"under the panel: moved down", {100, 0}, {960, 540}, QRect(100, 30, 960, 540)},
      {"sticks out at the bottom right: moved in", {1000, 600}, {960, 540}, QRect(640, 360, 960, 540)},
      {"mostly on the second screen: inside it", {2500, 700}, {960, 540}, QRect(1920, 484, 960, 540)},
      {"taller than the second screen it is on: its height", {1700, 0}, {800, 3000}, QRect(1700, 0, 800, 1024)},
      {"on a screen no longer there: onto the primary", {5000, 3000}, {960, 540}, QRect(640, 360, 960, 540)},
      {"far above and left of every screen: onto the primary", {-4000, -4000}, {960, 540}, QRect(0, 30, 960, 540)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect placed = WindowInsideScreens(c.place, c.size, {kPrimary, kRight});
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(kPrimary.contains(placed) || kRight.contains(placed));
  }
}

// The window manager's frame (caption and borders) is only known once the window shows: a side that
// has to be cut leaves room for it, a side that fits is never cut for it.
TEST(WindowInsideScreens, CutSidesLeaveRoomForTheFrame) {
  const QSize frame(2, 26);
  struct Case {
    const char* what;
    QSize size;
    QRect expected;
  } cases[] = {
      {"too tall: the frame's height left", {960, INT_MAX}, QRect(100, 56, 960, 844)},
      {"too wide and too tall: both", {5000, 5000}, QRect(2, 56, 1598, 844)},
      {"fits, though not with its frame: kept", {960, 870}, QRect(100, 30, 960, 870)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WindowInsideScreens({100, 100}, c.size, {kPrimary, kRight}, frame), c.expected);
  }
}

TEST(WindowInsideScreens, NoScreenLeavesTheWindowAsItIs) {
  const QRect window(100, 100, 960, 540);
  EXPECT_EQ(WindowInsideScreens(window.topLeft(), window.size(), {}), window);
  EXPECT_EQ(WindowInsideScreens(window.topLeft(), window.size(), {QRect()}), window);
  // A stored size past any screen, with none to cut it to: it stops short of the largest int.
  const QRect huge = WindowInsideScreens({100, 100}, {960, INT_MAX}, {});
  EXPECT_EQ(huge.topLeft(), QPoint(100, 100));
  EXPECT_EQ(huge.bottom(), INT_MAX - 1);
}

}  // namespace
