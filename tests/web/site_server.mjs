// A static server for the built site on 127.0.0.1 at a port the system picks, for the browser
// tests and the benchmark. It can be told to refuse files, as a site without its story file
// would, and counts the bytes it sent.
import {createServer} from 'node:http';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize} from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.htx': 'application/octet-stream',
};

export async function startSiteServer(folder, {refuse = [], extraFiles = {}} = {}) {
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const name = normalize(path).replace(/^(\.\.[/\\])+/, '');
    if (refuse.includes(name.slice(1))) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = name in extraFiles ? Buffer.from(extraFiles[name]) : await readFile(join(folder, name));
      response.writeHead(200, {
        'Content-Type': types[extname(name)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const {port} = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}
