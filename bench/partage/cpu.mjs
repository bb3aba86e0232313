// Processor time of the main device with sharing on, 10 000 records and nobody working: the real
// desktop program (host and WebKit processes together) under Xvfb, driven through WebKitWebDriver.
// Prints, as figure lines, the share of one core over the measured span (goal ≤ 5 %), each
// process's share and how many snapshots were pushed meanwhile.
import { readFileSync, readdirSync } from 'node:fs';
import { setTimeout as attendre } from 'node:timers/promises';
import { PiloteWebKit } from '../../e2e/bureau/webdriver.mjs';
import { pourBanc } from '../commun/figure.mjs';
import { portLibre } from '../../e2e/port-libre.mjs';

const BINAIRE = process.env.LUMIVANE_BINAIRE;
const DUREE_S = Number(process.env.BANC_CPU_DUREE_S ?? 60);
const FICHES = Number(process.env.BANC_CPU_FICHES ?? 10000);
const TABLES = ['prestations_mariages', 'forfaits_albums_photo', 'materiel_photo_lumiere', 'clients_equipe_photo', 'caisse_photographe'];
const TICKS_PAR_S = 100; // USER_HZ on Linux
const figure = pourBanc('partage');

function processus() {
  const liste = [];
  for (const nom of readdirSync('/proc')) {
    if (!/^\d+$/.test(nom)) continue;
    try {
      const stat = readFileSync(`/proc/${nom}/stat`, 'utf8');
      const champs = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmd = readFileSync(`/proc/${nom}/cmdline`, 'utf8').split('\0');
      liste.push({ pid: Number(nom), ppid: Number(champs[1]), ticks: Number(champs[11]) + Number(champs[12]), cmd });
    } catch { /* gone meanwhile */ }
  }
  return liste;
}

/** The program and every process below it (WebKit's web and network processes). */
function ticksDuProgramme() {
  const liste = processus();
  const racines = liste.filter((p) => p.cmd[0] === BINAIRE && p.cmd.includes('--automation')).map((p) => p.pid);
  if (racines.length !== 1) throw new Error(`programme introuvable (${racines.length} candidats)`);
  const famille = new Set(racines);
  for (let ajoute = true; ajoute;) {
    ajoute = false;
    for (const p of liste) if (!famille.has(p.pid) && famille.has(p.ppid)) { famille.add(p.pid); ajoute = true; }
  }
  const parNom = {};
  for (const p of liste.filter((q) => famille.has(q.pid))) {
    const nom = p.cmd[0].split('/').pop();
    parNom[nom] = (parNom[nom] ?? 0) + p.ticks;
  }
  return parNom;
}

const total = (parNom) => Object.values(parNom).reduce((a, b) => a + b, 0);

async function revision(port) {
  const r = await fetch(`http://127.0.0.1:${port}/api/wifi/info`, { signal: AbortSignal.timeout(5000) });
  return (await r.json()).revision;
}

const pilote = new PiloteWebKit(Number(process.env.LUMIVANE_PORT_WEBDRIVER ?? (await portLibre())));
await pilote.demarrer();
let s = null;
try {
  s = await pilote.ouvrirSession(BINAIRE, 'zerpal-lumivane');
  await s.attendreQue(`return !!document.querySelector('[data-testid="assistant-initialisation"]');`, 30000);
  await s.saisir('#assistant-identifiant', 'studio');
  await s.saisir('#assistant-pin', '123456');
  await s.cliquer('[data-testid="assistant-initialisation"] button[type="submit"]');
  await s.attendreQue(`return !!document.querySelector('[data-testid="accueil"]');`, 30000);
  // Records written straight into the database, before sharing starts and builds its first snapshot.
  const r = await s.executerAsync(`
    const [tables, n] = a;
    const db = await new Promise((ok, ko) => { const o = indexedDB.open('zerpal_com_zerpal_lumivane'); o.onsuccess = () => ok(o.result); o.onerror = () => ko(o.error); });
    const tx = db.transaction(tables, 'readwrite');
    const maintenant = new Date().toISOString();
    for (let i = 0; i < n; i++) {
      const id = crypto.randomUUID();
      tx.objectStore(tables[i % tables.length]).put({ id, op_uuid: crypto.randomUUID(), version_enregistrement: 1, cree_le: maintenant,
        modifie_le: maintenant, est_exemple: false, est_formation: false, nom_client: 'Client ' + i, telephone: '+242 06 123 45 67',
        lieu: 'Brazzaville', date_evenement: '12/12/2026', montant_total: 250000 + i, montant_verse: 100000, statut: 'Confirmé',
        observations: 'Fiche de banc numéro ' + i });
    }
    await new Promise((ok, ko) => { tx.oncomplete = ok; tx.onerror = () => ko(tx.error); });
    db.close();
    return n;`, TABLES, FICHES);
  if (!r.ok) throw new Error(`fiches : ${r.e}`);
  await s.cliquer('[data-testid="nav-equipe"]');
  await s.attendreQue(`return !!document.querySelector('[data-testid="bouton-partage-wifi"]');`);
  await s.cliquer('[data-testid="bouton-partage-wifi"]');
  await s.attendreQue(`return document.querySelector('[data-testid="badge-partage"]').textContent.startsWith('Actif · ');`, 60000);
  const url = await s.executer(`return document.querySelector('[data-testid="badge-partage"]').textContent.slice('Actif · '.length);`);
  const port = url.split(':').pop();
  await attendre(5000); // the first cycles build the snapshot once
  const [t0, r0, d0] = [ticksDuProgramme(), await revision(port), Date.now()];
  await attendre(DUREE_S * 1000);
  const [t1, r1, d1] = [ticksDuProgramme(), await revision(port), Date.now()];
  const secondes = (d1 - d0) / 1000;
  const part = (avant, apres) => ((apres - avant) / TICKS_PAR_S / secondes) * 100;
  figure('fiches dans la base', FICHES, 'fiches');
  figure('durée mesurée, partage actif et rien ne se passe', secondes, 's');
  figure("processeur de l'appareil maître au repos, partage actif (tous ses processus)", part(total(t0), total(t1)), "% d'un cœur", '<= 5');
  for (const n of Object.keys(t1)) figure(`processeur au repos, dont ${n}`, part(t0[n] ?? 0, t1[n]), "% d'un cœur");
  figure('snapshots poussés pendant la mesure', r1 - r0, 'snapshots');
  await s.cliquer('[data-testid="bouton-partage-wifi"]');
} finally {
  await s?.fermer().catch(() => {});
  pilote.arreter();
}
