// Writes what the page's panel shows of one experiment (panel.js), as one JSON file beside the
// page: its experiment.json with its name, the text of its change.diff, and spin's report for the
// same variant (spin.txt, or null while it has none).
//
//   node describe.mjs <the experiment's folder> <the JSON file to write>

import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';

const [folder, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: describe.mjs <the experiment\'s folder> <the JSON file to write>');
  process.exit(2);
}
const read = (name) => readFileSync(join(folder, name), 'utf8');
const spin = join(folder, 'spin.txt');
const description = {
  ...JSON.parse(read('experiment.json')),
  name: basename(folder),
  diff: read('change.diff'),
  spin: existsSync(spin) ? readFileSync(spin, 'utf8') : null,
};
writeFileSync(output, JSON.stringify(description, null, 2) + '\n');
