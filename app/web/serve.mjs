// Serves the built page (build-web/page) with node alone: every file compressed as a web server
// would send it, so the download a player waits for is the one measured here.
// usage: node app/web/serve.mjs DIR [--bind ADDR] [--port N]   (port 0: any free one)
// Prints "serving URL" once it listens.
import { createServer } from 'node:http';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, extname } from 'node:path';
import { gzipSync } from 'node:zlib';

const args = process.argv.slice(2);
const dir = args[0];
let bind = '127.0.0.1';
let port = 8036;
for (let i = 1; i < args.length; i++) {
  if (args[i] === '--bind') bind = args[++i];
  else if (args[i] === '--port') port = Number(args[++i]);
}
if (!dir || !statSync(dir, { throwIfNoEntry: false })?.isDirectory()) {
  console.error('serve.mjs: no page folder: ' + dir);
  process.exit(2);
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
// The page's few files, read once: only these names are ever served, so no request path
// reaches the file system.
const files = new Map();
for (const name of readdirSync(dir)) {
  const type = types[extname(name)];
  if (!type) continue;
  const body = readFileSync(join(dir, name));
  files.set('/' + name, { type, body, gzip: gzipSync(body, { level: 9 }) });
}
files.set('/', files.get('/index.html'));

const server = createServer((req, res) => {
  const path = new URL(req.url, 'http://localhost').pathname;
  const file = files.get(path);
  if (!file || (req.method !== 'GET' && req.method !== 'HEAD')) {
    res.writeHead(404, { 'content-type': 'text/plain' });
    res.end('not found\n');
    return;
  }
  const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '');
  const body = gzip ? file.gzip : file.body;
  res.writeHead(200, {
    'content-type': file.type,
    'content-length': body.length,
    'cache-control': 'no-cache',
    ...(gzip ? { 'content-encoding': 'gzip' } : {}),
  });
  res.end(req.method === 'HEAD' ? undefined : body);
});
server.listen(port, bind, () => {
  const { address, port: actual } = server.address();
  const host = address.includes(':') ? `[${address}]` : address;
  console.log(`serving http://${host}:${actual}/`);
});
