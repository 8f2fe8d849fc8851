// What the tests of the program's page share: the controls, found as a screen reader finds them,
// and one browser and server for a whole test file, whose pages each show the program's window.
//
//   const program = useProgram(process.argv[2]);   // registers node:test's before and after
//   test('...', async () => { const tab = await program.open(); ... });

import assert from 'node:assert/strict';
import { after, before } from 'node:test';

import { Browser } from './cdp.mjs';
import { pageAddress } from './serve.mjs';

export const runTimeoutMs = 60_000;  // a run takes about five seconds
export const taskCount = 20;
export const done = `共:${taskCount},已完成:${taskCount}`;

export const window = 'section.window';
export const memMsg = 'textarea[data-name="memMsg"]';
export const memInfo = 'textarea[data-name="memInfo"]';
export const sgNums = 'table[role="grid"][data-name="sgNums"]';
export const btnWork = `${window} .client button`;
export const lblProcess = `${window} .label`;
export const closeBox = `${window} button[aria-label="Close"]`;

// The view of the threads beside the window, and its parts.
const threadView = 'section.thread-view';
export const view = {
  section: threadView,
  toggle: `${threadView} [role=switch]`,
  save: `${threadView} .view-save`,
  lanes: `${threadView} [role=listbox]`,
  status: `${threadView} [role=status]`,
  twin: `${threadView} .view-twin`,
  // The ring of waits in a deadlock: its words, the part beside them, its button, spin's report.
  says: `${threadView} .view-ring-says`,
  more: `${threadView} .view-ring-more`,
  again: `${threadView} .view-ring-again`,
  spin: `${threadView} .view-ring-spin`,
};

// The focused control's name in the program, or a button's caption.
export const focusedName = `(() => {
  const element = document.activeElement;
  return element?.dataset.name ?? element?.textContent ?? null;
})()`;

// The screens that DevTools emulates for the tests and the pictures (scripts/screenshot-web):
// each prepares a page before it loads.
export const screens = {
  // A phone's touch screen, 360 x 740 CSS pixels at 2 device pixels each.
  phone: async (tab) => {
    await tab.send('Emulation.setDeviceMetricsOverride', { width: 360, height: 740, deviceScaleFactor: 2, mobile: true });
    await tab.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  },
  // A desktop wide enough for the view of the threads beside the window.
  wide: (tab) => tab.send('Emulation.setDeviceMetricsOverride', { width: 1440, height: 780, deviceScaleFactor: 1, mobile: false }),
  // Windows' high contrast: the system's colours replace the page's.
  forcedColours: (tab) => tab.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] }),
};

// The system's colour that `name` (Highlight, Canvas, ...) stands for, as the page draws it over
// the Canvas colour: the emulated Highlight is translucent.
export const systemColour = (tab, name) => tab.evaluate(`(() => {
  const colour = (value) => {
    const probe = document.createElement('div');
    probe.style.cssText = 'forced-color-adjust: none; background: ' + value;
    document.body.append(probe);
    const [r, g, b, a = 1] = getComputedStyle(probe).backgroundColor.match(/[\\d.]+/g).map(Number);
    probe.remove();
    return [r, g, b, a];
  };
  const canvas = colour('Canvas');
  const [r, g, b, a] = colour('${name}');
  return [r, g, b].map((value, i) => Math.round(a * value + (1 - a) * canvas[i]));
})()`);

