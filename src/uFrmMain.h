#pragma once

#include <QWidget>

// The main window.
class TFrmMain : public QWidget {
 public:
  TFrmMain();
};
