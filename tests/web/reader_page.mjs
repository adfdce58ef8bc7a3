// The web edition open in a fresh browser, and the reader's keys pressed one at a time: each
// press waits until the page has presented the screen again, that is until the program has
// taken the key and waits for the next. Nothing here sleeps.
import assert from 'node:assert/strict';
import {existsSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {openBrowser} from './browser.mjs';
import {startSiteServer} from '../../web/serve.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));

// The built site: FENMOOR_SITE, or where web/make-site leaves it.
export function siteFolder() {
  const folder = process.env.FENMOOR_SITE || join(root, 'build-web', 'site');
  if (!existsSync(join(folder, 'index.html'))) {
    throw new Error(`no site in ${folder}: build it with web/make-site or set FENMOOR_SITE`);
  }
  return folder;
}

export async function serveSite(options) {
  return startSiteServer(siteFolder(), options);
}

// Opens the site at `url` in a browser of its own. `browser` holds the browser context's
// options; `beforeLoad` is a script run in the page before any of the site's; `prepare` is given
// the page before it loads (to route its requests, or expose functions to it).
export async function openReader(url, {browser: contextOptions = {}, beforeLoad, prepare} = {}) {
  const browser = await openBrowser(contextOptions);
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  if (beforeLoad) await page.addInitScript(beforeLoad);
  if (prepare) await prepare(page);

  const reader = {
    page,
    problems,
    close: () => browser.close(),

    // Loads (or reloads) the page and waits for its first screen.
    async load(address = url) {
      await page.goto(address);
      await page.waitForFunction(() => window.fenmoor && window.fenmoor.redraws > 0);
    },

    redraws: () => page.evaluate(() => window.fenmoor.redraws),

    // Runs `action`, then waits for the page's next redraw.
    async afterRedraw(action) {
      const before = await reader.redraws();
      await action();
      await page.waitForFunction((count) => window.fenmoor.redraws > count, before);
    },

    // Presses each key, as the browser names it, waiting for the redraw after each.
    async press(...keys) {
      for (const key of keys) await reader.afterRedraw(() => page.keyboard.press(key));
    },

    // The 25 rows of the screen as text, from the cells shown.
    rows: () => page.evaluate(() => Array.from({length: 25}, (_, row) =>
      Array.from(window.fenmoor.cells.slice(row * 80, row * 80 + 80),
                 (cell) => window.fenmoor.glyphs[cell & 255]).join(''))),
    async screenText() {
      return (await reader.rows()).join('\n');
    },
    cells: () => page.evaluate(() => Array.from(window.fenmoor.cells)),
    state: () => page.evaluate(() => ({...window.fenmoor, cells: undefined})),
  };
  await reader.load();
  return reader;
}

// The attribute of the cell at `row` and `column` (both from 1).
export function attributeAt(cells, row, column) {
  return cells[(row - 1) * 80 + column - 1] >> 8;
}

// The text of the cells from `column` on `row` (from 1), `length` of them, as code page 437 bytes.
export function bytesAt(cells, row, column, length) {
  const start = (row - 1) * 80 + column - 1;
  return String.fromCharCode(...cells.slice(start, start + length).map((cell) => cell & 255));
}

// Runs `body` with a reader opened on `site`, closing it after, and fails on any script error the
// page reported.
export async function readerAt(site, options, body) {
  const reader = await openReader(site.url, options);
  try {
    await body(reader);
    assert.deepEqual(reader.problems, []);
  } finally {
    await reader.close();
  }
}

// The title a page's file in data/pages gives it.
export function pageTitle(name) {
  const text = readFileSync(join(root, 'data', 'pages', `${name}.txt`), 'utf8');
  return text.match(/^title: (.*)$/m)[1];
}

// A page of the work as its file in data/pages draws it: 25 rows, the doors' braces gone.
export function pageRows(name) {
  const text = readFileSync(join(root, 'data', 'pages', `${name}.txt`), 'utf8');
  const body = text.slice(text.indexOf('\n----\n') + 6).replace(/[{}]/g, '').split('\n');
  return Array.from({length: 25}, (_, row) => (body[row] || '').padEnd(80));
}
