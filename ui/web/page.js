// The page's side of the web toolkit: builds and changes the window's elements when the UI thread
// asks (page.cpp), and posts what the user does to the UI thread's event queue. It runs on the
// browser's main thread only, and never waits for the program.
//
// Loaded by the page (shell.html) on the browser's main thread alone, beside the program's script,
// which its threads load too and need none of this.
var calvendraPage = (() => {
  const elements = new Map();  // the UI thread's number of an element -> the element

  // What the user did, for the UI thread's event queue: one entry point of event_loop.cpp per
  // kind of event, so that no number of its TEventKind is repeated here.
  const post = {
    click: (target) => Module["_calvendra_post_click"](target),
    close: (target) => Module["_calvendra_post_close"](target),
    boxAnswered: (target) => Module["_calvendra_post_box_answered"](target),
  };

  function make(tag, className, attributes = {}) {
    const element = document.createElement(tag);
    if (className) element.className = className;
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
    return element;
  }

  function place(element, [left, top, width, height]) {
    Object.assign(element.style, { left: left + "px", top: top + "px" });
    if (width !== undefined) Object.assign(element.style, { width: width + "px", height: height + "px" });
  }

  function add(window, id, element) {
    elements.get(window).client.append(element);
    elements.set(id, element);
  }

  // The page shows what the program shows first, its window or a box: the rest of its pool of
  // threads may load now (cmake/thread-pool.js).
  function started() {
    dispatchEvent(new Event("calvendra-started"));
  }

  // The key that closes the window, as Alt+F4 closes a desktop one. Alt+F4 itself belongs to the
  // browser, which never hands it to the page; with Shift, no browser takes it.
  const closeKey = {
    name: "Alt+Shift+F4",
    matches: (event) => event.key === "F4" && event.altKey && event.shiftKey && !event.ctrlKey && !event.metaKey,
  };

  // The window: a frame with a title bar over the client area, and the live region through
  // which it speaks (announceLabels).
  function addWindow(id, caption, width, height, fontName, fontSize) {
    const frame = make("section", "window", { "aria-label": caption, hidden: "" });
    const client = make("div", "client");
    place(client, [0, 0, width, height]);
    client.style.fontFamily = `"${fontName}", "WenQuanYi Micro Hei", "Noto Sans CJK SC", sans-serif`;
    client.style.fontSize = fontSize + "px";
    const announcer = make("div", "announcer", { role: "status" });
    frame.append(makeTitleBar(id, caption), client, announcer);
    client.addEventListener("keydown", (event) => tabRound(client, event));
    frame.addEventListener("keydown", (event) => {
      if (!closeKey.matches(event)) return;
      event.preventDefault();
      post.close(id);
    });
    frame.client = client;
    frame.announcer = announcer;
    frame.announceNextText = false;
    frame.shownBefore = false;
    // First on the desktop, before the page's other parts (the view of the threads).
    document.getElementById("desktop").prepend(frame);
    elements.set(id, frame);
  }

  // The icon, the caption and the close box. The caption is the page's title and its heading, as
  // a desktop window's caption names it.
  function makeTitleBar(id, caption) {
    const titleBar = make("div", "title-bar");
    const icon = document.getElementById("window-icon").content.firstElementChild.cloneNode(true);
    icon.classList.add("icon");
    icon.setAttribute("aria-hidden", "true");
    const title = make("h1", "caption");
    title.textContent = caption;
    document.title = caption;
    // Not in the tab order, as a title bar's buttons are not on the desktop: a key closes the
    // window instead.
    const closeBox = make("button", "close-box", {
      "aria-label": "Close", "aria-keyshortcuts": closeKey.name, title: `Close (${closeKey.name})`, tabindex: "-1",
      lang: "en",
    });
    closeBox.textContent = "\u2715";
    closeBox.addEventListener("click", () => post.close(id));
    titleBar.append(icon, title, closeBox);
    return titleBar;
  }

  // The controls that Tab stops at, in tab order: the label is skipped, as is a disabled button.
  function tabStops(client) {
    return [...client.querySelectorAll("textarea, [tabindex='0'], button:not(:disabled)")];
  }

  // Tab goes round the window's controls, as in a desktop window, instead of leaving the window
  // for the rest of the page: from the last control to the first, with Shift the other way.
  function tabRound(client, event) {
    if (event.key !== "Tab" || event.altKey || event.ctrlKey || event.metaKey) return;
    const stops = tabStops(client);
    const [from, to] = event.shiftKey ? [stops[0], stops.at(-1)] : [stops.at(-1), stops[0]];
    if (!from || document.activeElement !== from) return;
    event.preventDefault();
    to.focus();
  }

  // A label is plain text, read when the reader comes to it: a live region of its own would speak
  // every change, such as each count of a run (see announceLabels).
  function addLabel(window, id, left, top, caption) {
    const label = make("span", "label");
    place(label, [left, top]);
    label.textContent = caption;
    add(window, id, label);
  }

  // Typing edits the page's text only; Esc and Enter do what they do in any text box. A memo and
  // a grid carry the program's name for them, and readers call them by what they hold.
  function addMemo(window, id, bounds, text, scrollBars, name, readerName) {
    const memo = make("textarea", scrollBars ? "memo scroll-both" : "memo",
      { "data-name": name, "aria-label": readerName, spellcheck: "false" });
    place(memo, bounds);
    memo.value = text;
    memo.composing = false;
    memo.waitingLines = [];
    memo.addEventListener("compositionstart", () => { memo.composing = true; });
    memo.addEventListener("compositionend", () => {
      memo.composing = false;
      appendWaitingLines(memo);
    });
    add(window, id, memo);
  }

  function addButton(window, id, bounds, caption) {
    const button = make("button", "push-button");
    place(button, bounds);
    button.textContent = caption;
    button.addEventListener("click", (event) => {
      // Whether a finger or a pen pressed it, for where the focus goes if it disables (setEnabled).
      button.pressedByTouch = event.pointerType === "touch" || event.pointerType === "pen";
      post.click(id);
    });
    add(window, id, button);
  }

  function addGrid(window, id, bounds, name, readerName) {
    const box = make("div", "grid-box");
    place(box, bounds);
    const table = make("table", "grid", {
      role: "grid", "data-name": name, "aria-label": readerName, "aria-readonly": "true", "aria-multiselectable": "true", tabindex: "0",
    });
    box.append(table);
    box.grid = new Grid(table, `e${id}`);
    add(window, id, box);
  }

  // A grid of text cells whose first row and column are headers. The current cell and the
  // selected range are the page's own: they move by mouse and keys among the normal cells, and
  // nothing can be edited.
  class Grid {
    constructor(table, prefix) {
      this.table = table;
      this.prefix = prefix;
      this.cols = 0;
      this.rows = 0;
      this.current = null;  // [col, row]
      this.anchor = null;   // the other corner of the selection
      this.dragging = null; // the pointer that selects a range, while it is down
      table.addEventListener("keydown", (event) => this.onKey(event));
      // Pointer events, so that a finger or a pen selects a range as the mouse does.
      table.addEventListener("pointerdown", (event) => this.onPointerDown(event));
      table.addEventListener("pointermove", (event) => this.onPointerMove(event));
      table.addEventListener("pointerup", (event) => this.onPointerUp(event));
      table.addEventListener("pointercancel", (event) => this.onPointerUp(event));
    }

    cell(col, row) { return this.table.rows[row].cells[col]; }

    resize(cols, rows) {
      while (this.table.rows.length > rows) this.table.deleteRow(-1);
      while (this.table.rows.length < rows) this.table.insertRow(-1);
      for (let row = 0; row < rows; ++row) {
        const tr = this.table.rows[row];
        while (tr.cells.length > cols) tr.deleteCell(-1);
        while (tr.cells.length < cols) {
          const col = tr.cells.length;
          const header = row === 0 || col === 0;
          const cell = make(header ? "th" : "td", "", header ? { scope: row === 0 ? "col" : "row" } : { role: "gridcell" });
          cell.id = `${this.prefix}-${col}-${row}`;
          tr.append(cell);
        }
      }
      this.cols = cols;
      this.rows = rows;
      if (this.current && !this.isNormal(...this.current)) this.current = null;
      if (!this.current && this.isNormal(1, 1)) this.select([1, 1], [1, 1]);
      else this.paint();
    }

    isNormal(col, row) { return col >= 1 && row >= 1 && col < this.cols && row < this.rows; }

    select(current, anchor) {
      this.current = current;
      this.anchor = anchor;
      this.paint();
      const cell = this.cell(...current);
      this.table.setAttribute("aria-activedescendant", cell.id);
      // Scrolled into view below and beside the fixed row and column, which stay over the cells
      // that scroll under them.
      const box = this.table.parentElement;
      box.style.scrollPaddingTop = this.table.rows[0].offsetHeight + "px";
      box.style.scrollPaddingLeft = this.cell(0, current[1]).offsetWidth + "px";
      cell.scrollIntoView({ block: "nearest", inline: "nearest" });
    }

    paint() {
      for (const tr of this.table.rows) {
        for (const cell of tr.cells) {
          if (cell.tagName !== "TD") continue;
          const [col, row] = [cell.cellIndex, tr.rowIndex];
          const inside = this.current &&
            col >= Math.min(this.current[0], this.anchor[0]) && col <= Math.max(this.current[0], this.anchor[0]) &&
            row >= Math.min(this.current[1], this.anchor[1]) && row <= Math.max(this.current[1], this.anchor[1]);
          cell.classList.toggle("selected", !!inside);
          cell.classList.toggle("current", !!this.current && col === this.current[0] && row === this.current[1]);
          // Only the selected cells say so: a reader need not hear "not selected" on every other.
          if (inside) cell.setAttribute("aria-selected", "true");
          else cell.removeAttribute("aria-selected");
        }
      }
    }

    // Arrows, Home, End, Page Up and Page Down move the current cell; with Shift they extend the
    // selection. Space does nothing, as in a desktop grid: left to the browser, it would scroll
    // the page. Every other key does nothing here: Tab leaves the grid.
    onKey(event) {
      if (event.key === " ") event.preventDefault();
      if (!this.current) return;
      const [col, row] = this.current;
      const rowHeight = this.table.rows[0].offsetHeight;
      const page = Math.max(1, Math.floor(this.table.parentElement.clientHeight / rowHeight) - 1);
      const moves = {
        ArrowLeft: [col - 1, row], ArrowRight: [col + 1, row],
        ArrowUp: [col, row - 1], ArrowDown: [col, row + 1],
        Home: event.ctrlKey ? [1, 1] : [1, row], End: event.ctrlKey ? [this.cols - 1, this.rows - 1] : [this.cols - 1, row],
        PageUp: [col, row - page], PageDown: [col, row + page],
      };
      const to = moves[event.key];
      if (!to) return;
      event.preventDefault();
      const clamped = [Math.min(Math.max(to[0], 1), this.cols - 1), Math.min(Math.max(to[1], 1), this.rows - 1)];
      this.select(clamped, event.shiftKey ? this.anchor : clamped);
    }

    // The primary button, a finger or a pen makes the cell under it current; with Shift it extends
    // the selection. The grid keeps the pointer until it goes up, so that a drag beyond the
    // first cell reaches the grid (and a finger's drag selects instead of panning: see the CSS).
    onPointerDown(event) {
      const at = event.button === 0 && this.cellAt(event);
      if (!at) return;
      this.table.setPointerCapture(event.pointerId);
      this.dragging = event.pointerId;
      // A finger's drag gives no mouse events, whose press would have focused the grid.
      this.table.focus({ preventScroll: true });
      this.select(at, event.shiftKey && this.anchor ? this.anchor : at);
    }

    onPointerMove(event) {
      const at = this.dragging === event.pointerId && this.cellAt(event);
      if (at) this.select(at, this.anchor);
    }

    onPointerUp(event) {
      if (this.dragging === event.pointerId) this.dragging = null;
    }

    // The normal cell under the pointer, as [col, row]: a captured pointer's events aim at the
    // grid, wherever the pointer is.
    cellAt(event) {
      const under = document.elementFromPoint(event.clientX, event.clientY);
      const cell = under && under.closest("td");
      if (!cell || !this.table.contains(cell)) return null;
      return [cell.cellIndex, cell.parentElement.rowIndex];
    }
  }

  function remove(id) {
    const element = elements.get(id);
    if (element) element.remove();  // gone already with the window that held it
    elements.delete(id);
  }

  function setText(id, text) {
    const element = elements.get(id);
    element.textContent = text;
    const frame = element.closest(".window");
    if (frame && frame.announceNextText && element.classList.contains("label")) announceLabels(frame);
  }

  // The window's labels are spoken when its work starts and when it ends, which the page sees from
  // its buttons: a button disabled starts the work, whose labels are then set anew; a button
  // enabled again ends it, with the labels already final.
  function announceOnButton(control, enabled) {
    const frame = control.closest(".window");
    if (!frame || control.tagName !== "BUTTON") return;
    frame.announceNextText = !enabled;
    if (enabled) announceLabels(frame);
  }

  function announceLabels(frame) {
    frame.announceNextText = false;
    frame.announcer.textContent = [...frame.client.querySelectorAll(".label")].map((label) => label.textContent).join(" ");
  }

  // The program's lines wait while the user composes text with an input method: any change of
  // the memo's value, even at its end, would end the composition and keep its raw letters.
  function appendLine(id, line) {
    const memo = elements.get(id);
    memo.waitingLines.push(line);
    if (!memo.composing) appendWaitingLines(memo);
  }

  // Inserted at the end with setRangeText, not as a new value, so that what the user has selected
  // stays selected. The new lines follow the last one; a text that ends with a line break, as it
  // does after the user typed Enter at its end, has its last line ended already. Like a memo of a
  // desktop toolkit, the view follows the new lines when it showed the last one.
  function appendWaitingLines(memo) {
    if (memo.waitingLines.length === 0) return;
    const atEnd = memo.scrollTop + memo.clientHeight >= memo.scrollHeight - 1;
    const end = memo.value.length;
    const ended = end === 0 || memo.value.endsWith("\n");
    memo.setRangeText((ended ? "" : "\n") + memo.waitingLines.join("\n"), end, end, "preserve");
    memo.waitingLines = [];
    if (atEnd) memo.scrollTop = memo.scrollHeight;
  }

  function setGridSize(id, cols, rows) { elements.get(id).grid.resize(cols, rows); }
  function setCell(id, col, row, text) { elements.get(id).grid.cell(col, row).textContent = text; }

  // The element of a control that takes the focus: the grid's table, or the control itself.
  function focusable(id) {
    const element = elements.get(id);
    return element.grid ? element.grid.table : element;
  }

  function hasFocus(id) { return document.activeElement === focusable(id); }

  // A control that is disabled while it has the focus hands the focus on to the next control in
  // tab order, as in a desktop window; left alone, the focus would fall to the page, where keys
  // reach no control (the start button disables itself when it is pressed). A button that a
  // finger pressed hands it to its window instead: the next control may be a text box, whose
  // focus would open the on-screen keyboard that the user did not ask for.
  function setEnabled(id, enabled) {
    const control = focusable(id);
    let next = null;
    if (!enabled && document.activeElement === control && control.pressedByTouch) {
      next = control.closest(".window");
      next.tabIndex = -1;
    } else if (!enabled && document.activeElement === control) {
      const stops = tabStops(control.closest(".client"));
      next = stops[(stops.indexOf(control) + 1) % stops.length];
    }
    if ("disabled" in control) control.disabled = !enabled;
    else control.setAttribute("aria-disabled", enabled ? "false" : "true");
    if (next && next !== control) next.focus({ preventScroll: true });
    announceOnButton(control, enabled);
  }

  // The first show gives the focus to the first control in tab order.
  function setVisible(id, visible) {
    const frame = elements.get(id);
    frame.hidden = !visible;
    if (!visible || frame.shownBefore) return;
    frame.shownBefore = true;
    started();
    // Focused as the frame that first shows the window begins, not here: focusing needs the page
    // laid out, and a layout here, between the UI thread's requests that go on changing the page,
    // would hold that frame back and be done again in it.
    requestAnimationFrame(() => {
      const first = tabStops(frame.client)[0];
      if (first) first.focus();
    });
  }

  // The rest of the page takes no input while a box shows (showModal). Esc answers it, as OK does.
  // Readers announce it as an alert with its message.
  function showBox(id, title, text) {
    started();
    const box = make("dialog", "box", { role: "alertdialog", "aria-label": title, "aria-describedby": `box${id}-message` });
    const titleBar = make("div", "title-bar");
    const caption = make("span", "caption");
    caption.textContent = title;
    titleBar.append(caption);
    const message = make("p", "message", { id: `box${id}-message` });
    message.textContent = text;
    const ok = make("button", "push-button ok", { lang: "en" });
    ok.textContent = "OK";
    ok.addEventListener("click", () => post.boxAnswered(id));
    box.addEventListener("cancel", (event) => { event.preventDefault(); post.boxAnswered(id); });
    box.append(titleBar, message, ok);
    box.ok = ok;
    document.body.append(box);
    elements.set(id, box);
    box.showModal();
    ok.focus();
  }

  function closeBox(id) {
    elements.get(id).close();
    remove(id);
  }

  function pressBoxOk(id) { elements.get(id).ok.click(); }

  return {
    addWindow, addLabel, addMemo, addButton, addGrid, remove, setText, appendLine, setGridSize,
    setCell, setEnabled, hasFocus, setVisible, showBox, closeBox, pressBoxOk,
  };
})();
