#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/conversions.h"

// The controls that the main window uses, as every toolkit offers them: only what the window
// needs. Each toolkit implements them in a folder of its own (ui/qt, ui/win32, ui/web); nothing
// outside that folder knows the toolkit.
//
// UI thread only, like the controls behind them. Places and sizes are pixels at 96 dots per
// inch, relative to the form's client area.
namespace ui {

struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TBounds&) const = default;
};

// An event without arguments, such as a click; an empty one is skipped.
using TNotifyEvent = std::function<void()>;

class TControl {
 public:
  TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl() = default;

  // Where the control stands and how large it is. A label's size is the one it has now, which
  // follows its text; in the browser, where the page sizes the label, it stays the layout's.
  virtual TBounds Bounds() const = 0;
  // A disabled control takes no input. A control disabled while it has the keyboard focus hands
  // the focus on to the next control in tab order first, so that the keyboard never falls out of
  // the window (the start button disables itself when it is pressed).
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // Whether the keys the user types go to this control.
  virtual bool Focused() const = 0;
};

// One line of text. Its size follows the text.
class TLabel : public TControl {
 public:
  virtual rt::String Caption() const = 0;
  virtual void SetCaption(const rt::String& caption) = 0;
};

// Lines of text that the user may edit; the program only adds lines.
class TMemo : public TControl {
 public:
  // The lines the memo shows, with what the user typed. In the browser only those that the
  // program gave it, the layout's and the added ones: what the user types stays in the page.
  virtual std::vector<rt::String> Lines() const = 0;
  // Appends `line` as the memo's new last line.
  virtual void Add(const rt::String& line) = 0;
};

// A grid of text cells addressed by (column, row). Its first row and first column are fixed:
// painted like headers, never current nor selected. The user moves the current cell and selects
// ranges among the other cells, and edits none.
class TStringGrid : public TControl {
 public:
  virtual int RowCount() const = 0;
  virtual int ColCount() const = 0;
  // New cells hold empty text.
  virtual void SetRowCount(int count) = 0;
  virtual void SetColCount(int count) = 0;
  // Cells outside the grid read as empty text, and writing them does nothing. Both report to the
  // trace: a cell read inside a worker's synchronous call tells which row it took, and its number.
  rt::String Cells(int col, int row) const;
  void SetCells(int col, int row, const rt::String& text);

 protected:
  // What each toolkit's grid implements behind Cells and SetCells.
  virtual rt::String CellText(int col, int row) const = 0;
  virtual void SetCellText(int col, int row, const rt::String& text) = 0;
};

class TButton : public TControl {
 public:
  virtual rt::String Caption() const = 0;
  // Presses the button as the user would: OnClick runs, unless the button is disabled.
  virtual void Click() = 0;

  // Runs when the button is pressed; what escapes it goes to the error report.
  TNotifyEvent OnClick;
};

}  // namespace ui
