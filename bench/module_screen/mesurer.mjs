// Module screen with 10 000 contracts, in Debian's Chromium, on the real application:
//   - opening module 1 from the side bar until its list is painted (goal ≤ 300 ms);
//   - each search keystroke, from the input event to the painted list (goal ≤ 50 ms);
//   - a sort click on a header, to the painted list (goal ≤ 100 ms);
// each goal held by the maximum, printed as figure lines (median and maximum).
// "Painted" is measured as the first task after the next animation frame that follows the DOM
// change, so a figure includes the wait for that frame.
// Usage: node bench/module_screen/mesurer.mjs <built application folder>
import { figuresSerie } from '../commun/chrono-page.mjs';
import { pourBanc } from '../commun/figure.mjs';
import { servir } from '../commun/serveur-statique.mjs';
import { cpus, loadavg } from 'node:os';
import { chromium } from '@playwright/test';

const [dossier] = process.argv.slice(2);
const NOMBRE = 10_000;
const OBJECTIFS = { ouverture: 300, frappe: 50, tri: 100 };
const figure = pourBanc('module-screen');


/** Writes n varied contracts straight into the module table, in one transaction. */
async function ecrireContrats(page, n) {
  await page.evaluate(async (n) => {
    const prenoms = ['Grâce', 'Junior', 'Nathan', 'Élodie', 'Médard', 'Chancelle', 'Rodrigue', 'Aïcha', 'Brice', 'Océane', 'Fabrice', 'Merveille'];
    const noms = ['Mabiala', 'Nkounkou', 'Okemba', 'Ngoma', 'Loubaki', 'Mavoungou', 'Bouesso', 'Kimbembé', 'Makosso', 'Ndinga', 'Samba', 'Tchibinda'];
    const lieux = ['Basilique Sainte-Anne', 'Mairie de Bacongo', 'Paroisse Saint-Esprit', 'Salle Le Diamant', 'Jardin familial, Talangaï'];
    const types = ['Mariage civil + religieux + soirée', 'Mariage coutumier (Dot)', 'Baptême & Réception', 'Fiançailles / Séance couple', 'Anniversaire / Gala VIP'];
    const formules = ['Pack Royal (Photo + Album Luxe + Assistant)', 'Pack Essentiel Journée Complète', 'Pack Baptême Demi-journée', 'Pack Dot + Tirages Encadrés', 'Sur-mesure multi-journées'];
    const modes = ['MTN Mobile Money', 'Airtel Money', 'Orange Money', 'Wave', 'Espèces studio', 'Virement bancaire'];
    const statuts = ['Réservé — Acompte reçu', 'Prise de vue effectuée', 'En tri & retouche', 'Album & Clé USB livrés', 'Soldé & Clôturé'];
    let graine = 42;
    const hasard = (m) => {
      graine = (graine * 1103515245 + 12345) % 2147483648;
      return graine % m;
    };
    const deux = (x) => String(x).padStart(2, '0');
    const debut = Date.parse('2026-01-01T08:00:00.000Z');
    const fiches = [];
    for (let i = 0; i < n; i++) {
      const quantite = 1 + hasard(3);
      const prix = 50000 + 5000 * hasard(80);
      const verse = Math.min(quantite * prix, 10000 * hasard(60));
      const date = `${deux(1 + hasard(28))}/${deux(1 + hasard(12))}/${2024 + hasard(4)}`;
      const instant = new Date(debut + i * 61_000).toISOString();
      fiches.push({
        id: crypto.randomUUID(), op_uuid: crypto.randomUUID(), version_enregistrement: 1, cree_le: instant, modifie_le: instant,
        est_exemple: false, est_formation: false,
        numero_contrat: `PRE-2026-${String(i).padStart(5, '0')}`, date_evenement: date, date_livraison: date,
        nom_client: `${prenoms[hasard(12)]} ${noms[hasard(12)]} & ${prenoms[hasard(12)]} ${noms[hasard(12)]}`,
        lieu_ceremonie: lieux[hasard(5)], type_evenement: types[hasard(5)], formule_choisie: formules[hasard(5)],
        quantite, prix_unitaire: prix, montant_total: quantite * prix, montant_verse: verse,
        reste_a_payer: Math.max(0, quantite * prix - verse), mode_paiement: modes[hasard(6)], statut: statuts[hasard(5)],
        observations: `Horaires mairie ${8 + hasard(4)} h, église ${12 + hasard(4)} h ; assistant affecté, album ${hasard(2) ? 'cuir' : 'lin'} 30×30.`,
      });
    }
    await new Promise((ok, ko) => {
      const ouverture = indexedDB.open('zerpal_com_zerpal_lumivane');
      ouverture.onerror = () => ko(ouverture.error);
      ouverture.onsuccess = () => {
        const tx = ouverture.result.transaction('prestations_mariages', 'readwrite');
        const table = tx.objectStore('prestations_mariages');
        for (const f of fiches) table.put(f);
        tx.oncomplete = () => {
          ouverture.result.close();
          ok();
        };
        tx.onerror = () => ko(tx.error);
      };
    });
  }, n);
}

/** Installs in the page a timer of "action → DOM change under the target → next frame painted". */
async function installerChrono(page) {
  await page.evaluate(() => {
    window.__mesurer = (action, selecteurCible) =>
      new Promise((ok) => {
        const peint = (t0) => requestAnimationFrame(() => setTimeout(() => {
          window.__dom = window.__dom ?? [];
          window.__dom.push(+(tDom - t0).toFixed(1));
          ok(performance.now() - t0);
        }, 0));
        let tDom = 0;
        const t0 = performance.now();
        const obs = new MutationObserver(() => {
          if (!document.querySelector(selecteurCible)) return;
          tDom = performance.now();
          obs.disconnect();
          peint(t0);
        });
        obs.observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
        action();
      });
  });
}


