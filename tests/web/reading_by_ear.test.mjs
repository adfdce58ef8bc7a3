// The web edition read by ear and by keyboard: the document beside the picture, its door links
// and key buttons, the live region, the page's controls under Enter and Space, focus, and no
// serious fault axe-core can find on any kind of screen.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {pageRows, pageTitle, readerAt, serveSite} from './reader_page.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
let site;
before(async () => { site = await serveSite(); });
after(() => site.close());
const withReader = (options, body) => readerAt(site, options, body);

const said = (reader) => reader.page.textContent('#said');
const doorLinks = (reader) => reader.page.$$eval('#document a[data-door]', (links) =>
  links.map((link) => ({word: link.textContent, current: link.getAttribute('aria-current')})));
const focusedId = (reader) => reader.page.evaluate(() => document.activeElement.id);

// Focuses the document's control named `name` and presses `key` on it, waiting for the redraw.
async function pressOn(reader, role, name, key) {
  const control = reader.page.getByRole(role, {name, exact: true});
  await control.focus();
  await reader.afterRedraw(() => control.press(key));
}

test('the start page\'s doors are links named by their words that go through them', () =>
  withReader({}, async (reader) => {
    await reader.press('Enter');
    assert.equal(await reader.page.textContent('#shown-heading'), pageTitle('start'));
    assert.deepEqual((await doorLinks(reader)).map((door) => door.word),
                     ['road', 'wings', 'peat-smoke', 'weather']);
    await reader.press('ArrowDown', 'ArrowDown');
    assert.deepEqual((await doorLinks(reader)).map((door) => door.current),
                     [null, 'true', null, null], 'the selected door is marked');
    assert.match(await said(reader), /^wings, selected/);

    // From the link of a door other than the selected one.
    await pressOn(reader, 'link', 'peat-smoke', 'Enter');
    assert.deepEqual(await reader.rows(), pageRows('peat'));
    assert.equal(await said(reader), pageTitle('peat'));
    assert.equal(await focusedId(reader), 'shown-heading', 'reading goes on from the new heading');
    await reader.press('PageUp');
    assert.deepEqual(await reader.rows(), pageRows('start'), 'the same page above as by the keys');

    await pressOn(reader, 'link', 'road', 'Enter');
    assert.deepEqual(await reader.rows(), pageRows('causeway'));
    assert.equal(await said(reader), pageTitle('causeway'));
  }));

test('a bookmark is set and jumped to from the document\'s buttons', () =>
  withReader({}, async (reader) => {
    await reader.press('Enter', 'ArrowDown', 'ArrowDown', 'Enter', 'b');
    assert.equal(await reader.page.textContent('#shown-heading'), 'Bookmarks');
    await pressOn(reader, 'button', 'Set a bookmark here', ' ');
    assert.deepEqual(await reader.page.$$eval('#bookmark-list li', (items) =>
      items.map((item) => item.textContent)), [pageTitle('wings')]);
    await reader.press('Escape', 'Home', 'b');
    await pressOn(reader, 'button', 'Jump to a bookmark', 'Enter');
    assert.match(await said(reader), /Select with ↓ arrow, press Enter to jump\./);
    await pressOn(reader, 'button', pageTitle('wings'), 'Enter');
    assert.deepEqual(await reader.rows(), pageRows('wings'));
    assert.equal(await said(reader), pageTitle('wings'));
  }));

test('a question is said and answered with its buttons', () => withReader({}, async (reader) => {
  await reader.press('Enter', 'q');
  assert.equal(await said(reader), 'Are you sure you want to quit? (y/n)');
  await pressOn(reader, 'button', 'No', 'Enter');
  assert.deepEqual(await reader.rows(), pageRows('start'));
  assert.equal(await reader.page.textContent('#prompt'), '');
}));

test('no serious fault on the title, a page, help, a map, the bookmark menu or a question', () =>
  withReader({}, async (reader) => {
    const faults = async (screen) => {
      await reader.page.addScriptTag({content: axeSource});
      const found = await reader.page.evaluate(async () => (await window.axe.run(document)).violations
        .filter((fault) => fault.impact === 'serious' || fault.impact === 'critical')
        .map((fault) => `${fault.id}: ${fault.nodes.map((node) => node.target).join(', ')}`));
      return found.map((fault) => `${screen}: ${fault}`);
    };
    const found = [...await faults('title')];
    await reader.press('Escape');
    found.push(...await faults('help'));
    await reader.press('Escape', 'Enter');
    found.push(...await faults('page'));
    await reader.press('m');
    found.push(...await faults('map'));
    await reader.press('Escape', 'b');
    found.push(...await faults('bookmark menu'));
    await reader.press('s', 'Escape', 'q');
    found.push(...await faults('question'));
    assert.deepEqual(found, []);
    assert.deepEqual(await reader.page.evaluate(() => ({
      mains: document.querySelectorAll('main').length,
      headings: Array.from(document.querySelectorAll('h1'), (heading) => heading.textContent),
      controls: document.getElementById('controls').getAttribute('aria-label'),
    })), {mains: 1, headings: ['Fenmoor'], controls: 'The page\'s controls'});
  }));

