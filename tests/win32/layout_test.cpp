// The main window as the system has it: its caption, its client area, where each control stands
// and what it shows, and the common controls it was made with.
#include <gtest/gtest.h>

#include <cwctype>
#include <string_view>
#include <vector>

#include "frm_main_probe.h"
#include "native_window.h"

namespace {

class Win32Layout : public testing::Test {
 protected:
  NativeWindow window_;
};

TEST_F(Win32Layout, windowHasItsCaptionAndClientArea) {
  EXPECT_EQ(TextOf(window_.Handle()), L"FrmMain Calvendra");
  RECT client{};
  GetClientRect(window_.Handle(), &client);
  EXPECT_EQ(client.right, 680);
  EXPECT_EQ(client.bottom, 613);
}

TEST_F(Win32Layout, controlsStandAtTheirPlaces) {
  const struct {
    const char* name;
    HWND control;
    ui::TBounds bounds;
  } cases[] = {
      {"memMsg", window_.memMsg(), {399, 256, 273, 321}},
      {"memInfo", window_.memInfo(), {399, 64, 273, 174}},
      {"sgNums", window_.sgNums(), {8, 8, 385, 569}},
      {"btnWork", window_.btnWork(), {472, 24, 75, 25}},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.control, nullptr) << c.name << " not found";
    EXPECT_EQ(PlaceInParent(c.control), c.bounds) << c.name;
  }
  // The label's size follows its text; its place is fixed.
  ASSERT_NE(window_.lblProcess(), nullptr);
  const ui::TBounds label = PlaceInParent(window_.lblProcess());
  EXPECT_EQ(label.Left, 16);
  EXPECT_EQ(label.Top, 592);
}

std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

TEST_F(Win32Layout, memosShowTheirLines) {
  std::vector<std::wstring> info;
  for (const std::u16string_view line : TFrmMainProbe::ControlLayout("memInfo").Lines)
    info.emplace_back(line.begin(), line.end());
  EXPECT_EQ(Lines(TextOf(window_.memInfo())), info);
  EXPECT_EQ(Lines(TextOf(window_.memMsg())), std::vector<std::wstring>{L"memMsg"});
  EXPECT_EQ(TextOf(window_.btnWork()), L"测试");
}

// The rightmost column of the label's text as the control itself draws it, given `room` pixels
// more than it has: drawn through WM_PRINTCLIENT into a bitmap of the widened client area, in
// which ink is whatever differs from the background at the far right. -1 for no ink.
int RightmostInk(HWND label, int room) {
  const ui::TBounds bounds = PlaceInParent(label);
  const int width = bounds.Width + room;
  SetWindowPos(label, nullptr, 0, 0, width, bounds.Height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const HDC screen = GetDC(label);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, bounds.Height);
  const HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  SendMessageW(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  int rightmost = -1;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < bounds.Height; ++y) {
      if (GetPixel(dc, x, y) != GetPixel(dc, width - 1, y))
        rightmost = x;
    }
  }
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(label, screen);
  SetWindowPos(label, nullptr, 0, 0, bounds.Width, bounds.Height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return rightmost;
}

TEST_F(Win32Layout, labelSizesItselfToItsText) {
  const HWND label = window_.lblProcess();
  ASSERT_NE(label, nullptr);
  for (const std::u16string_view caption :
       {std::u16string_view(u"lblProcess"), std::u16string_view(u"共:20,已完成:7"),
        std::u16string_view(u"共:20,已完成:20")}) {
    if (caption != u"lblProcess")
      window_.Form().lblProcess->SetCaption(rt::String(caption));
    const std::wstring text(caption.begin(), caption.end());
    const SIZE extent = TextExtent(label, text);
    const ui::TBounds bounds = PlaceInParent(label);
    EXPECT_EQ(TextOf(label), text);
    EXPECT_EQ(bounds.Width, extent.cx) << rt::ToUtf8(rt::String(caption));
    EXPECT_EQ(bounds.Height, extent.cy) << rt::ToUtf8(rt::String(caption));
    EXPECT_EQ(bounds.Left, 16);
    EXPECT_EQ(bounds.Top, 592);
    // What the control draws fits the size it chose: none of the text is cut off at the right.
    const int ink = RightmostInk(label, 20);
    EXPECT_GE(ink, 0) << rt::ToUtf8(rt::String(caption));
    EXPECT_LT(ink, bounds.Width) << rt::ToUtf8(rt::String(caption));
  }
}

// The manifest asks for the common controls of version 6, which the system keeps side by side
// with the old ones; the library's own version number does not tell them apart here (Wine's
// answers 5.81 for both), its place does.
TEST_F(Win32Layout, commonControlsVersion6AreLoaded) {
  wchar_t path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(GetModuleHandleW(L"comctl32.dll"), path, MAX_PATH), 0u);
  std::wstring lower(path);
  for (auto& c : lower)
    c = static_cast<wchar_t>(std::towlower(c));
  EXPECT_NE(lower.find(L"\\winsxs\\"), std::wstring::npos)
      << "comctl32 loaded from " << rt::ToUtf8(rt::String(lower.begin(), lower.end()));
}

}  // namespace
