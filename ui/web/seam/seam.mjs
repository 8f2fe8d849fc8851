// The seam between the program's C++ and a script of its page, read from its declaration (a
// .seam file): the requests that the UI thread makes of the script, which the script's object
// carries out on the browser's main thread, and the events that the script sends back through
// the program's entry points. generate.mjs writes the C++ side from it; tests/web/seam_test.mjs
// checks the script's side against it.
//
// A declaration, one line each (# starts a comment):
//   object <the script's global object>            the object that carries out the requests
//   namespace <C++ namespace>                       where the C++ side goes
//   request <name>(<type> <name>, ...) [-> bool]    the script's object's function <name>
//   event <name>(<type> <name>, ...) = <entry>      the program's entry point <entry>, which
//                                                   calls the C++ function <name>
// Types: int, bool, double, string (UTF-8), json (text the script parses), bounds (left, top,
// width and height: one array of four), numbers (a flat array of doubles).

import { readFileSync } from 'node:fs';

export const types = ['int', 'bool', 'double', 'string', 'json', 'bounds', 'numbers'];

const line = /^(request|event)\s+(\w+)\s*\(([^)]*)\)\s*(?:->\s*(bool))?\s*(?:=\s*(\w+))?$/;

export function readSeam(file) {
  const seam = { file, object: null, namespace: null, requests: [], events: [] };
  readFileSync(file, 'utf8').split('\n').forEach((text, index) => {
    const where = `${file}:${index + 1}`;
    const bare = text.replace(/#.*/, '').trim();
    if (!bare) return;
    const setting = bare.match(/^(object|namespace)\s+([\w:]+)$/);
    if (setting) {
      seam[setting[1]] = setting[2];
      return;
    }
    const call = bare.match(line);
    if (!call) throw new Error(`${where}: not a declaration: ${bare}`);
    const [, kind, name, list, returns, entry] = call;
    const args = list.trim() ? list.split(',').map((arg) => {
      const [type, argName, ...rest] = arg.trim().split(/\s+/);
      if (!types.includes(type) || !argName || rest.length) throw new Error(`${where}: not an argument: ${arg}`);
      return { type, name: argName };
    }) : [];
    if (kind === 'event' && (!entry || returns)) throw new Error(`${where}: an event names its entry point and returns nothing`);
    if (kind === 'request' && entry) throw new Error(`${where}: a request has no entry point`);
    if (kind === 'event' && args.some((arg) => arg.type !== 'int' && arg.type !== 'double' && arg.type !== 'bool')) {
      throw new Error(`${where}: an event's arguments are numbers`);
    }
    seam[kind === 'request' ? 'requests' : 'events'].push({ name, args, returns: returns ?? null, entry: entry ?? null });
  });
  if (!seam.object || !seam.namespace) throw new Error(`${file}: no object or no namespace`);
  return seam;
}
