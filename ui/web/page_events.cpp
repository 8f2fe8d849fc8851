// The page's DOM events come in here, on the browser's main thread (page.js). One entry point per
// kind, so that the page names the kind and never repeats TEventKind's numbers.
#include <emscripten/emscripten.h>

#include "event_loop.h"

namespace {

void PostFromPage(ui::web::TEventKind kind, int target) {
  ui::web::PostEvent({kind, target});
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void calvendra_post_click(int target) {
  PostFromPage(ui::web::TEventKind::kClick, target);
}

extern "C" EMSCRIPTEN_KEEPALIVE void calvendra_post_close(int target) {
  PostFromPage(ui::web::TEventKind::kClose, target);
}

extern "C" EMSCRIPTEN_KEEPALIVE void calvendra_post_box_answered(int target) {
  PostFromPage(ui::web::TEventKind::kBoxAnswered, target);
}

extern "C" EMSCRIPTEN_KEEPALIVE void calvendra_post_view_shown(int target, int shown) {
  PostFromPage(shown ? ui::web::TEventKind::kViewShown : ui::web::TEventKind::kViewHidden, target);
}
