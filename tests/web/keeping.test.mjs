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
      await reader.page.waitForFunction(() =>
        /^Error opening MARSHLND\.HTX.*The reader has closed\.$/.test(
          document.getElementById('said').textContent));
    });
  } finally {
    await broken.close();
  }
});

// The bookmark file as the reader's database holds it, or null.
function keptBookmarks(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('fenmoor');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const database = request.result;
      if (!database.objectStoreNames.contains('files')) return resolve(null);
      const read = database.transaction('files').objectStore('files').get('bookmark.dat');
      read.onsuccess = () => {
        database.close();
        resolve(read.result ? Array.from(read.result) : null);
      };
    };
  }));
}

// Deletes the reader's database from another tab of the same browser: "deleted", or "blocked"
// while a connection holds on to it.
async function deletedFromAnotherTab(reader) {
  const other = await reader.page.context().newPage();
  await other.goto(site.url + 'icon.svg');
  const outcome = await other.evaluate(() => new Promise((resolve) => {
    const request = indexedDB.deleteDatabase('fenmoor');
    request.onblocked = () => resolve('blocked');
    request.onsuccess = () => resolve('deleted');
  }));
  await other.close();
  return outcome;
}

const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true,
               hasTouch: true};

test('on a phone\'s first visit a bookmark saved with taps is kept, every time', async () => {
  for (let visit = 0; visit < 20; ++visit) {
    await withReader({browser: phone}, async (reader) => {
      const tap = (key) => reader.afterRedraw(() => reader.page.tap(`#keys [data-key="${key}"]`));
      for (const key of ['Enter', 'ArrowDown', 'Enter', 'b', 's', 'Escape', 'q']) await tap(key);
      assert.match(await reader.screenText(), /Save bookmarks\? \(y\/n\)/);
      await tap('y');
      assert.match(await reader.screenText(), /Are you sure you want to quit\? \(y\/n\)/,
                   `visit ${visit}: the save went through at once`);
      const kept = await keptBookmarks(reader.page);
      assert.equal(kept && kept.length, 12, `visit ${visit}: the bookmark file is in storage`);
      assert.notEqual(kept[0], 0x6D, `visit ${visit}: with the bookmark in it`);
    });
  }
});

// The page's first opening of the database creates it. Here the program's script is held back
// until that upgrade has begun, and the upgrade lasts until the script has run, as it may on a
// slow phone's first visit.
test('the saves are read once the database is ready, however long its first upgrade takes', () => {
  let upgradeBegan;
  const begun = new Promise((resolve) => { upgradeBegan = resolve; });
  return withReader({
    prepare: async (page) => {
      await page.exposeFunction('fenmoorTestUpgradeBegan', () => upgradeBegan());
      await page.route('**/fenmoor.js', async (route) => {
        await begun;
        await route.continue();
      });
    },
    beforeLoad: () => {
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (...args) {
        const request = open.apply(this, args);
        // The upgrade is kept going, one write after another, until the program's script has run.
        request.addEventListener('upgradeneeded', () => {
          const busy = request.result.createObjectStore('busy');
          let writes = 0;
          const write = () => {
            busy.put(writes, writes++).onsuccess = () => { if (!window.fenmoor) write(); };
          };
          write();
          window.fenmoorTestUpgradeBegan();
        });
        request.addEventListener('success', () => {
          window.scriptCameDuringUpgrade = window.scriptCameDuringUpgrade ?? !!window.fenmoor;
        });
        return request;
      };
    },
  }, async (reader) => {
    assert.equal(await reader.page.evaluate(() => window.scriptCameDuringUpgrade), true,
                 'the program\'s script ran before the upgrade was over');
    assert.equal((await reader.state()).keepsFiles, true);
    await reader.press('Enter', 'b', 's', 'Escape', 'q', 'y');
    assert.match(await reader.screenText(), /Are you sure you want to quit\? \(y\/n\)/);
    // Looking for an earlier edition's saves left no empty database of theirs behind.
    await reader.page.waitForFunction(async () =>
      (await indexedDB.databases()).map((database) => database.name).join() === 'fenmoor');
  });
});

test('the database deleted from another tab while reading: nothing waits, and the next save is kept', () =>
  withReader({}, async (reader) => {
    await reader.press('Enter', 'ArrowDown', 'Enter', 'b', 's', 'Escape');
    assert.equal(await deletedFromAnotherTab(reader), 'deleted');
    await reader.press('q', 'y');
    assert.match(await reader.screenText(), /Are you sure you want to quit\? \(y\/n\)/);
    await reader.press('y');
    await reader.load();
    await reader.press('Enter', 'b');
    assert.match(await reader.screenText(), /Load existing bookmark file\? \(y\/n\)/);
    await reader.press('y');
    assert.match(await reader.screenText(), /Setting Out on the Causeway at Dusk/);
  }));

test('bookmarks an earlier edition saved are there on the first visit of this one', () => {
  const saved = [1, ...Array(11).fill(0x6D)];
  return withReader({
    prepare: async (page) => {
      // The earlier edition's database, as its file system wrote it.
      await page.goto(site.url + 'icon.svg');
      await page.evaluate((bytes) => new Promise((resolve, reject) => {
        const request = indexedDB.open('/saves', 21);
        request.onupgradeneeded = () => {
          request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
        };
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const writing = request.result.transaction('FILE_DATA', 'readwrite');
          writing.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 16877}, '/saves');
          writing.objectStore('FILE_DATA').put(
            {timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes)},
            '/saves/bookmark.dat');
          writing.oncomplete = () => {
            request.result.close();
            resolve();
          };
        };
      }), saved);
    },
  }, async (reader) => {
    assert.deepEqual(await keptBookmarks(reader.page), saved);
    await reader.press('Enter', 'b');
    assert.match(await reader.screenText(), /Load existing bookmark file\? \(y\/n\)/);
    await reader.press('y');
    assert.match(await reader.screenText(), /Setting Out on the Causeway at Dusk/);
  });
});

// Another tab keeps an older version of the database open and will not let go: the reader does
// not wait for it, runs from memory, and says so when it saves.
test('a database another tab holds at an older version: the reader starts without it', () => {
  let holder;
  return withReader({
    prepare: async (page) => {
      holder = await page.context().newPage();
      await holder.goto(site.url + 'icon.svg');
      await holder.evaluate(() => new Promise((resolve) => {
        const request = indexedDB.open('fenmoor', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('files');
        request.onsuccess = () => {
          window.held = request.result;  // kept open, deaf to version changes
          resolve();
        };
      }));
    },
    // This visit's page asks for a newer version than the one held.
    beforeLoad: () => {
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (name, version) {
        return open.call(this, name, name === 'fenmoor' ? 2 : version);
      };
    },
  }, async (reader) => {
    assert.equal((await reader.state()).keepsFiles, false);
    await reader.press('Enter', 'b', 's', 'Escape', 'q', 'y');
    assert.match(await reader.screenText(), /Error opening BOOKMARK\.DAT\.  Press any key to continue\./);
    // Once the other tab has gone, the connection the reader gave up on is not left holding on.
    await holder.close();
    assert.equal(await deletedFromAnotherTab(reader), 'deleted');
  });
});
