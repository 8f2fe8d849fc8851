// What the page does on its own, beside the program: the memos take the program's lines without
// disturbing what the user does in them, events reach only the elements that take them, and keys
// do nothing that the user did not ask for.
//
//   node tests/web/page_test.mjs <the program's page: a URL or its HTML file>

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  btnWork, closeBox, done, focusedName, memMsg, runTimeoutMs, sgNums, useProgram, waitForLabel,
  waitForWindow,
} from './program.mjs';

const program = useProgram(process.argv[2]);

const memo = (tab, expression) => tab.evaluate(`(() => {
  const memo = document.querySelector('${memMsg}');
  return ${expression};
})()`);

// Starts a run without moving the focus, as a script's click does, so that the memo the user is
// typing in keeps it.
async function startRunInBackground(tab) {
  await tab.evaluate(`document.querySelector('${btnWork}').click()`);
  await tab.waitFor(`document.querySelector('${btnWork}').disabled`, { what: 'the run to start' });
}

// The lines that the program has added to the memo after the user's text.
const programLines = (value, userText) => value.slice(userText.length).split('\n').filter(Boolean);

test('the program\'s lines leave the user\'s selection and input method composition as they are', async () => {
  const tab = await program.open();
  await tab.click(memMsg);
  await tab.press('End', { ctrl: true });
  await tab.press('Enter');
  await tab.type('abc');
  await tab.press('ArrowLeft', { shift: true });  // selects the c
  const [typed, start, end] = await memo(tab, '[memo.value, memo.selectionStart, memo.selectionEnd]');

  await startRunInBackground(tab);
  await tab.waitFor(`document.querySelector('${memMsg}').value.length > ${typed.length}`,
    { what: 'the program\'s first line' });
  assert.deepEqual(await memo(tab, '[memo.selectionStart, memo.selectionEnd, document.activeElement === memo]'),
    [start, end, true], 'the selection moved');

  // A composition replaces the selection; the lines that come meanwhile wait for its end.
  await tab.evaluate(`globalThis.compositionsEnded = 0;
    document.querySelector('${memMsg}').addEventListener('compositionend', () => ++globalThis.compositionsEnded)`);
  await tab.send('Input.imeSetComposition', { text: 'ni', selectionStart: 2, selectionEnd: 2 });
  const composing = await memo(tab, 'memo.value');
  const userText = typed.slice(0, start);
  assert.ok(composing.startsWith(`${userText}ni\n`), `the composition: ${JSON.stringify(composing)}`);
  await waitForLabel(tab, done, runTimeoutMs);
  assert.equal(await memo(tab, 'memo.value'), composing, 'a line changed the memo during the composition');
  assert.equal(await tab.evaluate('globalThis.compositionsEnded'), 0, 'the composition was ended');

  await tab.send('Input.insertText', { text: '你' });
  const [value, caret] = await memo(tab, '[memo.value, memo.selectionStart]');
  assert.ok(value.startsWith(`${userText}你\n`), `the composed text: ${JSON.stringify(value)}`);
  assert.equal(caret, userText.length + 1, 'the caret after the composed text');
  const before = programLines(composing, `${userText}ni`);
  const after = programLines(value, `${userText}你`);
  assert.deepEqual(after.slice(0, before.length), before, 'the lines before the composition');
  assert.ok(after.length > before.length, 'no line waited for the composition');
  for (const line of after) assert.match(line, /^N(:|的累加和为:)\d+$/);
});

test('after the user typed Enter at the end of the memo, the program\'s next line is the new line', async () => {
  const tab = await program.open();
  await tab.click(memMsg);
  await tab.press('End', { ctrl: true });
  await tab.press('Enter');
  const typed = await memo(tab, 'memo.value');
  assert.ok(typed.endsWith('\n'), `Enter at the end: ${JSON.stringify(typed)}`);
  await startRunInBackground(tab);
  await tab.waitFor(`document.querySelector('${memMsg}').value.length > ${typed.length}`,
    { what: 'the program\'s first line' });
  const value = await memo(tab, 'memo.value');
  assert.match(value.slice(typed.length), /^N(:|的累加和为:)\d+/, 'an empty line before the program\'s line');
});

