// The window as it opens, the same on every toolkit: each control of the layout where the layout
// puts it, showing the layout's texts, and no control besides them, read from what the toolkit
// shows. No run is started here.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frm_main_probe.h"
#include "ui/test_driver.h"
#include "window_fixture.h"

namespace ui {

// Found by GoogleTest beside the type it prints.
void PrintTo(const TBounds& bounds, std::ostream* out) {
  *out << "{" << bounds.Left << ", " << bounds.Top << ", " << bounds.Width << ", " << bounds.Height
       << "}";
}

}  // namespace ui

namespace {

using toolkit_driver::TShownControl;

class Layout : public testing::TestWithParam<int> {
 protected:
  const ui::TControlLayout& Control() const {
    return TFrmMainProbe::Layout().Controls[static_cast<std::size_t>(GetParam())];
  }

  WindowFixture fixture_;
};

// A label's size follows its text, so only its place is fixed; it shows its caption as one line,
// as a button does; a memo shows its lines; a grid, no text of its own.
TEST_P(Layout, eachControlStandsAtItsPlaceWithItsTexts) {
  const std::vector<TShownControl> shown =
      toolkit_driver::ShownControls(fixture_.Window().Window());
  ASSERT_EQ(shown.size(), TFrmMainProbe::Layout().Controls.size())
      << "the window shows other controls than the layout's";
  const ui::TControlLayout& layout = Control();
  const TShownControl& control = shown[static_cast<std::size_t>(GetParam())];
  std::vector<rt::String> lines(layout.Lines.begin(), layout.Lines.end());
  if (!layout.Caption.empty())
    lines = {rt::String(layout.Caption)};
  EXPECT_EQ(control.Lines, lines);
  if (layout.Kind == ui::TControlKind::Label) {
    EXPECT_EQ(control.Place.Left, layout.Bounds.Left);
    EXPECT_EQ(control.Place.Top, layout.Bounds.Top);
  } else {
    EXPECT_EQ(control.Place, layout.Bounds);
  }
}

INSTANTIATE_TEST_SUITE_P(
    , Layout, testing::Range(0, static_cast<int>(TFrmMainProbe::Layout().Controls.size())),
    [](const testing::TestParamInfo<int>& info) {
      return std::string(
          TFrmMainProbe::Layout().Controls[static_cast<std::size_t>(info.param)].Name);
    });

}  // namespace
