// Drives Debian's headless Chromium through the DevTools protocol, for the tests, benchmarks and
// pictures of the program's web build. Node's standard library is all it needs: the browser speaks
// the protocol on two extra pipes, fd 3 (commands in) and fd 4 (answers and events out), one JSON
// message per NUL-terminated chunk.
//
// A page whose main thread is stuck never answers, so every command has a deadline and every wait
// a bound; either fails with a message that names what did not happen.
//
//   const browser = await Browser.launch();
//   const page = await browser.newPage();
//   await page.open(url);
//   await page.waitFor('globalThis.calvendraExitCode !== undefined', { what: 'the program to end' });
//   await browser.close();

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const chromiumPath = process.env.CALVENDRA_CHROMIUM ?? '/usr/bin/chromium';
// Long enough for a browser on a busy machine, short enough that a stuck page fails the step.
export const commandDeadlineMs = 30_000;

// As root Chromium needs --no-sandbox; the rest keeps it from reaching out to the network or
// starting anything the tests did not ask for.
const chromiumFlags = [
  '--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--remote-debugging-pipe', '--window-size=1024,768',
];

// Stopped by a signal (a timeout's, Ctrl+C), the process still ends through its exit handlers,
// which remove the browsers' profiles; the browsers end when their pipes close.
for (const [signal, number] of [['SIGINT', 2], ['SIGTERM', 15]]) {
  process.once(signal, () => process.exit(128 + number));
}

export class Browser {
  #process;
  #profile;
  #nextId = 1;
  #pending = new Map();  // command id -> { resolve, reject, timer }
  #listeners = new Set();  // (method, params, sessionId) => void, for every event
  #received = Buffer.alloc(0);
  #exchange = [];  // the last messages either way, for lastExchange()
  #stderrTail = '';
  #exited = null;

  // `flags`: more of Chromium's command-line switches, for a test that needs the browser set up
  // otherwise (a screen's device scale factor, a host name's address).
  static async launch({ flags = [] } = {}) {
    const browser = new Browser(flags);
    await browser.#send('Target.setDiscoverTargets', { discover: false });  // proves it answers
    return browser;
  }

