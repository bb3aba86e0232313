// Power-cut test of the real desktop program: under Xvfb, driven through WebKitWebDriver, the page
// saves contracts as fast as it can through the store's own save path (each save with its journal
// entry); at a random moment the whole process group (driver, program, web and network processes)
// is killed with SIGKILL, then the program starts again on the same data folder and checks:
//   - every record has the journal entry of its version, and every journal entry its record state;
//   - the SHA-256 chain verifies;
//   - no record is half-written (every field of its last save is there, with its value);
//   - at least as many records as saves the page had seen committed before the kill.
// Usage: node e2e/bureau/coupure.mjs [number of kill points, 5 by default]
// (run through e2e/bureau/coupure.sh, which gives it a virtual display and a throw-away profile).
// Ends with "bureau: N passed, M failed", N + M being the kill points plus the final check.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { spawn } from 'node:child_process';
import { setTimeout as attendre } from 'node:timers/promises';
import { PiloteWebKit } from './webdriver.mjs';
import { portLibre } from '../port-libre.mjs';

const BINAIRE = process.env.LUMIVANE_BINAIRE;
/** A fixed driver port if one is given; otherwise each start takes a free one. */
const PORT_DONNE = process.env.LUMIVANE_PORT_WEBDRIVER ? Number(process.env.LUMIVANE_PORT_WEBDRIVER) : null;
const POINTS = Number(process.argv[2] ?? 5);
const SAUVEGARDES = Number(process.env.LUMIVANE_COUPURE_SAUVEGARDES ?? 1000);
const TABLE = 'prestations_mariages';
const UTILISATEUR = 'essai-coupure';
/** Longest wait for the page to settle after a start, and for the processes to be gone after a kill. */
const DELAI_DEMARRAGE_MS = 30000;
/** Longest wait for the reading after a restart: it grows with the records of every earlier kill. */
const DELAI_LECTURE_MS = Number(process.env.LUMIVANE_DELAI_LECTURE_MS ?? 180000);
const DELAI_FIN_PROCESSUS_MS = 5000;

function verifier(condition, message) {
  if (!condition) throw new Error(message);
}

/** The descendants of `pid` (children, grandchildren…), read from /proc. */
function descendants(pid) {
  const enfants = new Map();
  for (const nom of readdirSync('/proc')) {
    if (!/^\d+$/.test(nom)) continue;
    try {
      const stat = readFileSync(`/proc/${nom}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!enfants.has(parent)) enfants.set(parent, []);
      enfants.get(parent).push(Number(nom));
    } catch { /* ended meanwhile */ }
  }
  const tous = [];
  const file = [pid];
  while (file.length) for (const e of enfants.get(file.shift()) ?? []) { tous.push(e); file.push(e); }
  return tous;
}

const vivant = (pid) => {
  try {
    // A zombie is dead: only its parent's wait is missing.
    return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
};


/**
 * WebKitWebDriver started in a process group of its own: the program it launches, and the
 * program's web and network processes, belong to that group.
 */
class Groupe {
  async demarrer() {
    // A fresh port each time: connections to the driver killed before may still hold its port
    // for a while (TIME_WAIT), and the driver does not reuse a port in that state.
    const port = PORT_DONNE ?? (await portLibre());
    this.processus = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: ['ignore', 'ignore', 'inherit'], detached: true });
    this.pilote = new PiloteWebKit(port);
    this.pilote.processus = this.processus;
    // The probe loop of PiloteWebKit.demarrer, without spawning a second driver.
    const fin = Date.now() + 10000;
    for (;;) {
      try {
        const r = await fetch(`http://127.0.0.1:${port}/status`, { signal: AbortSignal.timeout(1000) });
        if (r.ok) break;
      } catch { /* not listening yet */ }
      verifier(Date.now() < fin, 'WebKitWebDriver ne répond pas');
      await attendre(100);
    }
    this.session = await this.pilote.ouvrirSession(BINAIRE, 'zerpal-lumivane');
    // The reading after a restart may take longer than a script's usual allowance.
    await this.session.requete('POST', '/timeouts', { script: DELAI_LECTURE_MS });
    await this.session.attendreQue(`return !!window.__ZERPAL_MAGASIN__;`, DELAI_DEMARRAGE_MS);
    return this.session;
  }

  /** SIGKILL to the whole group, then waits until no process of it is left. */
  async tuer() {
    const pids = [this.processus.pid, ...descendants(this.processus.pid)];
    process.kill(-this.processus.pid, 'SIGKILL');
    // Anything that left the group on its own (a new session) goes the same way.
    for (const pid of pids) try { process.kill(pid, 'SIGKILL'); } catch { /* already gone */ }
    const fin = Date.now() + DELAI_FIN_PROCESSUS_MS;
    while (pids.some(vivant)) {
      verifier(Date.now() < fin, `processus encore en vie après SIGKILL : ${pids.filter(vivant).join(', ')}`);
      await attendre(50);
    }
    return pids.length;
  }

  /**
   * End after a check: closes the session, then makes sure nothing of the group is left (a
   * program that did not answer must not hold the driver's port for the next kill point).
   */
  async fermer() {
    if (this.session) await this.session.fermer().catch(() => {});
    if (this.processus) await this.tuer().catch(() => {});
  }
}

