// The view of the threads beside the program's window: its text twin against the trace that its
// save button writes, that trace checked by the tests' validator of trace-event JSON, the teardown
// after a close mid-run, the switch that the page remembers, the stretch told in words by keys and
// pointer, a picked wait's arrows to what it waited for and from what released it against the
// saved trace's flows, the zoom by keys, buttons and the wheel with its axis and its words, and
// its lanes and arrows under forced colours.
//
//   node tests/web/view_test.mjs <the program's page: a URL or its HTML file> <trace_event_validate.js>

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { promisify } from 'node:util';

import { decodePng } from './png.mjs';
import {
  btnWork, closeBox, focusedName, lblProcess, run, screens, systemColour, taskCount, useProgram, view,
} from './program.mjs';

const program = useProgram(process.argv[2]);
const validator = process.argv[3];
const endTimeoutMs = 60_000;


// A page with the view in its first state: the page's memory of the switch forgotten.
async function freshPage(options) {
  const tab = await program.open(options);
  await tab.evaluate('localStorage.clear()');
  await reload(tab);
  return tab;
}

// Loads the page again, until both the window and the view show: the window comes second and goes
// before the view, which moves it (below it, on a narrow screen).
async function reload(tab) {
  await tab.loadedAfter(() => tab.evaluate('location.reload()'));
  await tab.waitFor(`document.querySelector('${view.section}') && document.querySelector('section.window')?.checkVisibility()`,
    { what: 'the window and the view to show' });
}

// Scrolls the view into the viewport, where a click or a picture reaches it: on a screen too narrow
// for both, it lies below the window.
const bringIntoView = (tab) => tab.evaluate(`document.querySelector('${view.section}').scrollIntoView({ block: 'start' })`);

// Where the view draws (view.js's geometry): the lanes' box in the viewport, the middle of lane k
// (0 the UI thread), and the x of a share of the time axis.
const lanesBox = (tab) => tab.evaluate(`(() => {
  const box = document.querySelector('${view.lanes} canvas').getBoundingClientRect();
  return { left: box.left, top: box.top, width: box.width };
})()`);
const laneMiddle = (box, k) => box.top + 14 + (k === 0 ? 0 : 24 + 18 + (k - 1) * 30 + 6) + 12;
const alongAxis = (box, share) => box.left + 70 + (box.width - 80) * share;

const shown = (tab) => tab.evaluate(`document.querySelector('${view.lanes}').checkVisibility()`);
const switchedOn = (tab) => tab.evaluate(`document.querySelector('${view.toggle}').getAttribute('aria-checked')`);

// The twin's table: per worker its name, the rows it took (a count and which) and its terms.
const readTwin = (tab) => tab.evaluate(`[...document.querySelectorAll('${view.twin} tbody tr')].map((row) => {
  const [name, taken, which, terms] = [...row.cells].map((cell) => cell.textContent);
  return { name, taken: Number(taken), rows: which === 'none' ? [] : which.split(', ').map(Number), terms: Number(terms) };
})`);

