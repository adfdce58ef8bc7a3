// The web edition's budgets, measured in Debian's Chromium against the built site:
//
//   node bench/web/budgets.mjs [SITE_FOLDER]          (build-web/site by default)
//
// - transfer: every file of a visit as the local server sends it, gzipped (goal: 80 KB in all);
// - title: from navigation to the first frame painted with the title screen, on a first visit,
//   as a ratio to an empty page that draws a line in the same font in the same browser run
//   (goal: at most 1.25);
// - page turn: from the key, and from a tap on a door's word on a phone held sideways, to the
//   first frame painted with the new page, in frames and milliseconds (goal: the next frame);
// - idle: the main thread's busy time over 10 s of waiting for a key, on a page and on a map
//   whose marker blinks.
import {mkdtempSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {chromiumPath} from '../../tests/web/browser.mjs';
import {startSiteServer} from '../../web/serve.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const site = process.argv[2] || process.env.FENMOOR_SITE || join(root, 'build-web', 'site');
const loads = 20;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Marks, in the page, the first frame that paints the reader's first screen (or, on the empty
// page, its line): the first animation frame after the screen was drawn.
const markFirstFrame = (kind) => {
  const drawn = () => kind === 'reader' ? window.fenmoor && window.fenmoor.redraws > 0
                                        : document.getElementById('d')?.textContent === 'drawn';
  const frame = () => {
    if (drawn()) {
      window.firstFrame = performance.now();
      window.firstFrameClock = Date.now();
    }
    else requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
};

const emptyPage = `<!doctype html><html><head><meta charset="utf-8"><title>empty</title></head>
<body style="margin:0;background:#000"><canvas id="c" width="640" height="32"
style="font-family:'DejaVu Sans Mono','Cascadia Mono',Consolas,'Liberation Mono',Menlo,monospace"></canvas>
<div id="d"></div><script>
const canvas = document.getElementById('c'), context = canvas.getContext('2d');
context.font = '24px ' + getComputedStyle(canvas).fontFamily;
context.fillStyle = '#aaa';
context.fillText('Enter ... Begin', 8, 24);
document.getElementById('d').textContent = 'drawn';
</script></body></html>`;

async function firstFrameTimes(browser, url, kind) {
  const times = [];
  const outside = [];
  for (let run = 0; run < loads; ++run) {
    const context = await browser.newContext({serviceWorkers: 'block'});
    await context.addInitScript(markFirstFrame, kind);
    const page = await context.newPage();
    const asked = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => window.firstFrame !== undefined);
    times.push(await page.evaluate(() => window.firstFrame));
    outside.push(await page.evaluate(() => window.firstFrameClock) - asked);
    await context.close();
  }
  return {times, outside};
}

async function transfer(server) {
  // The README is fetched only when a reader follows its link: no part of a visit.
  const files = readdirSync(site).filter((file) => file !== 'README.txt').sort();
  const sizes = {};
  for (const file of files) {
    const response = await fetch(server.url + file, {headers: {'Accept-Encoding': 'gzip'}});
    await response.arrayBuffer();
  }
  for (const file of files) sizes[file] = server.sent.get(file);
  return sizes;
}

// Key or tap to painted frame: the frames from the event to the first one that shows the redraw.
const watchKeys = () => {
  window.turns = [];
  const watch = (event) => {
    const before = window.fenmoor.redraws;
    let frames = 0;
    const frame = () => {
      ++frames;
      if (window.fenmoor.redraws > before) {
        window.turns.push({frames, milliseconds: performance.now() - event.timeStamp});
      } else {
        requestAnimationFrame(frame);
      }
    };
    requestAnimationFrame(frame);
  };
  window.addEventListener('keydown', watch, true);
  window.addEventListener('pointerdown', watch, true);
};

async function pageTurns(browser, url) {
  const context = await browser.newContext();
  await context.addInitScript(watchKeys);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.fenmoor && window.fenmoor.redraws > 0);
  const press = async (key) => {
    const count = await page.evaluate(() => window.turns.length);
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.turns.length > n, count);
  };
  await press('Enter');
  await page.evaluate(() => { window.turns = []; });
  for (let turn = 0; turn < 20; ++turn) {
    await press('ArrowDown');
    await press('Enter');  // through the first door
    await press('PageUp');  // and back
  }
  const turns = await page.evaluate(() => window.turns.filter((_, at) => at % 3 !== 0));
  await context.close();
  return turns;
}