test('the grid\'s fixed row and column stay in view when its cells scroll', async () => {
  const tab = await program.open();
  // A large font, as a large minimum font size gives, makes the rows taller than the box holds;
  // a narrower box makes the columns wider than it, too.
  const scrolled = await tab.evaluate(`(() => {
    const table = document.querySelector('${sgNums}');
    const box = table.parentElement;
    table.style.fontSize = '40px';
    box.style.width = '150px';
    box.scrollTop = box.scrollHeight;
    box.scrollLeft = box.scrollWidth;
    return [box.scrollTop > 0, box.scrollLeft > 0];
  })()`);
  assert.deepEqual(scrolled, [true, true], 'the grid does not scroll both ways');
  // The fixed row at the box's top and the fixed column at its left, each cell on top of the
  // normal cells where it shows: what a click at its middle hits.
  const [misplaced, seen] = await tab.evaluate(`(() => {
    const table = document.querySelector('${sgNums}');
    const scroller = table.parentElement;
    const box = scroller.getBoundingClientRect();
    const top = box.top + scroller.clientTop;
    const left = box.left + scroller.clientLeft;
    const [bottom, right] = [top + scroller.clientHeight, left + scroller.clientWidth];
    const header = table.rows[0].cells;
    // The middle of the part of a cell that shows, beside the corner, which covers the others.
    const onTop = (at, cell) => {
      const from = cell.cellIndex === 0 ? left : left + header[0].offsetWidth;
      const x = (Math.max(at.left, from) + Math.min(at.right, right)) / 2;
      return document.elementFromPoint(x, (Math.max(at.top, top) + Math.min(at.bottom, bottom)) / 2) === cell;
    };
    const misplaced = [];
    let seen = 0;
    for (const cell of [header[0], header[header.length - 1]]) {
      const at = cell.getBoundingClientRect();
      if (Math.abs(at.top - top) >= 1 || !onTop(at, cell)) misplaced.push(cell.textContent);
    }
    for (const row of [...table.rows].slice(1)) {
      const cell = row.cells[0];
      const at = cell.getBoundingClientRect();
      const shows = at.top >= top + header[0].offsetHeight && at.bottom <= bottom;
      seen += shows;
      if (Math.abs(at.left - left) >= 1 || (shows && !onTop(at, cell))) misplaced.push(cell.textContent);
    }
    return [misplaced, seen];
  })()`);
  assert.ok(seen > 0, 'no row of the scrolled grid shows');
  assert.deepEqual(misplaced, [], 'fixed cells scrolled away or lie under others');
});

test('the memo follows the new lines while it shows the last, and stays where the user scrolled', async () => {
  for (const scrolledUp of [false, true]) {
    const tab = await program.open();
    if (scrolledUp) {
      // The memo's own lines do not fill it: the run's first lines are awaited before it scrolls up.
      await startRunInBackground(tab);
      await tab.waitFor(`(() => { const memo = document.querySelector('${memMsg}');
        return memo.scrollHeight > memo.clientHeight + 40; })()`, { what: 'the memo to overflow' });
      await memo(tab, 'memo.scrollTop = 0');
    } else {
      await startRunInBackground(tab);
    }
    await waitForLabel(tab, done, runTimeoutMs);
    const [top, bottom, height] = await memo(tab, '[memo.scrollTop, memo.scrollTop + memo.clientHeight, memo.scrollHeight]');
    if (scrolledUp) assert.equal(top, 0, 'the view moved away from where the user scrolled');
    else assert.ok(bottom >= height - 1, `the view does not show the last line: ${bottom} of ${height}`);
  }
});

test('events aimed at elements that take none report no error', async () => {
  const tab = await program.open();
  // Every element of the window, whatever its number: a box's answer means nothing to any of
  // them, and the label, the memos and the grid take no events at all.
  await tab.evaluate('for (let target = 1; target <= 20; ++target) Module._calvendra_post_box_answered(target)');
  // Events are taken in order: by the time the button's click has started the run, any error
  // box that they raised would be in the page.
  await tab.click(btnWork);
  await tab.waitFor(`document.querySelector('${btnWork}').disabled`, { what: 'the run to start' });
  assert.equal(await tab.evaluate('document.querySelector("dialog")?.textContent ?? null'), null,
    'an error box showed');
});

test('Space on the grid scrolls nothing', async () => {
  const tab = await program.open({
    prepare: (page) => page.send('Emulation.setDeviceMetricsOverride',
      { width: 1024, height: 400, deviceScaleFactor: 1, mobile: false }),
  });
  const scrollY = () => tab.evaluate('scrollY');
  await tab.click(`${sgNums} td`);
  await tab.press(' ');
  assert.equal(await scrollY(), 0, 'Space on the grid scrolled the page');
  // Space elsewhere does scroll this page: the case above proves something.
  await tab.evaluate('document.activeElement.blur()');
  await tab.press(' ');
  await tab.waitFor('scrollY > 0', { what: 'Space on the page to scroll it' });
});

test('the keyboard alone closes the window, from any of its controls, and starts the program again', async () => {
  const tab = await program.open();
  assert.deepEqual(await tab.evaluate(`(() => {
    const box = document.querySelector('${closeBox}');
    return [box.getAttribute('aria-keyshortcuts'), box.title];
  })()`), ['Alt+Shift+F4', 'Close (Alt+Shift+F4)'], 'the close box does not announce its key');

  // Keys that look alike close nothing. (Alt+F4 is the browser's: it never reaches the page.)
  await tab.press('Tab');  // from memMsg to memInfo
  for (const modifiers of [{}, { shift: true }, { ctrl: true, shift: true }, { alt: true, shift: true, ctrl: true }]) {
    await tab.press('F4', modifiers);
  }
  await tab.press('Tab');  // to the grid, with the program still running
  assert.equal(await tab.evaluate(focusedName), 'sgNums', 'the window lost the focus to a key');

  await tab.press('F4', { alt: true, shift: true });
  await tab.waitFor('typeof globalThis.calvendraExitCode === "number"', { what: 'the program to end after the key' });
  assert.equal(await tab.evaluate('globalThis.calvendraExitCode'), 0);
  assert.equal(await tab.evaluate('document.activeElement.id'), 'start-again', 'the focus after the end');
  await tab.loadedAfter(() => tab.press('Enter'), { what: 'the page to load again after Enter' });
  await waitForWindow(tab, 'the window to show again');
  assert.equal(await tab.evaluate(focusedName), 'memMsg', 'the first focus after the start');
});
