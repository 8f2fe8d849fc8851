// How the program's page looks, measured in the page and in its pixels: the grid at its true size,
// and, on screens of several device pixel ratios, every frame complete and every grid line as
// crisp as the others, as a desktop window scaled to the screen draws them.
//
//   node tests/web/look_test.mjs <the program's page: a URL or its HTML file>

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { decodePng } from './png.mjs';
import { memInfo, memMsg, sgNums, useProgram, window } from './program.mjs';

const program = useProgram(process.argv[2]);

const column = 64;  // a cell's width without its line, in CSS pixels
const row = 24;
const gridBox = `${window} .grid-box`;

// The boxes of elements in CSS pixels of the viewport.
const rects = (tab, selectors) => tab.evaluate(`${JSON.stringify(selectors)}.map((selector) => {
  const box = document.querySelector(selector).getBoundingClientRect();
  return { left: box.left, top: box.top, width: box.width, height: box.height };
})`);

test('the grid at 100 %: 64 x 24 cells with 1-pixel lines, the table 195 x 525 in a 385 x 569 box', async () => {
  const tab = await program.open();
  const [box, table] = await rects(tab, [gridBox, sgNums]);
  assert.deepEqual([box.width, box.height], [385, 569], 'the grid box');
  assert.deepEqual([table.width, table.height], [195, 525], 'the table');
  const cells = await tab.evaluate(`[...document.querySelector('${sgNums}').rows].map((row) =>
    [...row.cells].map((cell) => { const box = cell.getBoundingClientRect(); return [box.left, box.top, box.width, box.height]; }))`);
  for (const [r, cellsOfRow] of cells.entries()) {
    for (const [c, [left, top, width, height]] of cellsOfRow.entries()) {
      assert.deepEqual([left - table.left, top - table.top, width, height],
        [c * (column + 1), r * (row + 1), column + 1, row + 1], `the cell at column ${c}, row ${r}`);
    }
  }
});

// A run of pixels that a test looks along, by `step` from `from`, as many as `steps`.
function runsAlong(image, [x, y], [dx, dy], steps, isInk) {
  const runs = [];  // [start, length]
  for (let i = 0; i < steps; ++i, x += dx, y += dy) {
    if (!isInk(image.pixel(Math.round(x), Math.round(y)))) continue;
    const last = runs.at(-1);
    if (last && last[0] + last[1] === i) ++last[1];
    else runs.push([i, 1]);
  }
  return runs;
}

// A grid line, in either of its two greys (#c0c0c0, the headers' #a0a0a0), and no cell, text or
// selection: those are lighter, or coloured.
const isGridLine = ([r, g, b]) => r === g && g === b && r >= 0x90 && r <= 0xd0;
const grey = ([r, g, b]) => (r + g + b) / 3;

// How many places along each edge of a control show no frame: from outside, the first pixel that
// is not the window's background must be clearly darker than it. The corners are left out.
function placesWithoutFrame(image, rect, ratio, background) {
  const [left, top] = [Math.floor(rect.left * ratio), Math.floor(rect.top * ratio)];
  const [right, bottom] = [Math.ceil((rect.left + rect.width) * ratio) - 1, Math.ceil((rect.top + rect.height) * ratio) - 1];
  const corner = 4;
  const reach = 3;
  const edges = {
    top: (along) => [[along, top - reach], [0, 1]],
    bottom: (along) => [[along, bottom + reach], [0, -1]],
    left: (along) => [[left - reach, along], [1, 0]],
    right: (along) => [[right + reach, along], [-1, 0]],
  };
  const missing = {};
  for (const [edge, start] of Object.entries(edges)) {
    const across = edge === 'top' || edge === 'bottom';
    const [first, last] = across ? [left + corner, right - corner] : [top + corner, bottom - corner];
    let count = 0;
    for (let along = first; along <= last; ++along) {
      const [from, step] = start(along);
      const ink = runsAlong(image, from, step, 2 * reach + 1, (pixel) => grey(pixel) !== background)[0];
      const pixel = ink && image.pixel(from[0] + step[0] * ink[0], from[1] + step[1] * ink[0]);
      if (!pixel || grey(pixel) > background - 24) ++count;
    }
    if (count) missing[edge] = count;
  }
  return missing;
}

// On a screen of r device pixels per CSS pixel a 1-pixel line is max(1, floor(r)) device pixels
// wide, never blended into its neighbours, and a cell takes 64r x 24r device pixels (whole ones at
// these ratios) before its line: every pitch alike.
describe('crisp at any device pixel ratio', () => {
  for (const ratio of [1, 1.25, 1.5, 2]) {
    test(`at ${ratio} device pixels per CSS pixel`, async () => {
      const tab = await program.open({ deviceScaleFactor: ratio });
      assert.equal(await tab.evaluate('devicePixelRatio'), ratio);
      // The frames without the focus ring that the first memo shows around its own.
      await tab.evaluate('document.activeElement.blur()');
      const image = decodePng(await tab.capture());
      const [client, box, table, first, last, ...memos] = await rects(tab, [`${window} .client`, gridBox, sgNums,
        `${sgNums} tr:nth-child(2) td:last-child`, `${sgNums} tr:last-child td:last-child`, memMsg, memInfo]);

      // Down the empty Sum column, near its right end where no text is, from the header to the
      // end; and across the last row, above its text. Every line one CSS pixel wide, every cell
      // as wide (high) as the others.
      const down = [(last.left + last.width - 3) * ratio, table.top * ratio];
      const rows = runsAlong(image, down, [0, 1], Math.round(table.height * ratio), isGridLine);
      const across = [table.left * ratio, (last.top + 2) * ratio];
      const cols = runsAlong(image, across, [1, 0], Math.round(table.width * ratio), isGridLine);
      assert.equal(rows.length, 21, `lines down the Sum column: ${JSON.stringify(rows)}`);
      assert.equal(cols.length, 3, `lines across the last row: ${JSON.stringify(cols)}`);
      const line = Math.max(1, Math.floor(ratio));
      for (const [name, lines, pitch] of [['rows', rows, row * ratio + line], ['columns', cols, column * ratio + line]]) {
        assert.deepEqual(lines.map(([, width]) => width), lines.map(() => line), `${name}' lines ${JSON.stringify(lines)}`);
        assert.deepEqual(lines.map(([start, width]) => start + width), lines.map((_, k) => (k + 1) * pitch),
          `${name}' pitch: ${JSON.stringify(lines)}`);
      }
      assert.ok(first.top > table.top, 'the first row of cells is below the header');

      // The two memos and the grid show their frames on all four sides.
      const background = grey(image.pixel(Math.round((client.left + 4) * ratio), Math.round((client.top + 4) * ratio)));
      for (const [name, rect] of [['sgNums', box], ['memMsg', memos[0]], ['memInfo', memos[1]]]) {
        assert.deepEqual(placesWithoutFrame(image, rect, ratio, background), {}, `${name}'s frame has gaps`);
      }
    });
  }
});
