// The window with the keyboard alone, keys typed as the keyboard types them, the same on every
// toolkit: Tab goes round the controls and types nothing, the grid's keys move its current cell
// among the normal cells, Enter and Space press the focused button and nothing else, and when the
// button disables itself the focus moves on instead of leaving the window, during the run and
// after it.
#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "frm_main_probe.h"
#include "result_gate.h"
#include "run_checks.h"
#include "ui/test_driver.h"

namespace toolkit_driver {

// Found by GoogleTest beside the type it prints.
void PrintTo(const TCell& cell, std::ostream* out) {
  *out << "(" << cell.Col << ", " << cell.Row << ")";
}

}  // namespace toolkit_driver

namespace {

using toolkit_driver::TCell;
using toolkit_driver::TKey;

class Keyboard : public testing::Test {
 protected:
  Keyboard() : gate_(fixture_.Window(), kRunLimit) {}
  // Before the window goes: its teardown waits for every worker.
  ~Keyboard() override { gate_.Open(); }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PumpUntil([this] { return Focused() == "memMsg"; },
                                      "the first control never has the focus"));
  }

  // The name of the control that has the focus, or "none".
  std::string Focused() {
    TFrmMain& window = fixture_.Window();
    const std::pair<const char*, const ui::TControl*> controls[] = {
        {"lblProcess", window.lblProcess},
        {"memMsg", window.memMsg},
        {"memInfo", window.memInfo},
        {"sgNums", window.sgNums},
        {"btnWork", window.btnWork}};
    for (const auto& [name, control] : controls) {
      if (control->Focused())
        return name;
    }
    return "none";
  }

  void Press(TKey key) {
    ASSERT_TRUE(toolkit_driver::PressKey(key, kRunLimit)) << "the key was never handled";
  }

  // Tabs from the control with the focus, checking each control it reaches.
  void TabThrough(const std::vector<std::string>& controls) {
    for (const std::string& control : controls) {
      ASSERT_NO_FATAL_FAILURE(Press(TKey::kTab));
      ASSERT_EQ(Focused(), control) << "Tab went elsewhere";
    }
  }

  WindowFixture fixture_;
  ResultGate gate_;  // installed after the fixture's watch; opened before the window goes
};

// From the first control, Tab goes round the others in the layout's order, past the label, and
// neither a memo nor the grid keeps the Tab for itself.
TEST_F(Keyboard, tabGoesRoundTheControlsAndTypesNothing) {
  TFrmMain& window = fixture_.Window();
  ASSERT_NO_FATAL_FAILURE(TabThrough({"memInfo", "sgNums"}));
  EXPECT_EQ(toolkit_driver::CurrentCell(*window.sgNums), (TCell{1, 1}))
      << "Tab moved the grid's current cell";
  ASSERT_NO_FATAL_FAILURE(TabThrough({"btnWork", "memMsg"}));
  EXPECT_EQ(window.memMsg->Lines(), std::vector<rt::String>{u"memMsg"})
      << "Tab was typed into the memo";
  EXPECT_EQ(window.memInfo->Lines().size(), 11u);
}

// In a memo, Enter breaks the line at the caret, here at the end of the text; Esc changes
// nothing and closes nothing. The focus stays.
TEST_F(Keyboard, enterBreaksTheMemosLineAndEscDoesNothing) {
  TFrmMain& window = fixture_.Window();
  ASSERT_NO_FATAL_FAILURE(Press(TKey::kCtrlEnd));
  ASSERT_NO_FATAL_FAILURE(Press(TKey::kEnter));
  ASSERT_NO_FATAL_FAILURE(Press(TKey::kEscape));
  // The toolkit shows the controls in the layout's order.
  const auto controls = TFrmMainProbe::Layout().Controls;
  const auto memo =
      static_cast<std::size_t>(&TFrmMainProbe::ControlLayout("memMsg") - controls.data());
  const auto shown = toolkit_driver::ShownControls(window.Window());
  ASSERT_EQ(shown.size(), controls.size());
  EXPECT_EQ(shown[memo].Lines, (std::vector<rt::String>{u"memMsg", u""}));
  EXPECT_TRUE(window.Visible()) << "Esc closed the window";
  EXPECT_EQ(Focused(), "memMsg");
}

struct GridKey {
  const char* name;
  TKey key;
  TCell current;  // after the key
};

// Each from the cell the one before left current, starting at the first normal cell: the current
// cell never reaches the fixed row or column, nor leaves the grid; the whole table shows, so a
// page reaches the first or the last row.
const GridKey kGridKeys[] = {
    {"Left from the first column", TKey::kLeft, {1, 1}},
    {"Up from the first row", TKey::kUp, {1, 1}},
    {"Right", TKey::kRight, {2, 1}},
    {"Right from the last column", TKey::kRight, {2, 1}},
    {"Down", TKey::kDown, {2, 2}},
    {"Home", TKey::kHome, {1, 2}},
    {"Home again", TKey::kHome, {1, 2}},
    {"End", TKey::kEnd, {2, 2}},
    {"End again", TKey::kEnd, {2, 2}},
    {"Page Down", TKey::kPageDown, {2, TaskCount}},
    {"Down from the last row", TKey::kDown, {2, TaskCount}},
    {"Page Up", TKey::kPageUp, {2, 1}},
    {"Page Up from the first row", TKey::kPageUp, {2, 1}},
    {"Ctrl+End", TKey::kCtrlEnd, {2, TaskCount}},
    {"Ctrl+Home", TKey::kCtrlHome, {1, 1}},
    {"Down", TKey::kDown, {1, 2}},
    {"Page Down in the first column", TKey::kPageDown, {1, TaskCount}},
    {"Ctrl+Home again", TKey::kCtrlHome, {1, 1}},
};

