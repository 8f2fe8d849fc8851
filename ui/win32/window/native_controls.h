#pragma once

#include <memory>

#include "ui/controls.h"
#include "ui/layout.h"
#include "window.h"

// The controls of the Win32 toolkit, each with the layout's place, size and texts, on `parent`.
namespace ui::win32 {

std::unique_ptr<TLabel> NewLabel(TWin32Window& parent, const TControlLayout& layout);
std::unique_ptr<TMemo> NewMemo(TWin32Window& parent, const TControlLayout& layout);
std::unique_ptr<TButton> NewButton(TWin32Window& parent, const TControlLayout& layout);
std::unique_ptr<TStringGrid> NewStringGrid(TWin32Window& parent, const TControlLayout& layout);

}  // namespace ui::win32
