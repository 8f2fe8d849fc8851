#!/usr/bin/env node
// Runs the WebAssembly program of a page in headless Chromium as if it were a command:
//
//   node tests/web/run-page.mjs <page> [--timeout <seconds>]
//
// The page is a URL, or an HTML file: its folder is then served by scripts/serve-web for the run
// (build-web/x/page.html?arg=1 opens page.html?arg=1 there).
//
// The page's console comes out here as the program's output: console.log, info and debug on
// stdout; warnings, errors and uncaught exceptions on stderr.
//
// What a page promises to this runner: once its program has ended, it sets
// globalThis.calvendraExitCode to the program's exit code, a number, and nothing sets it before.
// A program that aborts has ended too: its page sets a code that is not 0.
//
// What the runner gives the page: keys typed as the browser's own input, which a page's script
// cannot make. The page calls calvendraPressKey(JSON.stringify({ key, shift, ctrl, answer })) with
// a key that cdp.mjs knows ('Tab', 'Enter', 'Escape', ' ', the arrows, 'Home', 'End', 'PageUp',
// 'PageDown'); once the browser has handled the key's press and release, the runner calls the
// page's calvendraKeyPressed(answer).
//
// The runner's exit code:
//   the program's exit code  when the page set it within the timeout (default 60 s);
//   2                        when the page cannot run a threaded program: it is not cross-origin
//                            isolated, it does not load, or the browser fails;
//   124                      when the page did not set its exit code in time.

import { Browser } from './cdp.mjs';
import { pageAddress } from './serve.mjs';

const pageUnusable = 2;
const timedOut = 124;

function parseArguments(args) {
  const usage = 'usage: run-page.mjs <url or HTML file> [--timeout <seconds>]';
  let page;
  let timeoutSeconds = 60;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--timeout') timeoutSeconds = Number(args[++i]);
    else if (page === undefined) page = args[i];
    else throw new Error(usage);
  }
  if (page === undefined || !(timeoutSeconds > 0)) throw new Error(usage);
  return { page, timeoutMs: timeoutSeconds * 1000 };
}

// Loads the page and waits for its program; resolves with this runner's exit code.
async function run(browser, { url, timeoutMs }) {
  const page = await browser.newPage();
  page.onConsole((type, text) => {
    const toStderr = ['error', 'warning', 'assert', 'exception'].includes(type);
    (toStderr ? process.stderr : process.stdout).write(text + '\n');
  });
  await page.exposeBinding('calvendraPressKey', async (payload) => {
    const { key, shift, ctrl, answer } = JSON.parse(payload);
    await page.press(key, { shift, ctrl });
    await page.evaluate(`calvendraKeyPressed(${Number(answer)})`);
  }, (error) => console.error(`run-page: a key for the page failed: ${error.message}`));
  await page.open(url);
  // Without isolation the page has no SharedArrayBuffer: its threads could not start, and a
  // program that still ran would not be the threaded one under test.
  if (await page.evaluate('globalThis.crossOriginIsolated') !== true) {
    console.error(`run-page: ${url} is not cross-origin isolated; ` +
      'its server must send Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy');
    return pageUnusable;
  }
  const ended = 'typeof globalThis.calvendraExitCode === "number"';
  try {
    await page.waitFor(ended, { timeoutMs, what: 'the program to end', intervalMs: 50 });
  } catch (error) {
    console.error(`run-page: ${error.message}`);
    return timedOut;
  }
  return await page.evaluate('globalThis.calvendraExitCode');
}

// After a failure: the page's console came out as it went, and this shows where the runner's
// conversation with the browser stood, so that a stuck or vanished page reads differently from a
// program that failed its own tests.
function reportLastExchange(browser) {
  console.error(`run-page: the last DevTools exchange:\n${browser.lastExchange()}`);
}

async function main() {
  let options;
  try {
    options = parseArguments(process.argv.slice(2));
  } catch (error) {
    console.error(error.message);
    return pageUnusable;
  }
  const { url, stop } = await pageAddress(options.page);
  const browser = await Browser.launch();
  try {
    const code = await run(browser, { url, timeoutMs: options.timeoutMs });
    if (code !== 0) reportLastExchange(browser);
    return code;
  } catch (error) {
    console.error(`run-page: ${error.message}`);
    reportLastExchange(browser);
    return pageUnusable;
  } finally {
    await browser.close();
    stop();
  }
}

process.exitCode = await main().catch((error) => {
  console.error(`run-page: ${error.message}`);
  return pageUnusable;
});