TEST_F(Keyboard, gridKeysMoveTheCurrentCellAmongTheNormalCells) {
  TFrmMain& window = fixture_.Window();
  ASSERT_NO_FATAL_FAILURE(TabThrough({"memInfo", "sgNums"}));
  ASSERT_EQ(toolkit_driver::CurrentCell(*window.sgNums), (TCell{1, 1})) << "the first current cell";
  const auto nums = Column(window, 1);
  for (const GridKey& step : std::span(kGridKeys)) {
    ASSERT_NO_FATAL_FAILURE(Press(step.key));
    EXPECT_EQ(toolkit_driver::CurrentCell(*window.sgNums), step.current) << "after " << step.name;
  }
  EXPECT_EQ(Focused(), "sgNums") << "a key took the focus away";
  EXPECT_EQ(Column(window, 1), nums);
}

struct KeyCase {
  const char* name;
  std::vector<TKey> reach;  // the keys that bring the focus to the control
  const char* control;
  TKey key;
  bool starts_run;
  const char* focus_after;
};

void PrintTo(const KeyCase& key_case, std::ostream* out) {
  *out << key_case.name;
}

class KeyOnControl : public Keyboard, public testing::WithParamInterface<KeyCase> {};

// From the first control: Shift+Tab goes round to the button, Tab twice reaches the grid.
const KeyCase kKeyCases[] = {
    {"SpaceOnTheButton", {TKey::kShiftTab}, "btnWork", TKey::kSpace, true, "memMsg"},
    {"EnterOnTheButton", {TKey::kShiftTab}, "btnWork", TKey::kEnter, true, "memMsg"},
    {"EnterInTheMemo", {}, "memMsg", TKey::kEnter, false, "memMsg"},
    {"EnterInTheGrid", {TKey::kTab, TKey::kTab}, "sgNums", TKey::kEnter, false, "sgNums"},
    {"SpaceInTheGrid", {TKey::kTab, TKey::kTab}, "sgNums", TKey::kSpace, false, "sgNums"},
};

TEST_P(KeyOnControl, pressesOnlyTheFocusedButton) {
  const KeyCase& key_case = GetParam();
  TFrmMain& window = fixture_.Window();
  for (const TKey key : key_case.reach)
    ASSERT_NO_FATAL_FAILURE(Press(key));
  ASSERT_EQ(Focused(), key_case.control);
  const auto nums = Column(window, 1);

  if (key_case.starts_run)
    fixture_.Watch().StartRun();
  ASSERT_NO_FATAL_FAILURE(Press(key_case.key));
  fixture_.Watch().Look();

  EXPECT_EQ(!window.btnWork->Enabled(), key_case.starts_run) << "whether the run started";
  EXPECT_EQ(Focused(), key_case.focus_after);
  EXPECT_EQ(Column(window, 1), nums);
  if (!key_case.starts_run) {
    EXPECT_TRUE(fixture_.AllWorkersIdle()) << "a worker was armed";
  }
}

INSTANTIATE_TEST_SUITE_P(, KeyOnControl, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return std::string(info.param.name);
                         });

// The button disables itself when it is pressed: Tab then goes round the other controls while the
// run lasts (the gate holds it), and reaches the button again once the run is over.
TEST_F(Keyboard, tabGoesRoundDuringAndAfterARun) {
  TFrmMain& window = fixture_.Window();
  ASSERT_NO_FATAL_FAILURE(TabThrough({"memInfo", "sgNums", "btnWork"}));
  fixture_.Watch().StartRun();
  ASSERT_NO_FATAL_FAILURE(Press(TKey::kSpace));
  fixture_.Watch().Look();
  ASSERT_FALSE(window.btnWork->Enabled()) << "the run did not start";
  ASSERT_EQ(Focused(), "memMsg");

  ASSERT_NO_FATAL_FAILURE(TabThrough({"memInfo", "sgNums", "memMsg", "memInfo"}));
  ASSERT_NO_FATAL_FAILURE(Press(TKey::kShiftTab));
  ASSERT_EQ(Focused(), "memMsg");
  ASSERT_NO_FATAL_FAILURE(Press(TKey::kShiftTab));
  ASSERT_EQ(Focused(), "sgNums") << "Shift+Tab reached the disabled button";

  gate_.Open();
  ASSERT_NO_FATAL_FAILURE(WaitForRunEnd(fixture_));
  ASSERT_NO_FATAL_FAILURE(CheckRun(fixture_, 0));
  ASSERT_EQ(Focused(), "sgNums") << "the end of the run moved the focus";
  ASSERT_NO_FATAL_FAILURE(TabThrough({"btnWork", "memMsg"}));
}

}  // namespace
