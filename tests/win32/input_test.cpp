// The window's answers to the user's keys and clicks, sent as the system would send them: posted to
// the window that has the focus (or under the mouse) and handled by the message loop, as the
// program's loop handles them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "native_window.h"

namespace {

// A grid cell by column and row; the whole table fits, so cell (c, r) stands at c x 65, r x 25.
struct Cell {
  int col;
  int row;
  bool operator==(const Cell&) const = default;
};

void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "(" << cell.col << ", " << cell.row << ")";
}

constexpr int kColPitch = 64 + 1;
constexpr int kRowPitch = 24 + 1;

class Win32Input : public testing::Test {
 protected:
  // Posts a key press to `target` as the keyboard would, and lets the loop handle it.
  void PressKey(HWND target, WPARAM key) {
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    HandleWaitingMessages();
  }

  void Click(HWND target, int x, int y) {
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    HandleWaitingMessages();
  }

  // The cells that the grid paints highlighted while another control has the focus: the
  // selection, which is the current cell alone unless it has been extended. Read from the
  // grid's pixels, one inside each cell's top-left corner, clear of its text.
  std::vector<Cell> HighlightedCells() {
    const HWND grid = window_.sgNums();
    SetFocus(window_.memMsg());
    HandleWaitingMessages();
    UpdateWindow(grid);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    std::vector<Cell> cells;
    const HDC dc = GetDC(grid);
    for (int row = 0; row < TaskCount + 1; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (GetPixel(dc, col * kColPitch + 2, row * kRowPitch + 2) == highlight)
          cells.push_back({col, row});
      }
    }
    ReleaseDC(grid, dc);
    return cells;
  }

  NativeWindow window_;
};

// The current cell starts at the first normal cell and never moves onto the fixed row or column.
TEST_F(Win32Input, gridKeysMoveTheCurrentCellAmongTheNormalCells) {
  ASSERT_EQ(HighlightedCells(), (std::vector<Cell>{Cell{1, 1}}));
  const struct {
    const char* key_name;
    WPARAM key;
    Cell current;
  } steps[] = {
      {"Left", VK_LEFT, {1, 1}},    {"Up", VK_UP, {1, 1}},
      {"Right", VK_RIGHT, {2, 1}},  {"Right", VK_RIGHT, {2, 1}},
      {"Down", VK_DOWN, {2, 2}},    {"Home", VK_HOME, {1, 2}},
      {"End", VK_END, {2, 2}},      {"PageDown", VK_NEXT, {2, TaskCount}},
      {"PageUp", VK_PRIOR, {2, 1}},
  };
  for (const auto& step : steps) {
    PressKey(window_.sgNums(), step.key);
    EXPECT_EQ(HighlightedCells(), std::vector<Cell>{step.current}) << "after " << step.key_name;
  }
}

TEST_F(Win32Input, typingInTheGridChangesNothing) {
  TFrmMain& form = window_.Form();
  std::vector<rt::String> before;
  for (int row = 0; row <= TaskCount; ++row) {
    for (int col = 0; col < 3; ++col)
      before.push_back(form.sgNums->Cells(col, row));
  }
  SetFocus(window_.sgNums());
  for (const WPARAM key : {WPARAM{'7'}, WPARAM{'A'}, WPARAM{VK_F2}, WPARAM{VK_RETURN},
                           WPARAM{VK_BACK}, WPARAM{VK_DELETE}})
    PressKey(window_.sgNums(), key);
  EXPECT_EQ(window_.NameOf(GetFocus()), "sgNums") << "a key took the focus away";
  std::vector<rt::String> after;
  for (int row = 0; row <= TaskCount; ++row) {
    for (int col = 0; col < 3; ++col)
      after.push_back(form.sgNums->Cells(col, row));
  }
  EXPECT_EQ(after, before);
  EXPECT_EQ(HighlightedCells(), (std::vector<Cell>{Cell{1, 1}}));
}

// The loop's dialog navigation turns Esc into the command IDCANCEL, and Enter where no push button
// has the focus into IDOK; no control answers to those ids, so neither key closes the window,
// moves the focus or starts a run. (Enter on the focused button presses it: the keyboard tests of
// tests/behaviour check that.)
TEST_F(Win32Input, enterOnTheGridAndEscDoNothing) {
  for (const HWND control : {window_.lblProcess(), window_.memMsg(), window_.memInfo(),
                             window_.sgNums(), window_.btnWork()})
    EXPECT_GT(GetDlgCtrlID(control), IDCONTINUE)
        << window_.NameOf(control) << " has an id the system reserves for a command";
  const std::wstring messages = TextOf(window_.memMsg());
  const std::pair<HWND, WPARAM> presses[] = {
      {window_.sgNums(), VK_RETURN}, {window_.sgNums(), VK_ESCAPE}, {window_.btnWork(), VK_ESCAPE}};
  for (const auto& [target, key] : presses) {
    const char* key_name = key == VK_RETURN ? "Enter" : "Esc";
    SetFocus(target);
    PressKey(target, key);
    EXPECT_TRUE(IsWindowVisible(window_.Handle())) << key_name << " on " << window_.NameOf(target);
    EXPECT_EQ(window_.NameOf(GetFocus()), window_.NameOf(target))
        << key_name << " on " << window_.NameOf(target);
    EXPECT_TRUE(IsWindowEnabled(window_.btnWork()))
        << key_name << " on " << window_.NameOf(target) << " started a run";
    EXPECT_EQ(TextOf(window_.memMsg()), messages) << key_name << " on " << window_.NameOf(target);
  }
}

// A click on a normal cell makes it current; a click on a fixed one changes nothing.
TEST_F(Win32Input, gridClicksChooseOnlyNormalCells) {
  const struct {
    const char* what;
    Cell clicked;
    Cell current;
  } clicks[] = {
      {"a normal cell", {2, 5}, {2, 5}},         {"the fixed column", {0, 9}, {2, 5}},
      {"the fixed row", {1, 0}, {2, 5}},         {"the corner", {0, 0}, {2, 5}},
      {"another normal cell", {1, 12}, {1, 12}},
  };
  for (const auto& click : clicks) {
    Click(window_.sgNums(), click.clicked.col * kColPitch + kColPitch / 2,
          click.clicked.row * kRowPitch + kRowPitch / 2);
    EXPECT_EQ(HighlightedCells(), std::vector<Cell>{click.current})
        << "after a click on " << click.what;
  }
}

// The close box ends the message loop, and only that: the form hides and frees the window
// afterwards, so every control is still there for its teardown.
TEST_F(Win32Input, closeBoxEndsTheMessageLoopAndLeavesTheWindowToTheForm) {
  PostMessageW(window_.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(ui::RunMessageLoop(), 0);
  EXPECT_TRUE(IsWindow(window_.Handle()));
  EXPECT_TRUE(IsWindow(window_.memMsg()));
}

}  // namespace
