// The program's page as a screen reader and a high-contrast screen show it: read through
// Chromium's accessibility tree, pictured under forced colours (DevTools' emulation of Windows'
// high contrast), and audited with axe-core, the accessibility engine that web projects test
// with, at the version that package.json pins and scripts/install-deps installs beside it.
//
//   node tests/web/access_test.mjs <the program's page: a URL or its HTML file>

import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, test } from 'node:test';

import { decodePng } from './png.mjs';
import {
  accessibilityTree, btnWork, closeBox, done, lblProcess, run, screens, sgNums, systemColour, useProgram, view, window,
} from './program.mjs';

const program = useProgram(process.argv[2]);

const axeScript = fileURLToPath(new URL('node_modules/axe-core/axe.min.js', import.meta.url));
// Where npm could not reach its registry, scripts/install-deps left its reason here.
const unreachable = fileURLToPath(new URL('node_modules/.unreachable', import.meta.url));
const axeMissing = !existsSync(axeScript) && (existsSync(unreachable)
  ? `npm could not fetch axe-core: ${readFileSync(unreachable, 'utf8').trim()}`
  : `no ${axeScript}: run scripts/install-deps`);
const caption = 'FrmMain Calvendra';
// What a reader is told of the first task, on every toolkit.
const reading = JSON.parse(readFileSync(new URL('../support/first_task_reading.json', import.meta.url), 'utf8'));

// The error box as the page shows it for the program (page.js), with a message of its own.
const showErrorBox = (tab) => tab.evaluate('calvendraPage.showBox(9999, "Calvendra", "Something went wrong.")');

test('the tree: a title, a heading, named memos and grid, a grid of ranges, an alert with its message, English in English', async () => {
  const tab = await program.open();
  assert.equal(await tab.evaluate('document.title'), caption);
  const nodes = await accessibilityTree(tab);
  assert.ok(nodes.some((node) => node.role === 'RootWebArea' && node.name === caption), 'the page\'s name');
  assert.ok(nodes.some((node) => node.role === 'heading' && node.name === caption && node.properties.level === 1),
    'the window\'s caption as the heading');
  // The memos and the grid are called by what they hold.
  assert.deepEqual(nodes.filter((node) => ['textbox', 'grid'].includes(node.role)).map(({ role, name }) => [role, name]), [
    ['textbox', 'Messages from the workers'], ['textbox', 'About this lesson'], ['grid', "Tasks: each row's number and its sum"],
  ]);
  const grid = nodes.find((node) => node.role === 'grid');
  assert.equal(grid?.properties.multiselectable, true, 'the grid does not allow a range');
  // One cell is selected at first, the current one; the others say nothing of it.
  assert.equal(await tab.evaluate(`document.querySelectorAll('${sgNums} [aria-selected]').length`), 1);
  assert.equal(nodes.filter((node) => node.role === 'gridcell' && node.properties.selected === true).length, 1);

  // The English texts among the Chinese ones.
  const languageOf = (selector) => tab.evaluate(`document.querySelector('${selector}').closest('[lang]').lang`);
  assert.equal(await tab.evaluate('document.documentElement.lang'), 'zh-Hans');
  assert.equal(await languageOf(closeBox), 'en');
  assert.equal(await languageOf('#ended-text'), 'en');
  assert.equal(await languageOf(btnWork), 'zh-Hans');

  await showErrorBox(tab);
  assert.equal(await languageOf('dialog .ok'), 'en');
  const box = (await accessibilityTree(tab)).find((node) => node.role === 'alertdialog');
  assert.equal(box?.name, 'Calvendra', 'the error box is no alert dialog named by its title');
  assert.equal(box.description, 'Something went wrong.', 'the box is not described by its message');
});

test('the grid: its headers are its fixed cells, and entering it focuses its current cell', async () => {
  const tab = await program.open();
  const nodes = await accessibilityTree(tab);
  const namesOf = (role, tree) => tree.filter((node) => node.role === role).map((node) => node.name);
  assert.deepEqual(namesOf('columnheader', nodes), reading.columnHeaders);
  assert.deepEqual(namesOf('rowheader', nodes), Array.from({ length: 20 }, (_, row) => String(row + 1)));
  const firstNum = await tab.evaluate(`document.querySelector('${sgNums}').rows[1].cells[1].textContent`);
  assert.match(firstNum, /^\d+$/);
  await tab.evaluate(`document.querySelector('${sgNums}').focus()`);
  // A reader is told the focused grid's active descendant, the cell it then reads.
  const { nodes: raw } = await tab.send('Accessibility.getFullAXTree');
  const grid = raw.find((node) => node.role?.value === 'grid');
  const property = (node, name) => node.properties?.find((entry) => entry.name === name)?.value;
  assert.equal(property(grid, 'focused')?.value, true);
  const [current] = property(grid, 'activedescendant')?.relatedNodes ?? [];
  const cell = raw.find((node) => node.backendDOMNodeId === current?.backendDOMNodeId);
  assert.deepEqual([cell?.role?.value, cell?.name?.value], ['gridcell', firstNum], 'no current cell told');
  // Its place and headers as Chromium gives them to a reader. ARIA counts the header row among the
  // grid's rows, and a valid rowindex or rowcount may not leave it out: the rows are one more than
  // elsewhere, and the first task is the second of them (read as "row 2").
  const byId = new Map(raw.map((node) => [node.nodeId, node]));
  const shown = (ids) => ids.map((id) => byId.get(id)).flatMap((node) => node.ignored ? shown(node.childIds ?? []) : [node]);
  const rows = shown(grid.childIds).filter((node) => node.role?.value === 'row');
  const row = rows.findIndex((node) => node.nodeId === cell.parentId);
  const column = shown(rows[row].childIds).indexOf(cell);
  const first = reading.firstTask;
  assert.deepEqual([rows.length, row, column], [reading.rows + 1, first.row + 1, first.column]);
  assert.deepEqual([shown(rows[0].childIds)[column].name?.value, shown(rows[row].childIds)[0].name?.value],
    [first.columnHeader, first.rowHeader]);
});

