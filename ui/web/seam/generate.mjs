// Writes the C++ side of a seam (seam.mjs) as a header and a source: a function per request, which
// runs the script's function on the browser's main thread, and an entry point per event, which
// calls the C++ function of the event's name, declared here and defined by hand.
//
//   node generate.mjs <declaration.seam> <header.h> <source.cpp>

import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, dirname, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

import { readSeam } from './seam.mjs';

const cppType = {
  int: 'int', bool: 'bool', double: 'double', string: 'const char*', json: 'const char*',
  bounds: 'const ui::TBounds&', numbers: 'const std::vector<double>&',
};

// What a request passes for an argument (its $n, counted from `first`), and what the script gets.
function passed(arg, first) {
  const at = (i) => `$${first + i}`;
  switch (arg.type) {
    case 'string': return { values: [arg.name], js: `UTF8ToString(${at(0)})` };
    case 'json': return { values: [arg.name], js: `JSON.parse(UTF8ToString(${at(0)}))` };
    case 'bounds':
      return { values: ['Left', 'Top', 'Width', 'Height'].map((part) => `${arg.name}.${part}`), js: `[ ${[0, 1, 2, 3].map(at).join(', ')} ]` };
    case 'numbers':
      return { values: [`${arg.name}.data()`, `${arg.name}.size()`], js: `HEAPF64.slice(${at(0)} >> 3, (${at(0)} >> 3) + ${at(1)})` };
    default: return { values: [arg.name], js: at(0) };
  }
}

function request(seam, call) {
  const params = call.args.map((arg) => `${cppType[arg.type]} ${arg.name}`).join(', ');
  let count = 0;
  const values = [];
  const js = call.args.map((arg) => {
    const { values: more, js: text } = passed(arg, count);
    count += more.length;
    values.push(...more);
    return text;
  });
  const script = `${seam.object}.${call.name}(${js.join(', ')})`;
  const tail = values.length ? `, ${values.join(', ')}` : '';
  const body = call.returns
    ? `return EM_ASM_INT(return ${script}${tail}) != 0;`
    : `EM_ASM(${script}${tail});`;
  return `inline ${call.returns ?? 'void'} ${call.name}(${params}) {\n  ${body}\n}\n`;
}

const [seamFile, headerFile, sourceFile] = process.argv.slice(2);
const seam = readSeam(seamFile);
const root = fileURLToPath(new URL('../../..', import.meta.url));
const from = relative(root, seamFile);
const notice = `// Written by ui/web/seam/generate.mjs from ${from}: change that, not this.\n`;
const uses = (type) => [...seam.requests, ...seam.events].some((call) => call.args.some((arg) => arg.type === type));

const header = [
  notice, '#pragma once\n',
  '#include <emscripten/em_asm.h>\n',
  ...(uses('numbers') ? ['#include <vector>\n'] : []),
  ...(uses('bounds') ? ['#include "ui/controls.h"\n'] : []),
  `\n// Browser's main thread only: each runs ${seam.object}'s function of its name.\n`,
  `namespace ${seam.namespace} {\n\n`,
  ...seam.requests.map((call) => request(seam, call) + '\n'),
  '// The events, which the page sends through their entry points, on the browser\'s main thread.\n',
  ...seam.events.map((call) => `void ${call.name}(${call.args.map((arg) => `${cppType[arg.type]} ${arg.name}`).join(', ')});\n`),
  `\n}  // namespace ${seam.namespace}\n`,
].join('');

const source = [
  notice, `#include "${basename(headerFile)}"\n\n#include <emscripten/emscripten.h>\n\n`,
  ...seam.events.map((call) => {
    const params = call.args.map((arg) => `${cppType[arg.type]} ${arg.name}`).join(', ');
    return `extern "C" EMSCRIPTEN_KEEPALIVE void ${call.entry}(${params}) {\n` +
      `  ${seam.namespace}::${call.name}(${call.args.map((arg) => arg.name).join(', ')});\n}\n\n`;
  }),
].join('').replace(/\n\n$/, '\n');

// Written only when changed, so that an unchanged seam rebuilds nothing.
for (const [file, text] of [[headerFile, header], [sourceFile, source]]) {
  mkdirSync(dirname(file), { recursive: true });
  let old = null;
  try { old = readFileSync(file, 'utf8'); } catch { /* not written yet */ }
  if (old !== text) writeFileSync(file, text);
}
