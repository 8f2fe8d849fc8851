// What the experiments built beside the page (experiments/) cost the program as written: its
// page's load to the window's first frame, and a run's makespan, from the build with them against
// a build without them (CALVENDRA_EXPERIMENTS=OFF, in a folder of its own). The two pages are
// loaded in pairs in one headless Chromium, each going first in every other pair, so that drift
// and machine noise hit both alike. Prints the ratios of the medians measured in this run.
//
//   node bench/web/experiments_cost.mjs <the page with them> <the page without them>
//
// Each page draws its own numbers, so two pages' runs are not the same work: a run's makespan is
// taken against the greedy ideal of that run's own numbers and pauses, which the view of the
// threads reports after it, and that share compared between the builds.

import { Browser } from '../../tests/web/cdp.mjs';
import { pageAddress } from '../../tests/web/serve.mjs';
import { firstFrame, firstFrameProbe, median, timedRun } from './measure.mjs';

const loadPairs = 25;  // first frames
const runPairs = 8;    // runs, a page loaded for each
const twinTable = 'section.thread-view .view-twin table';

// A run on a freshly loaded page: its makespan as the page sees it, and the greedy ideal that
// the view reports for it.
async function measuredRun(page, url) {
  await firstFrame(page, url);
  await page.waitFor(`document.querySelector('section.thread-view')`, { what: 'the view of the threads' });
  const makespan = await page.evaluate(timedRun(), { timeoutMs: 120_000 });
  const ideal = await page.waitFor(`(() => {
    const words = document.querySelector('${twinTable}')?.parentElement.textContent ?? '';
    const ideal = words.match(/greedy ideal with this run's own pauses ([\\d.]+) ms/);
    return ideal && Number(ideal[1]);
  })()`, { timeoutMs: 60_000, what: 'the view\'s numbers of the run' });
  return { makespan, ideal };
}

async function pairs(count, measure) {
  const samples = { with: [], without: [] };
  for (let pair = 0; pair < count; ++pair) {
    for (const build of pair % 2 ? ['without', 'with'] : ['with', 'without']) samples[build].push(await measure(build));
  }
  return samples;
}

const line = (what, samples, unit, digits) => {
  const ratio = median(samples.with) / median(samples.without);
  return `${what}, with / without the experiments = ${ratio.toFixed(3)} [median of ${samples.with.length} each: ` +
    `with ${median(samples.with).toFixed(digits)}${unit}, without ${median(samples.without).toFixed(digits)}${unit}]`;
};

async function main([withPage, withoutPage]) {
  if (!withPage || !withoutPage) throw new Error('usage: experiments_cost.mjs <the page with them> <the page without them>');
  const urls = { with: (await pageAddress(withPage)).url, without: (await pageAddress(withoutPage)).url };
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await page.send('Emulation.setDeviceMetricsOverride', { width: 1600, height: 900, deviceScaleFactor: 1, mobile: false });
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: firstFrameProbe('section.window') });
    // One untimed load of each first, so that neither pays alone for filling the caches.
    for (const url of Object.values(urls)) await firstFrame(page, url);
    const frames = await pairs(loadPairs, (build) => firstFrame(page, urls[build]));
    console.log(line('page load to the first frame of the window', frames, ' ms', 1));
    const runs = await pairs(runPairs, (build) => measuredRun(page, urls[build]));
    const share = (build) => runs[build].map(({ makespan, ideal }) => makespan / ideal);
    console.log(line('a run\'s makespan against its greedy ideal', { with: share('with'), without: share('without') }, '', 3) +
      ` [makespans: with ${runs.with.map((run) => run.makespan.toFixed(0)).join(', ')}; ` +
      `without ${runs.without.map((run) => run.makespan.toFixed(0)).join(', ')} ms]`);
  } finally {
    await browser.close();
  }
}

await main(process.argv.slice(2)).then(() => process.exit(0), (error) => {
  console.error(`experiments_cost: ${error.message}`);
  process.exit(1);
});