test('Enter and Space press the focused Monochrome button and leave the reader alone', () =>
  withReader({}, async (reader) => {
    const before = await reader.rows();
    const look = () => reader.page.$eval('#display', (button) => ({
      pressed: button.getAttribute('aria-pressed'),
      background: getComputedStyle(button).backgroundColor,
    }));
    const plain = await look();
    assert.equal(plain.pressed, 'false');
    await pressOn(reader, 'button', 'Monochrome', 'Enter');
    const pressed = await look();
    assert.equal(pressed.pressed, 'true');
    assert.notEqual(pressed.background, plain.background, 'the pressed state shows');
    await pressOn(reader, 'button', 'Monochrome', ' ');
    assert.deepEqual(await look(), plain);
    assert.deepEqual(await reader.rows(), before, 'still the title: Enter did not begin');
    await reader.page.evaluate(() => document.activeElement.blur());
    await reader.press('Enter');
    assert.deepEqual(await reader.rows(), pageRows('start'), 'the reader still takes its keys');
  }));

test('Tab goes through the screen\'s document, then the controls, always where it is seen', () =>
  withReader({}, async (reader) => {
    await reader.press('Enter');
    const stops = [];
    for (let stop = 0; stop < 5; ++stop) {
      await reader.page.keyboard.press('Tab');
      stops.push(await reader.page.evaluate(() => {
        const focused = document.activeElement;
        const box = focused.getBoundingClientRect();
        const style = getComputedStyle(focused);
        return {
          name: focused.textContent,
          inDocument: document.getElementById('document').contains(focused),
          seen: box.width > 1 && box.height > 1 && box.bottom <= innerHeight &&
                style.outlineStyle !== 'none' && Number.parseFloat(style.outlineWidth) >= 2,
        };
      }));
    }
    assert.deepEqual(stops.map((stop) => stop.name),
                     ['road', 'wings', 'peat-smoke', 'weather', 'Monochrome']);
    assert.deepEqual(stops.map((stop) => stop.inDocument), [true, true, true, true, false]);
    assert.deepEqual(stops.filter((stop) => !stop.seen), []);
  }));

test('the colour chooser says which colour its letters chose', () => withReader({}, async (reader) => {
  await reader.press('Enter', 'c');
  assert.equal(await reader.page.textContent('#shown-heading'), 'Colours');
  await pressOn(reader, 'button', 'Normal door', 'Enter');
  assert.equal(await said(reader), 'Normal door, being changed: the arrow keys move the marker');
  assert.equal(await reader.page.getAttribute('[data-key="d"]', 'aria-current'), 'true');
  await reader.page.evaluate(() => document.activeElement.blur());
  await reader.press('s');
  assert.match(await said(reader), /^Selected door, being changed/);
  assert.equal(await reader.page.getAttribute('[data-key="d"]', 'aria-current'), null);
}));

// Box lines, blocks and shades, as their Unicode glyphs.
const drawing = /[\u2500-\u259f]/;

test('the document reads words: headings as words, key lists as pairs, no drawing', () =>
  withReader({}, async (reader) => {
    const paragraphs = () => reader.page.$$eval('#shown p', (found) =>
      found.map((paragraph) => paragraph.textContent));
    const title = await paragraphs();
    assert.deepEqual(title.slice(0, 2), ['by the Fenmoor project', 'Fenmoor']);
    assert.ok(title.includes('Enter: Begin') && title.includes('Esc: Help'), title.join(' / '));
    await reader.press('Escape');
    const help = await paragraphs();
    assert.ok(help.includes('Enter door: PgDn/Enter') && help.includes('Quit: Q'), help.join(' / '));
    await reader.press('Escape', 'Enter');
    assert.equal((await paragraphs())[0], 'Fenmoor', 'the letter-spaced heading as a word');
    await reader.press('m');
    assert.equal(await reader.page.textContent('#shown-heading'), 'Map 2');
    assert.equal((await paragraphs())[0], `You are here: ${pageTitle('start')}`);
    await reader.press('Escape');
    await pressOn(reader, 'link', 'road', 'Enter');
    await pressOn(reader, 'link', 'yellow', 'Enter');
    assert.equal(await reader.page.textContent('#shown-heading'), pageTitle('the-lit-window-behind'));
    assert.equal((await paragraphs())[0], 'The end of a branch.');
    assert.equal(await reader.page.$$eval('#document a', (links) => links.length), 0);
    for (const key of [[], ['Escape'], ['m'], ['Escape', 'b']]) {
      await reader.press(...key);
      assert.doesNotMatch(await reader.page.textContent('#document'), drawing);
    }
  }));
