// The strict application of an experiment's change (experiments/apply.mjs), which the build runs
// so that an experiment that has drifted from the program's code fails the build: each change of
// the tree applies and changes its file, and a change whose lines or place do not match the file
// exactly is refused, with nothing written.
//
//   node tests/web/experiments_apply_test.mjs

import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, test } from 'node:test';

const root = fileURLToPath(new URL('../../', import.meta.url));
const apply = join(root, 'experiments/apply.mjs');
const folder = mkdtempSync(join(tmpdir(), 'calvendra-apply-'));
after(() => rmSync(folder, { recursive: true, force: true }));

const experiments = readdirSync(join(root, 'experiments'), { withFileTypes: true })
  .filter((entry) => entry.isDirectory() && existsSync(join(root, 'experiments', entry.name, 'change.diff')))
  .map((entry) => entry.name);
const changedFile = (diff) => diff.match(/^\+\+\+ b\/(\S+)/m)[1];

test('each experiment\'s change applies to the tree: its removed lines go, its added lines come', () => {
  assert.ok(experiments.length > 0, 'no experiment in the tree');
  for (const name of experiments) {
    const diff = readFileSync(join(root, 'experiments', name, 'change.diff'), 'utf8');
    const output = join(folder, `${name}.out`);
    execFileSync('node', [apply, root, join(root, 'experiments', name, 'change.diff'), output]);
    const before = readFileSync(join(root, changedFile(diff)), 'utf8').split('\n');
    const patched = readFileSync(output, 'utf8').split('\n');
    const lines = diff.split('\n');
    const marked = (mark) => lines.filter((line) => line.startsWith(mark) && !line.startsWith(mark.repeat(3)));
    assert.equal(patched.length, before.length - marked('-').length + marked('+').length, `${name}: the patched file's length`);
    for (const line of marked('+')) assert.ok(patched.includes(line.slice(1)), `${name}: ${line} is not in the patched file`);
  }
});

// A change as an experiment would hold it after the program's code moved on.
test('a change that no longer matches its file exactly is refused, and nothing is written', () => {
  const diff = readFileSync(join(root, 'experiments', experiments[0], 'change.diff'), 'utf8');
  const contextLine = diff.split('\n').findIndex((line, index) => index > 2 && line.startsWith(' ') && line.trim());
  const drifted = {
    'a context line changed': diff.split('\n').map((line, index) => index === contextLine ? ` ${line.slice(1)} // moved on` : line).join('\n'),
    'the hunk one line off': diff.replace(/^@@ -(\d+)/m, (_, from) => `@@ -${Number(from) + 1}`),
    'a line counted wrong': diff.replace(/^@@ -(\d+),(\d+)/m, (_, from, count) => `@@ -${from},${Number(count) + 1}`),
    'another file named after the change': diff.replace(/^\+\+\+ b\/(\S+)/m, '+++ b/src/app.cpp'),
    'no file named': diff.replace(/^(---|\+\+\+) .*\n/gm, ''),
  };
  for (const [what, text] of Object.entries(drifted)) {
    const path = join(folder, 'drifted.diff');
    const output = join(folder, 'drifted.out');
    writeFileSync(path, text);
    rmSync(output, { force: true });
    const result = spawnSync('node', [apply, root, path, output], { encoding: 'utf8' });
    assert.equal(result.status, 1, `${what}: applied (${result.stderr})`);
    assert.match(result.stderr, /drifted\.diff: /, `${what}: the failure does not name the change`);
    assert.equal(existsSync(output), false, `${what}: a patched file was written`);
  }
});
