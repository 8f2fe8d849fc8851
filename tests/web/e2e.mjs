// The served program driven from outside, as a person drives it: real mouse clicks and key presses
// sent to headless Chromium through the DevTools protocol (cdp.mjs), and what the page then shows
// read back from its elements, by their roles and accessible names.
//
//   node tests/web/e2e.mjs <the program's page: a URL or its HTML file>
//
// Every protocol command has a deadline and every wait a bound (cdp.mjs); CTest bounds the whole.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  btnWork, closeBox, done, focusedName, lblProcess, memInfo, memMsg, runTimeoutMs, sgNums, taskCount,
  useProgram, waitForLabel, window,
} from './program.mjs';

const endTimeoutMs = 30_000;
const program = useProgram(process.argv[2]);
const openProgram = () => program.open();

const valueOf = (tab, selector) => tab.evaluate(`document.querySelector('${selector}').value`);
const textOf = (tab, selector) => tab.evaluate(`document.querySelector('${selector}').textContent`);

// The grid's cells as text, row by row, the header row first.
const readGrid = (tab) => tab.evaluate(`[...document.querySelector('${sgNums}').rows]
  .map((row) => [...row.cells].map((cell) => cell.textContent))`);

async function closeAndExpectExitCode0(tab) {
  await tab.click(closeBox);
  await tab.waitFor('typeof globalThis.calvendraExitCode === "number"',
    { timeoutMs: endTimeoutMs, what: 'the program to end after the close box' });
  assert.equal(await tab.evaluate('globalThis.calvendraExitCode'), 0, tab.console.join('\n'));
  assert.equal(await tab.evaluate(`document.querySelector('${window}')?.checkVisibility() ?? false`),
    false, 'the window still shows after the program ended');
  assert.match(await tab.evaluate('document.getElementById("ended").innerText'),
    /ended with exit code 0/);
}

// Every row's Sum is 1 + 2 + ... + Num, and the message memo holds, for every row, the number
// received and the sum sent.
function checkResults(grid, messages) {
  assert.deepEqual(grid[0], ['序号', 'Num', 'Sum']);
  assert.equal(grid.length, taskCount + 1);
  const lines = messages.split('\n');
  assert.equal(lines[0], 'memMsg');
  for (let row = 1; row <= taskCount; ++row) {
    const [index, num, sum] = grid[row];
    const n = Number(num);
    assert.equal(index, String(row));
    assert.ok(Number.isInteger(n) && n >= 100 && n <= 999, `row ${row}: Num ${num}`);
    assert.equal(sum, String((n * (n + 1)) / 2), `row ${row}: the sum of 1..${n}`);
    assert.ok(lines.includes(`N:${n}`), `the memo lacks N:${n}`);
    assert.ok(lines.includes(`N的累加和为:${sum}`), `the memo lacks N的累加和为:${sum}`);
  }
}

test('a run driven by keys and clicks, then the close box', async () => {
  const tab = await openProgram();

  // The first control in tab order has the focus when the window shows; Tab goes round the
  // controls, skipping the label, and stays in the window.
  assert.equal(await tab.evaluate(focusedName), 'memMsg', 'the first focus');
  for (const next of ['memInfo', 'sgNums', '测试', 'memMsg', 'memInfo']) {
    await tab.press('Tab');
    assert.equal(await tab.evaluate(focusedName), next, 'the tab order');
  }
  for (const previous of ['memMsg', '测试']) {
    await tab.press('Tab', { shift: true });
    assert.equal(await tab.evaluate(focusedName), previous, 'the tab order backwards');
  }

  // The memos take typing, Enter starts a line, Esc closes nothing, and neither starts a run.
  await tab.click(memMsg);
  await tab.press('End', { ctrl: true });
  await tab.press('Enter');
  await tab.type('typed here');
  await tab.press('Escape');
  assert.equal(await valueOf(tab, memMsg), 'memMsg\ntyped here');
  assert.equal(await textOf(tab, lblProcess), 'lblProcess');

  // The grid edits nothing: keys typed there change no cell.
  const before = await readGrid(tab);
  await tab.click(`${sgNums} td`);
  await tab.type('7');
  await tab.press('Enter');
  await tab.press('Backspace');
  assert.deepEqual(await readGrid(tab), before, 'a key changed the grid');

  // The button starts the run; typing in a memo while it runs disturbs nothing, nor do Esc and
  // Enter. The button, disabled by its own press, hands the focus on to the next control.
  await tab.click(btnWork);
  await tab.waitFor(`document.querySelector('${btnWork}').disabled`,
    { what: 'the button to be disabled by the run' });
  assert.equal(await tab.evaluate(focusedName), 'memMsg', 'the focus after the button');
  await tab.click(memInfo);
  await tab.press('End', { ctrl: true });
  await tab.press('Enter');
  await tab.type('during the run');
  await tab.press('Escape');
  await tab.click(memMsg);
  await tab.press('End', { ctrl: true });  // not into the middle of a message
  await tab.press('Escape');
  await tab.press('Enter');
  await waitForLabel(tab, done, runTimeoutMs);
  assert.equal(await tab.evaluate(`document.querySelector('${window}').checkVisibility()`), true);
  assert.equal(await tab.evaluate(`document.querySelector('${btnWork}').disabled`), false,
    'the button is not enabled again after the run');
  assert.match(await valueOf(tab, memInfo), /\nduring the run$/);
  checkResults(await readGrid(tab), await valueOf(tab, memMsg));

  await closeAndExpectExitCode0(tab);
});

test('the close box in the middle of a run', async () => {
  const tab = await openProgram();
  await tab.click(btnWork);
  await tab.waitFor(`[...document.querySelectorAll('${sgNums} td')].some((cell) => cell.textContent)`,
    { timeoutMs: runTimeoutMs, what: 'the first result' });
  assert.notEqual(await textOf(tab, lblProcess), done, 'the run ended before the close');
  await closeAndExpectExitCode0(tab);
});
