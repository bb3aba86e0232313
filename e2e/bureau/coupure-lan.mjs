// Power-cut test of the LAN server (lan-harness, the server of the desktop program without its
// window): team devices send changes as fast as they can; at a random moment the harness's whole
// process group is killed with SIGKILL; started again on the same data folder, the owner's pull
// must hand over every change that had been answered 200. Then the state file is cut at a random
// byte: the next start must put its bytes aside, say where, and start fresh.
// Usage: node e2e/bureau/coupure-lan.mjs <lan-harness> [number of kill points, 3 by default]
// Ends with "bureau: N passed, M failed".
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as attendre } from 'node:timers/promises';
import { portLibre } from '../port-libre.mjs';

const [HARNESS, nombre] = process.argv.slice(2);
const POINTS = Number(nombre ?? 3);
const APPAREILS = 4;
const DELAI_REPONSE_MS = 10000;
const PAQUET = 'com.zerpal.lumivane.coupure';

function verifier(condition, message) {
  if (!condition) throw new Error(message);
}

const SNAPSHOT = JSON.stringify({
  app_nom: 'ZERPAL Lumivane Pro',
  app_version: JSON.parse(readFileSync(new URL('../../package.json', import.meta.url), 'utf8')).version,
  identifiant_paquet: PAQUET,
  structure: { nomOrganisme: 'Studio Coupure' },
  comptes: [{ id: 'c-coupure', identifiant: 'coupure', nom_complet: 'Coupure', role: 'gestionnaire', actif: true,
    premier_acces: false, sel_hex: '00', pin_hash_hex: 'pin-coupure' }],
  invitations: [],
  tables: { prestations_mariages: [] },
  tombstones: [],
});


/** One run of the harness, in a process group of its own, answering one line per command. */
class Harnais {
  constructor(donnees) {
    this.processus = spawn(HARNESS, [], { env: { ...process.env, LOCALAPPDATA: donnees }, stdio: ['pipe', 'pipe', 'inherit'], detached: true });
    this.reponses = [];
    this.attente = [];
    createInterface({ input: this.processus.stdout }).on('line', (l) => {
      const suivant = this.attente.shift();
      if (suivant) suivant(JSON.parse(l));
    });
  }

  commande(cmd, args = {}) {
    return new Promise((ok, ko) => {
      const minuterie = setTimeout(() => ko(new Error(`${cmd} : pas de réponse après ${DELAI_REPONSE_MS} ms`)), DELAI_REPONSE_MS);
      this.attente.push((r) => { clearTimeout(minuterie); ok(r); });
      this.processus.stdin.write(`${JSON.stringify({ cmd, args })}\n`);
    });
  }

  async demarrer() {
    const r = await this.commande('demarrer_serveur_wifi', { port: await portLibre(), snapshotJson: SNAPSHOT });
    if (r.ok) this.base = `http://127.0.0.1:${JSON.parse(r.result).port}`;
    return r;
  }

  async tuer() {
    process.kill(-this.processus.pid, 'SIGKILL');
    const fin = Date.now() + 5000;
    while (this.processus.exitCode === null && this.processus.signalCode === null) {
      verifier(Date.now() < fin, 'lan-harness encore en vie après SIGKILL');
      await attendre(20);
    }
  }

  async arreter() {
    this.processus.stdin.end();
    const fin = Date.now() + 5000;
    while (this.processus.exitCode === null && this.processus.signalCode === null) {
      if (Date.now() > fin) { await this.tuer(); return; }
      await attendre(20);
    }
  }
}

