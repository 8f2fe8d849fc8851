// The window's layout: its five controls, their places and their texts. In a file of its own so
// that a test program can link a layout that fails in its place.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "qtglue/error_box.h"
#include "qtglue/string_grid.h"
#include "uFrmMain.h"

namespace {

const char16_t* const kInfoLines[] = {
    u"memInfo",
    u"Calvendra by Morrowick",
    u"",
    u"1.本节006基础上，用一个线程数组(线程池)来处",
    u"理任务",
    u"",
    u"2.Ostrel 新版临界区(lock)的简洁写法",
    u"",
    u"3.显示任务进度",
    u"",
    u"3.需要的私M",
};

QPlainTextEdit* NewMemo(QWidget* parent, const QRect& place, bool scroll_bars) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setGeometry(place);
  memo->setTabChangesFocus(true);
  const auto policy = scroll_bars ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  memo->setHorizontalScrollBarPolicy(policy);
  memo->setVerticalScrollBarPolicy(policy);
  return memo;
}

}  // namespace

// Controls have fixed places: nothing moves when the window is resized. The creation order is
// also the tab order (the label takes no focus).
void TFrmMain::CreateControls() {
  lblProcess = new QLabel(QStringLiteral("lblProcess"), this);
  lblProcess->move(16, 592);
  lblProcess->adjustSize();

  memMsg = NewMemo(this, QRect(399, 256, 273, 321), true);
  memMsg->setPlainText(QStringLiteral("memMsg"));

  memInfo = NewMemo(this, QRect(399, 64, 273, 174), false);
  QStringList info;
  for (const char16_t* line : kInfoLines)
    info << QString::fromStdU16String(line);
  memInfo->setPlainText(info.join(u'\n'));

  sgNums = new TStringGrid(this);
  sgNums->setGeometry(8, 8, 385, 569);

  btnWork = new QPushButton(QStringLiteral("测试"), this);
  btnWork->setGeometry(472, 24, 75, 25);
  btnWork->setAutoDefault(false);
  connect(btnWork, &QPushButton::clicked, this,
          [this] { RunReported([this] { btnWorkClick(); }); });

  memMsg->setFocus();
}
