// Page load to the first frame that shows the window, ours against a bare page of the same build
// that shows a box of the window's size (bare_window.cpp), loaded in turns in one headless
// Chromium so that machine noise hits both alike. Prints the ratio measured in this run.
//
//   node bench/web/first_frame.mjs <our page> <bare page>
//
// Each page is a URL or an HTML file (served, as run-page.mjs does). The clock starts when the
// browser starts the page's navigation (the page's time origin) and stops when the first frame in
// which the window's element is visible has been made: at the start of the frame after it, so that
// the style, layout and paint of that frame count, wherever the page does them. Each load starts
// from a blank page, once the page before it has had time to end its threads, so that neither page
// pays for the other's teardown.

import { Browser } from '../../tests/web/cdp.mjs';
import { pageAddress } from '../../tests/web/serve.mjs';
import { firstFrame, firstFrameProbe, median } from './measure.mjs';

// Of each page, taking turns. On a loaded machine the ratio of the medians of 25 loads each moved
// by up to 3 % either way from run to run, that of 50 by about half that.
const loads = 50;
const goal = 1.10;
// The program's window and the bare page's box.
const windowSelector = 'section.window, #bare-window';

async function main([ourPage, barePage]) {
  if (!ourPage || !barePage) throw new Error('usage: first_frame.mjs <our page> <bare page>');
  const { url: ours } = await pageAddress(ourPage);
  const { url: bare } = await pageAddress(barePage);
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: firstFrameProbe(windowSelector) });
    // One untimed load of each first, so that neither pays alone for filling the caches.
    await firstFrame(page, ours);
    await firstFrame(page, bare);
    const samples = { ours: [], bare: [] };
    for (let load = 0; load < loads; ++load) {
      samples.ours.push(await firstFrame(page, ours));
      samples.bare.push(await firstFrame(page, bare));
    }
    const ratio = median(samples.ours) / median(samples.bare);
    console.log(`page load to the first frame of the window, ours / bare = ${ratio.toFixed(3)} ` +
      `(goal <= ${goal.toFixed(2)}: ${ratio <= goal ? 'met' : 'MISSED'}) [median of ${loads} ` +
      `loads each: ours ${median(samples.ours).toFixed(1)} ms, bare ${median(samples.bare).toFixed(1)} ms; ` +
      `fastest ${Math.min(...samples.ours).toFixed(1)} ms, ${Math.min(...samples.bare).toFixed(1)} ms]`);
  } finally {
    await browser.close();
  }
}

await main(process.argv.slice(2)).then(() => process.exit(0), (error) => {
  console.error(`first_frame: ${error.message}`);
  process.exit(1);
});
