// The experiments beside the program's window (experiments/): the page loads one only when its
// address names one on the page's own list, and otherwise requests none of their files; the loaded
// one's panel, and the list, by the keyboard and in Chromium's accessibility tree; and what two of
// them do on the real threads: a worker that sits out a run without the refusal's mend, a row
// taken twice and a row never summed without the grid lock. (The two that deadlock are tested
// with the ring that the page finds.)
//
//   node tests/web/experiments_test.mjs <the program's page: its HTML file>

import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { describe, test } from 'node:test';

import {
  accessibilityTree, btnWork, done, focusedName, run, sgNums, taskCount, useProgram, view, waitForLabel,
} from './program.mjs';

const program = useProgram(process.argv[2]);
const caption = 'FrmMain Calvendra';
const experimentsFolder = new URL('../../experiments/', import.meta.url);
// The experiments in the tree: each folder with a change.
const inTree = readdirSync(experimentsFolder, { withFileTypes: true })
  .filter((entry) => entry.isDirectory() && readdirSync(new URL(entry.name, experimentsFolder)).includes('change.diff'))
  .map((entry) => entry.name).sort();
const changeOf = (name) => readFileSync(new URL(`${name}/change.diff`, experimentsFolder), 'utf8');

const panel = 'section.experiment-panel';
const picker = 'nav.experiment-picker';

// Records the address of every request that the page, or a worker of it, makes from before it
// loads; tab.requested() lists their files' names.
async function watchRequests(tab) {
  const urls = [];
  tab.onEvent((method, params) => {
    if (method === 'Network.requestWillBeSent') urls.push(params.request.url);
  });
  await tab.send('Network.enable');
  tab.requested = () => urls.map((url) => new URL(url).pathname.split('/').pop());
}

const openWatched = (search = '') => program.open({ search, prepare: watchRequests });
// Ends a page's program, whose idle workers would otherwise go on polling beside the next test's.
const leave = (tab) => tab.send('Page.navigate', { url: 'about:blank' });

// The view of the threads has been built, the last part of the page to come.
const viewBuilt = (tab) => tab.waitFor(`document.querySelector('${view.section}')`, { what: 'the view of the threads' });

// The twin's table after the run that the view shows last, per worker its name and its rows.
const readTwin = (tab) => tab.evaluate(`[...document.querySelectorAll('${view.twin} tbody tr')].map((row) => {
  const [name, , which] = [...row.cells].map((cell) => cell.textContent);
  return { name, rows: which === 'none' ? [] : which.split(', ').map(Number) };
})`);
// The Sum column of the window's grid, rows 1 to 20.
const readSums = (tab) => tab.evaluate(`[...document.querySelectorAll('${sgNums} tr')].slice(1)
  .map((row) => row.cells[2].textContent)`);

// The twin that the next run's end writes, not the last one's: the old table is marked.
const markTwin = (tab) => tab.evaluate(`document.querySelector('${view.twin} table')?.setAttribute('data-stale', 'yes')`);
const newTwin = (tab) => tab.waitFor(`document.querySelector('${view.twin} table:not([data-stale])')`,
  { timeoutMs: 60_000, what: 'the view\'s numbers of the new run' });

