// A service worker for static hosts that cannot send headers of their own: it adds the two
// headers that make the page cross-origin isolated, without which the browser gives the program
// no shared memory, and so no threads. The page registers it when it finds itself not isolated,
// and loads itself once more through it (shell.html).
self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  // A request that may only come from the cache cannot be made again from here.
  if (request.cache === "only-if-cached" && request.mode !== "same-origin") return;
  event.respondWith(fetch(request).then((response) => {
    if (response.status === 0) return response;  // opaque: its headers cannot be changed
    const headers = new Headers(response.headers);
    headers.set("Cross-Origin-Opener-Policy", "same-origin");
    headers.set("Cross-Origin-Embedder-Policy", "require-corp");
    return new Response(response.body,
      { status: response.status, statusText: response.statusText, headers });
  }));
});
