// The page's side of the view of the program's threads (run_view.cpp), beside the window: a lane
// per thread on one time axis from the start command, drawn on canvases while a run goes on; the
// stretch under the pointer or picked with the keys, in words; a zoom from the whole run down to a
// few microseconds, by the keys, buttons, Ctrl+wheel and a pinch; a switch that shows or hides the
// view, remembered by the page; the last run's numbers as a table; and a button that saves the
// last run as trace-event JSON; a ring of waits that no thread can leave (a deadlock), drawn as
// arrows and said in words, once the program finds one. It runs on the browser's main thread
// only, and never waits for the program: it asks for what came since its last frame, and draws it
// when it comes.
//
// Loaded by the page on the browser's main thread alone, as page.js is.
var calvendraView = (() => {
  const storageKey = "calvendra-thread-view-shown";
  const focusKey = { name: "Alt+Shift+V", matches: (event) => event.code === "KeyV" && event.altKey && event.shiftKey && !event.ctrlKey && !event.metaKey };
  // How the shapes of run_view.cpp's marks look, by their names there: the colour, the system
  // colour under forced colours (drawn hollow where two would share one), and the share of the
  // lane's height that it fills. `band`: drawn over the stretch it lies in; `instant`: a tick.
  const looks = {
    pauses: { colour: "#8c8c8c", forced: "GrayText", height: 0.3 },
    waitsForGridLock: { colour: "#e69f00", forced: "GrayText", height: 0.6 },
    holdsGridLock: { colour: "#b34700", forced: "CanvasText", height: 0.85 },
    sums: { colour: "#0072b2", forced: "Highlight", height: 0.85 },
    waitsForProgressLock: { colour: "#cc79a7", forced: "GrayText", height: 0.6, hollow: true },
    holdsProgressLock: { colour: "#7b2d6b", forced: "CanvasText", height: 0.85, hollow: true },
    waitsForUi: { colour: "#f0e442", forced: "Canvas", height: 0.3, band: true },
    runsSynchronize: { colour: "#009e73", forced: "LinkText", height: 0.85 },
    runsQueued: { colour: "#56b4e9", forced: "LinkText", height: 0.55, hollow: true },
    idles: { colour: "#d0d0d0", forced: "GrayText", height: 0.15 },
    runsEvent: { colour: "#555555", forced: "CanvasText", height: 0.85 },
    waitsFor: { colour: "#c00000", forced: "Highlight", height: 0.6, hollow: true },
    queues: { colour: "#000000", forced: "CanvasText", height: 0.5, instant: true },
    terminates: { colour: "#c00000", forced: "Highlight", height: 1, instant: true },
    threadEnds: { colour: "#000000", forced: "CanvasText", height: 1, instant: true },
  };
  // What a link of a wait says it waited for, by the numbers that view.seam gives them.
  const linkKind = { lock: 0, uiThread: 1, queued: 2 };
  // The marks' shapes in the order of their numbers, each with what it says and its look; the
  // number of each by its name; the lanes' names. All come from the program (create).
  let shapes = [];
  let shape = {};
  let laneNames = [];
  // The drawing's rows, in CSS pixels: a strip for the labels of the close and the end, the UI
  // thread's lane, the pending calls' curve under it, then a lane per worker, and the time axis.
  const geometry = { top: 14, gutter: 70, right: 10, lane: 24, gap: 6, curve: 18, axis: 22 };

  let view = null;  // the elements, once created
  let target = 0;   // the view's number for the UI thread's events
  const run = {
    marks: [],        // every closed mark: { lane, shape, begin, end, row, number }
    links: new Map(),      // each closed wait's mark -> { what, wait, release }: the marks it joins
    openLinks: new Map(),  // the same for the open waits, as of `now`
    lanes: 0,         // one more than the highest lane of a mark
    mostPending: 4,   // the most calls that waited at once, or 4
    open: [],         // the marks still open at `now`
    pending: [],      // [time, count] points of the pending calls' curve
    now: 0,           // the last time the program reported, in ms from the start command
    span: 1000,       // the time axis's length, in ms
    live: false,      // a run or the teardown goes on
    waiting: false,   // a frame's request has gone to the program and not been answered
    closeAt: null,    // when the close box was pressed, during a run
    teardown: false,  // the axis starts at the close box
    ended: false,     // the run, or the teardown, is over
    ring: null,       // a ring of waits that no thread can leave, as the program found it (ring)
  };
  // The stretch of time that the lanes show: null for the whole run, or { from, span } in ms.
  let zoom = null;
  const narrowest = 0.005;  // 5 µs across the lanes: the page's clock ticks every 5 µs
  let current = null;  // the mark picked with the keys: { lane, index }
  let hovered = null;  // the mark under the pointer
  let optionCount = 0;
  let savedJson = null;

  function make(tag, attributes = {}, text = "") {
    const element = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
    if (text) element.textContent = text;
    return element;
  }

  function laneCount() { return Math.max(laneNames.length, run.lanes); }
  function laneName(lane) { return laneNames[lane] ?? `lane ${lane}`; }
  // The top of a lane: the curve lies between the UI thread's lane and the first worker's.
  function laneTop(lane) {
    return geometry.top + (lane === 0 ? 0 : geometry.lane + geometry.curve + (lane - 1) * (geometry.lane + geometry.gap) + geometry.gap);
  }
  function drawingHeight() { return laneTop(laneCount()) + geometry.axis; }

  // The view is built once the window has shown for a few frames and the page is idle, so as not
  // to hold the window's first frames back. Until the window shows (the event that page.js sends),
  // the view asks for no frames, which would only come between the requests that build it. It is
  // built sooner if the program needs it sooner.
  function create(viewTarget, programShapes, programLanes) {
    target = viewTarget;
    shapes = programShapes.map((s) => ({ ...s, ...looks[s.name] }));
    shape = Object.fromEntries(shapes.map((s, index) => [s.name, index]));
    laneNames = programLanes;
    let framesShown = 0;
    const wait = () => {
      if (++framesShown < 3) requestAnimationFrame(wait);
      else requestIdleCallback(build, { timeout: 500 });
    };
    addEventListener("calvendra-started", () => requestAnimationFrame(wait), { once: true });
  }

  function build() {
    if (view) return;
    const section = make("section", { class: "thread-view", "aria-labelledby": "thread-view-heading", lang: "en" });
    const bar = make("div", { class: "view-bar" });
    const heading = make("h2", { id: "thread-view-heading" }, "The threads");
    const toggle = make("button", { type: "button", role: "switch", class: "view-switch", "aria-checked": "true" }, "Show the threads");
    const save = make("button", { type: "button", class: "view-save", disabled: "" }, "Save the trace");
    save.title = "The last run as trace-event JSON, which Perfetto UI and chrome://tracing open";
    bar.append(heading, toggle, save);
    const body = make("div", { class: "view-body" });
    const lanes = make("div", {
      class: "view-lanes", role: "listbox", tabindex: "0", "aria-label": "The threads' stretches",
      "aria-keyshortcuts": focusKey.name, "aria-describedby": "thread-view-hint",
    });
    const layers = ["stretches", "bands", "overlay"].map((name) => make("canvas", { class: "view-" + name, "aria-hidden": "true" }));
    const option = make("div", { role: "option", class: "view-details", "aria-selected": "true" });
    lanes.append(...layers, option);
    const hint = make("p", { class: "view-hint", id: "thread-view-hint" },
      `Point at a stretch, or pick one with the arrow keys (${focusKey.name} comes here from the window and back). ` +
      "Zoom with + and \u2212 (0 for the whole run) and move along with Shift+arrows, or Ctrl+wheel, a pinch or a drag.");
    const zoomBar = make("div", { class: "view-zoom", role: "group", "aria-label": "Zoom" });
    const zoomButtons = {
      in: make("button", { type: "button", class: "view-zoom-in" }, "Zoom in"),
      out: make("button", { type: "button", class: "view-zoom-out" }, "Zoom out"),
      whole: make("button", { type: "button", class: "view-zoom-whole" }, "Whole run"),
    };
    const zoomStatus = make("p", { class: "view-zoom-status", role: "status" });
    zoomBar.append(zoomButtons.in, zoomButtons.out, zoomButtons.whole, zoomStatus);
    const legend = make("ul", { class: "view-legend", "aria-label": "What the colours say" });
    shapes.forEach((s, index) => {
      if (index === shape.runsEvent) return;  // the toolkit's events: the web loop notes none
      const item = make("li");
      const swatch = make("span", { class: "swatch", "data-shape": String(index) });
      item.append(swatch, document.createTextNode(s.says));
      legend.append(item);
    });
    const curveItem = make("li");
    curveItem.append(make("span", { class: "swatch curve" }), document.createTextNode("calls waiting for the UI thread"));
    const arrowItems = [["swatch arrow", "what a picked wait waits for"], ["swatch arrow released", "what released it"]].map(([kind, text]) => {
      const item = make("li");
      item.append(make("span", { class: kind }), document.createTextNode(text));
      return item;
    });
    legend.append(curveItem, ...arrowItems);
    const twin = make("div", { class: "view-twin" });
    const ring = makeRingBox();
    body.append(lanes, ring.box, zoomBar, hint, legend, twin);
    section.append(bar, body);
    document.getElementById("desktop").append(section);
    view = { section, toggle, save, body, lanes, layers, option, legend, twin, zoomButtons, zoomStatus, ring };

    toggle.addEventListener("click", () => setShown(toggle.getAttribute("aria-checked") !== "true"));
    save.addEventListener("click", saveTrace);
    lanes.addEventListener("keydown", onKey);
    lanes.addEventListener("pointermove", onPointer);
    lanes.addEventListener("pointerleave", () => { hovered = null; describe(); drawOverlay(); });
    lanes.addEventListener("wheel", onWheel, { passive: false });
    lanes.addEventListener("pointerdown", onPointerDown);
    for (const name of ["pointerup", "pointercancel"]) lanes.addEventListener(name, onPointerUp);
    zoomButtons.in.addEventListener("click", () => zoomAround(0.5));
    zoomButtons.out.addEventListener("click", () => zoomAround(2));
    zoomButtons.whole.addEventListener("click", () => setZoom(null));
    document.addEventListener("keydown", onFocusKey);
    new ResizeObserver(() => redraw()).observe(lanes);
    matchMedia("(forced-colors: active)").addEventListener("change", () => { paintLegend(); redraw(); });
    paintLegend();
    showTwin(null);
    describe();
    tellZoom();
    setShown(storage((local) => local.getItem(storageKey)) !== "false");
  }

  // localStorage, where the browser keeps it; null where it does not.
  function storage(action) {
    try {
      return action(localStorage);
    } catch (error) {
      return null;
    }
  }

  // Hidden, the view records nothing: a run under way is dropped, a finished one kept.
  function setShown(shown) {
    if (!shown && run.live) Object.assign(run, { marks: [], links: new Map(), openLinks: new Map(), lanes: 0, open: [], pending: [], live: false, waiting: false });
    view.toggle.setAttribute("aria-checked", String(shown));
    view.body.hidden = !shown;
    storage((local) => local.setItem(storageKey, String(shown)));
    Module["_calvendra_post_view_shown"](target, shown ? 1 : 0);
    if (shown) redraw();
  }

  // Alt+Shift+V: from anywhere outside the view to its lanes, and from the view back to the control
  // of the window that had the focus, which Tab cannot reach from here: the window keeps Tab inside.
  let focusBefore = null;
  function onFocusKey(event) {
    if (!focusKey.matches(event) || !view || view.body.hidden) return;
    event.preventDefault();
    if (view.section.contains(document.activeElement)) {
      if (focusBefore && focusBefore.isConnected) focusBefore.focus();
      return;
    }
    focusBefore = document.activeElement;
    view.lanes.focus();
  }

  // A run, or the teardown when `closing`, begins: a new axis from now.
  function begin(closing) {
    build();
    Object.assign(run, {
      marks: [], links: new Map(), openLinks: new Map(), lanes: 0, mostPending: 4, open: [], pending: [], now: 0, span: closing ? 200 : 1000, live: true, waiting: false,
      closeAt: closing ? 0 : null, teardown: !!closing, ended: false, ring: null,
    });
    showRing();
    current = null;
    hovered = null;
    if (zoom) setZoom(null);
    view.save.disabled = true;
    redraw();
    describe();
    askForFrame();
  }

  // The view asks ten times a second, once a second under reduced motion: drawn at the page's
  // every frame, it would take the workers' share of a busy machine's cores, and their pauses
  // would last longer.
  let framesAsked = 0;
  function askForFrame() {
    if (!run.live || run.waiting || view.body.hidden) return;
    run.waiting = true;
    const asked = ++framesAsked;
    const reduced = matchMedia("(prefers-reduced-motion: reduce)").matches;
    setTimeout(() => requestAnimationFrame(() => {
      Module["_calvendra_view_frame"](target);
      askAgain(asked);
    }), reduced ? 1000 : 100);
  }

  // The UI thread answers the frames during a run; a UI thread that has deadlocked never does. The
  // page asks again while a frame goes unanswered, and the program then drains the trace on this
  // thread instead (run_view.cpp), so that the page shows the threads as they stand.
  function askAgain(asked) {
    setTimeout(() => {
      if (asked !== framesAsked || !run.live || !run.waiting || view.body.hidden) return;
      Module["_calvendra_view_frame"](target);
      askAgain(asked);
    }, 250);
  }

  // What came since the last frame: closed marks, the open ones, the curve's new points, the
  // waits' links, each a flat array of numbers (six a mark, two a point, three a link), and the
  // program's time.
  function add(closed, open, pending, links, now) {
    build();
    const added = [];
    for (let i = 0; i + 5 < closed.length; i += 6) {
      added.push({ lane: closed[i], shape: closed[i + 1], begin: closed[i + 2], end: closed[i + 3], row: closed[i + 4], number: closed[i + 5] });
    }
    const openBefore = run.open;
    run.open = [];
    for (let i = 0; i + 5 < open.length; i += 6) {
      run.open.push({ lane: open[i], shape: open[i + 1], begin: open[i + 2], end: open[i + 3], row: open[i + 4], number: open[i + 5] });
    }
    const firstPoint = run.pending.length;
    for (let i = 0; i + 1 < pending.length; i += 2) {
      run.pending.push([pending[i], pending[i + 1]]);
      run.mostPending = Math.max(run.mostPending, pending[i + 1]);
    }
    for (const mark of added) run.lanes = Math.max(run.lanes, mark.lane + 1);
    run.marks.push(...added);
    addLinks(links);
    // An open mark under the pointer is the same stretch among the new ones, so that its arrows stay.
    if (hovered && openBefore.includes(hovered)) {
      const same = (mark) => mark.lane === hovered.lane && mark.shape === hovered.shape && mark.begin === hovered.begin;
      hovered = run.open.find(same) ?? added.find(same) ?? null;
    }
    run.now = Math.max(run.now, now);
    run.waiting = false;
    if (view.body.hidden) return;
    const lanesBefore = view.layers[0].height;
    if (run.now > run.span || laneCount() !== laneCountDrawn || pendingTop() !== pendingTopDrawn || lanesBefore === 0) {
      run.span = niceSpan(run.now * 1.25);
      redraw();
    } else {
      drawMarks(added);
      drawCurve(firstPoint);
      drawOverlay();
    }
    askForFrame();
  }

  // A link names its marks as view.seam says: a closed one by its number, an open one by -1 - its
  // place among the open marks. The open waits' links are new each time, as their marks are.
  function addLinks(links) {
    const markAt = (ref) => (ref >= 0 ? run.marks[ref] : run.open[-1 - ref]);
    run.openLinks = new Map();
    for (let i = 0; i + 2 < links.length; i += 3) {
      const what = links[i];
      const link = { what, wait: markAt(links[i + 1]), release: what === linkKind.queued ? null : markAt(links[i + 2]) };
      if (!link.wait || (what !== linkKind.queued && !link.release)) continue;
      (links[i + 1] < 0 ? run.openLinks : run.links).set(link.wait, link);
    }
  }

  function linkOf(mark) { return run.links.get(mark) ?? run.openLinks.get(mark) ?? null; }

  // The close box was pressed during a run, `at` ms from its start. The frame asked for before
  // went to the UI thread, which takes no more events: the next one is answered.
  function closing(at) {
    build();
    run.closeAt = at;
    run.waiting = false;
    drawOverlay();
    askForFrame();
  }

  // A ring of waits that the program found standing: no thread of it can go on. Its arrows go on
  // the lanes, its sentence to the words under them, which a screen reader says at once.
  function ring(found) {
    build();
    run.ring = found;
    showRing();
    drawOverlay();
  }

  // The ring's words: an alert, there from the start (a live region that appears with its words
  // may go unsaid), then what spin says of the same program, if an experiment is loaded, and a
  // button that loads the program afresh.
  function makeRingBox() {
    const box = make("div", { class: "view-ring" });
    const says = make("p", { class: "view-ring-says", role: "alert" });
    const more = make("div", { class: "view-ring-more", hidden: "" });
    box.append(says, more);
    return { box, says, more };
  }

  function showRing() {
    if (!view) return;
    const { says, more } = view.ring;
    const found = run.ring;
    says.textContent = found ? "Deadlock: " + found.sentence : "";
    more.replaceChildren();
    more.hidden = !found;
    if (!found) return;
    const spin = globalThis.calvendraExperiment?.spin;
    if (typeof spin === "string" && spin.trim()) {
      more.append(make("h3", { id: "thread-view-spin" }, "What spin reports for the same program"),
        make("pre", { class: "view-ring-spin", "aria-labelledby": "thread-view-spin" }, spin));
    }
    const again = make("button", { type: "button", class: "view-ring-again" }, "Start it again");
    again.addEventListener("click", () => location.reload());
    more.append(again);
  }

  // The run, or the teardown, is over: its last marks have come; its numbers and its JSON.
  function finish(summary, json, closed) {
    build();
    const what = !closed ? "The last run" : run.teardown ? "The teardown" : "The last run, up to the window's end";
    run.live = false;
    run.ended = true;
    run.marks.push(...run.open.filter((mark) => mark.shape !== shape.idles));
    run.open = [];
    run.span = niceSpan(run.now);
    if (zoom) setZoom(zoom);
    savedJson = json;
    view.save.disabled = false;
    showTwin(summary, what);
    redraw();
    describe();
  }

  // An axis as long as `ms` or a little longer, whose fifths read well.
  function niceSpan(ms) {
    const decade = Math.pow(10, Math.floor(Math.log10(Math.max(ms, 1))));
    const factor = [1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10].find((f) => ms <= f * decade);
    return factor * decade;
  }

  // The colours as drawn: the page's, or under forced colours the system's, read back as values
  // the canvas takes.
  function colours() {
    const forced = matchMedia("(forced-colors: active)").matches;
    const style = getComputedStyle(view.section);  // the arrows' colours: view.css
    const probe = make("span", { style: "forced-color-adjust: none; position: absolute" });
    document.body.append(probe);
    const resolve = (value) => {
      probe.style.color = value;
      return getComputedStyle(probe).color;
    };
    const result = {
      forced,
      fill: shapes.map((s) => resolve(forced ? s.forced : s.colour)),
      text: resolve(forced ? "CanvasText" : "#000000"),
      grid: resolve(forced ? "GrayText" : "#d8d8d8"),
      background: resolve(forced ? "Canvas" : "#ffffff"),
      focus: resolve(forced ? "Highlight" : "#000000"),
      curve: resolve(forced ? "LinkText" : "#c00000"),
      ring: resolve(forced ? "CanvasText" : "#b00020"),
      arrow: resolve(style.getPropertyValue("--view-arrow")),
      arrowHalo: resolve(style.getPropertyValue("--view-arrow-halo")),
    };
    probe.remove();
    return result;
  }
  let palette = null;

  function paintLegend() {
    palette = colours();
    for (const swatch of view.legend.querySelectorAll(".swatch[data-shape]")) {
      const s = shapes[Number(swatch.dataset.shape)];
      const colour = palette.fill[Number(swatch.dataset.shape)];
      swatch.style.background = palette.forced && s.hollow ? "transparent" : colour;
      swatch.style.borderColor = colour;
      swatch.style.height = Math.max(3, Math.round(s.height * 12)) + "px";
      if (s.instant) swatch.style.width = "2px";
    }
  }

  // The time axis as the zoom shows it: where a time lies across the lanes, and back.
  function shownFrom() { return zoom ? zoom.from : 0; }
  function shownSpan() { return zoom ? zoom.span : run.span; }
  function plotWidth(width) { return width - geometry.gutter - geometry.right; }
  function x(ms, width) { return geometry.gutter + ((ms - shownFrom()) / shownSpan()) * plotWidth(width); }
  function timeAt(px, width) { return shownFrom() + ((px - geometry.gutter) / plotWidth(width)) * shownSpan(); }
  // An x kept a little outside the lanes' box, so that a stretch far beyond it stays a sane rectangle.
  function clampedX(ms, width) { return Math.min(width + 1, Math.max(geometry.gutter - 1, x(ms, width))); }

  let laneCountDrawn = 0;
  // Sizes the canvases to the lanes' box and draws everything again.
  function redraw() {
    if (!view || view.body.hidden) return;
    palette = colours();
    const width = Math.max(300, view.lanes.clientWidth);
    const height = drawingHeight();
    const ratio = window.devicePixelRatio || 1;
    for (const canvas of view.layers) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
      canvas.style.width = width + "px";
      canvas.style.height = height + "px";
      canvas.getContext("2d").setTransform(ratio, 0, 0, ratio, 0, 0);
    }
    laneCountDrawn = laneCount();
    pendingTopDrawn = pendingTop();
    drawAxis(width, height);
    drawMarks(run.marks);
    drawCurve(0);
    drawOverlay();
  }

  function context(layer) { return view.layers[layer].getContext("2d"); }
  function cssWidth() { return parseFloat(view.layers[0].style.width) || 300; }

  function drawAxis(width, height) {
    const ctx = context(0);
    ctx.fillStyle = palette.background;
    ctx.fillRect(0, 0, width, height);
    ctx.font = "11px system-ui, sans-serif";
    ctx.textBaseline = "middle";
    ctx.fillStyle = palette.text;
    for (let lane = 0; lane < laneCount(); ++lane) ctx.fillText(laneName(lane), 4, laneTop(lane) + geometry.lane / 2);
    ctx.fillText("waiting", 4, geometry.top + geometry.lane + geometry.curve / 2);
    const axisY = laneTop(laneCount());
    ctx.strokeStyle = palette.grid;
    ctx.lineWidth = 1;
    ctx.textAlign = "center";
    for (const { at: ms, label } of axisTicks()) {
      const at = Math.round(x(ms, width)) + 0.5;
      ctx.beginPath();
      ctx.moveTo(at, 0);
      ctx.lineTo(at, axisY + 4);
      ctx.stroke();
      ctx.fillStyle = palette.text;
      const half = ctx.measureText(label).width / 2;
      ctx.fillText(label, Math.max(half + 2, Math.min(at, width - half - 2)), axisY + 13);
    }
    ctx.textAlign = "start";
    context(1).clearRect(0, 0, width, height);
  }

  // The axis's ticks across the shown stretch, a round step apart, labelled in the unit of the step:
  // seconds or milliseconds from the start command; below a millisecond, the first tick's time in
  // milliseconds and the others as microseconds after it, which a learner can read at a glance.
  function axisTicks() {
    const from = shownFrom();
    const span = shownSpan();
    const step = roundStep(span / 8);
    const first = Math.ceil(from / step - 1e-9) * step;
    const decimals = (value) => Math.max(0, Math.ceil(-Math.log10(value) - 1e-9));
    const ticks = [];
    for (let i = 0; first + i * step <= from + span * (1 + 1e-9); ++i) {
      const at = first + i * step;
      let label;
      if (step >= 1000 || (span >= 2000 && step >= 100)) label = (at / 1000).toFixed(decimals(step / 1000)) + " s";
      else if (step >= 1) label = at.toFixed(0) + " ms";
      else if (i === 0) label = at.toFixed(decimals(step)) + " ms";
      else label = "+" + Math.round(i * step * 1000) + " \u00b5s";
      ticks.push({ at, label });
    }
    return ticks;
  }

  // 1, 2 or 5 times a power of ten, the nearest at or above `ms`.
  function roundStep(ms) {
    const decade = Math.pow(10, Math.floor(Math.log10(ms)));
    return [1, 2, 5, 10].find((f) => ms <= f * decade * (1 + 1e-9)) * decade;
  }

  // A stretch fills its share of the lane's height, centred; a band lies over the stretch it is in;
  // an instant is a tick.
  function drawMark(ctx, mark, width) {
    const s = shapes[mark.shape];
    if (!s) return;
    const top = laneTop(mark.lane);
    const h = geometry.lane * s.height;
    const y = top + (geometry.lane - h) / 2;
    const colour = palette.fill[mark.shape];
    const left = clampedX(mark.begin, width);
    const right = clampedX(mark.end, width);
    if (right < geometry.gutter || left > width - geometry.right) return;  // outside the zoom
    if (s.instant) {
      ctx.fillStyle = colour;
      ctx.fillRect(left - 0.5, y, mark.shape === shape.queues ? 1 : 2, h);
      return;
    }
    const w = Math.max(1, right - left);
    if (palette.forced && s.hollow) {
      ctx.strokeStyle = colour;
      ctx.lineWidth = 1;
      ctx.strokeRect(left + 0.5, y + 0.5, Math.max(0, w - 1), h - 1);
    } else {
      ctx.fillStyle = colour;
      ctx.fillRect(left, y, w, h);
    }
  }

  function drawMarks(marks) {
    const width = cssWidth();
    const stretches = context(0);
    const bands = context(1);
    for (const mark of marks) {
      const s = shapes[mark.shape];
      drawMark(s && (s.band || s.instant) ? bands : stretches, mark, width);
    }
  }

  // The curve's top: 4 calls, or the most that waited so far.
  function pendingTop() { return run.mostPending; }
  let pendingTopDrawn = 4;

  // The count of calls waiting for the UI thread, as steps, from point `from` on.
  function drawCurve(from) {
    if (run.pending.length === 0) return;
    const width = cssWidth();
    const ctx = context(1);
    const top = geometry.top + geometry.lane + 2;
    const scale = (geometry.curve - 4) / pendingTopDrawn;
    const y = (count) => top + geometry.curve - 4 - count * scale;
    ctx.strokeStyle = palette.curve;
    ctx.lineWidth = 1.5;
    ctx.beginPath();
    const start = Math.max(0, from - 1);
    ctx.moveTo(clampedX(run.pending[start][0], width), y(run.pending[start][1]));
    for (let i = start + 1; i < run.pending.length; ++i) {
      ctx.lineTo(clampedX(run.pending[i][0], width), y(run.pending[i - 1][1]));
      ctx.lineTo(clampedX(run.pending[i][0], width), y(run.pending[i][1]));
    }
    ctx.stroke();
  }

  // What changes every frame: the open marks, the line of now, the close, the picked mark.
  function drawOverlay() {
    if (!view || view.body.hidden) return;
    const width = cssWidth();
    const height = drawingHeight();
    const ctx = context(2);
    ctx.clearRect(0, 0, width, height);
    for (const mark of run.open) drawMark(ctx, mark, width);
    const line = (ms, label) => {
      const at = Math.round(x(ms, width)) + 0.5;
      if (at < geometry.gutter || at > width - geometry.right + 1) return;
      ctx.strokeStyle = palette.text;
      ctx.setLineDash([3, 3]);
      ctx.beginPath();
      ctx.moveTo(at, 2);
      ctx.lineTo(at, laneTop(laneCount()));
      ctx.stroke();
      ctx.setLineDash([]);
      ctx.fillStyle = palette.text;
      ctx.font = "11px system-ui, sans-serif";
      ctx.textBaseline = "middle";
      ctx.textAlign = at > width - 80 ? "end" : "start";
      ctx.fillText(label, at + (at > width - 80 ? -3 : 3), geometry.top / 2);
      ctx.textAlign = "start";
    };
    if (run.closeAt !== null) line(run.closeAt, "close box");
    if (run.ended && run.teardown) line(run.now, "window gone");
    drawRing(ctx, width);
    const picked = pickedMark();
    if (picked) {
      const top = laneTop(picked.lane);
      const left = clampedX(picked.begin, width);
      ctx.strokeStyle = palette.focus;
      ctx.lineWidth = 2;
      ctx.strokeRect(left - 2, top - 1, Math.max(2, clampedX(picked.end, width) - left) + 4, geometry.lane + 2);
      const link = linkOf(picked);
      if (link) drawLink(ctx, link, width);
    }
  }

  // The ring's arrows: from where each wait began to where what it waits for began on its holder's
  // lane, the hold of the lock or the UI thread's run of the call; dashed to the present on the
  // holder's lane when that has not begun (a call not run yet, a thread's end). A ring's waits
  // often begin within a pixel of each other: each arrow bows out further than the one before.
  function drawRing(ctx, width) {
    if (!run.ring) return;
    run.ring.edges.forEach((edge, index) => {
      if (edge.from < 0 || edge.to < 0) return;
      drawArrow(ctx, { lane: edge.from, ms: edge.since }, { lane: edge.to, ms: edge.held ?? run.now }, width,
        { dashed: edge.held === null, bow: 14 + 12 * index, colour: palette.ring });
    });
  }

  // A picked wait's two arrows. The first, from the wait's beginning, points at what it waits
  // for: the hold of the lock, or the UI thread's run of the call, at the time the wait began, or
  // at the hold's or run's beginning if that came later; a call not yet run, at the UI thread's
  // lane now. The second, once the wait is over, dashed, goes from the end of what released it
  // (the lock let go, the run over) to the wait's end.
  function drawLink(ctx, link, width) {
    const { wait, release } = link;
    const to = release ? { lane: release.lane, ms: Math.max(release.begin, wait.begin) } : { lane: 0, ms: run.now };
    drawArrow(ctx, { lane: wait.lane, ms: wait.begin }, to, width);
    if (run.links.get(wait) === link) drawArrow(ctx, { lane: release.lane, ms: release.end }, { lane: wait.lane, ms: wait.end }, width, { dashed: true });
  }

  // An arrow on the overlay from a time on one lane to a time on another, its head at the second:
  // from the first lane's edge that faces the second to the second's edge that faces the first,
  // each end kept inside the lanes' box; not drawn when both ends lie beyond one side of the zoom.
  // A halo of the background under it keeps it legible over any stretch. Bowed out by `bow`
  // pixels to the right of its way, two arrows between the same lanes stay apart.
  function drawArrow(ctx, from, to, width, { dashed = false, bow = 0, colour = palette.arrow } = {}) {
    const left = geometry.gutter;
    const right = width - geometry.right;
    const [fromX, toX] = [x(from.ms, width), x(to.ms, width)];
    if ((fromX < left && toX < left) || (fromX > right && toX > right)) return;
    const inside = (value) => Math.min(right, Math.max(left, value));
    const down = to.lane >= from.lane;
    const start = [inside(fromX), laneTop(from.lane) + (down ? geometry.lane : 0)];
    const end = [inside(toX), laneTop(to.lane) + (down ? 0 : geometry.lane)];
    const across = Math.hypot(end[0] - start[0], end[1] - start[1]) || 1;
    const bend = [(start[0] + end[0]) / 2 - bow * (end[1] - start[1]) / across,
                  (start[1] + end[1]) / 2 + bow * (end[0] - start[0]) / across];
    const angle = Math.atan2(end[1] - bend[1], end[0] - bend[0]);
    const head = [-0.45, 0.45].map((turn) => [end[0] - 7 * Math.cos(angle + turn), end[1] - 7 * Math.sin(angle + turn)]);
    ctx.save();
    ctx.lineCap = "round";
    ctx.lineJoin = "round";
    for (const [stroke, lineWidth] of [[palette.arrowHalo, 4], [colour, 1.5]]) {
      ctx.strokeStyle = stroke;
      ctx.lineWidth = lineWidth;
      ctx.setLineDash(dashed && stroke === colour ? [4, 3] : []);
      ctx.beginPath();
      ctx.moveTo(...start);
      if (bow) ctx.quadraticCurveTo(...bend, ...end);
      else ctx.lineTo(...end);
      ctx.stroke();
      ctx.setLineDash([]);
      ctx.fillStyle = stroke;
      ctx.beginPath();
      ctx.moveTo(...end);
      ctx.lineTo(...head[0]);
      ctx.lineTo(...head[1]);
      ctx.closePath();
      ctx.fill();
      if (stroke === palette.arrowHalo) ctx.stroke();
    }
    ctx.restore();
  }

  // The marks of a lane that the keys step through, in the order of their times: all but idling.
  function laneMarks(lane) {
    return run.marks.filter((mark) => mark.lane === lane && mark.shape !== shape.idles)
      .sort((a, b) => a.begin - b.begin || a.end - b.end);
  }

  function pickedMark() {
    if (hovered) return hovered;
    if (!current) return null;
    return laneMarks(current.lane)[current.index] || null;
  }

  function onKey(event) {
    if (onZoomKey(event)) return;
    const lanes = laneCount();
    const from = current || { lane: 0, index: -1 };
    const marks = laneMarks(from.lane);
    const at = marks[from.index];
    const nearest = (lane) => {
      const others = laneMarks(lane);
      if (!at) return 0;
      let best = 0;
      others.forEach((mark, index) => {
        if (Math.abs(mark.begin - at.begin) < Math.abs(others[best].begin - at.begin)) best = index;
      });
      return best;
    };
    const moves = {
      ArrowRight: () => ({ lane: from.lane, index: Math.min(marks.length - 1, from.index + 1) }),
      ArrowLeft: () => ({ lane: from.lane, index: Math.max(0, from.index - 1) }),
      Home: () => ({ lane: from.lane, index: 0 }),
      End: () => ({ lane: from.lane, index: marks.length - 1 }),
      ArrowUp: () => ({ lane: Math.max(0, from.lane - 1), index: nearest(Math.max(0, from.lane - 1)) }),
      ArrowDown: () => ({ lane: Math.min(lanes - 1, from.lane + 1), index: nearest(Math.min(lanes - 1, from.lane + 1)) }),
    };
    const move = moves[event.key];
    if (!move || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    current = move();
    hovered = null;
    const picked = pickedMark();
    if (picked && zoom && (picked.end < zoom.from || picked.begin > zoom.from + zoom.span)) {
      setZoom({ from: (picked.begin + picked.end) / 2 - zoom.span / 2, span: zoom.span });
    }
    describe();
    drawOverlay();
  }

  function onPointer(event) {
    if (onDrag(event)) return;
    const canvas = view.layers[0];
    const box = canvas.getBoundingClientRect();
    const px = event.clientX - box.left;
    const py = event.clientY - box.top;
    const lane = [...Array(laneCount()).keys()].find((l) => py >= laneTop(l) && py < laneTop(l) + geometry.lane);
    let found = null;
    if (lane !== undefined) {
      const width = cssWidth();
      const ms = timeAt(px, width);
      const slack = (3 / plotWidth(width)) * shownSpan();  // a tick is hard to hit exactly
      for (const mark of run.marks.concat(run.open)) {
        if (mark.lane !== lane || mark.begin - slack > ms || mark.end + slack < ms) continue;
        // The shortest under the pointer: a band or a tick over the stretch it lies in.
        if (!found || mark.end - mark.begin < found.end - found.begin) found = mark;
      }
    }
    if (found === hovered) return;
    hovered = found;
    describe();
    drawOverlay();
  }

  // Times told to the zoom's precision: a tenth of a millisecond across the whole run, down to
  // the microsecond at the narrowest zoom; a stretch shorter than a millisecond, once the zoom
  // shows it, in microseconds.
  function shownDecimals() { return Math.min(3, Math.max(1, Math.ceil(-Math.log10(shownSpan() / 100) - 1e-9))); }
  const ms = (value) => value.toFixed(shownDecimals()) + " ms";
  const length = (value) => value < 1 && shownDecimals() > 1 ? Math.round(value * 1000) + " \u00b5s" : ms(value);

  function says(mark) {
    const s = shapes[mark.shape];
    if (mark.shape === shape.sums) return mark.row ? `${s.says} row ${mark.row} (n = ${mark.number})` : s.says;
    if (mark.shape === shape.waitsFor) return `${s.says} for ${laneName(mark.number)}`;
    return s.says;
  }

  // What a picked wait waited for and what released it, in words, as its arrows show them.
  function linkWords(mark) {
    const lock = mark.shape === shape.waitsForGridLock || mark.shape === shape.waitsForProgressLock;
    if (!lock && mark.shape !== shape.waitsForUi) return "";
    const link = linkOf(mark);
    if (!link) return lock ? "; nothing in the trace held it up" : "; its call's run is not in the trace";
    if (link.what === linkKind.queued) return "; its call waits for the UI thread to run it";
    const { release } = link;
    const released = run.links.get(mark) === link;
    if (lock) {
      const holder = laneName(release.lane);
      return released
        ? `; held by ${holder} from ${ms(release.begin)}; released when ${holder} let it go at ${ms(release.end)}`
        : `; held by ${holder} since ${ms(release.begin)}; not yet released`;
    }
    if (released) return `; the UI thread ran its call from ${ms(release.begin)}; released when that run ended at ${ms(release.end)}`;
    return run.open.includes(release)
      ? `; the UI thread runs its call since ${ms(release.begin)}; not yet released`
      : `; the UI thread ran its call from ${ms(release.begin)} to ${ms(release.end)}; not yet released`;
  }

  // The picked mark in words, as the listbox's one option: a new option each time, so that a
  // screen reader reads each as the user moves.
  function describe() {
    if (!view) return;
    const mark = pickedMark();
    let text;
    if (mark) {
      const s = shapes[mark.shape];
      text = s.instant
        ? `${laneName(mark.lane)}: ${says(mark)} at ${ms(mark.begin)}`
        : `${laneName(mark.lane)}: ${says(mark)}, ${length(mark.end - mark.begin)} (from ${ms(mark.begin)} to ${ms(mark.end)})${linkWords(mark)}`;
    } else if (run.marks.length === 0) {
      text = run.live ? "The run has begun." : "No run yet: the view draws the next one.";
    } else {
      text = "Pick a stretch: arrow keys move along a lane and between lanes.";
    }
    const option = view.option;
    option.id = `thread-view-stretch-${++optionCount}`;
    option.textContent = text;
    if (mark && current && !hovered) {
      option.setAttribute("aria-setsize", String(laneMarks(current.lane).length));
      option.setAttribute("aria-posinset", String(current.index + 1));
    } else {
      option.removeAttribute("aria-setsize");
      option.removeAttribute("aria-posinset");
    }
    view.lanes.setAttribute("aria-activedescendant", option.id);
  }

  // The text twin of the last run: a row per worker, and the makespan beside the greedy ideal.
  function showTwin(summary, what = "The last run") {
    const twin = view.twin;
    twin.replaceChildren();
    const heading = make("h3", { id: "thread-view-numbers" }, what + " in numbers");
    twin.append(heading);
    if (!summary) {
      twin.append(make("p", {}, "No run yet."));
      return;
    }
    const table = make("table", { class: "view-numbers", "aria-labelledby": "thread-view-numbers" });
    const head = make("tr");
    const columns = ["Worker", "Rows taken", "Which rows", "Terms summed",
      ...summary.locks.map((lock) => `Waiting for the ${lock} (ms)`), "Waiting for the UI thread (ms)"];
    for (const column of columns) head.append(make("th", { scope: "col" }, column));
    table.append(make("thead"), make("tbody"));
    table.tHead.append(head);
    for (const worker of summary.workers) {
      const row = make("tr");
      row.append(make("th", { scope: "row" }, worker.name));
      const cells = [worker.rows.length, worker.rows.join(", ") || "none", worker.terms,
        ...worker.lockWaits.map((value) => value.toFixed(1)), worker.uiWait.toFixed(1)];
      for (const cell of cells) row.append(make("td", {}, String(cell)));
      table.tBodies[0].append(row);
    }
    twin.append(table);
    const total = summary.workers.reduce((sum, worker) => sum + worker.rows.length, 0);
    const lines = [`${total} rows summed. Makespan ${ms(summary.makespan)}` +
      (summary.ideal > 0 ? `; the greedy ideal with this run's own pauses ${ms(summary.ideal)} (ratio ${(summary.makespan / summary.ideal).toFixed(3)}).` : ".")];
    for (const line of lines) twin.append(make("p", { class: "view-makespan" }, line));
  }

  // The zoom: a stretch of the run, kept inside the run and no narrower than `narrowest`; as wide
  // as the run or wider, the whole run, which follows the run as it grows.
  function setZoom(next) {
    let wanted = null;
    if (next && next.span < run.span) {
      const span = Math.max(narrowest, next.span);
      wanted = { from: Math.min(run.span - span, Math.max(0, next.from)), span };
    }
    zoom = wanted;
    hovered = null;
    scheduleRedraw();
    tellZoom();
  }

  // Zooms by `factor` (below 1: in) about the time `anchor`, which stays where it is on the lanes.
  function zoomBy(factor, anchor) {
    const span = Math.max(narrowest, shownSpan() * factor);
    setZoom({ from: anchor - (anchor - shownFrom()) * (span / shownSpan()), span });
  }

  function panBy(ms) {
    if (zoom) setZoom({ from: zoom.from + ms, span: zoom.span });
  }

  // The keys and buttons zoom about the middle of the lanes, which the picked stretch's middle
  // goes to first, so that zooming in on it keeps it in sight.
  function zoomAround(factor) {
    const picked = pickedMark();
    const middle = picked ? (picked.begin + picked.end) / 2 : shownFrom() + shownSpan() / 2;
    const span = Math.max(narrowest, shownSpan() * factor);
    setZoom({ from: middle - span / 2, span });
  }

  // + and - zoom, 0 shows the whole run, Shift with the arrows or Home/End moves along the run:
  // the arrows alone, Home and End already step through the stretches.
  function onZoomKey(event) {
    if (event.altKey || event.ctrlKey || event.metaKey) return false;
    const step = shownSpan() / 4;
    const keys = {
      "+": () => zoomAround(0.5),
      "=": () => zoomAround(0.5),
      "-": () => zoomAround(2),
      "0": () => setZoom(null),
    };
    const shifted = {
      ArrowLeft: () => panBy(-step),
      ArrowRight: () => panBy(step),
      Home: () => panBy(-run.span),
      End: () => panBy(run.span),
    };
    const action = (event.shiftKey && shifted[event.key]) || keys[event.key];
    if (!action) return false;
    event.preventDefault();
    action();
    return true;
  }

  // Ctrl+wheel (and a touchpad's pinch, which the browser sends as one) zooms about the pointer;
  // Shift+wheel or a sideways wheel moves along a zoomed run. The plain wheel scrolls the page.
  function onWheel(event) {
    const width = cssWidth();
    const box = view.layers[0].getBoundingClientRect();
    const pixels = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? box.height : 1;
    if (event.ctrlKey) {
      event.preventDefault();
      zoomBy(Math.exp(event.deltaY * pixels * 0.002), timeAt(event.clientX - box.left, width));
      return;
    }
    const sideways = event.shiftKey ? event.deltaX || event.deltaY : Math.abs(event.deltaX) > Math.abs(event.deltaY) ? event.deltaX : 0;
    if (!zoom || !sideways) return;
    event.preventDefault();
    panBy((sideways * pixels / plotWidth(width)) * zoom.span);
  }

  // A drag moves along a zoomed run; two fingers pinch the zoom about their middle. Each pointer's
  // last place in the lanes' box, while it is down.
  const pointers = new Map();
  function onPointerDown(event) {
    if (event.pointerType === "mouse" && event.button !== 0) return;
    view.lanes.setPointerCapture(event.pointerId);
    pointers.set(event.pointerId, event.clientX);
  }

  function onPointerUp(event) { pointers.delete(event.pointerId); }

  function onDrag(event) {
    if (!pointers.has(event.pointerId)) return false;
    const width = cssWidth();
    const left = view.layers[0].getBoundingClientRect().left;
    const before = [...pointers.values()];
    pointers.set(event.pointerId, event.clientX);
    const after = [...pointers.values()];
    if (after.length >= 2) {
      const [a0, b0] = before;
      const [a1, b1] = after;
      const apart = Math.abs(b1 - a1);
      if (apart < 10 || Math.abs(b0 - a0) < 10) return true;
      const anchor = timeAt((a0 + b0) / 2 - left, width);
      const span = shownSpan() * (Math.abs(b0 - a0) / apart);
      // The instant under the fingers' first middle goes to their middle now.
      const share = ((a1 + b1) / 2 - left - geometry.gutter) / plotWidth(width);
      setZoom({ from: anchor - share * Math.max(narrowest, span), span });
    } else if (zoom && after[0] !== before[0]) {
      panBy(((before[0] - after[0]) / plotWidth(width)) * zoom.span);
    } else {
      return false;
    }
    return true;
  }

  // One redraw a frame, however many wheel ticks or moves come in it.
  let redrawAsked = false;
  function scheduleRedraw() {
    if (redrawAsked) return;
    redrawAsked = true;
    requestAnimationFrame(() => {
      redrawAsked = false;
      redraw();
    });
  }

  // Where the zoom is, in words, once it has settled: a screen reader hears it once after a
  // burst of wheel ticks, not at each. The buttons say what they cannot do.
  let tellTimer = 0;
  function tellZoom() {
    const full = !zoom;
    view.zoomButtons.in.setAttribute("aria-disabled", String(!full && zoom.span <= narrowest));
    view.zoomButtons.out.setAttribute("aria-disabled", String(full));
    view.zoomButtons.whole.setAttribute("aria-disabled", String(full));
    clearTimeout(tellTimer);
    tellTimer = setTimeout(() => {
      const across = (value) => value >= 1000 ? (value / 1000).toFixed(1) + " s" : value.toFixed(1) + " ms";
      view.zoomStatus.textContent = !zoom
        ? "Showing the whole run."
        : `Showing ${ms(zoom.from)} to ${ms(zoom.from + zoom.span)} of ${across(run.ended ? run.now : run.span)}.`;
      if (pickedMark()) describe();  // told again to the new precision
    }, 500);
  }

  function saveTrace() {
    if (!savedJson) return;
    const link = make("a", { download: "calvendra-trace.json" });
    link.href = URL.createObjectURL(new Blob([savedJson], { type: "application/json" }));
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  return { create, begin, add, closing, ring, finish };
})();