async function http(base, chemin, corps, jeton) {
  const r = await fetch(`${base}${chemin}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...(jeton ? { Authorization: `Bearer ${jeton}` } : {}) },
    body: JSON.stringify(corps),
    signal: AbortSignal.timeout(DELAI_REPONSE_MS),
  });
  return { statut: r.status, corps: await r.json().catch(() => null) };
}

/** One kill point; returns the number of changes answered 200 and handed over after the restart. */
async function coupure(donnees, tour) {
  const h = new Harnais(donnees);
  const demarrage = await h.demarrer();
  verifier(demarrage.ok, `démarrage : ${demarrage.error}`);
  const connexion = await http(h.base, '/api/wifi/login', { identifiant: 'coupure', pin_hash_hex: 'pin-coupure', device_label: `coupure-${tour}` });
  verifier(connexion.statut === 200, `connexion : ${JSON.stringify(connexion.corps)}`);
  const jeton = connexion.corps.token;

  const acceptees = new Set();
  let fin = false;
  const appareil = async (a) => {
    for (let i = 0; !fin; i++) {
      const op = `op-${tour}-${a}-${i}`;
      try {
        const r = await http(h.base, '/api/wifi/mutate', { type: 'upsert', table: 'prestations_mariages', op_uuid: op,
          record: { id: `f-${tour}-${a}-${i}`, numero_contrat: `L-${tour}-${a}-${i}`, nom_client: `Client ${i}` } }, jeton);
        if (r.statut === 200) acceptees.add(op);
        else if (!fin) throw new Error(`mutation ${op} : ${r.statut} ${JSON.stringify(r.corps)}`);
      } catch (e) {
        if (!fin) throw e;
      }
    }
  };
  const appareils = Array.from({ length: APPAREILS }, (_, a) => appareil(a));
  await attendre(100 + Math.random() * 900);
  // The answers already read count; one still on its way when the server dies does not.
  const avantCoupure = new Set(acceptees);
  fin = true;
  await h.tuer();
  await Promise.allSettled(appareils);

  const relance = new Harnais(donnees);
  try {
    const r = await relance.demarrer();
    verifier(r.ok, `redémarrage : ${r.error}`);
    const tirage = await relance.commande('tirer_mutations_wifi');
    verifier(tirage.ok, `tirage : ${tirage.error}`);
    const tirees = new Set(JSON.parse(tirage.result).mutations.map((m) => m.op_uuid));
    const perdues = [...avantCoupure].filter((op) => !tirees.has(op));
    verifier(perdues.length === 0, `${perdues.length} mutation(s) acceptée(s) perdue(s) : ${perdues.slice(0, 5).join(', ')}`);
    verifier(avantCoupure.size > 0, 'aucune mutation acceptée avant la coupure');
  } finally {
    await relance.arreter();
  }
  return avantCoupure.size;
}

/** A state file cut at a random byte is put aside whole at start, and the server starts fresh. */
async function fichierTronque(donnees) {
  const chemin = join(donnees, 'ZERPAL', PAQUET, 'wifi_state.json');
  verifier(existsSync(chemin), `fichier d'état absent : ${chemin}`);
  const taille = readFileSync(chemin).length;
  const coupe = Math.floor(Math.random() * taille);
  truncateSync(chemin, coupe);
  const avant = readFileSync(chemin);
  const h = new Harnais(donnees);
  try {
    const r = await h.demarrer();
    verifier(r.ok, `démarrage avec le fichier coupé à l'octet ${coupe} : ${r.error}`);
    const avis = JSON.parse(r.result).avertissement ?? '';
    const copie = /conservé tel quel dans « (.+) »/.exec(avis)?.[1];
    verifier(copie && existsSync(copie), `avertissement : ${avis}`);
    verifier(Buffer.compare(readFileSync(copie), avant) === 0, 'octets du fichier endommagé non conservés');
    const revocation = await h.commande('revoquer_session_wifi', { token: 'aucun' });
    verifier(revocation.ok, `révocation : ${revocation.error}`);
    JSON.parse(readFileSync(chemin, 'utf8'));
  } finally {
    await h.arreter();
  }
  return { coupe, taille };
}

async function principal() {
  verifier(HARNESS && existsSync(HARNESS), `lan-harness introuvable : ${HARNESS}`);
  const donnees = mkdtempSync(join(tmpdir(), 'lumivane-coupure-lan-'));
  let ok = 0;
  let ko = 0;
  const essai = async (nom, fn) => {
    try {
      console.log(`  ✓ ${nom} : ${await fn()}`);
      ok++;
    } catch (e) {
      ko++;
      console.log(`  ✗ ${nom}\n    ${e instanceof Error ? e.message : e}`);
    }
  };
  try {
    for (let tour = 1; tour <= POINTS; tour++) {
      await essai(`coupure LAN ${tour}/${POINTS}`, async () => `${await coupure(donnees, tour)} mutations acceptées, toutes tirées après redémarrage`);
    }
    await essai('fichier d\'état coupé mis de côté au démarrage', async () => {
      const { coupe, taille } = await fichierTronque(donnees);
      return `coupé à l'octet ${coupe} sur ${taille}`;
    });
  } finally {
    rmSync(donnees, { recursive: true, force: true });
  }
  console.log(`bureau: ${ok} passed, ${ko} failed`);
  process.exit(ko ? 1 : 0);
}

principal().catch((e) => {
  console.log(`  ✗ harnais : ${e instanceof Error ? e.message : e}`);
  console.log('bureau: 0 passed, 1 failed');
  process.exit(1);
});
