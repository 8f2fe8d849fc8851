#pragma once

#include <QWidget>
#include <array>

#include "uFrmMain.h"

// The main window's five controls, and their Qt widgets, by their layout names.
struct NamedControl {
  const char* name;
  const ui::TControl* control;
  QWidget* widget;
};

// In the order of creation.
std::array<NamedControl, 5> Controls(TFrmMain& window);