describe('which program the page loads', () => {
  test('the page\'s list is the tree\'s experiments', async () => {
    const tab = await openWatched();
    const list = await tab.evaluate('calvendraExperiments.list');
    assert.deepEqual(list.map((experiment) => experiment.name).sort(), inTree);
    for (const experiment of list) {
      const { title } = JSON.parse(readFileSync(new URL(`${experiment.name}/experiment.json`, experimentsFolder), 'utf8'));
      assert.equal(experiment.title, title, `${experiment.name}'s title`);
    }
  });

  test('the program as written, after a run, has requested no experiment\'s file', async () => {
    const tab = await openWatched();
    await viewBuilt(tab);
    await run(tab);
    const requested = tab.requested();
    assert.ok(requested.includes('calvendra.js') && requested.includes('calvendra.wasm'),
      `the watch saw none of the program's own files: ${requested.join(', ')}`);
    assert.deepEqual(requested.filter((name) => name.startsWith('experiment_')), []);
    assert.equal(await tab.evaluate('globalThis.calvendraExperiment'), undefined);
  });

  // Each value that names no experiment on the list, however it is written: the program as
  // written, with nothing else requested.
  for (const value of ['', 'nope', 'NO_GRID_LOCK', ' no_grid_lock', 'no_grid_lock/', '../calvendra',
    'experiment_no_grid_lock', '__proto__', 'constructor', 'no_grid_lock\u0000', 'https://example.com/x',
    '</script><script>globalThis.hacked=1</script>', 'no_grid_lock.json']) {
    test(`?experiment=${JSON.stringify(value)} loads the program as written`, async () => {
      const tab = await openWatched(`?experiment=${encodeURIComponent(value)}`);
      await viewBuilt(tab);
      const requested = tab.requested();
      assert.ok(requested.includes('calvendra.js'), `not the program as written: ${requested.join(', ')}`);
      assert.deepEqual(requested.filter((name) => name.startsWith('experiment_')), []);
      assert.equal(await tab.evaluate('document.title'), caption);
      assert.equal(await tab.evaluate(`document.querySelector('${panel}')`), null);
      assert.equal(await tab.evaluate('globalThis.hacked'), undefined);
      assert.equal(await tab.evaluate(`document.querySelectorAll('${picker} a[aria-current]').length`), 0);
      await leave(tab);
    });
  }

  test('a picked experiment loads its own program and its description, and names itself', async () => {
    for (const name of inTree) {
      const tab = await openWatched(`?experiment=${name}`);
      await tab.waitFor('globalThis.calvendraExperiment', { what: `${name}'s description` });
      const experiment = await tab.evaluate('globalThis.calvendraExperiment');
      assert.equal(experiment.name, name);
      assert.equal(experiment.diff, changeOf(name), `${name}: the diff that the page shows`);
      const requested = tab.requested();
      for (const file of [`experiment_${name}.js`, `experiment_${name}.wasm`, `experiment_${name}.json`]) {
        assert.ok(requested.includes(file), `${name}: ${file} was not requested: ${requested.join(', ')}`);
      }
      const others = requested.filter((file) => /^calvendra\.(js|wasm|worker\.js)$/.test(file) ||
        (file.startsWith('experiment_') && !file.startsWith(`experiment_${name}.`)));
      assert.deepEqual(others, [], `${name}: other programs' files`);
      assert.equal(await tab.evaluate('document.title'), `Experiment: ${experiment.title} \u2013 ${caption}`);
      assert.equal(await tab.evaluate(`document.querySelector('${panel} h2').textContent`), `Experiment: ${experiment.title}`);
      assert.equal(await tab.evaluate(`document.querySelector('${picker} a[aria-current="page"]').textContent`), experiment.title);
      await leave(tab);
    }
  });
});

describe('what the experiments do on the real threads', () => {
  test('no grid lock: rows taken more than once, rows never summed, and still twenty results', async () => {
    const tab = await openWatched('?experiment=no_grid_lock');
    await viewBuilt(tab);
    await markTwin(tab);
    await run(tab);
    await newTwin(tab);
    const workers = await readTwin(tab);
    const takenBy = new Map();  // a row -> the workers that took it
    for (const worker of workers) {
      for (const row of worker.rows) takenBy.set(row, [...(takenBy.get(row) ?? []), worker.name]);
    }
    assert.equal(workers.reduce((sum, worker) => sum + worker.rows.length, 0), taskCount, 'the rows taken');
    const twice = [...takenBy].filter(([, names]) => names.length > 1);
    assert.ok(twice.length > 0, `no row was taken twice: ${JSON.stringify(workers)}`);
    // A row that no worker took, in the lanes (the twin), and that has no sum in the table. (A
    // worker files its sum under the row that FCurRow has come to when its read returns, which
    // another worker's step may have moved on from the row it read: the two lists may differ.)
    const sums = await readSums(tab);
    const never = sums.map((sum, index) => sum === '' && !takenBy.has(index + 1) ? index + 1 : null).filter(Boolean);
    assert.ok(never.length > 0, `every row was taken or summed: ${JSON.stringify({ workers, sums })}`);
    await leave(tab);
  });

  // The second run starts while the first one's last refusals are under way, as a learner who
  // presses 测试 again at once starts it: the button's re-enabling, then the worker's 10 ms pause
  // and its turn at the grid lock; then the refusal's second. The click comes between the two.
  for (const [search, sitsOut] of [['', false], ['?experiment=no_refusal_mend', true]]) {
    test(`${search || 'the program as written'}: a run started again at once ${sitsOut ? 'lacks a worker' : 'has every worker'}`, async () => {
      const tab = await openWatched(search);
      await viewBuilt(tab);
      await run(tab);
      await markTwin(tab);
      await new Promise((resolve) => setTimeout(resolve, 250));
      await run(tab);
      await newTwin(tab);
      const workers = await readTwin(tab);
      assert.equal(workers.reduce((sum, worker) => sum + worker.rows.length, 0), taskCount, 'the rows taken');
      assert.ok((await readSums(tab)).every((sum) => sum !== ''), 'a row was not summed');
      const idle = workers.filter((worker) => worker.rows.length === 0).map((worker) => worker.name);
      if (sitsOut) assert.ok(idle.length > 0, `every worker took a row: ${JSON.stringify(workers)}`);
      else assert.deepEqual(idle, []);
      await leave(tab);
    });
  }
});

