// Writes the service worker into the built page: the template's BUILD and FILES filled in
// with each file's SHA-256 and a hash of them all, so that every build has a worker of its own.
// usage: node app/web/make_worker.mjs TEMPLATE PAGE_DIR
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [template, dir] = process.argv.slice(2);
const names = ['index.html', 'patrol-town.js', 'patrol-town.wasm', 'patrol-town.data',
  'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
const sha = (data) => createHash('sha256').update(data).digest('hex');
const files = Object.fromEntries(names.map((n) => [n, sha(readFileSync(join(dir, n)))]));
const build = sha(JSON.stringify(files)).slice(0, 16);
const worker = readFileSync(template, 'utf8').replace('@BUILD@', build)
  .replace('@FILES@', JSON.stringify(files, null, 2));
writeFileSync(join(dir, 'service-worker.js'), worker);