/** The values of save `i` of burst `tour`: every tenth save changes the record before it. */
function valeursSauvegarde(tour, i) {
  const n = i % 10 === 9 ? i - 1 : i;
  return {
    id: `coupure-${tour}-${n}`,
    numero_contrat: `K-${tour}-${String(n).padStart(4, '0')}`,
    nom_client: `Client coupure ${tour}/${n}`,
    date_evenement: '12/09/2027',
    montant_total: 100000 + n,
    montant_verse: i % 10 === 9 ? 50000 : 0,
    observations: `Sauvegarde ${i} du tour ${tour} — ${'é'.repeat(40)}`,
  };
}

// Runs in the page (the values come ready-made: the page's policy forbids building code): the
// burst, in the background; `window.__coupure.vues` counts the saves whose
// transaction has committed (the store's promise resolved).
const SCRIPT_RAFALE = `
  const [lot, table, utilisateur] = arguments;
  const etat = { vues: 0, fini: false, erreur: null };
  window.__coupure = etat;
  (async () => {
    for (let i = 0; i < lot.length; i++) {
      await window.__ZERPAL_MAGASIN__.enregistrerFiche(table, lot[i], utilisateur);
      etat.vues = i + 1;
    }
    etat.fini = true;
  })().catch((e) => { etat.erreur = String(e && e.message || e); });
  return true;`;

/** One kill point: a burst, a random moment, SIGKILL. Returns the saves seen committed. */
async function coupure(tour) {
  const groupe = new Groupe();
  const s = await groupe.demarrer();
  const cible = 1 + Math.floor(Math.random() * SAUVEGARDES);
  const marge = Math.floor(Math.random() * 25);
  const lot = Array.from({ length: SAUVEGARDES }, (_, i) => valeursSauvegarde(tour, i));
  await s.executer(SCRIPT_RAFALE, lot, TABLE, UTILISATEUR);
  let vues = 0;
  const fin = Date.now() + 120000;
  for (;;) {
    const etat = await s.executer('return window.__coupure;');
    verifier(!etat.erreur, `sauvegarde refusée : ${etat.erreur}`);
    vues = etat.vues;
    if (vues >= cible || etat.fini) break;
    verifier(Date.now() < fin, `rafale bloquée à ${vues} sauvegardes`);
  }
  await attendre(marge);
  const processus = await groupe.tuer();
  return { vues, processus };
}

// Runs in the page after a restart: everything the checks need, read through the store.
const SCRIPT_LECTURE = `
  const m = window.__ZERPAL_MAGASIN__;
  const fiches = await m.listerFiches(a[0]);
  const journal = await m.lireJournal();
  const verification = await m.verifierJournal();
  return { fiches, journal: journal.map((e) => ({ action: e.action, cible: e.cible, details: e.details })), verification };`;

/** SCRIPT_LECTURE with its own, longer, wait. */
async function lireApresRedemarrage(s) {
  const enveloppe = `const fini = arguments[arguments.length - 1];
    (async (a) => { ${SCRIPT_LECTURE} })([arguments[0]])
      .then((v) => fini({ ok: true, v }), (e) => fini({ ok: false, e: e instanceof Error ? e.message : String(e) }));`;
  return s.pilote.requete('POST', `/session/${s.id}/execute/async`, { script: enveloppe, args: [TABLE] }, DELAI_LECTURE_MS);
}

/**
 * The checks after a restart; `vuesParTour` gives, per burst, the saves seen committed before
 * its kill. Returns the records and entries counted.
 */
