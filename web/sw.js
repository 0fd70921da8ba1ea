// The game without a network: on install this worker keeps the build's files in a cache named
// after the build (tools/web.sh writes the version, a hash of the files, and the list below);
// on activate it drops the caches of older builds; afterwards it answers from its cache first.
// A new build's worker waits while an older one runs the game: offline.js lets it take over
// at the page's next start, before the game runs, never in the middle of a game.
'use strict';
const VERSION = 'dev';  // replaced by tools/web.sh
const FILES = ['./'];   // replaced by tools/web.sh
const CACHE = 'chargeball-' + VERSION;

self.addEventListener('install', (event) => {
  // Straight from the server, not the browser's HTTP cache, which may hold an older build.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('chargeball-') && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));  // the first visit's page too: it already runs this build
});

// Sent by offline.js at a page's start, while the game has not started.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries the game's options (?scene=...): the same cached page.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((hit) => hit || fetch(request)));
});
