// Serves the built site on 127.0.0.1, compressed as a static host would, for reading the web
// edition locally:
//
//   node web/serve.mjs [SITE_FOLDER] [--port N]     (build-web/site and port 8080 by default)
//
// The browser tests and the benchmark start it too, at a port the system picks, and read what it
// sent; they can tell it to refuse files.
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.htx': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
};

// Starts serving `folder`. `refuse` names files to answer with 404. Gives the site's address,
// the bytes sent for each path so far, and close().
export async function startSiteServer(folder, {port = 0, refuse = []} = {}) {
  const sent = new Map();
  const compressed = new Map();  // path -> {modified, body}: each file is compressed once
  const gzipped = async (path, body) => {
    const modified = (await stat(path)).mtimeMs;
    const kept = compressed.get(path);
    if (kept && kept.modified === modified) return kept.body;
    const fresh = gzipSync(body, {level: 9, memLevel: 9});
    compressed.set(path, {modified, body: fresh});
    return fresh;
  };
  const answer = async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      response.writeHead(400).end();  // not a URL, or not one that decodes
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const name = normalize(path).replace(/^([/\\]*\.\.)+/, '').replace(/^[/\\]+/, '');
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    if (refuse.includes(name) || name.includes('\0')) {
      response.writeHead(404).end();
      return;
    }
    let body;
    try {
      body = await readFile(join(folder, name));
    } catch {
      response.writeHead(404).end();
      return;
    }
    const headers = {'Content-Type': types[extname(name)] || 'application/octet-stream',
                     'Cache-Control': 'no-cache'};
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = await gzipped(join(folder, name), body);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    if (request.method === 'HEAD') {
      response.writeHead(200, headers).end();
      return;
    }
    sent.set(name, (sent.get(name) || 0) + body.length);
    response.writeHead(200, headers).end(body);
  };
  // Whatever goes wrong with one request is that request's failure, never the server's end.
  const server = createServer((request, response) => {
    answer(request, response).catch(() => {
      if (!response.headersSent) response.writeHead(500);
      response.end();
    });
  });
  await new Promise((started) => server.listen(port, '127.0.0.1', started));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    sent,
    close: () => new Promise((closed) => {
      server.closeAllConnections();
      server.close(closed);
    }),
  };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args.splice(portAt, 2)[1]) : 8080;
  const here = fileURLToPath(new URL('..', import.meta.url));
  const folder = args[0] || join(here, 'build-web', 'site');
  const site = await startSiteServer(folder, {port});
  console.log(`Fenmoor is at ${site.url} (serving ${folder}); Ctrl-C ends.`);
}
