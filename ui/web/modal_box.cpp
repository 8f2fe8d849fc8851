#include "modal_box.h"

#include "event_loop.h"
#include "modal_box_for_tests.h"
#include "page.h"
#include "runtime/error_report.h"
#include "ui/toolkit.h"

namespace ui::web {
namespace {

for_tests::TBoxShownHook& BoxShownHook() {
  static for_tests::TBoxShownHook hook;
  return hook;
}

}  // namespace

void RunModalBox(const std::string& title, const std::string& text,
                 const std::function<bool()>& close_when) {
  bool answered = false;
  const int box = AddTarget([&answered](TEventKind kind) {
    if (kind == TEventKind::kBoxAnswered)
      answered = true;
  });
  page::ShowBox(box, title, text);
  if (BoxShownHook())
    BoxShownHook()(box, text);
  if (close_when)
    DispatchUntil([&] { return answered || close_when(); }, std::chrono::milliseconds(1));
  else
    DispatchUntil([&] { return answered; });
  RemoveTarget(box);
  page::CloseBox(box);
}

void for_tests::SetBoxShownHook(TBoxShownHook hook) {
  BoxShownHook() = std::move(hook);
}

}  // namespace ui::web

namespace ui {

// The box is modal to the whole page; its loop keeps serving the calls onto the UI thread.
void InstallErrorBox() {
  rt::SetErrorReport([](const std::string& message) { web::RunModalBox("Calvendra", message); });
}

}  // namespace ui
