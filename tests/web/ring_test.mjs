// A deadlock shown and named as it happens: the experiments that break the two rules which keep
// the window from deadlocking, on the real threads, and the view of the threads finding the ring
// of waits, drawing it and saying it; and the program as written, whose runs and close never show
// one.
//
//   node tests/web/ring_test.mjs <the program's page: a URL or its HTML file>

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { decodePng } from './png.mjs';
import {
  accessibilityTree, btnWork, closeBox, lblProcess, run, screens, systemColour, useProgram, view,
} from './program.mjs';

const program = useProgram(process.argv[2]);
// The page names a deadlock within 5 s of the press or the close that causes it.
const namedWithinMs = 5_000;
const endTimeoutMs = 60_000;


// The page at `search`, its view built and, for an experiment, what the page keeps of it loaded.
async function openWith(search, options = {}) {
  const tab = await program.open({ search, ...options });
  await tab.waitFor(`document.querySelector('${view.section}')`, { what: 'the view to show' });
  if (search) {
    await tab.waitFor('globalThis.calvendraExperiment', { what: 'the experiment\'s description' });
  }
  return tab;
}

const ringWords = (tab) => tab.evaluate(`document.querySelector('${view.says}')?.textContent ?? null`);

// Waits for the ring's words; how long after `since` (Date.now()) they came.
async function ringNamed(tab, since) {
  await tab.waitFor(`document.querySelector('${view.says}')?.textContent.length > 0`,
    { timeoutMs: namedWithinMs - (Date.now() - since), what: 'the ring to be named' });
  return Date.now() - since;
}

// The colours drawn between the lanes, where no stretch lies (view.js's geometry): the strip of
// the pending calls' curve under the UI thread's lane, and the gaps between the workers' lanes. An
// arrow from one lane to another crosses them; only the axis's lines and the curve share them.
async function coloursBetweenLanes(tab) {
  await tab.evaluate(`document.querySelector('${view.section}').scrollIntoView({ block: 'start' })`);
  const box = await tab.evaluate(`(() => {
    const box = document.querySelector('${view.lanes} canvas').getBoundingClientRect();
    return { left: box.left, top: box.top, width: box.width };
  })()`);
  const laneTop = (k) => box.top + 14 + (k === 0 ? 0 : 24 + 18 + (k - 1) * 30 + 6);
  const image = decodePng(await tab.capture());
  const colours = new Set();
  for (let k = 0; k < 5; ++k) {
    for (let y = Math.ceil(laneTop(k) + 24) + 1; y < laneTop(k + 1) - 1; ++y) {
      for (let x = Math.ceil(box.left + 70); x < box.left + box.width - 10; ++x) colours.add(String(image.pixel(x, y)));
    }
  }
  return colours;
}

// The ring's arrows take a colour of their own: a dark red, CanvasText under forced colours.
const arrowColour = [0xb0, 0x00, 0x20];

// Both rings come to the same screen: the sentence, its rule and threads, the arrows drawn on
// the lanes, spin's report beside it, and the button that loads the program afresh.
async function checkRing(tab, { rule, lock, threads }) {
  const words = await ringWords(tab);
  assert.match(words, rule);
  if (lock) assert.match(words, lock);
  for (const thread of threads) assert.match(words, thread);
  // A screen reader says them at once: they come into an assertive live region that was there
  // before them, as Chromium's accessibility tree tells a reader.
  const nodes = await accessibilityTree(tab);
  const alert = nodes.find((node) => node.role === 'alert' && node.properties.live === 'assertive');
  assert.ok(alert, 'no assertive alert in the accessibility tree');
  assert.ok(nodes.some((node) => node.role === 'StaticText' && node.name === words), 'the ring\'s words are not in the tree');
  assert.ok(nodes.some((node) => node.role === 'button' && node.name === 'Start it again'), 'no button to start again');
  assert.equal(await tab.evaluate(`document.querySelector('${view.more}').hidden`), false);
  const spin = await tab.evaluate('calvendraExperiment.spin');
  assert.match(spin, /^pan:1: invalid end state/m, 'spin\'s report of the variant');
  assert.equal(await tab.evaluate(`document.querySelector('${view.spin}')?.textContent`), spin, 'spin\'s report');
  assert.ok((await coloursBetweenLanes(tab)).has(String(arrowColour)), 'no arrow of the ring on the lanes');
  // Start it again: the same address, the program afresh, no ring.
  const address = await tab.evaluate('location.href');
  await tab.loadedAfter(() => tab.click(view.again));
  assert.equal(await tab.evaluate('location.href'), address);
  await tab.waitFor(`document.querySelector('section.window')?.checkVisibility() && document.querySelector('${view.section}')`,
    { what: 'the program afresh' });
  assert.equal(await ringWords(tab), '');
  assert.equal(await tab.evaluate(`document.querySelector('${view.more}').hidden`), true);
  assert.equal(await tab.evaluate(`document.querySelector('${btnWork}').disabled`), false);
}

