// The program's page on a phone: DevTools' emulation of a 360 x 740 touch screen, and touches sent
// as the screen would send them. The whole window is in view at load; taps press the button and
// move the grid's current cell, a drag selects a range, and a memo scrolls under a finger. A tap
// on the button opens no on-screen keyboard: the focus goes to no text box.
//
//   node tests/web/touch_test.mjs <the program's page: a URL or its HTML file>

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { btnWork, done, memMsg, screens, sgNums, useProgram, waitForLabel, window } from './program.mjs';

const program = useProgram(process.argv[2]);

const openOnPhone = () => program.open({ prepare: screens.phone });

// The centre of an element, in the CSS pixels of the viewport that the touch events take, as
// the mouse's do: the page's zoom is not theirs to undo.
async function onScreen(tab, expression) {
  return tab.evaluate(`(() => {
    const { left, top, width, height } = (${expression}).getBoundingClientRect();
    return { x: left + width / 2, y: top + height / 2 };
  })()`);
}

const cell = (col, row) => `document.querySelector('${sgNums}').rows[${row}].cells[${col}]`;

// The touch events' own clock, in seconds: each gesture a second after the one before, so that
// the browser never takes two of them, sent within milliseconds, for one double tap.
let touchClock = Date.now() / 1000;

// One finger down at the first point, along the others in steps of 50 ms, and up.
async function touch(tab, ...points) {
  const send = (type, touchPoints, step) => tab.send('Input.dispatchTouchEvent',
    { type, touchPoints, timestamp: (touchClock += step) });
  await send('touchStart', [points[0]], 1);
  for (let i = 1; i < points.length; ++i) {
    // In steps, as a finger moves, so that the page sees it pass the cells on the way.
    const [from, to] = [points[i - 1], points[i]];
    for (let step = 1; step <= 4; ++step) {
      await send('touchMove', [{ x: from.x + ((to.x - from.x) * step) / 4, y: from.y + ((to.y - from.y) * step) / 4 }], 0.05);
    }
  }
  await send('touchEnd', [], 0.05);
}

// The grid's current cell and selected cells, as [col, row].
const gridState = (tab) => tab.evaluate(`(() => {
  const table = document.querySelector('${sgNums}');
  const where = (cell) => [cell.cellIndex, cell.parentElement.rowIndex];
  return { current: where(table.querySelector('.current')), selected: [...table.querySelectorAll('[aria-selected=true]')].map(where) };
})()`);

test('on a phone: the window in view, taps, a drag over the grid, a memo scrolled by a finger', async () => {
  const tab = await openOnPhone();
  const inView = await tab.evaluate(`(() => {
    const box = document.querySelector('${window}').getBoundingClientRect();
    const view = visualViewport;
    return box.left >= view.offsetLeft && box.top >= view.offsetTop &&
      box.right <= view.offsetLeft + view.width && box.bottom <= view.offsetTop + view.height;
  })()`);
  assert.equal(inView, true, 'the window is not all in view at load');

  await touch(tab, await onScreen(tab, cell(2, 3)));
  assert.deepEqual(await gridState(tab), { current: [2, 3], selected: [[2, 3]] }, 'a tap on a cell');
  assert.equal(await tab.evaluate(`document.activeElement === document.querySelector('${sgNums}')`), true,
    'the tapped grid has no focus');

  await touch(tab, await onScreen(tab, cell(1, 2)), await onScreen(tab, cell(2, 4)));
  assert.deepEqual(await gridState(tab), {
    current: [2, 4], selected: [[1, 2], [2, 2], [1, 3], [2, 3], [1, 4], [2, 4]],
  }, 'a drag from column 1, row 2 to column 2, row 4');
  assert.deepEqual(await tab.evaluate('[scrollX, scrollY]'), [0, 0], 'the drag moved the page');

  await touch(tab, await onScreen(tab, `document.querySelector('${btnWork}')`));
  await tab.waitFor(`document.querySelector('${btnWork}').disabled`, { what: 'a tap to start the run' });
  // The button, disabled by its own press, hands the focus to its window, not to the next
  // control, memMsg, whose focus would open the on-screen keyboard.
  assert.equal(await tab.evaluate(`document.activeElement === document.querySelector('${window}')`), true,
    `the focus after a tap on the button: ${await tab.evaluate('document.activeElement.outerHTML.slice(0, 60)')}`);
  await waitForLabel(tab, done);

  // The run's lines fill the memo, which shows the last; a finger moving down shows earlier ones.
  const scrolled = () => tab.evaluate(`document.querySelector('${memMsg}').scrollTop`);
  const before = await scrolled();
  assert.ok(before > 0, 'the memo does not overflow');
  const middle = await onScreen(tab, `document.querySelector('${memMsg}')`);
  await touch(tab, middle, { x: middle.x, y: middle.y + 60 });
  await tab.waitFor(`document.querySelector('${memMsg}').scrollTop < ${before}`, { what: 'the memo to scroll under the finger' });
});
