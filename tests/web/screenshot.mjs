// Takes a picture of the program's page in headless Chromium after one finished run, started by a
// real click on the button: the window alone, title bar and frame included, at 1 CSS pixel per
// pixel. scripts/screenshot-web takes docs/screenshot-web.png with it. On an emulated screen of
// program.mjs: a phone's (the whole screen, the page zoomed out to fit it), high contrast, or a
// wide one, where the picture shows the window and the view of its threads beside it during the
// run, once eight results have come. `ring`: on a wider screen, the experiment in which the UI
// thread takes the grid lock, once the view has named the ring of waits that its run ends in.
//
//   node tests/web/screenshot.mjs <the program's page: a URL or its HTML file> <picture.png> [phone|forcedColours|wide|ring]

import { Browser } from './cdp.mjs';
import { screens, view } from './program.mjs';
import { pageAddress } from './serve.mjs';

const runTimeoutMs = 60_000;

async function main([page, picture, screen]) {
  const ring = screen === 'ring';
  if (!page || !picture || (screen && !ring && !screens[screen])) {
    throw new Error(`usage: screenshot.mjs <page> <picture.png> [${[...Object.keys(screens), 'ring'].join('|')}]`);
  }
  const { url, stop } = await pageAddress(page);
  const browser = await Browser.launch();
  try {
    const tab = await browser.newPage();
    // The ring on a desktop of 1920 x 1080, where the experiment's panel and the view both fit
    // beside the window.
    if (ring) await tab.send('Emulation.setDeviceMetricsOverride', { width: 1920, height: 1080, deviceScaleFactor: 1, mobile: false });
    else if (screen) await screens[screen](tab);
    await tab.open(ring ? `${url}?experiment=ui_takes_grid_lock` : url);
    await tab.waitFor('document.querySelector("section.window")?.checkVisibility()',
      { what: 'the window to show' });
    await tab.click('section.window .client button');
    const during = screen === 'wide';
    if (ring) {
      await tab.waitFor(`document.querySelector('${view.says}')?.textContent.length > 0`,
        { timeoutMs: runTimeoutMs, what: 'the ring to be named' });
    } else {
      const shown = during ? '/已完成:([89]|1\\d)$/.test(label)' : 'label === "共:20,已完成:20"';
      await tab.waitFor(`(() => { const label = document.querySelector("section.window .label").textContent; return ${shown}; })()`,
        { timeoutMs: runTimeoutMs, what: during ? 'eight results' : 'the run to end' });
    }
    // The pointer leaves the button, so that the picture shows it as it rests.
    await tab.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: 0, y: 0 });
    const selector = screen === 'phone' ? null : during || ring ? '#desktop' : 'section.window';
    await tab.screenshot(picture, selector ? { selector } : {});
  } finally {
    await browser.close();
    stop();
  }
}

await main(process.argv.slice(2)).catch((error) => {
  console.error(`screenshot: ${error.message}`);
  process.exitCode = 1;
});