test('with the UI thread taking the grid lock, 测试 deadlocks at once, and the page names the ring', async () => {
  const tab = await openWith('?experiment=ui_takes_grid_lock');
  const pressed = Date.now();
  await tab.click(btnWork);
  const ms = await ringNamed(tab, pressed);
  console.log(`ui_takes_grid_lock: the ring named ${ms} ms after 测试`);
  await checkRing(tab, {
    rule: /^Deadlock: The UI thread must never take either lock, yet it waits for the grid lock, which worker \d holds/,
    lock: /worker \d waits in Synchronize for (its call, which the UI thread began to run|a call that the UI thread has not run yet)/,
    threads: [/neither thread can go on\.$/],
  });
});

test('with WaitFor that only waits, the close during a run deadlocks, and the page names the ring', async () => {
  const tab = await openWith('?experiment=wait_only_waits');
  await tab.click(btnWork);
  await tab.waitFor(`/已完成:[1-9]/.test(document.querySelector('${lblProcess}').textContent)`,
    { timeoutMs: endTimeoutMs, what: 'a first result' });
  const closed = Date.now();
  await tab.click(closeBox);
  const ms = await ringNamed(tab, closed);
  console.log(`wait_only_waits: the ring named ${ms} ms after the close`);
  await checkRing(tab, {
    rule: /^Deadlock: The UI thread's only wait for a worker must keep serving the calls, yet it waits for worker \d to end without serving the calls/,
    threads: [/waits in Synchronize for a call that the UI thread has not run yet; so (neither thread|none of these \d threads) can go on\.$/],
  });
});

// Under forced colours the arrows take the system's text colour, which nothing else draws between
// the lanes before the close.
test('under forced colours the ring\'s arrows are drawn in the system\'s colours', async () => {
  const tab = await openWith('?experiment=ui_takes_grid_lock', { prepare: screens.forcedColours });
  const pressed = Date.now();
  await tab.click(btnWork);
  await ringNamed(tab, pressed);
  const colours = await coloursBetweenLanes(tab);
  assert.ok(colours.has(String(await systemColour(tab, 'CanvasText'))), `no arrow in CanvasText: ${[...colours].join(' ')}`);
  assert.ok(!colours.has(String(arrowColour)), 'an arrow in the page\'s own colour');
});

test('the program as written shows no ring: not in a run, not in a close mid-run', async () => {
  const tab = await openWith('');
  await run(tab);
  assert.equal(await ringWords(tab), '');
  await tab.click(btnWork);
  await tab.waitFor(`/已完成:[1-9]/.test(document.querySelector('${lblProcess}').textContent)`,
    { timeoutMs: endTimeoutMs, what: 'a first result' });
  await tab.click(closeBox);
  await tab.waitFor('typeof globalThis.calvendraExitCode === "number"', { timeoutMs: endTimeoutMs, what: 'the program to end' });
  assert.equal(await ringWords(tab), '');
  assert.ok(!(await coloursBetweenLanes(tab)).has(String(arrowColour)), 'an arrow of a ring');
});
