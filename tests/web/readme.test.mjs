// The README the help pages send readers to, in the browser too: the page links the site's own
// copy, which the site serves as text, the same as the README of the sources it was built from.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {readerAt, serveSite} from './reader_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
let site;
before(async () => { site = await serveSite(); });
after(() => site.close());

test('the page links its own README, which says where the work is kept', () =>
  readerAt(site, {}, async (reader) => {
    const link = reader.page.locator('#readme');
    assert.equal(await link.isVisible(), true);
    const opened = reader.page.context().waitForEvent('page');
    await link.click();
    const readme = await opened;
    await readme.waitForLoadState();
    const response = await readme.evaluate(async () => {
      const answer = await fetch(location.href);
      return {type: answer.headers.get('content-type'), text: await answer.text()};
    });
    assert.match(readme.url(), /\/README\.txt$/);
    assert.match(response.type, /^text\/plain/);
    assert.equal(response.text, readFileSync(join(root, 'README.md'), 'utf8'));
    assert.match(await readme.locator('body').innerText(), /Where the work is kept/);
  }));
