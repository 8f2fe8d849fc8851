// The program's peak memory against the memory it is built with: the page runs the window's task
// once, the close box ends the program, and then the highest byte of its memory that was ever
// written is found. The memory starts zeroed and the heap grows upwards, its top marked by the
// allocator's header there, so that byte is the heap's high-water mark, every thread's stack
// included. src/CMakeLists.txt sizes INITIAL_MEMORY from this figure.
//
//   node bench/web/peak_memory.mjs <the program's page: a URL or its HTML file>

import { Browser } from '../../tests/web/cdp.mjs';
import { pageAddress } from '../../tests/web/serve.mjs';

const window = 'section.window';
const button = `${window} .client button`;
const label = `${window} [role="status"]`;
const closeBox = `${window} button[aria-label="Close"]`;

const highWaterMark = `(() => {
  let top = HEAPU8.length;
  while (top > 0 && HEAPU8[top - 1] === 0) --top;
  return top;
})()`;

async function main([program]) {
  if (!program) throw new Error('usage: peak_memory.mjs <the program\'s page>');
  const { url, stop } = await pageAddress(program);
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await page.open(url);
    await page.waitFor(`document.querySelector('${window}')?.checkVisibility()`,
      { what: 'the window to show' });
    await page.click(button);
    await page.waitFor(`document.querySelector('${label}').textContent === '共:20,已完成:20'`,
      { timeoutMs: 120_000, what: 'the run to end' });
    await page.click(closeBox);
    await page.waitFor('globalThis.calvendraExitCode === 0',
      { timeoutMs: 30_000, what: 'the program to end with exit code 0' });
    const peak = await page.evaluate(highWaterMark);
    const memory = await page.evaluate('HEAPU8.length');
    const mib = (bytes) => (bytes / 1048576).toFixed(1);
    console.log(`peak memory after a run and the close: ${mib(peak)} MiB of the ${mib(memory)} MiB ` +
      `it is built with (${((memory / peak - 1) * 100).toFixed(0)} % to spare)`);
  } finally {
    await browser.close();
    stop?.();
  }
}

await main(process.argv.slice(2)).then(() => process.exit(0), (error) => {
  console.error(`peak_memory: ${error.message}`);
  process.exit(1);
});
