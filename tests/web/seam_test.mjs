// The seams between the program's C++ and its page's scripts, checked without a browser, against
// their declarations (ui/web/seam/seam.mjs), whose C++ side is generated: each script's object
// carries out exactly the declared requests, each taking the declared arguments; the scripts call
// the program only through declared entry points, with the declared arguments; no C++ calls a
// script but through a seam; and the view of the threads has a look for every shape the program
// names, and no other.
//
//   node tests/web/seam_test.mjs <the project's source folder>

import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';

import { readSeam } from '../../ui/web/seam/seam.mjs';

const root = process.argv[2];
if (!root) {
  console.error('usage: seam_test.mjs <the project\'s source folder>');
  process.exit(2);
}
const read = (path) => readFileSync(join(root, path), 'utf8');
// The folders whose code meets the page, and what of it does.
const folders = ['ui/web', 'thread_view'];
const files = (ending) => folders.flatMap((folder) => readdirSync(join(root, folder))
  .filter((name) => name.endsWith(ending)).map((name) => `${folder}/${name}`));

const seams = [
  { declaration: 'ui/web/page.seam', script: 'ui/web/page.js' },
  { declaration: 'thread_view/view.seam', script: 'thread_view/view.js' },
].map((seam) => ({ ...seam, ...readSeam(join(root, seam.declaration)) }));

// A script as the page loads it: it only defines its object then, and touches no page.
function loaded(seam) {
  const context = vm.createContext({});
  vm.runInContext(read(seam.script), context, { filename: seam.script });
  return context[seam.object];
}

test('each script carries out the requests of its seam, with their arguments', () => {
  for (const seam of seams) {
    const object = loaded(seam);
    assert.ok(object, `${seam.script} defines no ${seam.object}`);
    assert.deepEqual(Object.keys(object).sort(), seam.requests.map((call) => call.name).sort(),
      `the requests of ${seam.declaration} against what ${seam.script} carries out`);
    for (const call of seam.requests) {
      assert.equal(object[call.name].length, call.args.length,
        `${seam.object}.${call.name}: the arguments that ${seam.declaration} declares`);
    }
  }
});

test('the scripts call the program only through the entry points of the seams, with their arguments', () => {
  const events = new Map(seams.flatMap((seam) => seam.events.map((call) => [call.entry, call])));
  const called = new Set();
  const call = /Module(?:\["_|\._)(calvendra_\w+)"?\]?\(([^()]*(?:\([^()]*\)[^()]*)*)\)/g;
  for (const file of [...files('.js'), ...files('.cpp')]) {
    for (const [, entry, args] of read(file).matchAll(call)) {
      const event = events.get(entry);
      assert.ok(event, `${file} calls ${entry}, which no seam declares`);
      assert.equal(args.split(',').filter((arg) => arg.trim()).length, event.args.length,
        `${file} calls ${entry} with other arguments than its seam declares`);
      called.add(entry);
    }
  }
  assert.deepEqual([...events.keys()].filter((entry) => !called.has(entry)), [],
    'entry points that nothing calls');
});

test('no C++ calls a script of the page but through a seam', () => {
  const objects = seams.map((seam) => seam.object);
  for (const file of [...files('.cpp'), ...files('.h')]) {
    const text = read(file);
    for (const object of objects) assert.ok(!text.includes(`${object}.`), `${file} calls ${object} itself`);
  }
});

test('the view has a look for each shape that the program names, and for no other', () => {
  const named = [...read('thread_view/run_view.cpp').matchAll(/\{Shape::k\w+, "(\w+)", "/g)].map((m) => m[1]);
  const looks = [...read('thread_view/view.js').matchAll(/^ {4}(\w+): \{ colour: /gm)].map((m) => m[1]);
  assert.ok(named.length > 0, 'run_view.cpp names no shapes');
  assert.deepEqual(looks.sort(), [...named].sort());
});