// The file that the save button downloads, as text.
async function saveTrace(tab) {
  const folder = mkdtempSync(join(tmpdir(), 'calvendra-trace-'));
  try {
    await tab.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    await tab.waitFor(`!document.querySelector('${view.save}').disabled`, { timeoutMs: endTimeoutMs, what: 'the save button to be enabled' });
    await bringIntoView(tab);
    await tab.click(view.save);
    const deadline = Date.now() + 10_000;
    for (;;) {
      const done = readdirSync(folder).filter((name) => name.endsWith('.json'));
      if (done.length === 1) return readFileSync(join(folder, done[0]), 'utf8');
      assert.ok(Date.now() < deadline, `no trace was saved in ${folder}: ${readdirSync(folder).join(', ')}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The saved trace, checked by the validator; its threads' names and its events.
async function checkedTrace(text, folder = mkdtempSync(join(tmpdir(), 'calvendra-check-'))) {
  const file = join(folder, 'trace.json');
  try {
    writeFileSync(file, text);
    await promisify(execFile)('node', ['--no-experimental-fetch', validator, file])
      .catch((error) => assert.fail(`the validator found problems:\n${error.stderr}`));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  const { traceEvents } = JSON.parse(text);
  const names = new Map(traceEvents.filter((event) => event.ph === 'M' && event.name === 'thread_name')
    .map((event) => [event.tid, event.args.name]));
  return { events: traceEvents, nameOf: (event) => names.get(event.tid) };
}

// The rows each thread summed in a trace, by the thread's name.
function rowsSummed({ events, nameOf }) {
  const rows = new Map();
  for (const event of events) {
    const summed = event.ph === 'X' && /^sums row (\d+)/.exec(event.name);
    if (!summed) continue;
    if (!rows.has(nameOf(event))) rows.set(nameOf(event), []);
    rows.get(nameOf(event)).push(Number(summed[1]));
  }
  return rows;
}

test('after a run the text twin agrees with the trace that the save button writes', async () => {
  const tab = await freshPage();
  await run(tab);
  const trace = await checkedTrace(await saveTrace(tab));
  const twin = await readTwin(tab);
  assert.deepEqual(twin.map((worker) => worker.name), ['worker 1', 'worker 2', 'worker 3', 'worker 4', 'worker 5']);
  assert.equal(twin.reduce((sum, worker) => sum + worker.taken, 0), taskCount, 'the rows taken do not add up');
  const summed = rowsSummed(trace);
  for (const worker of twin) {
    assert.equal(worker.rows.length, worker.taken, `${worker.name}: its rows and their count`);
    assert.deepEqual(worker.rows, summed.get(worker.name) ?? [], `${worker.name}: the twin's rows and the trace's`);
  }
  const all = twin.flatMap((worker) => worker.rows).sort((a, b) => a - b);
  assert.deepEqual(all, Array.from({ length: taskCount }, (_, i) => i + 1), 'each row once');
  // The terms summed: a row's number is its count of terms, read from the grid.
  const numbers = await tab.evaluate(`[...document.querySelector('table[role=grid]').rows].slice(1).map((row) => Number(row.cells[1].textContent))`);
  for (const worker of twin) {
    assert.equal(worker.terms, worker.rows.reduce((sum, row) => sum + numbers[row - 1], 0), `${worker.name}: its terms`);
  }
  // Each Synchronize wait is bound to the UI thread's run of its call by a flow (the validator
  // checked the flows' ends).
  const calls = trace.events.filter((event) => event.cat === 'Synchronize wait' && event.args.id !== 0);
  assert.ok(calls.length >= 2 * taskCount, 'a read and a result for every row');
  assert.ok(calls.every((event) => event.bind_id !== undefined && event.flow_out), 'a Synchronize wait without its flow');
  assert.match(await tab.evaluate(`document.querySelector('${view.twin} .view-makespan').textContent`),
    /^20 rows summed\. Makespan \d+\.\d ms; the greedy ideal with this run's own pauses \d+\.\d ms/);
});

test('a close mid-run shows the teardown: each Terminate, the rows finished, WaitFor, the end', async () => {
  const tab = await freshPage();
  await tab.click(btnWork);
  await tab.waitFor(`/已完成:[3-9]/.test(document.querySelector('${lblProcess}').textContent)`,
    { timeoutMs: endTimeoutMs, what: 'three results' });
  await tab.click(closeBox);
  await tab.waitFor('typeof globalThis.calvendraExitCode === "number"', { timeoutMs: endTimeoutMs, what: 'the program to end' });
  assert.equal(await shown(tab), true, 'the view went with the window');
  const trace = await checkedTrace(await saveTrace(tab));
  assert.match(await tab.evaluate(`document.querySelector('${view.twin} h3').textContent`), /up to the window's end/);
  const workers = ['worker 1', 'worker 2', 'worker 3', 'worker 4', 'worker 5'];
  const on = (name, test) => trace.events.filter((event) => trace.nameOf(event) === name && test(event));
  // The window's teardown asks each worker to stop and waits for it; freeing it does both again.
  for (const worker of workers) {
    assert.ok(on('UI', (event) => event.name === `Terminate ${worker}`).length >= 1, `Terminate ${worker}`);
    const waits = on('UI', (event) => event.name === `WaitFor ${worker}` && event.ph === 'X');
    const ends = on(worker, (event) => event.name === 'thread ends');
    assert.ok(waits.length >= 1, `WaitFor ${worker}`);
    assert.equal(ends.length, 1, `${worker} ends`);
    assert.ok(ends[0].ts <= waits[0].ts + waits[0].dur, `${worker} ended after its WaitFor returned`);
  }
  const rows = [...rowsSummed(trace).values()].flat();
  assert.equal(new Set(rows).size, rows.length, 'a row summed twice');
  // The twin counts what the trace holds, up to the window's end.
  const twin = await readTwin(tab);
  assert.equal(twin.reduce((sum, worker) => sum + worker.taken, 0), rows.length);
});

test('the switch hides and shows the view, and the page remembers it', async () => {
  const tab = await freshPage();
  assert.equal(await switchedOn(tab), 'true', 'the view is not shown at first');
  assert.equal(await shown(tab), true);
  await bringIntoView(tab);
  await tab.click(view.toggle);
  assert.equal(await switchedOn(tab), 'false');
  assert.equal(await shown(tab), false);
  // Hidden, it records nothing: no trace to save after a run.
  await run(tab);
  assert.equal(await tab.evaluate(`document.querySelector('${view.save}').disabled`), true, 'a trace recorded while hidden');
  for (const expected of ['false', 'true']) {
    await reload(tab);
    assert.equal(await switchedOn(tab), expected, 'the switch after a reload');
    assert.equal(await shown(tab), expected === 'true');
    if (expected === 'false') {
      await bringIntoView(tab);
      await tab.click(view.toggle);
    }
  }
});

test('a stretch picked with the keys or the pointer is told in words; the key goes there and back', async () => {
  const tab = await freshPage();
  await run(tab);
  await tab.waitFor(`!document.querySelector('${view.save}').disabled`, { what: 'the run\'s end in the view' });
  const inWindow = await tab.evaluate(focusedName);
  await tab.press('V', { alt: true, shift: true });
  assert.equal(await tab.evaluate(`document.activeElement === document.querySelector('${view.lanes}')`), true,
    'Alt+Shift+V does not reach the view');
  const told = () => tab.evaluate(`(() => {
    const lanes = document.querySelector('${view.lanes}');
    const option = document.getElementById(lanes.getAttribute('aria-activedescendant'));
    return option && option.textContent;
  })()`);
  await tab.press('ArrowDown');
  await tab.press('ArrowRight');
  // A wait's words go on to what it waited for.
  assert.match(await told(), /^worker 1: (waiting for the grid lock|holding the grid lock|summing row \d+ \(n = \d+\)|.*), \d+\.\d ms \(from \d+\.\d ms to \d+\.\d ms\)(; .*)?$/);
  await tab.press('ArrowUp');
  assert.match(await told(), /^UI: /);
  // The pointer along worker 1's lane, within the first 60 % of the axis, which the run fills at
  // least two thirds of: what lies under it is the worker's; mostly it sums a row, but a tick or a
  // short stretch may lie under any one place.
  await bringIntoView(tab);
  const box = await lanesBox(tab);
  const texts = [];
  for (let tenth = 1; tenth <= 6; ++tenth) {
    await tab.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: alongAxis(box, tenth / 10), y: laneMiddle(box, 1) });
    texts.push(await told());
  }
  for (const text of texts) assert.match(text, /^worker 1: /);
  assert.ok(texts.some((text) => /^worker 1: summing row \d+ \(n = \d+\), \d+\.\d ms/.test(text)), texts.join('\n'));
  await tab.press('V', { alt: true, shift: true });
  assert.equal(await tab.evaluate(focusedName), inWindow, 'Alt+Shift+V does not go back to the window');
});

// The zoom as the page tells it: the status in words, parsed ({ whole } or { from, to } in ms);
// and the labels of the time axis that the lanes' canvas drew last, recorded as it draws them.
const zoomStatus = (tab) => tab.evaluate(`(() => {
  const text = document.querySelector('${view.section} .view-zoom-status').textContent;
  if (text === 'Showing the whole run.') return { whole: true, text };
  const shown = /^Showing (\\d+\\.\\d+) ms to (\\d+\\.\\d+) ms of \\d+\\.\\d (s|ms)\\.$/.exec(text);
  return shown ? { from: Number(shown[1]), to: Number(shown[2]), text } : { text };
})()`);
const recordAxis = (tab) => tab.evaluate(`(() => {
  const ctx = document.querySelector('${view.lanes} canvas').getContext('2d');
  const fill = ctx.fillText;
  globalThis.axisLabels = [];
  ctx.fillText = function (text, ...rest) {
    if (text === 'waiting') axisLabels = [];  // the curve's name: drawn just before the axis's labels
    else if (/^\\+?\\d/.test(text)) axisLabels.push(text);
    return fill.call(this, text, ...rest);
  };
})()`);
const zoomButtons = { 'Zoom in': 'view-zoom-in', 'Zoom out': 'view-zoom-out', 'Whole run': 'view-zoom-whole' };
const zoomButton = (name) => `${view.section} .${zoomButtons[name]}`;
const zoomDisabled = (tab, name) => tab.evaluate(`document.querySelector('${zoomButton(name)}').getAttribute('aria-disabled')`);

// Does `action`, then waits until the status has settled on a new text and the axis is drawn again.
async function zoomed(tab, action) {
  const before = (await zoomStatus(tab)).text;
  await tab.evaluate('axisLabels.length = 0');
  await action();
  await tab.waitFor(`document.querySelector('${view.section} .view-zoom-status').textContent !== ${JSON.stringify(before)} && axisLabels.length > 0`,
    { what: 'the zoom to settle' });
  return { status: await zoomStatus(tab), labels: await tab.evaluate('axisLabels.slice()') };
}

// The arrows that the overlay drew last: each stroked straight line, once (its halo and its line
// share their ends), with its colour, recorded as the overlay draws them.
const recordArrows = (tab) => tab.evaluate(`(() => {
  const ctx = document.querySelector('${view.lanes} canvas.view-overlay').getContext('2d');
  globalThis.overlayLines = [];
  let path = [];
  const wrap = (name, action) => {
    const original = ctx[name];
    ctx[name] = function (...args) { action(...args); return original.apply(this, args); };
  };
  wrap('clearRect', () => { overlayLines = []; });
  wrap('beginPath', () => { path = []; });
  wrap('moveTo', (x, y) => path.push([x, y]));
  wrap('lineTo', (x, y) => path.push([x, y]));
  wrap('stroke', () => { if (path.length === 2) overlayLines.push({ from: path[0], to: path[1], colour: ctx.strokeStyle }); });
})()`);
const arrowsDrawn = async (tab) => {
  const lines = await tab.evaluate('overlayLines');
  const key = (line) => [...line.from, ...line.to].map((v) => v.toFixed(1)).join();
  return [...new Map(lines.map((line) => [key(line), { ...line, colours: lines.filter((other) => key(other) === key(line)).map((other) => other.colour) }])).values()];
};
const told = (tab) => tab.evaluate(`document.getElementById(document.querySelector('${view.lanes}').getAttribute('aria-activedescendant')).textContent`);

// With the lanes focused, steps along each worker's lane with the arrow keys until the picked
// stretch's words match `pattern`; fails, with the words of the waits that it passed, if none does.
async function pickWithKeys(tab, pattern) {
  const passed = [];
  for (let lane = 0; lane < 5; ++lane) await tab.press('ArrowUp');
  for (let lane = 1; lane <= 5; ++lane) {
    await tab.press('ArrowDown');
    await tab.press('Home');
    for (let i = 0; i < 120; ++i) {
      const text = await told(tab);
      if (pattern.test(text)) return text;
      if (/: waiting /.test(text) && passed.length < 10) passed.push(text);
      await tab.press('ArrowRight');
    }
  }
  return assert.fail(`no stretch's words match ${pattern}; the waits passed:\n${passed.join('\n')}`);
}

// The saved trace's flows: each wait's slice with the slice it is bound to.
function flowsOf({ events, nameOf }) {
  const ends = new Map();
  for (const event of events.filter((e) => e.bind_id !== undefined)) {
    if (!ends.has(event.bind_id)) ends.set(event.bind_id, []);
    ends.get(event.bind_id).push(event);
  }
  return [...ends.values()].map((pair) => {
    const wait = pair.find((event) => / wait$/.test(event.cat));
    const release = pair.find((event) => event !== wait);
    const slice = (event) => ({ thread: nameOf(event), begin: event.ts / 1000, end: (event.ts + event.dur) / 1000 });
    return { wait: slice(wait), release: slice(release) };
  });
}

// Zooms in about the picked stretch until the times are told to the microsecond; the status and
// the picked stretch's words then.
async function zoomToMicroseconds(tab) {
  for (let i = 0; i < 30; ++i) {
    const status = await tab.evaluate(`document.querySelector('${view.section} .view-zoom-status').textContent`);
    if (/^Showing \d+\.\d{3} ms/.test(status)) break;
    await tab.press('+');
    await tab.waitFor(`document.querySelector('${view.section} .view-zoom-status').textContent !== ${JSON.stringify(status)}`, { what: 'the zoom to settle' });
  }
  const status = await zoomStatus(tab);
  assert.ok(status.from !== undefined, status.text);
  // The words are told again to the zoom's precision once it settles.
  await tab.waitFor(`/from \\d+\\.\\d{3} ms/.test(document.getElementById(document.querySelector('${view.lanes}').getAttribute('aria-activedescendant')).textContent)`,
    { what: 'the picked stretch told to the microsecond' });
  return status;
}

// Checks the arrows drawn for a picked wait against its flow in the saved trace: the first from
// the wait's beginning to what it waited for, at the later of their beginnings; the second,
// dashed, from the end of what released it to the wait's end. Each end on the edge of its lane
// that faces the other lane, kept inside the lanes' box. A wait without a flow has no arrow.
async function checkArrows(tab, flow, status) {
  if (!flow) {
    assert.deepEqual(await arrowsDrawn(tab), [], 'an arrow from a wait that the saved trace joins to nothing');
    return;
  }
  const box = await tab.evaluate(`parseFloat(document.querySelector('${view.lanes} canvas.view-overlay').style.width)`);
  const laneOf = (name) => (name === 'UI' ? 0 : Number(/^worker (\d)$/.exec(name)[1]));
  const top = (k) => 14 + (k === 0 ? 0 : 24 + 18 + (k - 1) * 30 + 6);
  const left = 70;
  const right = box - 10;
  const x = (ms) => left + ((ms - status.from) / (status.to - status.from)) * (right - left);
  const point = (lane, ms, other) => [Math.min(right, Math.max(left, x(ms))), top(lane) + (other > lane ? 24 : 0)];
  const arrow = (fromLane, fromMs, toLane, toMs) => {
    const [a, b] = [x(fromMs), x(toMs)];
    if ((a < left && b < left) || (a > right && b > right)) return null;
    return { from: point(fromLane, fromMs, toLane), to: point(toLane, toMs, fromLane) };
  };
  const [waiter, holder] = [laneOf(flow.wait.thread), laneOf(flow.release.thread)];
  const expected = [
    arrow(waiter, flow.wait.begin, holder, Math.max(flow.release.begin, flow.wait.begin)),
    arrow(holder, flow.release.end, waiter, flow.wait.end),
  ].filter(Boolean);
  const drawn = await arrowsDrawn(tab);
  const near = (p, q) => Math.abs(p[0] - q[0]) < 2 && Math.abs(p[1] - q[1]) < 0.6;
  const show = (lines) => lines.map((line) => line.from.map((v) => v.toFixed(1)) + ' -> ' + line.to.map((v) => v.toFixed(1))).join('; ');
  assert.equal(drawn.length, expected.length, `drawn ${show(drawn)}, expected ${show(expected)} (${status.text})`);
  for (const want of expected) {
    assert.ok(drawn.some((line) => near(line.from, want.from) && near(line.to, want.to)),
      `no arrow ${show([want])} among ${show(drawn)} (${status.text})`);
  }
  return drawn;
}

// The flow of the saved trace whose wait the words tell, to the microsecond, if it has one.
function flowTold(flows, text) {
  const [, name, begin, end] = /^(\S+ \d): .*?\(from (\d+\.\d{3}) ms to (\d+\.\d{3}) ms\)/.exec(text);
  const close = (ms, told) => Math.abs(ms - Number(told)) < 0.0006;
  const found = flows.filter((flow) => flow.wait.thread === name && close(flow.wait.begin, begin) && close(flow.wait.end, end));
  assert.ok(found.length <= 1, `the saved trace's flows of ${text}: ${JSON.stringify(found)}`);
  return found[0] ?? null;
}

// A run's waits for the grid lock are mostly too short to meet another hold of it; when one did, the
// first such is picked, else the first wait for it, which nothing in the trace then held up.
test('a wait picked with the keys points at what it waited for and at what released it, as the saved trace joins them', async () => {
  const tab = await freshPage();
  await run(tab);
  const flows = flowsOf(await checkedTrace(await saveTrace(tab)));
  await recordArrows(tab);
  // From the save button on to the lanes.
  await tab.press('Tab');
  assert.equal(await tab.evaluate(`document.activeElement === document.querySelector('${view.lanes}')`), true, 'Tab does not reach the lanes');
  const times = '(\\d+ µs|\\d+\\.\\d{3} ms) \\(from \\d+\\.\\d{3} ms to \\d+\\.\\d{3} ms\\)';
  const at = '(\\d+\\.\\d{3}) ms';
  const lockHeld = flows.some((flow) => flow.release.thread !== 'UI');
  const cases = [
    {
      picks: lockHeld ? /: waiting for the grid lock, .*; held by worker \d from / : /: waiting for the grid lock, /,
      says: (flow) => new RegExp(`^${flow.wait.thread}: waiting for the grid lock, ${times}; ` +
        `held by ${flow.release.thread} from ${at}; released when ${flow.release.thread} let it go at ${at}$`),
    },
    {
      picks: /: waiting in Synchronize for the UI thread, .*; the UI thread ran its call from /,
      says: (flow) => new RegExp(`^${flow.wait.thread}: waiting in Synchronize for the UI thread, ${times}; ` +
        `the UI thread ran its call from ${at}; released when that run ended at ${at}$`),
    },
  ];
  for (const { picks, says } of cases) {
    await pickWithKeys(tab, picks);
    const status = await zoomToMicroseconds(tab);
    const text = await told(tab);
    const flow = flowTold(flows, text);
    if (flow) {
      const [, , held, released] = says(flow).exec(text) ?? assert.fail(`${text} against ${JSON.stringify(flow)}`);
      assert.ok(Math.abs(Number(held) - flow.release.begin) < 0.0006, `${text}: the hold's beginning, ${flow.release.begin}`);
      assert.ok(Math.abs(Number(released) - flow.release.end) < 0.0006, `${text}: the release, ${flow.release.end}`);
    } else {
      assert.match(text, new RegExp(`^worker \\d: waiting for the grid lock, ${times}; nothing in the trace held it up$`));
    }
    await checkArrows(tab, flow, status);
    await tab.press('0');
    await tab.waitFor(`document.querySelector('${view.section} .view-zoom-status').textContent === 'Showing the whole run.'`, { what: 'the whole run' });
  }
});

test('the keys zoom to a few microseconds, where the axis and the words go to microseconds, and back', async () => {
  const tab = await freshPage();
  await run(tab);
  await tab.waitFor(`!document.querySelector('${view.save}').disabled`, { what: 'the run\'s end in the view' });
  await recordAxis(tab);
  assert.deepEqual(await zoomStatus(tab), { whole: true, text: 'Showing the whole run.' });
  await tab.press('V', { alt: true, shift: true });
  const told = () => tab.evaluate(`document.getElementById(document.querySelector('${view.lanes}').getAttribute('aria-activedescendant')).textContent`);
  // A wait for the grid lock on worker 1's lane: microseconds long, told as 0.0 ms across the run.
  await tab.press('ArrowDown');
  let picked = '';
  for (let i = 0; i < 200 && !/: waiting for the grid lock, /.test(picked); ++i) {
    await tab.press('ArrowRight');
    picked = await told();
  }
  // What held it up follows, if anything did (the arrows' test reads it).
  const acrossTheRun = /^worker 1: waiting for the grid lock, \d+\.\d ms \(from \d+\.\d ms to \d+\.\d ms\);/;
  assert.match(picked, acrossTheRun);
  // Each + halves the span about the picked stretch, down to 5 µs; more presses change nothing.
  await tab.evaluate('axisLabels.length = 0');
  for (let i = 0; i < 20; ++i) await tab.press('+');
  await tab.press('=');
  await tab.waitFor(`(() => {
    const shown = /^Showing (\\S+) ms to (\\S+) ms of /.exec(document.querySelector('${view.section} .view-zoom-status').textContent);
    return shown && shown[2] - shown[1] < 0.0065 && axisLabels.some((label) => label.endsWith('µs'));
  })()`, { what: 'the zoom to settle at 5 µs' });
  const narrow = { status: await zoomStatus(tab), labels: await tab.evaluate('axisLabels.slice()') };
  assert.ok(Math.abs(narrow.status.to - narrow.status.from - 0.005) < 0.0015, narrow.status.text);
  assert.equal(await zoomDisabled(tab, 'Zoom in'), 'true');
  assert.equal(await zoomDisabled(tab, 'Whole run'), 'false');
  assert.ok(narrow.labels.length >= 4, narrow.labels.join(' '));
  assert.match(narrow.labels[0], /^\d+\.\d{3} ms$/, 'the first tick: its time to the microsecond');
  for (const label of narrow.labels.slice(1)) assert.match(label, /^\+\d µs$/);
  const close = await told();
  // Under a millisecond in microseconds; a longer wait (behind a holder's Synchronize) to the microsecond.
  assert.match(close, /^worker 1: waiting for the grid lock, (\d+ µs|\d+\.\d{3} ms) \(from \d+\.\d{3} ms to \d+\.\d{3} ms\);/);
  const [, begin, end] = /from (\S+) ms to (\S+) ms/.exec(close).map(Number);
  assert.ok(narrow.status.from <= end && begin <= narrow.status.to, `${close} lies outside ${narrow.status.text}`);
  // Shift+arrows move along by a quarter of the span; - doubles it; 0 shows the whole run again.
  const moved = await zoomed(tab, () => tab.press('ArrowRight', { shift: true }));
  assert.ok(Math.abs(moved.status.from - narrow.status.from - 0.00125) < 0.0015, `${narrow.status.text} then ${moved.status.text}`);
  const wider = await zoomed(tab, () => tab.press('-'));
  assert.ok(Math.abs(wider.status.to - wider.status.from - 0.01) < 0.0015, wider.status.text);
  const whole = await zoomed(tab, () => tab.press('0'));
  assert.equal(whole.status.whole, true, whole.status.text);
  for (const label of whole.labels) assert.match(label, /^\d+(\.\d)? (s|ms)$/);
  assert.match(await told(), acrossTheRun);
  assert.equal(await zoomDisabled(tab, 'Whole run'), 'true');
});

test('the zoom buttons and Ctrl+wheel zoom the lanes; the plain wheel leaves them', async () => {
  const tab = await freshPage();
  await run(tab);
  await tab.waitFor(`!document.querySelector('${view.save}').disabled`, { what: 'the run\'s end in the view' });
  await recordAxis(tab);
  await bringIntoView(tab);
  const halved = await zoomed(tab, () => tab.click(zoomButton('Zoom in')));
  assert.ok(!halved.status.whole && halved.status.from > 0, halved.status.text);
  const quarter = await zoomed(tab, () => tab.click(zoomButton('Zoom in')));
  const span = (status) => status.to - status.from;
  assert.ok(Math.abs(span(quarter.status) * 2 - span(halved.status)) < 0.2, `${halved.status.text} then ${quarter.status.text}`);
  assert.equal(await tab.evaluate(`document.activeElement === document.querySelector('${zoomButton('Zoom in')}')`), true, 'the focus left the button');
  const out = await zoomed(tab, () => tab.click(zoomButton('Zoom out')));
  assert.ok(Math.abs(span(out.status) - span(halved.status)) < 0.2, out.status.text);
  assert.equal((await zoomed(tab, () => tab.click(zoomButton('Whole run')))).status.whole, true);
  // The wheel over the lanes, a third of the way along worker 1's lane.
  const wheel = async (modifiers, deltaY) => {
    const box = await lanesBox(tab);
    await tab.send('Input.dispatchMouseEvent',
      { type: 'mouseWheel', x: alongAxis(box, 1 / 3), y: laneMiddle(box, 1), deltaX: 0, deltaY, modifiers });
  };
  // Ctrl+wheel zooms about the pointer: the time under it stays a third of the way along.
  await bringIntoView(tab);
  const start = (await zoomed(tab, () => tab.click(zoomButton('Zoom in')))).status;
  const pointed = start.from + span(start) / 3;
  const ctrl = (await zoomed(tab, () => wheel(2, -400))).status;
  assert.ok(!ctrl.whole && span(ctrl) < span(start) / 2, `${start.text} then ${ctrl.text}`);
  assert.ok(Math.abs((pointed - ctrl.from) / span(ctrl) - 1 / 3) < 0.02, `${start.text} then ${ctrl.text}`);
  // Alone, the wheel over the lanes scrolls the page and leaves the zoom as it is.
  assert.equal((await zoomed(tab, () => tab.click(zoomButton('Whole run')))).status.whole, true);
  await tab.evaluate(`globalThis.wheels = []; document.addEventListener('wheel', (event) => wheels.push(event.defaultPrevented))`);
  await wheel(0, 100);
  await tab.waitFor('wheels.length === 1', { what: 'the wheel to reach the page' });
  assert.equal(await tab.evaluate('wheels[0]'), false, 'the plain wheel did not scroll the page');
  assert.equal(await zoomDisabled(tab, 'Whole run'), 'true', 'the plain wheel zoomed');
});

test('on a touch screen two fingers pinch the zoom and one drags along the run', async () => {
  const tab = await freshPage({ prepare: screens.phone });
  await run(tab);
  await tab.waitFor(`!document.querySelector('${view.save}').disabled`, { what: 'the run\'s end in the view' });
  await recordAxis(tab);
  await bringIntoView(tab);
  const start = (await zoomed(tab, () => tab.click(zoomButton('Zoom in')))).status;
  await bringIntoView(tab);
  const box = await lanesBox(tab);
  const y = laneMiddle(box, 2);
  let clock = Date.now() / 1000;
  const send = (type, shares) => tab.send('Input.dispatchTouchEvent',
    { type, touchPoints: shares.map((share, id) => ({ x: alongAxis(box, share), y, id })), timestamp: (clock += 0.03) });
  const span = (status) => status.to - status.from;
  // Fingers at 40 % and 60 % of the axis, drawn apart to 20 % and 80 %: a third of the span.
  const pinched = (await zoomed(tab, async () => {
    await send('touchStart', [0.4, 0.6]);
    for (let step = 1; step <= 5; ++step) await send('touchMove', [0.4 - step * 0.04, 0.6 + step * 0.04]);
    await send('touchEnd', []);
  })).status;
  assert.ok(Math.abs(span(pinched) * 3 / span(start) - 1) < 0.05, `${start.text} then ${pinched.text}`);
  // The instant between the fingers stays between them.
  const middle = (status) => (status.from + status.to) / 2;
  assert.ok(Math.abs(middle(pinched) - middle(start)) < span(start) * 0.02, `${start.text} then ${pinched.text}`);
  // One finger from 60 % to 35 % of the axis: a quarter of the span later.
  const dragged = (await zoomed(tab, async () => {
    await send('touchStart', [0.6]);
    for (let step = 1; step <= 5; ++step) await send('touchMove', [0.6 - step * 0.05]);
    await send('touchEnd', []);
  })).status;
  assert.ok(Math.abs((dragged.from - pinched.from) / span(pinched) - 0.25) < 0.03, `${pinched.text} then ${dragged.text}`);
});

test('under forced colours the lanes are drawn in the system\'s colours', async () => {
  const tab = await freshPage({ prepare: screens.forcedColours });
  await run(tab);
  await tab.waitFor(`!document.querySelector('${view.save}').disabled`, { what: 'the run\'s end in the view' });
  const [canvas, highlight] = [await systemColour(tab, 'Canvas'), await systemColour(tab, 'Highlight')];
  await bringIntoView(tab);
  const box = await lanesBox(tab);
  const image = decodePng(await tab.capture());
  const colours = new Set();
  for (let k = 1; k <= 5; ++k) {
    for (let x = alongAxis(box, 0); x < alongAxis(box, 1); x += 3) colours.add(String(image.pixel(Math.round(x), Math.round(laneMiddle(box, k)))));
  }
  assert.ok(colours.has(String(highlight)), `no summation in the Highlight colour: ${[...colours].join(' ')}`);
  // The background, in the gaps between the workers' lanes: along a lane's middle it shows only
  // where the run left room, which depends on how long the run took.
  const gaps = new Set();
  for (let k = 1; k < 5; ++k) {
    for (let x = alongAxis(box, 0); x < alongAxis(box, 1); x += 3) gaps.add(String(image.pixel(Math.round(x), Math.round(laneMiddle(box, k) + 15))));
  }
  assert.ok(gaps.has(String(canvas)), `no background in the Canvas colour: ${[...gaps].join(' ')}`);
});

// In the dark scheme, where the system's colours are not the page's own black on white.
test('under forced colours a picked wait\'s arrows take the system\'s colours', async () => {
  const tab = await freshPage({
    prepare: (page) => page.send('Emulation.setEmulatedMedia', {
      features: [{ name: 'forced-colors', value: 'active' }, { name: 'prefers-color-scheme', value: 'dark' }],
    }),
  });
  await run(tab);
  await tab.waitFor(`!document.querySelector('${view.save}').disabled`, { what: 'the run\'s end in the view' });
  await recordArrows(tab);
  await tab.press('V', { alt: true, shift: true });
  await pickWithKeys(tab, /; the UI thread ran its call from /);
  const system = await tab.evaluate(`['CanvasText', 'Canvas'].map((name) => {
    const probe = document.createElement('span');
    probe.style.cssText = 'forced-color-adjust: none; color: ' + name;
    document.body.append(probe);
    const ctx = document.createElement('canvas').getContext('2d');
    ctx.fillStyle = getComputedStyle(probe).color;
    probe.remove();
    return ctx.fillStyle;
  })`);
  assert.notDeepEqual(system, ['#000000', '#ffffff'], 'the emulated system colours are the page\'s own');
  // Each line's halo first, then the line over it.
  const drawn = await arrowsDrawn(tab);
  assert.ok(drawn.length >= 1, 'no arrow drawn');
  for (const line of drawn) assert.deepEqual(line.colours, [system[1], system[0]], JSON.stringify(line));
});

test('under reduced motion the view asks for new stretches at most once a second', async () => {
  const tab = await freshPage({
    prepare: (page) => page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] }),
  });
  await tab.evaluate(`(() => {
    globalThis.viewFrames = [];
    const ask = Module._calvendra_view_frame;
    Module._calvendra_view_frame = (target) => { viewFrames.push(performance.now()); ask(target); };
  })()`);
  await run(tab);
  await tab.waitFor(`!document.querySelector('${view.save}').disabled`, { what: 'the run\'s end in the view' });
  const frames = await tab.evaluate('viewFrames');
  assert.ok(frames.length >= 1, 'the view never asked');
  // A timer of a second between two asks: never sooner, however loaded the machine.
  for (let i = 1; i < frames.length; ++i) assert.ok(frames[i] - frames[i - 1] >= 999, `asked again after ${frames[i] - frames[i - 1]} ms`);
  assert.equal(await tab.evaluate(`document.querySelectorAll('${view.twin} tbody tr').length`), 5, 'no table after the run');
});
