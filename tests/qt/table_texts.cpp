#include "table_texts.h"

QString Progress(int count) {
  return QStringLiteral("共:20,已完成:%1").arg(count);
}

std::int32_t SumTo(std::int32_t n) {
  return n * (n + 1) / 2;
}

QStringList Column(const TFrmMain& window, int col) {
  QStringList cells;
  for (int row = 1; row <= TaskCount; ++row)
    cells << QString::fromStdU16String(window.sgNums->Cells(col, row));
  return cells;
}
