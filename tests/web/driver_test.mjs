// The browser driver's own tests: run-page.mjs, serve-web and cdp.mjs on the small threaded
// program thread_probe. They prove that the runner reports what a page's program did, its output
// and its exit code, and that it fails a page which cannot run threads, never waiting unbounded.
//
//   node tests/web/driver_test.mjs <folder with thread_probe.html and its build>

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { serve } from './serve.mjs';

const folder = process.argv[2];
if (!folder) {
  console.error('usage: driver_test.mjs <folder with thread_probe.html and its build>');
  process.exit(2);
}
const runPage = fileURLToPath(new URL('run-page.mjs', import.meta.url));
const probe = join(folder, 'thread_probe.html');

// Well beyond what run-page takes even on a busy machine, which bounds its own waits.
const runnerDeadlineMs = 120_000;

async function runPageOn(page, ...options) {
  const runner = spawn(process.execPath, [runPage, page, ...options]);
  const timer = setTimeout(() => runner.kill('SIGKILL'), runnerDeadlineMs);
  let stdout = '';
  let stderr = '';
  runner.stdout.on('data', (chunk) => { stdout += chunk; });
  runner.stderr.on('data', (chunk) => { stderr += chunk; });
  const [code, signal] = await once(runner, 'exit');
  clearTimeout(timer);
  assert.equal(signal, null, `run-page did not end within ${runnerDeadlineMs} ms:\n${stderr}`);
  return { code, stdout, stderr };
}

const cases = [
  { what: 'a program that ends well', page: `${probe}?arg=0`, code: 0,
    stdout: /the worker summed 1\.\.100 to 5050/, stderr: /a line on stderr/ },
  { what: 'a program that fails', page: `${probe}?arg=3`, code: 3, stdout: /5050/ },
  { what: 'a program that never ends', page: `${probe}?arg=hang`, options: ['--timeout', '3'],
    code: 124, stderr: /waited 3000 ms for the program to end in vain/ },
  // The pool is strict (cmake/thread-pool.js): the thread is refused, and says so, at once.
  { what: 'a thread beyond the pool', page: `${probe}?arg=pool`, code: 0,
    stdout: /a thread beyond the pool was refused/, stderr: /pool of threads is exhausted/ },
  { what: 'a page that is not there', page: join(folder, 'missing.html'), code: 2,
    stderr: /answered with HTTP status 404/ },
];

// Each case runs a browser of its own, mostly waiting for it: two run side by side.
describe('run-page', { concurrency: 2 }, () => {
  for (const { what, page, options = [], code, stdout, stderr } of cases) {
    test(`reports ${what}`, async () => {
      const result = await runPageOn(page, ...options);
      assert.equal(result.code, code, `exit code; stderr:\n${result.stderr}`);
      if (stdout) assert.match(result.stdout, stdout);
      if (stderr) assert.match(result.stderr, stderr);
    });
  }

  test('fails a page that is not cross-origin isolated', async () => {
    const server = await serve(folder, { isolated: false });
    try {
      const result = await runPageOn(`${server.url}thread_probe.html?arg=0`);
      assert.equal(result.code, 2);
      assert.match(result.stderr, /is not cross-origin isolated/);
      assert.doesNotMatch(result.stdout, /5050/, 'the program ran without threads');
    } finally {
      server.stop();
    }
  });
});
