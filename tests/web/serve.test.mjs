// The local server for the built site: it answers what a static host answers, and a request it
// cannot make sense of fails alone, never the server.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {request} from 'node:http';
import {serveSite} from './reader_page.mjs';

let site;
before(async () => { site = await serveSite(); });
after(() => site.close());

// One request with `path` sent as it stands; its status, headers and body.
function ask(method, path, headers = {}) {
  const {port} = new URL(site.url);
  return new Promise((resolve, reject) => {
    const sent = request({host: '127.0.0.1', port, method, path, headers}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
                                        body: Buffer.concat(chunks)}));
    });
    sent.on('error', reject);
    sent.end();
  });
}

test('requests the server cannot read get an error of their own, and the server goes on', async () => {
  const cases = [
    ['GET', '/%E0%A4%A', 400],   // a broken percent escape
    ['GET', '/%', 400],
    ['GET', '/../../etc/passwd', 404],
    ['GET', '/%2e%2e/%2e%2e/etc/passwd', 404],
    ['GET', '/no-such-file.js', 404],
    ['POST', '/index.html', 405],
  ];
  for (const [method, path, status] of cases) {
    assert.equal((await ask(method, path)).status, status, `${method} ${path}`);
  }
  assert.equal((await ask('GET', '/')).status, 200, 'still serving');
});

test('HEAD is answered with the headers GET would give, and no body', async () => {
  for (const encoding of ['gzip', 'identity']) {
    const got = await ask('GET', '/fenmoor.wasm', {'Accept-Encoding': encoding});
    const head = await ask('HEAD', '/fenmoor.wasm', {'Accept-Encoding': encoding});
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(head.headers['content-type'], 'application/wasm');
    assert.equal(head.headers['content-encoding'], got.headers['content-encoding']);
    assert.equal(Number(head.headers['content-length']), got.body.length, encoding);
  }
});