describe('the experiments for the keyboard and a screen reader', () => {
  const focusKey = (tab) => tab.press('E', { alt: true, shift: true });
  const focused = (tab) => tab.evaluate(`(() => {
    const element = document.activeElement;
    return element?.closest('section.window') ? 'window' : element?.textContent ?? null;
  })()`);

  test('the list: reached from the window by its key, read as links, a link followed with Enter', async () => {
    const tab = await program.open();
    const titles = (await tab.evaluate('calvendraExperiments.list')).map((experiment) => experiment.title);
    const nodes = await accessibilityTree(tab);
    assert.ok(nodes.some((node) => node.role === 'navigation' && node.name === 'Break a rule'), 'no list named "Break a rule"');
    const links = nodes.filter((node) => node.role === 'link').map((node) => node.name);
    assert.deepEqual(links, titles);
    assert.equal(await focused(tab), 'window');
    await focusKey(tab);
    assert.equal(await focused(tab), titles[0], 'the key does not reach the list');
    await focusKey(tab);
    assert.equal(await focused(tab), 'window', 'the key does not go back to the window');
    await focusKey(tab);
    await tab.press('Tab');
    assert.equal(await focused(tab), titles[1]);
    await tab.loadedAfter(() => tab.press('Enter'), { what: 'the experiment\'s page' });
    const name = (await tab.evaluate('calvendraExperiments.list'))[1].name;
    assert.equal(await tab.evaluate('location.search'), `?experiment=${name}`);
    await tab.waitFor(`globalThis.calvendraExperiment?.name === ${JSON.stringify(name)}`, { what: 'the experiment to load' });
    await leave(tab);
  });

  test('a loaded experiment: named in the title and the panel\'s heading, its diff in deletions and insertions, the way back by the keys', async () => {
    const name = 'no_refusal_mend';
    const tab = await program.open({ search: `?experiment=${name}` });
    await tab.waitFor('globalThis.calvendraExperiment', { what: 'its description' });
    const { title } = await tab.evaluate('globalThis.calvendraExperiment');
    const heading = `Experiment: ${title}`;
    const nodes = await accessibilityTree(tab);
    assert.ok(nodes.some((node) => node.role === 'RootWebArea' && node.name === `${heading} \u2013 ${caption}`), 'the page\'s name');
    assert.ok(nodes.some((node) => node.role === 'region' && node.name === heading), 'no region named by its heading');
    assert.ok(nodes.some((node) => node.role === 'heading' && node.name === heading && node.properties.level === 2), 'no heading');
    // Each line of the change that goes is a deletion, each that comes an insertion, and each
    // says so in words too.
    const lines = changeOf(name).split('\n');
    const count = (mark) => lines.filter((line) => line.startsWith(mark) && !line.startsWith(mark.repeat(3))).length;
    assert.equal(nodes.filter((node) => node.role === 'deletion').length, count('-'));
    assert.equal(nodes.filter((node) => node.role === 'insertion').length, count('+'));
    assert.equal(nodes.filter((node) => node.role === 'StaticText' && node.name === 'removed:').length, count('-'));
    assert.ok(nodes.some((node) => node.role === 'region' && node.name?.startsWith('The change to src/uFrmMain.cpp')), 'the diff\'s region');

    // The key goes to the way back, Shift+Tab to the diff, which the keys scroll, Tab on to the list.
    await focusKey(tab);
    assert.equal(await focused(tab), 'Back to the program as written');
    await tab.press('Tab', { shift: true });
    assert.equal(await tab.evaluate('document.activeElement.getAttribute("role")'), 'region');
    await tab.press('Tab');
    await tab.press('Tab');
    assert.equal(await focused(tab), (await tab.evaluate('calvendraExperiments.list'))[0].title);
    await focusKey(tab);
    assert.equal(await focused(tab), 'window', 'the key does not go back to the window');
    await focusKey(tab);
    await tab.loadedAfter(() => tab.press('Enter'), { what: 'the program as written' });
    assert.equal(await tab.evaluate('location.search'), '');
    await tab.waitFor(`document.title === ${JSON.stringify(caption)}`, { what: 'the program as written' });
    await leave(tab);
  });
});
