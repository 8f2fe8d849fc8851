// The main window's layout, as data. In a file of its own so that a test program can link a
// layout that fails in its place.
#include "uFrmMain.h"

namespace {

constexpr std::u16string_view kMsgLines[] = {u"memMsg"};

constexpr std::u16string_view kInfoLines[] = {
    u"memInfo",
    u"Calvendra by Morrowick",
    u"",
    u"1.本节006基础上，用一个线程数组(线程池)来处",
    u"理任务",
    u"",
    u"2.Ostrel 新版临界区(lock)的简洁写法",
    u"",
    u"3.显示任务进度",
    u"",
    u"3.需要的私M",
};

// Controls keep their places when the window is resized. The order of creation is also the tab
// order; the label takes no focus.
constexpr ui::TControlLayout kControls[] = {
    {.Kind = ui::TControlKind::Label,
     .Name = "lblProcess",
     .Bounds = {16, 592, 47, 13},
     .Caption = u"lblProcess"},
    {.Kind = ui::TControlKind::Memo,
     .Name = "memMsg",
     .Bounds = {399, 256, 273, 321},
     .Lines = kMsgLines,
     .ScrollBars = ui::TScrollBars::Both,
     .AccessibleName = u"Messages from the workers"},
    {.Kind = ui::TControlKind::Memo,
     .Name = "memInfo",
     .Bounds = {399, 64, 273, 174},
     .Lines = kInfoLines,
     .AccessibleName = u"About this lesson"},
    {.Kind = ui::TControlKind::StringGrid,
     .Name = "sgNums",
     .Bounds = {8, 8, 385, 569},
     .AccessibleName = u"Tasks: each row's number and its sum"},
    {.Kind = ui::TControlKind::Button,
     .Name = "btnWork",
     .Bounds = {472, 24, 75, 25},
     .Caption = u"测试"},
};

constexpr ui::TFormLayout kLayout{
    .Caption = u"FrmMain Calvendra",
    .ClientWidth = 680,
    .ClientHeight = 613,
    .Font = {.Name = u"Tahoma", .Height = -11},
    .Controls = kControls,
};

}  // namespace

const ui::TFormLayout& TFrmMain::Layout() {
  return kLayout;
}
