// Applies an experiment's change (a unified diff against one file of the tree) to a copy of that
// file, strictly: every hunk must find its removed and context lines exactly where its header
// says, or nothing is written and the build fails. A program whose code has moved on from an
// experiment fails here, not in a learner's browser.
//
//   node apply.mjs <the tree's root> <change.diff> <the patched copy to write>

import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [root, diffPath, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: apply.mjs <the tree\'s root> <change.diff> <the patched copy to write>');
  process.exit(2);
}

function fail(message) {
  console.error(`${diffPath}: ${message}`);
  process.exit(1);
}

// The file that the diff changes, named by its "--- a/<path>" and "+++ b/<path>" lines, and its
// hunks: where each begins in the file as it is, and its lines with their marks.
function parse(text) {
  const lines = text.split('\n');
  if (lines.at(-1) === '') lines.pop();
  const start = lines.findIndex((line) => line.startsWith('--- '));
  if (start < 0 || !lines[start + 1]?.startsWith('+++ ')) fail('no "---" and "+++" lines name the file');
  const before = lines[start].slice(4).replace(/^a\//, '').split('\t')[0];
  const after = lines[start + 1].slice(4).replace(/^b\//, '').split('\t')[0];
  if (before !== after) fail(`it changes ${before} into ${after}: an experiment changes one file in place`);
  const hunks = [];
  for (const line of lines.slice(start + 2)) {
    const header = line.match(/^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@/);
    if (header) {
      hunks.push({ from: Number(header[1]), oldCount: Number(header[2] ?? 1), newCount: Number(header[4] ?? 1), lines: [] });
    } else if (hunks.length && /^[ +-]/.test(line)) {
      hunks.at(-1).lines.push(line);
    } else if (hunks.length && line === '') {
      hunks.at(-1).lines.push(' ');  // an empty context line whose space an editor took away
    } else if (!line.startsWith('\\')) {
      fail(`a line that is no part of a hunk: ${JSON.stringify(line)}`);
    }
  }
  if (!hunks.length) fail('it has no hunk');
  return { path: before, hunks };
}

const { path, hunks } = parse(readFileSync(diffPath, 'utf8'));
const original = readFileSync(join(root, path), 'utf8');
if (!original.endsWith('\n')) fail(`${path} does not end with a new line`);
const source = original.slice(0, -1).split('\n');
const patched = [];
let next = 0;  // the first line of the file not yet copied, from 0
for (const [index, hunk] of hunks.entries()) {
  const name = `hunk ${index + 1} (@@ -${hunk.from})`;
  const removed = hunk.lines.filter((line) => line[0] !== '+').map((line) => line.slice(1));
  const added = hunk.lines.filter((line) => line[0] !== '-').map((line) => line.slice(1));
  if (removed.length !== hunk.oldCount || added.length !== hunk.newCount) {
    fail(`${name} counts ${removed.length} old and ${added.length} new lines, not ${hunk.oldCount} and ${hunk.newCount}`);
  }
  const at = hunk.from - 1;
  if (at < next) fail(`${name} overlaps the hunk before it`);
  removed.forEach((line, i) => {
    if (source[at + i] !== line) {
      fail(`${name} does not match ${path}:${at + i + 1}: the diff has ${JSON.stringify(line)}, ` +
        `the file ${JSON.stringify(source[at + i] ?? '(its end)')}`);
    }
  });
  patched.push(...source.slice(next, at), ...added);
  next = at + removed.length;
}
patched.push(...source.slice(next));
writeFileSync(output, patched.join('\n') + '\n');
