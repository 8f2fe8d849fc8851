// Takes a picture of the program's page in headless Chromium after one finished run, started by a
// real click on the button: the window alone, title bar and frame included, at 1 CSS pixel per
// pixel. scripts/screenshot-web takes docs/screenshot-web.png with it.
//
//   node tests/web/screenshot.mjs <the program's page: a URL or its HTML file> <picture.png>

import { Browser } from './cdp.mjs';
import { pageAddress } from './serve.mjs';

const runTimeoutMs = 60_000;

async function main([page, picture]) {
  if (!page || !picture) throw new Error('usage: screenshot.mjs <page> <picture.png>');
  const { url, stop } = await pageAddress(page);
  const browser = await Browser.launch();
  try {
    const tab = await browser.newPage();
    await tab.open(url);
    await tab.waitFor('document.querySelector("section.window")?.checkVisibility()',
      { what: 'the window to show' });
    await tab.click('section.window .client button');
    await tab.waitFor('document.querySelector("section.window .label").textContent === "共:20,已完成:20"',
      { timeoutMs: runTimeoutMs, what: 'the run to end' });
    // The pointer leaves the button, so that the picture shows it as it rests.
    await tab.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 0, y: 0 });
    await tab.screenshot(picture, { selector: 'section.window' });
  } finally {
    await browser.close();
    stop();
  }
}

await main(process.argv.slice(2)).catch((error) => {
  console.error(`screenshot: ${error.message}`);
  process.exitCode = 1;
});
