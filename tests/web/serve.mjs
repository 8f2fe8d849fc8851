// Serves a folder with scripts/serve-web for as long as a test, benchmark or picture needs it.
//
//   const server = await serve(folder);          // cross-origin isolated, as the program needs
//   await page.open(server.url + 'index.html');
//   server.stop();

import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { basename, dirname } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const serveWeb = fileURLToPath(new URL('../../scripts/serve-web', import.meta.url));
const startDeadlineMs = 10_000;

// Resolves with { url, stop } once the server has said its address; { isolated: false } serves
// without the isolation headers.
export async function serve(folder, { isolated = true } = {}) {
  const args = [folder, ...(isolated ? [] : ['--without-isolation'])];
  const server = spawn(serveWeb, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const stop = () => server.kill();
  process.once('exit', stop);
  const firstLine = once(createInterface({ input: server.stdout }), 'line');
  const ended = once(server, 'exit').then(() => { throw new Error(`${serveWeb} ended at once`); });
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${serveWeb} said no address within ${startDeadlineMs} ms`)),
      startDeadlineMs);
  });
  try {
    const [url] = await Promise.race([firstLine, ended, late]);
    return { url, stop };
  } catch (error) {
    stop();
    throw error;
  } finally {
    clearTimeout(timer);
  }
}

// The address of a page given as a URL, or as an HTML file whose folder is then served; resolves
// with { url, stop }, where stop ends the server, if there is one.
export async function pageAddress(page) {
  if (/^[a-z]+:/.test(page)) return { url: page, stop: () => {} };
  const server = await serve(dirname(page));
  return { url: server.url + basename(page), stop: server.stop };
}
