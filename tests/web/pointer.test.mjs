// The pointer on the web edition's screen: taps on a phone held sideways, mouse clicks on a
// desktop, the screen's size sideways, the key bar's names, and the screen held against the
// headless machine's after the same taps and keys.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {attributeAt, pageRows, readerAt, serveSite} from './reader_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
let site;
before(async () => { site = await serveSite(); });
after(() => site.close());
const withReader = (options, body) => readerAt(site, options, body);

const phone = {browser: {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true,
                         hasTouch: true}};
const desktop = {browser: {viewport: {width: 1280, height: 800}}};

// The start page's doors (row, column, word) and the reading colours' defaults.
const road = [4, 49, 'road'];
const wings = [8, 32, 'wings'];
const text = 0x07;
const door = 0x60;
const selectedDoor = 0x4F;

// The middle of the cell at `row` and `column` (from 1), in the page's coordinates.
async function cellPoint(reader, row, column) {
  const box = await reader.page.locator('#screen').boundingBox();
  return [box.x + (column - 0.5) * box.width / 80, box.y + (row - 0.5) * box.height / 25];
}

async function tap(reader, row, column) {
  const [x, y] = await cellPoint(reader, row, column);
  await reader.afterRedraw(() => reader.page.touchscreen.tap(x, y));
}

async function click(reader, row, column) {
  const [x, y] = await cellPoint(reader, row, column);
  await reader.afterRedraw(() => reader.page.mouse.click(x, y));
}

const doorAttribute = async (reader, [row, column]) => attributeAt(await reader.cells(), row, column);

test('on a phone held sideways a tap begins, a tap on a door word enters it, and the screen ' +
     'takes the height', () => withReader(phone, async (reader) => {
  const box = (selector) => reader.page.locator(selector).boundingBox();
  const screen = await box('#screen');
  const height = await reader.page.evaluate(() => innerHeight);
  assert.ok(screen.height >= 0.95 * height, `${screen.height} of ${height} CSS pixels high`);
  const keys = await box('#keys');
  const display = await box('#display');
  assert.ok(keys.x >= screen.x + screen.width - 0.5, 'the key bar stands beside the screen');
  assert.ok(display.x >= screen.x + screen.width - 0.5, 'the Monochrome control is in the bar');
  assert.ok(keys.y + keys.height <= height && display.y + display.height <= height);

  await tap(reader, 12, 40);
  assert.deepEqual(await reader.rows(), pageRows('start'));
  await tap(reader, wings[0], wings[1] + wings[2].length - 1);  // the word's last letter
  assert.deepEqual(await reader.rows(), pageRows('wings'));
  await reader.afterRedraw(() => reader.page.tap('#keys [data-key="PageUp"]'));
  await reader.afterRedraw(() => reader.page.tap('#keys [data-key=" "]'));
  assert.equal(await doorAttribute(reader, road), door, 'Space from the bar shows the doors');
  await tap(reader, 15, 5);  // the page's ground: concealed again
  assert.equal(await doorAttribute(reader, road), text);

  await reader.page.setViewportSize({width: 390, height: 844});
  await reader.page.waitForFunction(() => {
    const bar = document.getElementById('keys').getBoundingClientRect();
    return bar.height > 0 && bar.bottom <= innerHeight;
  });
  await reader.afterRedraw(() => reader.page.tap('#keys [data-key="ArrowDown"]'));
  assert.equal(await doorAttribute(reader, road), selectedDoor, 'the bar works upright');
}));

test('every button of the key bar has a spoken name, Space and Backspace among them', () =>
  withReader(phone, async (reader) => {
    const names = await reader.page.$$eval('#keys button',
                                           (buttons) => buttons.map((button) => button.ariaLabel));
    for (const name of names) assert.match(name || '', /^[A-Z].+ \(.+\)$|^[A-Z][a-z]+ arrow$/);
    assert.equal(await reader.page.getByRole('button', {name: 'Set a bookmark', exact: false})
                   .count(), 1);
    await reader.afterRedraw(() => reader.page.tap('#keys [data-key="Enter"]'));
    await reader.afterRedraw(() => reader.page.tap('#keys [data-key="ArrowDown"]'));
    await reader.afterRedraw(() => reader.page.tap('#keys [data-key="Enter"]'));
    assert.deepEqual(await reader.rows(), pageRows('causeway'));
    // Backspace goes back from no page directly below the start page.
    await reader.afterRedraw(() => reader.page.tap('#keys [data-key="Backspace"]'));
    assert.deepEqual(await reader.rows(), pageRows('causeway'));
    await reader.afterRedraw(() => reader.page.tap('#keys [data-key="PageUp"]'));
    assert.deepEqual(await reader.rows(), pageRows('start'));
  }));

test('on a desktop a click begins, goes through a door, and elsewhere shows and conceals the ' +
     'doors', () => withReader(desktop, async (reader) => {
  await click(reader, 24, 70);
  assert.deepEqual(await reader.rows(), pageRows('start'));
  await click(reader, 10, 10);
  assert.equal(await doorAttribute(reader, road), selectedDoor, 'shown, the first selected');
  assert.equal(await doorAttribute(reader, wings), door);
  await click(reader, 10, 10);
  assert.equal(await doorAttribute(reader, road), text, 'concealed');
  await click(reader, road[0], road[1]);
  assert.deepEqual(await reader.rows(), pageRows('causeway'));
  // The help takes keys only: a click there turns no page and reads no door.
  await reader.press('Escape');
  const help = await reader.rows();
  await click(reader, 12, 40);
  assert.deepEqual(await reader.rows(), help);
  await reader.press('Escape');
  assert.deepEqual(await reader.rows(), pageRows('causeway'));
}));

test('after a script of clicks and keys the page shows the same 2000 cells as the headless ' +
     'machine', () => withReader(desktop, async (reader) => {
  const script = ['tap:3,3', 'tap:10,10', 'tap:8,33', 'ArrowDown', 'tap:20,3', 'PageUp',
                  'tap:24,74', 'b', 'tap:10,20', 's', 'Escape', 'tap:1,1', 'm', 'tap:5,5',
                  'Escape', 'tap:4,50', 'tap:2,2'];
  for (const step of script) {
    const place = /^tap:(\d+),(\d+)$/.exec(step);
    if (place) await click(reader, Number(place[1]), Number(place[2]));
    else await reader.press(step);
  }
  const reference = execFileSync(
    process.env.FENMOOR_REFERENCE_SCREEN || join(root, 'build', 'tests', 'web_reference_screen'),
    [join(process.env.FENMOOR_SITE || join(root, 'build-web', 'site'), 'marshlnd.htx'), ...script],
    {encoding: 'utf8'}).trim().split(/\s+/).map((cell) => parseInt(cell, 16));
  assert.equal(reference.length, 2000);
  assert.deepEqual(await reader.cells(), reference);
}));
