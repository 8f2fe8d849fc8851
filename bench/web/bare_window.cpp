// The bare page that the web window's start-up is measured against: a program built as the
// window's is (threads, main() on a thread of its own) in the same page shell, which shows one
// box of the window's client size, 680x613 CSS pixels, as soon as it runs, and nothing else.
#include <emscripten/em_asm.h>

int main() {
  // The document belongs to the browser's main thread.
  MAIN_THREAD_EM_ASM({
    const box = document.createElement("div");
    box.id = "bare-window";
    box.style.cssText = "width: 680px; height: 613px; border: 1px solid #808080";
    document.getElementById("desktop").append(box);
    // As the program's page does once its window shows: the rest of the pool loads after it.
    dispatchEvent(new Event("calvendra-started"));
  });
  return 0;
}
