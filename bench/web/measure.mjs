// What the page benchmarks measure alike: a page's load to its window's first frame, and a run's
// makespan as the page sees it, with the median they report.

// Runs in every page before its own scripts: resolves with the time at which the frame after the
// first one that shows the window starts. The window shows in the first frame that lays it out
// with a size, which a ResizeObserver learns as that frame is made, after its layout: asking at
// each change of the page whether the window is visible would make the page compute its style
// there and then, a cost that falls on the page that changes itself the more often.
// `windowSelector`: the window's element, or another page's stand-in for it.
export const firstFrameProbe = (windowSelector) => `
  globalThis.calvendraFirstFrame = new Promise((resolve) => {
    const sized = new ResizeObserver(([entry], observer) => {
      if (entry.contentRect.width === 0) return;  // still hidden: no box
      observer.disconnect();
      requestAnimationFrame(resolve);  // runs as the next frame starts
    });
    new MutationObserver((_, observer) => {
      const element = document.querySelector(${JSON.stringify(windowSelector)});
      if (!element) return;
      observer.disconnect();
      sized.observe(element);
    }).observe(document, { subtree: true, childList: true });
  });`;

const settleMs = 500;  // on a blank page before each load

// Loads url in page, whose new documents run firstFrameProbe, and resolves with the milliseconds
// from the start of its navigation to its window's first frame. Each load starts from a blank
// page, once the page before it has had time to end its threads, so that no page pays for the
// teardown of the one before.
export async function firstFrame(page, url) {
  await page.open('about:blank');
  await new Promise((resolve) => setTimeout(resolve, settleMs));
  await page.open(url);
  return await page.evaluate('globalThis.calvendraFirstFrame');
}

// In the program's page: clicks the button and resolves with the milliseconds until the run has
// enabled it again.
export const timedRun = (button = 'section.window .client button') => `new Promise((resolve) => {
  const button = document.querySelector(${JSON.stringify(button)});
  let disabled = false;
  const started = performance.now();
  const watch = new MutationObserver(() => {
    if (button.disabled) {
      disabled = true;
    } else if (disabled) {
      watch.disconnect();
      resolve(performance.now() - started);
    }
  });
  watch.observe(button, { attributes: true, attributeFilter: ['disabled'] });
  button.click();
})`;

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