const serveur = await servir(dossier);
const adresse = `http://127.0.0.1:${serveur.address().port}/index.html`;
const navigateur = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
try {
  const page = await navigateur.newPage({ viewport: { width: 1280, height: 900 }, locale: 'fr-FR' });
  await page.goto(adresse);
  await page.getByLabel('Identifiant du Propriétaire *').fill('proprietaire');
  await page.getByLabel('Code PIN personnel (6 chiffres) *').fill('123456');
  await page.getByRole('button', { name: 'Créer le compte et démarrer' }).click();
  await page.getByTestId('accueil').waitFor();
  await ecrireContrats(page, NOMBRE);
  // One contract changed through the store: the table has a write mark, as any table the
  // application wrote.
  await page.evaluate(async () => {
    const [fiche] = await window.__ZERPAL_MAGASIN__.listerFiches('prestations_mariages');
    const { op_uuid: _op, ...valeurs } = fiche;
    await window.__ZERPAL_MAGASIN__.enregistrerFiche('prestations_mariages', { ...valeurs, observations: 'Modifié par le banc.' }, 'proprietaire');
  });
  await page.reload();
  // The home screen counts the records of every table on arrival: let it finish first.
  const accueilPret = async () => {
    await page.getByTestId('kpi-total-fiches').filter({ hasText: String(NOMBRE) }).waitFor();
    await page.waitForTimeout(500);
  };
  await accueilPret();
  await installerChrono(page);

  console.log(`== Écran de module — ${NOMBRE} contrats, Chromium ${navigateur.version()}, ${cpus().length} cœurs, charge ${loadavg()[0].toFixed(2)}`);

  // Opening: five times, going home in between (each opening mounts the screen afresh). The first
  // one draws the records the home screen's warm-up read, or reads the table if the warm-up is
  // still reading; later ones draw the records read last time at once. Either way only the
  // table's write mark is read again when the records came with it: the table was not written since.
  const ouvertures = [];
  for (let i = 0; i < 5; i++) {
    ouvertures.push(
      await page.evaluate(() =>
        window.__mesurer(() => document.querySelector('[data-testid="nav-module1"]').click(), '[data-testid="liste-module1"] tbody tr'),
      ),
    );
    await page.getByTestId('nav-accueil').click();
    await accueilPret();
  }
  await page.getByTestId('nav-module1').click();
  await page.getByTestId('liste-module1').waitFor();
  // A user types once the table has been read again and the search texts prepared in idle time.
  await page.locator('[data-testid="module-module1"][aria-busy="false"]').waitFor();
  await page.waitForTimeout(1500);

  // Search keystrokes: each character is one input event; the list must change under it.
  const frappes = [];
  for (const requete of ['mabiala', 'eleve', 'soldé', '2026']) {
    for (let k = 1; k <= requete.length; k++) {
      const texte = requete.slice(0, k);
      frappes.push(
        await page.evaluate(
          (texte) =>
            window.__mesurer(() => {
              const champ = document.querySelector('[data-testid="recherche-module1"]');
              champ.value = texte;
              champ.dispatchEvent(new Event('input', { bubbles: true }));
            }, '.zerpal-entete-module .zerpal-sous-titre'),
          texte,
        ),
      );
    }
    await page.evaluate(() => {
      const champ = document.querySelector('[data-testid="recherche-module1"]');
      champ.value = '';
      champ.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.waitForTimeout(200);
  }

  // Sort clicks: text (French collation), amount, date, each twice (ascending, then descending).
  const tris = [];
  for (const cle of ['nom_client', 'nom_client', 'montant_total', 'montant_total', 'date_evenement', 'date_evenement', 'type_evenement', 'numero_contrat']) {
    tris.push(
      await page.evaluate(
        (cle) => window.__mesurer(() => document.querySelector(`[data-testid="liste-module1"] th[data-col-key="${cle}"]`).click(), `th[data-col-key="${cle}"][aria-sort]`),
        cle,
      ),
    );
  }
  // The floor of a first opening: reading the table itself, without the screen.
  const lecture = await page.evaluate(
    () =>
      new Promise((ok) => {
        const o = indexedDB.open('zerpal_com_zerpal_lumivane');
        o.onsuccess = () => {
          const t0 = performance.now();
          const r = o.result.transaction('prestations_mariages', 'readonly').objectStore('prestations_mariages').getAll();
          r.onsuccess = () => {
            const duree = performance.now() - t0;
            o.result.close();
            ok(duree);
          };
        };
      }),
  );
  const lignesPeintes = await page.locator('[data-testid="liste-module1"] tbody tr').count();
  const compte = await page.locator('.zerpal-entete-module .zerpal-sous-titre').textContent();

  figuresSerie(figure, 'Première ouverture du module 1 → liste peinte', ouvertures.slice(0, 1), OBJECTIFS.ouverture);
  figuresSerie(figure, 'Ouvertures suivantes (4) → liste peinte', ouvertures.slice(1), OBJECTIFS.ouverture);
  figuresSerie(figure, `Frappe dans la recherche → liste peinte (${frappes.length} frappes)`, frappes, OBJECTIFS.frappe);
  figuresSerie(figure, `Clic de tri → liste peinte (${tris.length} clics)`, tris, OBJECTIFS.tri);
  figure('Lecture brute de la table (IndexedDB getAll, sans écran)', lecture, 'ms');
  console.log(`  (${compte?.trim()} ; ${lignesPeintes} lignes dessinées, la suite vient au défilement)`);
  if (process.env.DETAIL) console.log({ ouvertures, frappes, tris, dom: await page.evaluate(() => window.__dom) });
} finally {
  await navigateur.close();
  serveur.close();
}

