// The page's DOM events come in here, on the browser's main thread (page.js), through the entry
// points that page.seam declares. One per kind, so that the page names the kind and never
// repeats TEventKind's numbers.
#include "event_loop.h"
#include "page_seam.h"

namespace ui::web::page_js {

void click(int target) {
  PostEvent({TEventKind::kClick, target});
}

void close(int target) {
  PostEvent({TEventKind::kClose, target});
}

void boxAnswered(int target) {
  PostEvent({TEventKind::kBoxAnswered, target});
}

}  // namespace ui::web::page_js
