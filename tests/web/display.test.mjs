// How the page shows the reader: monochrome by choice, whole pixels at any size, the key bar on
// a touch screen, and the work opening offline after one visit.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {pageRows, readerAt, serveSite} from './reader_page.mjs';

let site;
before(async () => { site = await serveSite(); });
after(() => site.close());
const withReader = (options, body) => readerAt(site, options, body);

// The canvas's pixels that are not shades of grey.
function colouredPixels(reader) {
  return reader.page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let coloured = 0;
    for (let at = 0; at < pixels.length; at += 4) {
      if (pixels[at] !== pixels[at + 1] || pixels[at + 1] !== pixels[at + 2]) ++coloured;
    }
    return coloured;
  });
}

test('a reader may prefer monochrome, and the choice is kept', () => withReader({}, async (reader) => {
  assert.ok(await colouredPixels(reader) > 0, 'the title is in colour');
  await reader.afterRedraw(() => reader.page.click('#display'));
  assert.equal(await colouredPixels(reader), 0);
  assert.equal(await reader.page.getAttribute('#display', 'aria-pressed'), 'true');
  await reader.load();
  assert.equal(await colouredPixels(reader), 0, 'still monochrome after a reload');
  await reader.press('Enter');
  assert.equal(await colouredPixels(reader), 0);
}));

// The canvas's size in device pixels, its cells and its size on the page.
function screenGeometry(reader) {
  return reader.page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return {width: canvas.width, height: canvas.height, shownWidth: box.width * devicePixelRatio,
            shownHeight: box.height * devicePixelRatio, viewport: innerWidth * devicePixelRatio};
  });
}

test('on a phone the screen fits in whole pixels, and the key bar reads the poem', () =>
  withReader({browser: {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true,
                        hasTouch: true}},
    async (reader) => {
      const geometry = await screenGeometry(reader);
      assert.equal(geometry.width % 80, 0);
      assert.equal(geometry.height % 25, 0);
      assert.ok(Math.abs(geometry.shownWidth - geometry.width) < 0.5, 'one canvas pixel a device pixel');
      assert.ok(Math.abs(geometry.shownHeight - geometry.height) < 0.5);
      assert.ok(geometry.width <= geometry.viewport);
      assert.equal(await reader.page.isVisible('#keys'), true);
      assert.equal(await reader.page.isVisible('#turn'), false, 'no advice to turn in landscape');
      const tap = (key) => reader.afterRedraw(() => reader.page.tap(`#keys [data-key="${key}"]`));
      await tap('Enter');
      await tap('ArrowDown');
      await tap('Enter');
      assert.deepEqual(await reader.rows(), pageRows('causeway'));
      await tap('PageUp');
      assert.deepEqual(await reader.rows(), pageRows('start'));
      await reader.page.setViewportSize({width: 390, height: 844});
      assert.equal(await reader.page.isVisible('#turn'), true, 'landscape advised upright');
    }));

test('after one visit the work opens without a network', () => withReader({}, async (reader) => {
  await reader.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await reader.page.context().setOffline(true);
  await reader.load();
  assert.match(await reader.screenText(), /Enter \.\.\. Begin/);
  await reader.press('Enter');
  assert.deepEqual(await reader.rows(), pageRows('start'));
}));

test('Monochrome pressed before the first screen still leaves the work kept for offline', () =>
  withReader({beforeLoad: () => {
    document.addEventListener('DOMContentLoaded', () => {
      window.pressedBeforeFirstScreen = window.fenmoor.glyphs.length === 0;
      document.getElementById('display').click();
    });
  }}, async (reader) => {
    assert.equal(await reader.page.evaluate(() => window.pressedBeforeFirstScreen), true);
    await reader.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await reader.page.context().setOffline(true);
    await reader.load();
    assert.match(await reader.screenText(), /Enter \.\.\. Begin/);
  }));
