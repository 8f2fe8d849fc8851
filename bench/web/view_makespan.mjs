// What the view of the threads costs the lesson: a run's makespan with the view shown against the
// same page's run with it hidden (and the trace off), taking turns in one page, so that both runs
// sum the same numbers and machine noise hits both alike. Prints the ratio of the medians.
//
//   node bench/web/view_makespan.mjs <the program's page: a URL or its HTML file>
//
// A run's makespan runs from the click on the button to the button enabled again, as the page
// sees them: what the view draws on the browser's main thread meanwhile counts too.

import { Browser } from '../../tests/web/cdp.mjs';
import { pageAddress } from '../../tests/web/serve.mjs';
import { median, timedRun } from './measure.mjs';

const runs = 5;  // of each, taking turns
const goal = 1.02;
const button = 'section.window .client button';
const toggle = 'section.thread-view [role=switch]';

async function main([program]) {
  if (!program) throw new Error('usage: view_makespan.mjs <the program\'s page>');
  const { url, stop } = await pageAddress(program);
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    // Wide enough for the view beside the window, where it is drawn as a reader sees it.
    await page.send('Emulation.setDeviceMetricsOverride', { width: 1600, height: 900, deviceScaleFactor: 1, mobile: false });
    await page.open(url);
    await page.waitFor(`document.querySelector(${JSON.stringify(toggle)}) && document.querySelector('section.window')?.checkVisibility()`,
      { what: 'the window and the view to show' });
    const showView = (shown) => page.evaluate(`(() => {
      const toggle = document.querySelector(${JSON.stringify(toggle)});
      if ((toggle.getAttribute('aria-checked') === 'true') !== ${shown}) toggle.click();
    })()`);
    const runWith = async (shown) => {
      await showView(shown);
      return page.evaluate(timedRun(button), { timeoutMs: 120_000 });
    };
    await runWith(true);  // untimed: the first run fills the caches
    const samples = { shown: [], hidden: [] };
    // Taking turns, and each going first in every other pair, so that neither gains from drift.
    for (let pair = 0; pair < runs; ++pair) {
      for (const shown of pair % 2 ? [false, true] : [true, false]) {
        samples[shown ? 'shown' : 'hidden'].push(await runWith(shown));
      }
    }
    await showView(true);
    const ratio = median(samples.shown) / median(samples.hidden);
    console.log(`a run's makespan, the view shown / hidden = ${ratio.toFixed(4)} ` +
      `(goal <= ${goal.toFixed(2)}: ${ratio <= goal ? 'met' : 'MISSED'}) [median of ${runs} runs each: ` +
      `shown ${median(samples.shown).toFixed(1)} ms, hidden ${median(samples.hidden).toFixed(1)} ms; ` +
      `shown ${samples.shown.map((ms) => ms.toFixed(0)).join(', ')}; hidden ${samples.hidden.map((ms) => ms.toFixed(0)).join(', ')}]`);
  } finally {
    await browser.close();
    stop();
  }
}

await main(process.argv.slice(2)).then(() => process.exit(0), (error) => {
  console.error(`view_makespan: ${error.message}`);
  process.exit(1);
});
