// Timing in a benchmark page: "action → DOM change under the target → next frame painted". The
// figure includes the wait for that frame, as a user would see it.

/** Installs `window.__mesurer(action, selecteurCible)` in the page, resolving with milliseconds. */
export async function installerChrono(page) {
  await page.evaluate(() => {
    window.__mesurer = (action, selecteurCible) =>
      new Promise((ok) => {
        const t0 = performance.now();
        const peint = () => requestAnimationFrame(() => setTimeout(() => ok(performance.now() - t0), 0));
        const obs = new MutationObserver(() => {
          if (!document.querySelector(selecteurCible)) return;
          obs.disconnect();
          peint();
        });
        obs.observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
        action();
      });
  });
}

export const stat = (xs) => {
  const tri = [...xs].sort((a, b) => a - b);
  return { mediane: tri[Math.floor(tri.length / 2)], max: tri[tri.length - 1] };
};

/**
 * A series of timings as figure lines (`figure` from figure.mjs's pourBanc): its median and its
 * maximum, the goal held by the maximum; a single timing is one figure.
 */
export function figuresSerie(figure, nom, valeurs, objectifMs) {
  const objectif = objectifMs === undefined ? null : `<= ${objectifMs}`;
  if (valeurs.length === 1) return figure(nom, valeurs[0], 'ms', objectif);
  const s = stat(valeurs);
  figure(`${nom}, médiane`, s.mediane, 'ms');
  return figure(`${nom}, max`, s.max, 'ms', objectif);
}
