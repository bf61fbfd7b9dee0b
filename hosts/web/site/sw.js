// Offline play: the page, its script, the wasm (which holds the content), the manifest and the
// icons are kept in a cache named after this build. Requests are answered from that cache first.
// A new build installs beside the old one and takes over once the pages of the old one are closed,
// so a running page never gets a script and a wasm from two different builds.
const CACHE = 'marrowgate-@MG_BUILD_ID@';
const FILES = ['./', 'index.html', 'marrowgate.js', 'marrowgate.wasm', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, {cache: 'reload'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('marrowgate-') && k !== CACHE)
                                    .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  // The page's address may carry settings (?ads=test): it is still the same page.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(req, {ignoreSearch: req.mode === 'navigate'}))
    .then((hit) => hit || fetch(req)));
});