export function verifierEtat({ fiches, journal, verification }, vuesParTour, table = TABLE) {
  verifier(verification.intact, `chaîne SHA-256 rompue à l'index ${verification.anomalieIndex}`);
  verifier(verification.total === journal.length, `vérification : ${verification.total} entrées, ${journal.length} lues`);
  // The versions each record went through, according to the journal.
  const versionsJournal = new Map();
  const entreesParTour = new Map();
  for (const e of journal) {
    if (!e.cible.startsWith(`${table}:`)) continue;
    verifier(e.action === 'CREATION' || e.action === 'MODIFICATION', `action inattendue : ${e.action}`);
    const id = e.cible.slice(table.length + 1);
    const v = Number(/^version=(\d+)$/.exec(e.details)?.[1]);
    const liste = versionsJournal.get(id) ?? [];
    verifier(v === liste.length + 1, `${id} : entrée version=${v} après ${liste.length} entrée(s)`);
    verifier((v === 1) === (e.action === 'CREATION'), `${id} : ${e.action} pour la version ${v}`);
    liste.push(v);
    versionsJournal.set(id, liste);
    const tour = Number(/^coupure-(\d+)-/.exec(id)?.[1]);
    entreesParTour.set(tour, (entreesParTour.get(tour) ?? 0) + 1);
  }
  const parId = new Map(fiches.map((f) => [f.id, f]));
  for (const [id, versions] of versionsJournal) {
    const f = parId.get(id);
    verifier(f, `entrée de journal sans fiche : ${id}`);
    verifier(f.version_enregistrement === versions.length, `${id} : fiche en version ${f.version_enregistrement}, journal en ${versions.length}`);
  }
  const parTour = new Map();
  for (const f of fiches) {
    verifier(versionsJournal.has(f.id), `fiche sans entrée de journal : ${f.id}`);
    const m = /^coupure-(\d+)-(\d+)$/.exec(f.id);
    verifier(m, `fiche inattendue : ${f.id}`);
    const [tour, n] = [Number(m[1]), Number(m[2])];
    // The last save of this record: its second one (modification) when it has version 2.
    const attendu = valeursSauvegarde(tour, f.version_enregistrement === 2 ? n + 1 : n);
    for (const [cle, valeur] of Object.entries(attendu)) {
      verifier(f[cle] === valeur, `${f.id} à moitié écrite : ${cle} = ${JSON.stringify(f[cle])}, attendu ${JSON.stringify(valeur)}`);
    }
    for (const cle of ['op_uuid', 'cree_le', 'modifie_le']) verifier(typeof f[cle] === 'string' && f[cle] !== '', `${f.id} : ${cle} absent`);
    verifier(f.est_formation === false, `${f.id} : est_formation ${f.est_formation}`);
    parTour.set(tour, (parTour.get(tour) ?? 0) + 1);
  }
  for (const [tour, vues] of vuesParTour) {
    // Saves seen: creations and modifications; every tenth save is a modification.
    const creationsVues = vues - Math.floor(vues / 10);
    const presentes = parTour.get(tour) ?? 0;
    verifier(presentes >= creationsVues, `tour ${tour} : ${presentes} fiches, ${creationsVues} créations vues validées avant la coupure`);
    const entrees = entreesParTour.get(tour) ?? 0;
    verifier(entrees >= vues, `tour ${tour} : ${entrees} entrées de journal, ${vues} sauvegardes vues validées avant la coupure`);
  }
  return { fiches: fiches.length, entrees: journal.length };
}

async function principal() {
  verifier(BINAIRE && existsSync(BINAIRE), `binaire introuvable : ${BINAIRE}`);
  let ok = 0;
  let ko = 0;
  const vuesParTour = new Map();
  const relire = async () => {
    const groupe = new Groupe();
    try {
      const s = await groupe.demarrer();
      const r = await lireApresRedemarrage(s);
      verifier(r.ok, `lecture : ${r.e}`);
      return verifierEtat(r.v, vuesParTour);
    } finally {
      await groupe.fermer();
    }
  };
  for (let tour = 1; tour <= POINTS; tour++) {
    try {
      const { vues, processus } = await coupure(tour);
      vuesParTour.set(tour, vues);
      // The next burst starts on what this kill left: the checks run at every restart.
      const bilan = await relire();
      ok++;
      console.log(`  ✓ coupure ${tour}/${POINTS} après ${vues} sauvegardes validées (${processus} processus tués) : ${bilan.fiches} fiches, ${bilan.entrees} entrées, chaîne intacte`);
    } catch (e) {
      ko++;
      console.log(`  ✗ coupure ${tour}/${POINTS}\n    ${e instanceof Error ? e.message : e}`);
    }
  }
  console.log(`bureau: ${ok} passed, ${ko} failed`);
  process.exit(ko ? 1 : 0);
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split('/').pop())) {
  principal().catch((e) => {
    console.log(`  ✗ harnais : ${e instanceof Error ? e.message : e}`);
    console.log('bureau: 0 passed, 1 failed');
    process.exit(1);
  });
}
