// Films the program's page during one run on a wide screen, the window and the view of its threads
// beside it: the frames that Chromium's screencast sends, each a PNG of the viewport, written to a
// folder with an ffconcat list that holds each frame for as long as it showed. scripts/animate-web
// makes docs/view.gif of them.
//
//   node tests/web/film.mjs <the program's page: a URL or its HTML file> <folder>
//
// Prints the box to crop the frames to, the window and the view's lanes, as ffmpeg's crop takes
// it.

import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { Browser } from './cdp.mjs';
import { screens } from './program.mjs';
import { pageAddress } from './serve.mjs';

const runTimeoutMs = 60_000;
const afterRunMs = 600;  // the finished run, before the film ends

async function main([page, folder]) {
  if (!page || !folder) throw new Error('usage: film.mjs <page> <folder>');
  mkdirSync(folder, { recursive: true });
  const { url, stop } = await pageAddress(page);
  const browser = await Browser.launch();
  try {
    const tab = await browser.newPage();
    await screens.wide(tab);
    await tab.open(url);
    await tab.waitFor('document.querySelector("section.window")?.checkVisibility() && document.querySelector("section.thread-view")',
      { what: 'the window and the view to show' });
    const frames = [];
    browser.onEvent((method, params) => {
      if (method !== 'Page.screencastFrame') return;
      frames.push({ data: params.data, time: params.metadata.timestamp });
      tab.send('Page.screencastFrameAck', { sessionId: params.sessionId }).catch(() => {});
    });
    await tab.send('Page.startScreencast', { format: 'png', everyNthFrame: 1 });
    await new Promise((resolve) => setTimeout(resolve, 400));
    await tab.click('section.window .client button');
    await tab.waitFor('!document.querySelector("section.thread-view .view-save").disabled',
      { timeoutMs: runTimeoutMs, what: 'the run to end in the view' });
    await new Promise((resolve) => setTimeout(resolve, afterRunMs));
    await tab.send('Page.stopScreencast');
    const box = await tab.evaluate(`(() => {
      const box = document.querySelector('#desktop').getBoundingClientRect();
      const window = document.querySelector('section.window').getBoundingClientRect();
      const lanes = document.querySelector('section.thread-view .view-lanes').getBoundingClientRect();
      const bottom = Math.min(box.bottom, Math.max(window.bottom, lanes.bottom) + 8);
      return [box.width, bottom - box.top, box.left, box.top].map(Math.round);
    })()`);
    let list = 'ffconcat version 1.0\n';
    frames.forEach((frame, index) => {
      const name = `frame${String(index).padStart(4, '0')}.png`;
      writeFileSync(join(folder, name), Buffer.from(frame.data, 'base64'));
      const next = frames[index + 1];
      const seconds = next ? next.time - frame.time : afterRunMs / 1000;
      list += `file ${name}\nduration ${seconds.toFixed(3)}\n`;
    });
    writeFileSync(join(folder, 'frames.ffconcat'), list);
    console.log(`${box[0]}:${box[1]}:${box[2]}:${box[3]}`);
  } finally {
    await browser.close();
    stop();
  }
}

await main(process.argv.slice(2)).catch((error) => {
  console.error(`film: ${error.message}`);
  process.exitCode = 1;
});
