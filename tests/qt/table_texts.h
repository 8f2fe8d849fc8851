#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "uFrmMain.h"

// The task table's texts as the Qt tests compare them.

// The progress text for `count` results.
QString Progress(int count);
// 1 + 2 + ... + n.
std::int32_t SumTo(std::int32_t n);
// Column `col` of the task rows 1 to 20, as the grid shows them.
QStringList Column(const TFrmMain& window, int col);
