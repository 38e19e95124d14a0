// The game's offline copy. The build writes BUILD (a hash of the page's files) and FILES (each
// file with its own hash) in below; a new build is a new worker, which keeps its files in a
// cache of its own, checked file by file, so a build is taken whole or not at all. It waits
// until the page, before starting the game, asks it to take over (then the page reloads).
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'patrol-town-' + BUILD;

async function digest(buffer) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const [name, hash] of Object.entries(FILES)) {
      const response = await fetch(new Request(name, { cache: 'reload' }));
      if (!response.ok) throw new Error(name + ': ' + response.status);
      // A server half way through replacing the build: this worker is dropped, and the next
      // visit tries again.
      if (await digest(await response.clone().arrayBuffer()) !== hash)
        throw new Error(name + ' is not the file of build ' + BUILD);
      await cache.put(name === 'index.html' ? './' : name, response);
    }
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
  if (event.data === 'build' && event.source) event.source.postMessage({ build: BUILD });
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('patrol-town-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's own address with its options is the cached page.
    const key = request.mode === 'navigate' ? './' : request;
    return (await cache.match(key, { ignoreSearch: true })) || fetch(request);
  })());
});
