// How the program's page starts, served four ways: with the isolation headers; without them,
// where the site's service worker gives the page its isolation on a reload; without them with
// the service worker bypassed; and over plain http from a name other than localhost, which is no
// secure context. In the last two the page cannot run threads and must say so. The requests the
// page made show what it loaded, and when.
//
//   node tests/web/start_test.mjs <the program's page: its HTML file>

import assert from 'node:assert/strict';
import { basename, dirname } from 'node:path';
import { describe, test } from 'node:test';

import { Browser } from './cdp.mjs';
import { serve } from './serve.mjs';

const page = process.argv[2];
if (!page) {
  console.error('usage: start_test.mjs <the program\'s page: its HTML file>');
  process.exit(2);
}
const file = basename(page);
const program = file.replace(/\.html$/, '');

const window = 'section.window';
const loadTimeoutMs = 30_000;

// A name that the browser resolves to the server's address, 127.0.0.1, without knowing it for
// the local machine: a page from it is not in a secure context, as one from a LAN address is not.
const lanName = 'calvendra.test';

// Opens the page in a browser of its own (a fresh profile: no service worker from an earlier
// case) and waits until `loads` documents have loaded in it; resolves with the page and the path
// of every request it made, in order. `fromLan` opens it under lanName.
async function open({ isolated, bypassServiceWorker = false, fromLan = false, loads }) {
  const server = await serve(dirname(page), { isolated });
  const address = new URL(server.url);
  const flags = [];
  if (fromLan) {
    flags.push(`--host-resolver-rules=MAP ${lanName} ${address.hostname}`, '--no-proxy-server');
    address.hostname = lanName;
  }
  const browser = await Browser.launch({ flags });
  const tab = await browser.newPage();
  const requests = [];
  let loaded = 0;
  let allLoaded;
  const documentsLoaded = new Promise((resolve) => { allLoaded = resolve; });
  tab.onEvent((method, params) => {
    if (method === 'Network.requestWillBeSent') requests.push(new URL(params.request.url).pathname);
    if (method === 'Page.loadEventFired' && ++loaded === loads) allLoaded();
  });
  await tab.send('Network.enable');
  await tab.send('Network.setBypassServiceWorker', { bypass: bypassServiceWorker });
  const { errorText } = await tab.send('Page.navigate', { url: address.href + file });
  assert.equal(errorText, undefined, `the page could not be opened: ${errorText}`);
  let timer;
  await Promise.race([documentsLoaded, new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(
      `waited ${loadTimeoutMs} ms in vain for ${loads} loads of the page (${loaded} so far)`)),
    loadTimeoutMs);
  })]);
  clearTimeout(timer);
  return { tab, requests, close: async () => { await browser.close(); server.stop(); } };
}

const windowShows = (tab) => tab.waitFor(
  `document.querySelector('${window}')?.checkVisibility()`, { what: 'the window to show' });

// Where each file was requested: the indexes of its requests.
const requestsOf = (requests, name) =>
  requests.flatMap((path, index) => (path === `/${name}` ? [index] : []));

describe('the page starts', { concurrency: 1 }, () => {
  test('with the isolation headers: at once, the program loaded once', async () => {
    const { tab, requests, close } = await open({ isolated: true, loads: 1 });
    try {
      await windowShows(tab);
      assert.equal(await tab.evaluate('globalThis.crossOriginIsolated'), true);
      assert.deepEqual(requestsOf(requests, file).length, 1, 'the page reloaded itself');
      assert.equal(requestsOf(requests, `${program}.wasm`).length, 1);
      assert.equal(await tab.evaluate('document.getElementById("unsupported").hidden'), true);
    } finally {
      await close();
    }
  });

  test('without headers, through the service worker: the program loads after the reload only',
    async () => {
      const { tab, requests, close } = await open({ isolated: false, loads: 2 });
      try {
        await windowShows(tab);
        assert.equal(await tab.evaluate('globalThis.crossOriginIsolated'), true);
        const documents = requestsOf(requests, file);
        assert.equal(documents.length, 2, `requests: ${requests.join(' ')}`);
        for (const name of [`${program}.js`, `${program}.wasm`]) {
          const loads = requestsOf(requests, name);
          assert.ok(loads.length >= 1 && loads.every((index) => index > documents[1]),
            `${name} was requested before the reload: ${requests.join(' ')}`);
        }
        assert.equal(requestsOf(requests, `${program}.wasm`).length, 1);
      } finally {
        await close();
      }
    });

  // Where the page cannot run threads: it says why in both languages, in an alert, and loads
  // none of the program.
  for (const { name, options, zh, en } of [
    {
      name: 'without headers and with the service worker bypassed',
      options: { isolated: false, bypassServiceWorker: true, loads: 2 },
      zh: /跨源隔离/, en: /not cross-origin isolated/,
    },
    {
      name: 'over plain http from a name other than localhost',
      options: { isolated: false, fromLan: true, loads: 1 },
      zh: /安全上下文/, en: /not a secure context/,
    },
  ]) {
    test(`${name}: a message, and no program`, async () => {
      const { tab, requests, close } = await open(options);
      try {
        await tab.waitFor('globalThis.calvendraUnsupported', { what: 'the message' });
        const shown = await tab.evaluate(`(() => {
          const box = document.getElementById('unsupported');
          return { visible: box.checkVisibility(), role: box.getAttribute('role'),
                   text: box.innerText,
                   english: [...box.querySelectorAll('[lang="en"]')].map((p) => p.innerText) };
        })()`);
        assert.equal(shown.visible, true);
        assert.equal(shown.role, 'alert');
        assert.match(shown.text, zh);
        assert.match(shown.text, /localhost/);
        assert.match(shown.english.join('\n'), en);
        assert.match(shown.english.join('\n'), /scripts\/web.*localhost.*https.*another/s);
        for (const name of [`${program}.js`, `${program}.wasm`, `${program}.worker.js`]) {
          assert.deepEqual(requestsOf(requests, name), [], `${name} was requested`);
        }
        assert.equal(await tab.evaluate(`document.querySelector('${window}')`), null);
      } finally {
        await close();
      }
    });
  }
});
