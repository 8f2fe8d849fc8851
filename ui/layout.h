#pragma once

#include <span>
#include <string_view>

#include "controls.h"

// A form's layout as data: the form's own properties, then its controls in the order in which they
// are created, which is also their tab order. What it leaves out is the toolkit's default.
namespace ui {

enum class TControlKind { Label, Memo, StringGrid, Button };

enum class TScrollBars { None, Both };

struct TControlLayout {
  TControlKind Kind;
  std::string_view Name;
  TBounds Bounds;                    // a label's is only its starting size: it follows its text
  std::u16string_view Caption = {};  // a label's or a button's
  std::span<const std::u16string_view> Lines = {};  // a memo's
  TScrollBars ScrollBars = TScrollBars::None;       // a memo's
  // What a screen reader calls a control that shows no caption of its own: what it holds.
  std::u16string_view AccessibleName = {};  // a memo's or a grid's
};

struct TFontLayout {
  std::u16string_view Name;
  int Height;  // negative: the character height in pixels, as the font's em size
};

struct TFormLayout {
  std::u16string_view Caption;
  int ClientWidth;
  int ClientHeight;
  TFontLayout Font;  // the form's, and every control's
  std::span<const TControlLayout> Controls;
};

}  // namespace ui