  constructor(flags) {
    // A fresh profile each time: nothing a run left behind changes the next one.
    this.#profile = mkdtempSync(join(tmpdir(), 'calvendra-chromium-'));
    // A process group of its own, so that a forced end reaches the renderers and helpers too.
    this.#process = spawn(chromiumPath,
      [...chromiumFlags, ...flags, `--user-data-dir=${this.#profile}`],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    process.once('exit', () => this.#endAtExit());
    this.#process.stderr.on('data', (chunk) => {
      this.#stderrTail = (this.#stderrTail + chunk).slice(-2000);
    });
    this.#process.stdio[4].on('data', (chunk) => this.#receive(chunk));
    this.#process.on('error', (error) => this.#failAll(`Chromium could not start: ${error.message}`));
    this.#process.on('exit', (code, signal) => {
      this.#exited = `Chromium ended (${signal ?? `exit code ${code}`})`;
      this.#failAll(`${this.#exited}; its last words:\n${this.#stderrTail}`);
      // A helper process that outlived it must not keep this one alive through a pipe.
      for (const stream of this.#process.stdio) stream?.destroy();
    });
  }

  // Sends one command and resolves with its result; rejects when the browser reports an error or
  // stays silent past the deadline.
  send(method, params = {}, { sessionId, timeoutMs = commandDeadlineMs } = {}) {
    return this.#send(method, params, sessionId, timeoutMs);
  }

  #send(method, params, sessionId, timeoutMs = commandDeadlineMs) {
    if (this.#exited) return Promise.reject(new Error(`${method}: ${this.#exited}`));
    const id = this.#nextId++;
    const message = { id, method, params, ...(sessionId && { sessionId }) };
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.#pending.delete(id);
        reject(new Error(`${method} got no answer within ${timeoutMs} ms`));
      }, timeoutMs);
      this.#pending.set(id, { method, resolve, reject, timer });
      const text = JSON.stringify(message);
      this.#note('sent', text);
      this.#process.stdio[3].write(text + '\0');
    });
  }

  // The last few messages to and from the browser, oldest first, each cut short: what a failure
  // message shows of where the conversation stopped, such as a command that got no answer.
  lastExchange() {
    return this.#exchange.join('\n');
  }

  // Calls listener(method, params, sessionId) for every event; returns a function that stops it.
  onEvent(listener) {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }

  async newPage() {
    const { targetId } = await this.#send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.#send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.enable();
    return page;
  }

  // Ends the browser, forcibly if it does not end by itself soon, and removes its profile.
  async close() {
    if (!this.#exited) {
      const ended = new Promise((resolve) => this.#process.once('exit', resolve));
      this.#send('Browser.close', {}, undefined, 2000).catch(() => {});
      const forced = setTimeout(() => process.kill(-this.#process.pid, 'SIGKILL'), 5000);
      await ended;
      clearTimeout(forced);
    }
    this.#removeProfile();
  }

  #receive(chunk) {
    this.#received = Buffer.concat([this.#received, chunk]);
    let end;
    while ((end = this.#received.indexOf(0)) >= 0) {
      const text = this.#received.subarray(0, end).toString('utf8');
      this.#received = this.#received.subarray(end + 1);
      this.#note('received', text);
      this.#dispatch(JSON.parse(text));
    }
  }

  #dispatch(message) {
    if (message.id === undefined) {
      for (const listener of this.#listeners) listener(message.method, message.params, message.sessionId);
      return;
    }
    const call = this.#pending.get(message.id);
    if (!call) return;  // its deadline has passed; the caller has been told
    this.#pending.delete(message.id);
    clearTimeout(call.timer);
    if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
    else call.resolve(message.result);
  }

  #note(direction, text) {
    const kept = 8;
    const length = 300;
    const shown = text.length > length ? `${text.slice(0, length)}... (${text.length} characters)` : text;
    this.#exchange.push(`${new Date().toISOString()} ${direction} ${shown}`);
    if (this.#exchange.length > kept) this.#exchange.shift();
  }

  #failAll(reason) {
    for (const [id, call] of this.#pending) {
      clearTimeout(call.timer);
      call.reject(new Error(`${call.method}: ${reason}`));
      this.#pending.delete(id);
    }
  }

  // Still running when this process ends (a failure, a signal): ended at once, so that nothing
  // writes into the profile while it is removed.
  #endAtExit() {
    if (!this.#exited) {
      try {
        process.kill(-this.#process.pid, 'SIGKILL');
      } catch {
        // it has just ended by itself
      }
    }
    this.#removeProfile();
  }

  #removeProfile() {
    rmSync(this.#profile, { recursive: true, force: true });
  }
}

// The keys the tests press, with the codes a real keyboard gives them. Characters that are not
// listed are typed as text (Page.type).
const keys = {
  Tab: { code: 'Tab', keyCode: 9 },
  Enter: { code: 'Enter', keyCode: 13, text: '\r' },
  Escape: { code: 'Escape', keyCode: 27 },
  Backspace: { code: 'Backspace', keyCode: 8 },
  ' ': { code: 'Space', keyCode: 32, text: ' ' },
  PageUp: { code: 'PageUp', keyCode: 33 },
  PageDown: { code: 'PageDown', keyCode: 34 },
  End: { code: 'End', keyCode: 35 },
  Home: { code: 'Home', keyCode: 36 },
  ArrowLeft: { code: 'ArrowLeft', keyCode: 37 },
  ArrowUp: { code: 'ArrowUp', keyCode: 38 },
  ArrowRight: { code: 'ArrowRight', keyCode: 39 },
  ArrowDown: { code: 'ArrowDown', keyCode: 40 },
  F4: { code: 'F4', keyCode: 115 },
};
const modifierBits = { alt: 1, ctrl: 2, meta: 4, shift: 8 };

export class Page {
  #browser;
  #sessionId;
  #consoleListeners = new Set();

  constructor(browser, sessionId) {
    this.#browser = browser;
    this.#sessionId = sessionId;
    browser.onEvent((method, params, sessionId) => {
      if (sessionId !== this.#sessionId) return;
      if (method === 'Runtime.consoleAPICalled') {
        const text = params.args.map(describe).join(' ');
        for (const listener of this.#consoleListeners) listener(params.type, text);
      } else if (method === 'Runtime.exceptionThrown') {
        const details = params.exceptionDetails;
        const text = details.exception?.description ?? details.text;
        for (const listener of this.#consoleListeners) listener('exception', text);
      }
    });
  }

  send(method, params = {}, options = {}) {
    return this.#browser.send(method, params, { ...options, sessionId: this.#sessionId });
  }

  async enable() {
    await this.send('Page.enable');
    await this.send('Runtime.enable');
  }

  // Gives the page, this one and every page it navigates to, a function globalThis[name] that
  // takes a string and hands it to handler(payload) here. What handler throws or rejects with is
  // reported to onError(error).
  async exposeBinding(name, handler, onError) {
    this.#browser.onEvent((method, params, sessionId) => {
      if (sessionId !== this.#sessionId || method !== 'Runtime.bindingCalled' || params.name !== name) return;
      Promise.resolve().then(() => handler(params.payload)).catch(onError);
    });
    await this.send('Runtime.addBinding', { name });
  }

  // Calls listener(method, params) for every event of this page; returns a function that stops it.
  onEvent(listener) {
    return this.#browser.onEvent((method, params, sessionId) => {
      if (sessionId === this.#sessionId) listener(method, params);
    });
  }

  // Calls listener(type, text) for every console message of the page ('log', 'error', ...)
  // and every uncaught exception ('exception'); returns a function that stops it.
  onConsole(listener) {
    this.#consoleListeners.add(listener);
    return () => this.#consoleListeners.delete(listener);
  }

  // Loads url and resolves once its load event has fired; fails when the server does not
  // answer, or answers with an error such as 404.
  async open(url, { timeoutMs = commandDeadlineMs } = {}) {
    const loaded = this.#nextEvent('Page.loadEventFired', timeoutMs, `${url} to load`);
    const { errorText } = await this.send('Page.navigate', { url }, { timeoutMs });
    if (errorText) throw new Error(`${url} could not be opened: ${errorText}`);
    await loaded;
    const status = await this.evaluate('performance.getEntriesByType("navigation")[0].responseStatus');
    if (status >= 400) throw new Error(`${url} answered with HTTP status ${status}`);
  }

  // Runs action(), which makes the page load again (a reload, say), and resolves once the new
  // page's load event has fired.
  async loadedAfter(action, { timeoutMs = commandDeadlineMs, what = 'the page to load again' } = {}) {
    const loaded = this.#nextEvent('Page.loadEventFired', timeoutMs, what);
    await action();
    await loaded;
  }

  // The value of a JavaScript expression in the page; a promise is awaited.
  async evaluate(expression, { timeoutMs = commandDeadlineMs } = {}) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true }, { timeoutMs });
    if (exceptionDetails) {
      const reason = exceptionDetails.exception?.description ?? exceptionDetails.text;
      throw new Error(`${expression} threw: ${reason}`);
    }
    return result.value;
  }

  // Asks the page for expression until it is truthy and resolves with its value; fails after
  // timeoutMs with a message that says what was awaited.
  async waitFor(expression, { timeoutMs = commandDeadlineMs, what = expression, intervalMs = 20 } = {}) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const left = deadline - Date.now();
      const value = await this.evaluate(expression, { timeoutMs: Math.max(left, 1000) });
      if (value) return value;
      if (Date.now() >= deadline) throw new Error(`waited ${timeoutMs} ms for ${what} in vain`);
      await new Promise((resolve) => setTimeout(resolve, intervalMs));
    }
  }

  // Clicks the left button at the centre of the element that selector finds, as a mouse would:
  // the pointer moves there, the button goes down and comes up.
  async click(selector) {
    const { x, y } = await this.centreOf(selector);
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    for (const type of ['mousePressed', 'mouseReleased']) {
      await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
    }
  }

  // The centre of an element in CSS pixels of the viewport, the coordinates the mouse events use.
  // The element is scrolled into the viewport first, where a user would bring it to reach it; one
  // in sight already stays where it is.
  async centreOf(selector) {
    const centre = await this.evaluate(`(() => {
      const element = document.querySelector(${JSON.stringify(selector)});
      if (!element) return null;
      element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const box = element.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    })()`);
    if (!centre) throw new Error(`no element matches ${selector}`);
    return centre;
  }

  // Presses and releases one key of the table above, or one character, with modifiers such as
  // { shift: true } held.
  async press(key, modifiers = {}) {
    const known = keys[key] ?? (key.length === 1 ? characterKey(key) : null);
    if (!known) throw new Error(`no key named ${key}`);
    const { code, keyCode, text } = known;
    const bits = Object.entries(modifiers).reduce((sum, [name, on]) => sum + (on ? modifierBits[name] : 0), 0);
    const common = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers: bits };
    // A key that makes text goes down as 'keyDown' with its text; one that does not, as 'rawKeyDown'.
    await this.send('Input.dispatchKeyEvent',
      { ...common, type: text ? 'keyDown' : 'rawKeyDown', ...(text && { text, unmodifiedText: text }) });
    await this.send('Input.dispatchKeyEvent', { ...common, type: 'keyUp' });
  }

  // Types text key by key where a US keyboard has the keys, and lets the rest (Chinese, say)
  // arrive as an input method would insert it.
  async type(text) {
    for (const character of text) {
      if (keys[character] || /^[\x21-\x7e]$/.test(character)) await this.press(character);
      else await this.send('Input.insertText', { text: character });
    }
  }

  // Writes a PNG of the viewport, or of the element that selector finds, to path.
  async screenshot(path, { selector } = {}) {
    writeFileSync(path, await this.capture({ selector }));
  }

  // A PNG of the viewport, or of the element that selector finds, in device pixels.
  async capture({ selector } = {}) {
    const params = { format: 'png' };
    if (selector) {
      const box = await this.evaluate(`(() => {
        const box = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
        return { x: box.left + scrollX, y: box.top + scrollY, width: box.width, height: box.height };
      })()`);
      params.clip = { ...box, scale: 1 };
    }
    const { data } = await this.send('Page.captureScreenshot', params);
    return Buffer.from(data, 'base64');
  }

  #nextEvent(wanted, timeoutMs, what) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        stop();
        reject(new Error(`waited ${timeoutMs} ms for ${what} in vain`));
      }, timeoutMs);
      const stop = this.#browser.onEvent((method, params, sessionId) => {
        if (method !== wanted || sessionId !== this.#sessionId) return;
        clearTimeout(timer);
        stop();
        resolve(params);
      });
    });
  }
}

function characterKey(character) {
  const upper = character.toUpperCase();
  const code = /[A-Z]/.test(upper) ? `Key${upper}` : /[0-9]/.test(character) ? `Digit${character}` : '';
  const keyCode = /[A-Z0-9]/.test(upper) ? upper.charCodeAt(0) : 0;
  return { code, keyCode, text: character };
}

// A console argument as text: its value when it is a primitive, its description otherwise.
function describe(argument) {
  if ('value' in argument) return String(argument.value);
  return argument.description ?? argument.type;
}