// Taps on the start page's first door ("road", row 4, column 49), each followed by PgUp back.
async function tapTurns(browser, url) {
  const context = await browser.newContext({viewport: {width: 844, height: 390},
                                            deviceScaleFactor: 3, isMobile: true, hasTouch: true});
  await context.addInitScript(watchKeys);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.fenmoor && window.fenmoor.redraws > 0);
  const box = await page.locator('#screen').boundingBox();
  const awaitTurn = async (action) => {
    const count = await page.evaluate(() => window.turns.length);
    await action();
    await page.waitForFunction((n) => window.turns.length > n, count);
  };
  await awaitTurn(() => page.keyboard.press('Enter'));
  await page.evaluate(() => { window.turns = []; });
  for (let turn = 0; turn < 20; ++turn) {
    await awaitTurn(() => page.touchscreen.tap(box.x + 49.5 * box.width / 80,
                                               box.y + 3.5 * box.height / 25));
    await awaitTurn(() => page.keyboard.press('PageUp'));
  }
  const turns = await page.evaluate(() => window.turns.filter((_, at) => at % 2 === 0));
  await context.close();
  return turns;
}

async function idleBusy(browser, url, keys) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.fenmoor && window.fenmoor.redraws > 0);
  for (const key of keys) {
    const before = await page.evaluate(() => window.fenmoor.redraws);
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.fenmoor.redraws > n, before);
  }
  const session = await context.newCDPSession(page);
  await session.send('Performance.enable');
  const busy = async () => (await session.send('Performance.getMetrics')).metrics
    .find((metric) => metric.name === 'TaskDuration').value;
  const start = await busy();
  await new Promise((done) => setTimeout(done, 10_000));
  const milliseconds = (await busy() - start) * 1000;
  await context.close();
  return milliseconds;
}

const server = await startSiteServer(site);
const emptyFolder = mkdtempSync(join(tmpdir(), 'fenmoor-empty-'));
writeFileSync(join(emptyFolder, 'index.html'), emptyPage);
const emptyServer = await startSiteServer(emptyFolder);
const args = ['--disable-background-networking', '--disable-component-update', '--no-first-run'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({executablePath: chromiumPath(), headless: true, args});
try {
  const sizes = await transfer(server);
  const total = Object.values(sizes).reduce((sum, size) => sum + size, 0);
  console.log('Transfer, gzipped (bytes):');
  for (const [file, size] of Object.entries(sizes)) console.log(`  ${file.padEnd(22)} ${size}`);
  console.log(`  ${'total'.padEnd(22)} ${total} (${(total / 1024).toFixed(1)} KiB; goal 80 KB)`);

  // Alternate the two pages so both see the same browser and machine.
  const title = {times: [], outside: []};
  const empty = {times: [], outside: []};
  for (let round = 0; round < 3; ++round) {
    for (const [into, url, kind] of [[title, server.url, 'reader'], [empty, emptyServer.url, 'empty']]) {
      const measured = await firstFrameTimes(browser, url, kind);
      into.times.push(...measured.times);
      into.outside.push(...measured.outside);
    }
  }
  const report = (what, ours, theirs) => console.log(
    `${what}: ${median(ours).toFixed(0)} ms, empty page ${median(theirs).toFixed(0)} ms, ` +
    `ratio ${(median(ours) / median(theirs)).toFixed(2)} (medians of ${ours.length}; goal 1.25)`);
  report('Title on screen, from the page\'s navigation start', title.times, empty.times);
  report('Title on screen, from asking the browser to navigate', title.outside, empty.outside);

  for (const [what, turns] of [['key', await pageTurns(browser, server.url)],
                                ['tap', await tapTurns(browser, server.url)]]) {
    const frames = turns.map((turn) => turn.frames);
    console.log(`Page turn, ${what} to painted frame: ${median(turns.map((turn) => turn.milliseconds)).toFixed(1)} ms ` +
                `median, ${Math.max(...turns.map((turn) => turn.milliseconds)).toFixed(1)} ms worst; ` +
                `in the next frame ${frames.filter((count) => count === 1).length} of ${frames.length} (goal: all)`);
  }

  const idlePage = await idleBusy(browser, server.url, ['Enter']);
  const idleMap = await idleBusy(browser, server.url, ['Enter', 'm']);
  console.log(`Main thread busy over 10 s idle: ${idlePage.toFixed(1)} ms on a page, ` +
              `${idleMap.toFixed(1)} ms on a map with its marker blinking`);
} finally {
  await browser.close();
  await server.close();
  await emptyServer.close();
  rmSync(emptyFolder, {recursive: true, force: true});
}
