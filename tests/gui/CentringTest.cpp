// Where a centred window goes within the area that the screen leaves it.
#include <gtest/gtest.h>

#include "window/Graphics.h"

namespace {

// Runs CenteredIn over a table of areas and frame sizes, expecting half the spare space to be
// added to the area's own origin.
TEST(CenteredIn, PlacesTheFrameMidwayInTheAreaWhereverTheAreaLies) {
  const struct {
    const char* what;
    // Left, top, width and height, not right and bottom edges.
    TBounds area;
    int width;
    int height;
    // An odd spare pixel is dropped: 48 + (976 - 205) / 2 gives 433.
    int left;
    int top;
  } cases[] = {
      {"a whole screen", {0, 0, 1024, 768}, 205, 61, 409, 353},
      {"a panel on the left", {48, 0, 976, 768}, 205, 61, 433, 353},
      {"panels at the top and the bottom", {0, 32, 1920, 1008}, 300, 100, 810, 486},
      {"a screen left of the primary one", {-1280, 0, 1280, 984}, 200, 60, -740, 462},
      {"a frame larger than the area", {0, 0, 100, 100}, 120, 140, -10, -20},
  };
  for (const auto& c : cases) {
    const TBounds place = CenteredIn(c.area, c.width, c.height);
    EXPECT_EQ(place.Left, c.left) << c.what;
    EXPECT_EQ(place.Top, c.top) << c.what;
    // An oversized frame is not shrunk to fit: 120 stays 120 in an area of 100.
    EXPECT_EQ(place.Width, c.width) << c.what;
    EXPECT_EQ(place.Height, c.height) << c.what;
  }
}

}  // namespace
