// A window placed inside a screen's work area at its own size: wholly inside where it fits, its
// caption in reach where it does not.
#include "ui/win32/window/work_area.h"

#include <gtest/gtest.h>

// For GoogleTest, which finds them beside RECT, in the global namespace.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void PrintTo(const RECT& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

struct Case {
  const char* name;
  RECT window;
  RECT work;
  RECT placed;
};

// A 1920x1080 screen with a 40-pixel taskbar at the bottom, and one to the right of it whose work
// area does not start at the origin.
constexpr RECT kScreen{0, 0, 1920, 1040};
constexpr RECT kRightScreen{1920, 200, 3200, 1000};

const Case kCases[] = {
    {"fits where it is", {100, 50, 900, 650}, kScreen, {100, 50, 900, 650}},
    {"past the bottom", {100, 600, 900, 1200}, kScreen, {100, 440, 900, 1040}},
    {"past the right", {1500, 50, 2300, 650}, kScreen, {1120, 50, 1920, 650}},
    {"above and left of it", {-300, -20, 500, 580}, kScreen, {0, 0, 800, 600}},
    {"taller than it", {100, 30, 900, 1230}, kScreen, {100, 0, 900, 1200}},
    {"wider than it", {50, 100, 2050, 700}, kScreen, {0, 100, 2000, 700}},
    {"on a screen away from the origin",
     {3000, 900, 3400, 1100},
     kRightScreen,
     {2800, 800, 3200, 1000}},
    {"taller than a screen away from the origin",
     {2000, 100, 2800, 1000},
     kRightScreen,
     {2000, 200, 2800, 1100}},
};

TEST(Win32WorkArea, windowIsPlacedInsideTheWorkAreaOrWithItsCaptionInIt) {
  for (const Case& c : kCases)
    EXPECT_EQ(ui::win32::PlacedInside(c.window, c.work), c.placed) << c.name;
}

}  // namespace
