// The baseline of the start-up benchmark: a bare Qt program that shows the main window's widgets
// at their places, with the same texts and font, and nothing else: no workers, no calls onto the
// UI thread, none of our code. Only memInfo's lines are the layout's own data (they are the
// longest text, and shaping their Chinese loads fallback fonts, a good part of the first frame:
// a baseline without them would flatter itself).
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>

#include "first_frame.h"
#include "frm_main_probe.h"
#include "startup_report.h"

namespace {

QPlainTextEdit* AddMemo(QWidget& window, const QRect& place, const QString& text,
                        Qt::ScrollBarPolicy scroll_bars) {
  auto* memo = new QPlainTextEdit(text, &window);
  memo->setGeometry(place);
  memo->setHorizontalScrollBarPolicy(scroll_bars);
  memo->setVerticalScrollBarPolicy(scroll_bars);
  return memo;
}

void AddTable(QWidget& window) {
  auto* table = new QTableWidget(21, 3, &window);
  table->setGeometry(8, 8, 385, 569);
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  table->horizontalHeader()->setDefaultSectionSize(65);
  table->verticalHeader()->setDefaultSectionSize(25);
  const QStringList header = {QStringLiteral("序号"), QStringLiteral("Num"), QStringLiteral("Sum")};
  for (int col = 0; col < 3; ++col)
    table->setItem(0, col, new QTableWidgetItem(header[col]));
  for (int row = 1; row <= 20; ++row) {
    table->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
    const int number = QRandomGenerator::global()->bounded(100, 1000);
    table->setItem(row, 1, new QTableWidgetItem(QString::number(number)));
    table->setItem(row, 2, new QTableWidgetItem);
  }
}

void AddWidgets(QWidget& window) {
  window.setWindowTitle(QStringLiteral("FrmMain Calvendra"));
  window.resize(680, 613);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  window.setFont(font);

  auto* label = new QLabel(QStringLiteral("lblProcess"), &window);
  label->move(16, 592);
  label->adjustSize();
  AddMemo(window, QRect(399, 256, 273, 321), QStringLiteral("memMsg"), Qt::ScrollBarAlwaysOn);
  QStringList info;
  for (const std::u16string_view line : TFrmMainProbe::ControlLayout("memInfo").Lines)
    info << QString::fromUtf16(line.data(), static_cast<qsizetype>(line.size()));
  AddMemo(window, QRect(399, 64, 273, 174), info.join(u'\n'), Qt::ScrollBarAlwaysOff);
  AddTable(window);
  auto* button = new QPushButton(QStringLiteral("测试"), &window);
  button->setGeometry(472, 24, 75, 25);
}

}  // namespace

int main(int argc, char* argv[]) {
  const auto main_entry = std::chrono::steady_clock::now();
  QApplication application(argc, argv);
  std::optional<std::chrono::steady_clock::time_point> first_frame;
  {
    QWidget window;
    AddWidgets(window);
    first_frame = ShowUntilFirstFrame(window);
  }
  return PrintStartUpReport(main_entry, first_frame);
}
