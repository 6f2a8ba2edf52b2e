// The game's service worker (the site's build writes BUILD, FIRST and LATER above this line).
// One build's files are one cache, named by the build: the page, its code and its content are
// always of one build. A new build is fetched whole in the background while the old one plays and
// is taken when no page of the old one is open any more (the next start), never mid-level.
// Files fetched later (the hint pictures, the icons) go into the same cache on their way.
const CACHE = `sanshi-${BUILD}`;
const here = (name) => new URL(name, self.location).href;
const later = new Set(LATER.map(here));

self.addEventListener("install", (event) => {
  event.waitUntil(fill().catch(async (e) => {
    await caches.delete(CACHE);  // a half-filled cache of a build that never came
    throw e;
  }));
});

async function fill() {
  // The page must be this build's own: a host already serving a newer one (or caught between
  // two uploads) fails this install, and a later visit installs whatever it serves then.
  const page = await fetch(here("index.html"), { cache: "no-cache" });
  const text = await page.clone().text();
  if (!page.ok || !text.includes(`"id":"${BUILD}"`)) throw new Error(`index.html is not of build ${BUILD}`);
  const cache = await caches.open(CACHE);
  await cache.put(here("index.html"), page);
  await cache.addAll(FIRST.filter((f) => f !== "index.html"));
  // Pictures an older build fetched and this one serves under the same name (same content).
  for (const name of await caches.keys()) {
    if (name === CACHE || !name.startsWith("sanshi-")) continue;
    const old = await caches.open(name);
    for (const request of await old.keys())
      if (later.has(request.url)) await cache.put(request, await old.match(request));
  }
}

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name !== CACHE && name.startsWith("sanshi-")) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Every page of the site's scope is the game's page of this build.
    const key = request.mode === "navigate" ? here("index.html") : url.origin + url.pathname;
    const kept = await cache.match(key, { ignoreVary: true });
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok && later.has(key)) await cache.put(key, response.clone());
    return response;
  })());
});
