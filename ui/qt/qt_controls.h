#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/qt/string_grid.h"
#include "ui/toolkit.h"

// The Qt widgets behind the neutral controls and windows, for Qt's own tests and benchmarks; the
// program itself never reaches them. Each returns the widget, or nullptr once the window that
// holds it has been destroyed. A control or window that this toolkit did not make is a fault of
// the caller (std::bad_cast). UI thread only.
namespace ui::qt {

QWidget* Widget(const TWindow& window);
// The form's top-level window.
QWidget* Widget(const TForm& form);
QLabel* Widget(const TLabel& label);
QPlainTextEdit* Widget(const TMemo& memo);
TStringGridWidget* Widget(const TStringGrid& grid);
QPushButton* Widget(const TButton& button);

}  // namespace ui::qt
