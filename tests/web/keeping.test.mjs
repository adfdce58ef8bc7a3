// What the reader keeps in the browser: a bookmark and the colours saved at quit are back after
// a reload; the end of a reading and beginning again; a browser without IndexedDB.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {attributeAt, pageRows, readerAt, serveSite} from './reader_page.mjs';

let site;
before(async () => { site = await serveSite(); });
after(() => site.close());
const withReader = (options, body) => readerAt(site, options, body);

async function endedNoticeShown(reader) {
  return reader.page.evaluate(() => window.fenmoor.ended && !document.getElementById('ended').hidden);
}

// Waits for the page to load anew after `action`, up to its first screen.
async function reloadedBy(reader, action) {
  await Promise.all([reader.page.waitForEvent('load'), action()]);
  await reader.page.waitForFunction(() => window.fenmoor && window.fenmoor.redraws > 0);
}

test('a bookmark and new colours saved at quit are back after a reload', () => withReader({}, async (reader) => {
  assert.equal((await reader.state()).keepsFiles, true);
  // Through the first door, a bookmark there; the doors in blinking yellow on blue.
  await reader.press('Enter', 'ArrowDown', 'Enter', 'b', 's', 'Escape');
  await reader.press('c', 'd', 'ArrowUp', 'ArrowUp', 'ArrowRight', 'ArrowRight', 'ArrowRight',
                     'b', 'Escape');
  await reader.press('q');
  assert.match(await reader.screenText(), /Save bookmarks\? \(y\/n\)/);
  await reader.press('y');
  assert.match(await reader.screenText(), /Save new colours\? \(y\/n\)/);
  await reader.press('y');
  assert.match(await reader.screenText(), /Are you sure you want to quit\? \(y\/n\)/);
  await reader.press('y');
  assert.equal(await endedNoticeShown(reader), true);
  await reader.page.waitForFunction(() => window.fenmoor.persisted !== null);

  await reader.load();
  await reader.press('Enter', 'ArrowDown');
  const rows = await reader.rows();
  const wingsRow = rows.findIndex((row) => row.includes('wings'));
  const cells = await reader.cells();
  assert.equal(attributeAt(cells, wingsRow + 1, rows[wingsRow].indexOf('wings') + 1), 0x9E);
  await reader.press('b');
  assert.match(await reader.screenText(), /Load existing bookmark file\? \(y\/n\)/);
  await reader.press('y');
  assert.match(await reader.screenText(), /Setting Out on the Causeway at Dusk/);
  await reader.press('j', 'Enter');
  assert.deepEqual(await reader.rows(), pageRows('causeway'));
}));

test('the ended screen keeps the last screen and begins again on Enter or its button', () =>
  withReader({}, async (reader) => {
    await reader.press('Enter', 'q', 'y');
    assert.equal(await endedNoticeShown(reader), true);
    assert.equal((await reader.screenText()).trim(), '', 'the reader cleared its screen as it ended');
    await reloadedBy(reader, () => reader.page.keyboard.press('Enter'));
    assert.match(await reader.screenText(), /Enter \.\.\. Begin/);
    await reader.press('Enter', 'q', 'y');
    await reloadedBy(reader, () => reader.page.click('#again'));
    assert.match(await reader.screenText(), /Enter \.\.\. Begin/);
  }));

test('without IndexedDB the reader runs from memory and a save fails with its own report', () =>
  withReader({beforeLoad: () => Object.defineProperty(window, 'indexedDB', {value: undefined})},
    async (reader) => {
      assert.equal((await reader.state()).keepsFiles, false);
      await reader.press('Enter', 'ArrowDown', 'Enter');
      assert.deepEqual(await reader.rows(), pageRows('causeway'));
      await reader.press('b', 's', 'Escape', 'q', 'y');
      assert.match(await reader.screenText(), /Error opening BOOKMARK\.DAT\.  Press any key to continue\./);
      await reader.press('Enter', 'y');
      assert.equal(await endedNoticeShown(reader), true);
    }));

test('a site without its story file says so and ends', async () => {
  const broken = await serveSite({refuse: ['marshlnd.htx']});
  try {
    await readerAt(broken, {}, async (reader) => {
      assert.match(await reader.screenText(), /Error opening MARSHLND\.HTX/);
      assert.equal(await endedNoticeShown(reader), true);
    });
  } finally {
    await broken.close();
  }
});
