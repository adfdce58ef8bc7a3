// Reading in a real browser: the title, help, doors, going back and home, the maps and their
// marker, and the page's screen held against the headless machine's after the same keys.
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

// Where `word` first stands on the screen: row and column from 1.
async function find(reader, word) {
  const rows = await reader.rows();
  const row = rows.findIndex((text) => text.includes(word));
  assert.ok(row >= 0, `"${word}" is on the screen`);
  return [row + 1, rows[row].indexOf(word) + 1];
}

test('the title screen opens the help, whose pages turn both ways', () => withReader({}, async (reader) => {
  assert.match(await reader.screenText(), /Enter \.\.\. Begin/);
  await reader.press('Escape');
  assert.match((await reader.rows())[1], /Help/);
  await reader.press('PageDown');
  assert.match((await reader.rows())[1], /Features/);
  await reader.press('PageDown');
  assert.match((await reader.rows())[1], /The Author/);
  await reader.press('PageUp');
  assert.match((await reader.rows())[1], /Features/);
  await reader.press('Escape');
  assert.match(await reader.screenText(), /Enter \.\.\. Begin/);
}));

test('Down steps through the doors, Enter goes through one, PgUp comes back and Home goes home', () =>
  withReader({}, async (reader) => {
    await reader.press('Enter');
    assert.deepEqual(await reader.rows(), pageRows('start'));
    const [roadRow, roadColumn] = await find(reader, 'road');
    const [wingsRow, wingsColumn] = await find(reader, 'wings');
    await reader.press('ArrowDown');
    let cells = await reader.cells();
    assert.equal(attributeAt(cells, roadRow, roadColumn), 0x4F, 'the first door is selected');
    assert.equal(attributeAt(cells, wingsRow, wingsColumn), 0x60, 'the others are shown');
    await reader.press('ArrowDown');
    cells = await reader.cells();
    assert.equal(attributeAt(cells, roadRow, roadColumn), 0x60);
    assert.equal(attributeAt(cells, wingsRow, wingsColumn), 0x4F);
    await reader.press('Enter');
    assert.deepEqual(await reader.rows(), pageRows('wings'));
    await reader.press('PageUp');
    assert.deepEqual(await reader.rows(), pageRows('start'));
    await reader.press('ArrowDown', 'Enter', 'ArrowDown', 'Enter');
    assert.deepEqual(await reader.rows(), pageRows('where-the-road-goes-under'));
    await reader.press('Home');
    assert.deepEqual(await reader.rows(), pageRows('start'));
  }));

const blue = [0, 0, 170];

// Whether the cell at `row` and `column` shows a pixel of `colour` on the canvas.
function cellShows(reader, row, column, colour) {
  return reader.page.evaluate(([row, column, colour]) => {
    const canvas = document.getElementById('screen');
    const width = canvas.width / 80;
    const height = canvas.height / 25;
    const pixels = canvas.getContext('2d')
      .getImageData((column - 1) * width, (row - 1) * height, width, height).data;
    for (let at = 0; at < pixels.length; at += 4) {
      if (pixels[at] === colour[0] && pixels[at + 1] === colour[1] && pixels[at + 2] === colour[2]) return true;
    }
    return false;
  }, [row, column, colour]);
}

function markerOf(cells) {
  const at = cells.findIndex((cell) => cell >> 8 === 0xF1);
  return at < 0 ? null : [Math.floor(at / 80) + 1, at % 80 + 1];
}

test('the map marks the page in blinking blue, and Enter turns to the next map', () =>
  withReader({}, async (reader) => {
    await reader.press('Enter', 'm');
    const marker = markerOf(await reader.cells());
    assert.ok(marker, 'the page is marked');
    assert.equal((await reader.state()).blinking, true);
    // Both phases of the blink are drawn: the marker shown, then not, or the other way round.
    const seen = new Set();
    for (let phases = 1; phases <= 2; ++phases) {
      await reader.page.waitForFunction((count) => window.fenmoor.blinkPhases >= count, phases);
      seen.add(await cellShows(reader, ...marker, blue));
    }
    assert.deepEqual([...seen].sort(), [false, true]);
    await reader.press('Enter');
    assert.equal(markerOf(await reader.cells()), null, 'another map has no marker');
    assert.equal((await reader.state()).blinking, false);
    await reader.press('Escape');
    assert.deepEqual(await reader.rows(), pageRows('start'));
  }));

test('under reduced motion the marker stands still, shown', () =>
  withReader({browser: {reducedMotion: 'reduce'}}, async (reader) => {
    await reader.press('Enter', 'm');
    const marker = markerOf(await reader.cells());
    assert.ok(marker);
    const state = await reader.state();
    assert.equal(state.blinking, false);
    assert.equal(state.blinkPhases, 0);
    assert.equal(await cellShows(reader, ...marker, blue), true);
  }));

test('after a script of keys the page shows the same 2000 cells as the headless machine', () =>
  withReader({}, async (reader) => {
    const keys = ['Enter', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowDown', 'Enter',
                  'b', 's', 'Escape', 'm', 'Enter', 'Escape', 'Backspace', 'F1', 'PageDown',
                  'Escape', 'c', 't', 'ArrowRight', 'ArrowDown', 'Escape', 'Home', 'ArrowDown',
                  'ArrowDown'];
    await reader.press(...keys);
    const reference = execFileSync(referenceProgram(), [storyFile(), ...keys], {encoding: 'utf8'})
      .trim().split(/\s+/).map((cell) => parseInt(cell, 16));
    assert.equal(reference.length, 2000);
    assert.deepEqual(await reader.cells(), reference);
  }));

function referenceProgram() {
  return process.env.FENMOOR_REFERENCE_SCREEN || join(root, 'build', 'tests', 'web_reference_screen');
}

function storyFile() {
  return join(process.env.FENMOOR_SITE || join(root, 'build-web', 'site'), 'marshlnd.htx');
}

test('only the keys the reader uses lose their browser action', () => withReader({}, async (reader) => {
  await reader.page.evaluate(() => {
    window.prevented = {};
    window.addEventListener('keydown', (event) => { window.prevented[event.key] = event.defaultPrevented; });
  });
  // On the title screen these change nothing; keys without a PC byte are not waited for.
  for (const key of ['ArrowDown', 'x', ' ', 'PageDown', '7', 'End']) await reader.press(key);
  await reader.page.keyboard.press('Tab');
  await reader.page.keyboard.press('Control+c');
  await reader.page.keyboard.press('F11');
  assert.deepEqual(await reader.page.evaluate(() => window.prevented), {
    'ArrowDown': true, 'x': true, ' ': true, 'PageDown': true, '7': false, 'End': false,
    'Tab': false, 'Control': false, 'c': false, 'F11': false,
  });
}));