export function useProgram(page) {
  if (!page) {
    console.error('usage: <test>.mjs <the program\'s page: a URL or its HTML file>');
    process.exit(2);
  }
  let browser;
  const scaledBrowsers = new Map();  // a device scale factor -> (a promise of) its browser
  let lastUsed;  // the browser of the last page opened
  let url;
  let stopServing;
  const consoles = [];  // every page's console, as it went

  // node:test sets a failing exit code once every test has run: then the pages' consoles and the
  // last DevTools exchange say whether the program or the browser failed.
  process.on('exit', (code) => {
    if (code === 0 || !lastUsed) return;
    for (const [index, lines] of consoles.entries()) {
      process.stderr.write(`the console of page ${index + 1}:\n${lines.join('\n')}\n`);
    }
    process.stderr.write(`the last DevTools exchange:\n${lastUsed.lastExchange()}\n`);
  });

  before(async () => {
    ({ url, stop: stopServing } = await pageAddress(page));
    browser = await Browser.launch();
    lastUsed = browser;
  });

  after(async () => {
    await browser?.close();
    for (const scaled of scaledBrowsers.values()) await (await scaled).close();
    stopServing?.();
  });

  // A browser on a screen of deviceScaleFactor device pixels per CSS pixel, which lays pages out in
  // device pixels, as Chromium does on such a screen. (DevTools' emulation of a screen lays a page
  // out at one device pixel per CSS pixel and scales the picture: a 1-pixel line at 1.5 comes out
  // blended over two device pixels, be it a border, a gap or a shadow.)
  async function browserFor(deviceScaleFactor) {
    if (!scaledBrowsers.has(deviceScaleFactor)) {
      scaledBrowsers.set(deviceScaleFactor, Browser.launch({ flags: [`--force-device-scale-factor=${deviceScaleFactor}`] }));
    }
    return scaledBrowsers.get(deviceScaleFactor);
  }

  // A fresh page with the program's window shown, its console kept for the failure messages.
  // prepare(tab) runs before the page loads: for the emulation of another screen, say.
  // deviceScaleFactor: the page shown on a screen of that scale (browserFor). search: the
  // address's query, such as '?experiment=no_grid_lock'.
  async function open({ prepare, deviceScaleFactor, search = '' } = {}) {
    lastUsed = deviceScaleFactor === undefined ? browser : await browserFor(deviceScaleFactor);
    const tab = await lastUsed.newPage();
    const console = [];
    tab.onConsole((type, text) => console.push(`${type}: ${text}`));
    tab.console = console;
    consoles.push(console);
    if (prepare) await prepare(tab);
    await tab.open(url + search);
    assert.equal(await tab.evaluate('globalThis.crossOriginIsolated'), true,
      'the page is not cross-origin isolated: its threads could not start');
    await waitForWindow(tab, 'the window to show');
    return tab;
  }

  return { open };
}

// The accessibility tree's nodes as Chromium gives them to a reader, each with its role, name,
// description and properties as plain values.
export async function accessibilityTree(tab) {
  const { nodes } = await tab.send('Accessibility.getFullAXTree');
  return nodes.filter((node) => !node.ignored).map((node) => ({
    role: node.role?.value,
    name: node.name?.value,
    description: node.description?.value,
    properties: Object.fromEntries((node.properties ?? []).map(({ name, value }) => [name, value.value])),
  }));
}

// The window shows, and takes its focus as the frame that shows it begins: a frame's callbacks
// run in the order asked for, so the one asked for here runs after the window's.
export async function waitForWindow(tab, what) {
  await tab.waitFor(`document.querySelector('${window}')?.checkVisibility()`, { what });
  await tab.evaluate('new Promise((resolve) => requestAnimationFrame(resolve))');
}

export async function waitForLabel(tab, text, timeoutMs = runTimeoutMs) {
  await tab.waitFor(`document.querySelector('${lblProcess}').textContent === ${JSON.stringify(text)}`,
    { timeoutMs, what: `the label to read ${text}` });
}

// One whole run, started by a click on the button.
export async function run(tab) {
  await tab.click(btnWork);
  await tab.waitFor(`document.querySelector('${btnWork}').disabled`,
    { what: 'the button to be disabled by the run' });
  await waitForLabel(tab, done);
  await tab.waitFor(`!document.querySelector('${btnWork}').disabled`,
    { what: 'the button to be enabled again after the run' });
}
