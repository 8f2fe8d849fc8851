// How a program takes a Web Worker from its pool of threads (calvendra_web_threads in
// emscripten.cmake). Threads are made on the browser's main thread alone, which runs preRun.
// Written for emscripten 3.1.6.
//
// - A pool that has run out fails the thread's creation (EAGAIN) instead of starting a Web Worker
//   that loads the program anew: a thread started so runs only once that worker has loaded it,
//   hundreds of milliseconds later, and a pool too small would only ever show as a slow start.
//   This is what PTHREAD_POOL_SIZE_STRICT=2 does in emscripten 3.1.6 when main() runs on the
//   browser's main thread; with PROXY_TO_PTHREAD that setting is ignored.
// - The pool's workers load the program one after another, and a thread can start only on one
//   that has: a thread gets a worker that has loaded, or else the one that began first.
//   emscripten's own choice, the worker made last, would keep main() waiting for the whole pool.
// - In a page, the first worker loads at once, for main(); the others once the page has drawn
//   what main() shows first (after the event "calvendra-started", which ui/web/page.js sends),
//   or after a second if it shows nothing. Each loads the program's script and WebAssembly, which
//   takes the processor for tens of milliseconds: loaded beside main(), they would hold back the
//   window's first frame. A thread made before then starts once its worker has loaded, as
//   emscripten has it.
Module["preRun"] = [].concat(Module["preRun"] || [], () => {
  if (ENVIRONMENT_IS_PTHREAD) return;
  PThread.getNewWorker = () => {
    const workers = PThread.unusedWorkers;
    if (workers.length === 0) {
      err("The pool of threads is exhausted: a thread could not start.");
      return undefined;  // pthread_create returns EAGAIN
    }
    const loaded = workers.findIndex((worker) => worker.loaded);
    return workers.splice(Math.max(loaded, 0), 1)[0];
  };
});

Module["preInit"] = [].concat(Module["preInit"] || [], () => {
  if (ENVIRONMENT_IS_PTHREAD || ENVIRONMENT_IS_NODE) return;
  const loadNow = PThread.loadWasmModuleToWorker;
  const waiting = [];
  PThread.loadWasmModuleToWorker = (...load) => {
    waiting.push(load);
    if (waiting.length === 1) loadNow(...load);
  };
  const loadTheRest = () => {
    if (PThread.loadWasmModuleToWorker === loadNow) return;
    PThread.loadWasmModuleToWorker = loadNow;
    for (const load of waiting.slice(1)) loadNow(...load);
  };
  // After the frame that shows it: a task queued as that frame begins runs once it is made.
  addEventListener("calvendra-started", () => requestAnimationFrame(() => setTimeout(loadTheRest)),
                   { once: true });
  setTimeout(loadTheRest, 1000);
});