test('the progress is spoken when a run starts and when it ends, not at every count', async () => {
  const tab = await program.open();
  const nodes = await accessibilityTree(tab);
  assert.ok(nodes.some((node) => node.role === 'StaticText' && node.name === 'lblProcess'), 'the label is not readable');
  assert.equal(await tab.evaluate(`document.querySelector('${lblProcess}').closest('[aria-live], [role=status], [role=alert]')`), null,
    'the label is a live region of its own');
  // The window speaks through one polite live region; the view of the threads beside it, once
  // built, through one of its own, which says where its zoom is.
  await tab.waitFor(`document.querySelector('${view.status}')`, { what: 'the view to be built' });
  const live = (await accessibilityTree(tab)).filter((node) => node.properties.live === 'polite');
  assert.equal(live.length, 2, 'one polite live region for the window, one for the view');
  await tab.evaluate(`globalThis.spoken = [];
    const announcer = document.querySelector('${window} [role=status]');
    new MutationObserver(() => spoken.push(announcer.textContent)).observe(announcer, { childList: true, characterData: true, subtree: true })`);
  for (let runs = 1; runs <= 2; ++runs) {
    await run(tab);
    await tab.waitFor(`globalThis.spoken.length >= ${2 * runs}`, { what: 'the end of the run to be spoken' });
  }
  assert.deepEqual(await tab.evaluate('globalThis.spoken'), Array(2).fill([`共:20,已完成:0`, done]).flat());
});

test('under forced colours the focus, the current cell and the selection show in the system\'s colours', async () => {
  const tab = await program.open({ prepare: screens.forcedColours });
  assert.equal(await tab.evaluate('matchMedia("(forced-colors: active)").matches'), true);
  await tab.click(`${sgNums} td`);  // column 1, row 1
  await tab.press('ArrowDown', { shift: true });  // the current cell now in row 2, both selected
  const [highlight, highlightText, canvas] = [await systemColour(tab, 'Highlight'),
    await systemColour(tab, 'HighlightText'), await systemColour(tab, 'Canvas')];
  assert.notDeepEqual(highlight, canvas);
  const image = decodePng(await tab.capture());
  const boxes = await tab.evaluate(`(() => {
    const table = document.querySelector('${sgNums}');
    return [table.parentElement, table.rows[2].cells[1], table.rows[1].cells[1], table.rows[3].cells[2]].map((element) => {
      const box = element.getBoundingClientRect();
      return [box.left, box.top];
    });
  })()`);
  const [[boxLeft, boxTop], [currentLeft, currentTop], [selectedLeft, selectedTop], [otherLeft, otherTop]] = boxes;
  const at = ([x, y]) => image.pixel(x, y);
  assert.deepEqual(at([boxLeft - 1, boxTop + 40]), highlight, 'the focus ring round the grid');
  assert.deepEqual(at([currentLeft + 2, currentTop + 12]), highlightText, 'the current cell\'s line');
  assert.deepEqual(at([currentLeft + 5, currentTop + 5]), highlight, 'the current cell');
  assert.deepEqual(at([selectedLeft + 5, selectedTop + 5]), highlight, 'the selected cell');
  assert.deepEqual(at([otherLeft + 5, otherTop + 5]), canvas, 'a cell outside the selection');
});

describe('axe-core finds nothing', { skip: axeMissing }, () => {
  // Every rule of WCAG 2.0 to 2.2 at levels A and AA, and axe's best practices.
  const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];

  async function audit(tab) {
    if (!await tab.evaluate('typeof axe === "object"')) await tab.evaluate(readFileSync(axeScript, 'utf8'));
    const violations = await tab.evaluate(`axe.run(document, { runOnly: { type: 'tag', values: ${JSON.stringify(tags)} } })
      .then(({ violations }) => violations.map(({ id, nodes }) => id + ': ' + nodes.map((node) => node.target.join(' ')).join(', ')))`);
    assert.deepEqual(violations, []);
  }

  test('at load, after a run, with the error box open', async () => {
    const tab = await program.open();
    await audit(tab);
    await run(tab);
    await audit(tab);
    await showErrorBox(tab);
    await audit(tab);
  });

  test('under forced colours', async () => {
    const tab = await program.open({ prepare: screens.forcedColours });
    await tab.click(`${sgNums} td`);
    await audit(tab);
  });

  // A build without the experiments has none to load.
  test('with an experiment loaded, its panel and its change beside the window', async (t) => {
    let tab = await program.open();
    const [first] = await tab.evaluate('calvendraExperiments.list');
    if (!first) return t.skip('built without the experiments');
    tab = await program.open({ search: `?experiment=${first.name}` });
    await tab.waitFor('globalThis.calvendraExperiment', { what: 'the experiment\'s description' });
    await audit(tab);
  });
});
