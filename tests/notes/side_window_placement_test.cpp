/*
 * Checks DockedSideWindow on a table of main-window frames and side-window sizes against one
 * available area. Each result must equal the expected rectangle and also lie wholly inside the
 * area.
 */
#include "notes/side_window_placement.h"

#include <gtest/gtest.h>

namespace {

// A 1600 × 900 screen with a 30-pixel panel at the top; the main window's frame is 980 × 580.
const QRect kAvailable(0, 30, 1600, 870);

TEST(DockedSideWindow, StaysInsideTheAvailableArea) {
  struct Case {
    const char* what;
    QRect mainFrame;
    QSize side;
    QRect expected;
  } cases[] = {
      {"room on the right: against the right edge, one column shared, level with the top", QRect(100, 100, 980, 580),
       QSize(400, 580), QRect(1079, 100, 400, 580)},
      {"no room on the right: against the left edge", QRect(600, 100, 980, 580), QSize(400, 580),
       QRect(201, 100, 400, 580)},
      {"room on neither side: inside the right edge", QRect(300, 100, 980, 580), QSize(400, 580),
       QRect(1200, 100, 400, 580)},
      {"main window partly off the right of the screen", QRect(1200, 100, 980, 580), QSize(400, 580),
       QRect(801, 100, 400, 580)},
      {"main window under the panel: moved down to the area", QRect(100, 0, 980, 580), QSize(400, 580),
       QRect(1079, 30, 400, 580)},
      {"main window low on the screen: moved up", QRect(100, 600, 980, 580), QSize(400, 580),
       QRect(1079, 320, 400, 580)},
      {"taller and wider than the area: shortened to it", QRect(0, 30, 980, 2000), QSize(2000, 2000),
       QRect(0, 30, 1600, 870)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Example: a frame at x 100 and 980 wide has its right column at 1079, which is where the side
    // window starts. A frame at x 600 would put the side window's end at 1978, past 1599, so it
    // ends at 600 instead and starts at 201.
    const QRect placed = DockedSideWindow(c.mainFrame, c.side, kAvailable);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(kAvailable.contains(placed));
  }
}

}  // namespace
