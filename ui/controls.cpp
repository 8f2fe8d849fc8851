/*
 * Wraps the toolkit's cell access so that each read and write is also noted in the trace while
 * tracing is on.
 */
#include "controls.h"

#include "runtime/trace.h"

namespace ui {
namespace {

// The cell's number for the trace: its text read as a decimal, or 0.
std::int32_t NumberIn(const rt::String& text) {
  std::int64_t number = 0;
  for (char16_t c : text) {
    // The limit is tested before the next digit is added, so the largest result is 1000000009,
    // which still fits the 32-bit return value.
    if (c < u'0' || c > u'9' || number > 100'000'000)
      return 0;
    number = number * 10 + (c - u'0');
  }
  return static_cast<std::int32_t>(number);
}

void NoteCell(rt::trace::Kind kind, int col, int row, const rt::String& text) {
  if (rt::trace::On()) {
    rt::trace::Write(kind,
                     {.row = row, .number = NumberIn(text), .id = static_cast<std::uint64_t>(col)});
  }
}

}  // namespace

rt::String TStringGrid::Cells(int col, int row) const {
  rt::String text = CellText(col, row);
  NoteCell(rt::trace::Kind::kCellRead, col, row, text);
  return text;
}

void TStringGrid::SetCells(int col, int row, const rt::String& text) {
  SetCellText(col, row, text);
  NoteCell(rt::trace::Kind::kCellWritten, col, row, text);
}

}  // namespace ui
