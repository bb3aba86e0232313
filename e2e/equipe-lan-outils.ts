// Helpers of the team device's browser suites against the real LAN server: the `lan-harness`
// program (the desktop program's LAN server and Wi-Fi host commands without the window, one JSON
// command per line), a snapshot built as the main device builds it (accounts with real PBKDF2
// hashes, an invitation, records), and Chromium pointed at the server through a host name, so
// that the page is an ordinary plain-HTTP page (127.0.0.1 itself counts as a secure context).
import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { pbkdf2Sync, randomBytes, randomUUID } from 'node:crypto';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { expect, type Page } from '@playwright/test';
import { cheminHarness, portLibre } from '../frontend/equipe/modele/harnais';

/** The name Chromium maps to the loopback address (see `ARGUMENTS_CHROMIUM_EQUIPE`). */
export const HOTE_EQUIPE = 'equipe.lan';
export const ARGUMENTS_CHROMIUM_EQUIPE = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--no-proxy-server',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  `--host-resolver-rules=MAP ${HOTE_EQUIPE} 127.0.0.1`,
];

const DELAI_COMMANDE_MS = 10_000;

export { cheminHarness, portLibre };

export interface EtatServeur {
  actif: boolean;
  port: number;
  url_base: string;
  sessions: Array<{ token: string; identifiant: string; device_label: string }>;
  revision: number;
}

export interface MutationTiree {
  op_uuid: string;
  type: 'upsert' | 'delete';
  table: string;
  record?: Record<string, unknown>;
  id?: string;
  utilisateur: string;
}

/** One running harness. `dossierEtat` holds its state file; pass it again to restart with the same state. */
export class Harness {
  private readonly reponses: string[] = [];
  private readonly attentes: Array<(ligne: string) => void> = [];
  private fini = false;

  private constructor(private readonly processus: ChildProcessWithoutNullStreams, readonly dossierEtat: string) {
    createInterface({ input: processus.stdout }).on('line', (ligne) => {
      const attente = this.attentes.shift();
      if (attente) attente(ligne);
      else this.reponses.push(ligne);
    });
    processus.on('exit', () => {
      this.fini = true;
      for (const a of this.attentes.splice(0)) a('{"ok":false,"error":"lan-harness arrêté"}');
    });
  }

  static lancer(dossierEtat = mkdtempSync(join(tmpdir(), 'lumivane-lan-'))): Harness {
    // The API answers only under the machine's own names: the phone's host name is given for the test.
    const env = { ...process.env, LOCALAPPDATA: dossierEtat, LUMIVANE_ESSAI_HOTES_WIFI: HOTE_EQUIPE };
    const p = spawn(cheminHarness(), [], { env, stdio: ['pipe', 'pipe', 'pipe'] });
    return new Harness(p, dossierEtat);
  }

  /** Runs one host command; its text result (or null), or throws its error text. */
  async commande(cmd: string, args: Record<string, unknown> = {}): Promise<string | null> {
    if (this.fini) throw new Error('lan-harness arrêté');
    const ligne = new Promise<string>((ok, ko) => {
      const minuterie = setTimeout(() => ko(new Error(`lan-harness : pas de réponse à ${cmd}`)), DELAI_COMMANDE_MS);
      const recevoir = (l: string) => {
        clearTimeout(minuterie);
        ok(l);
      };
      const deja = this.reponses.shift();
      if (deja !== undefined) recevoir(deja);
      else this.attentes.push(recevoir);
    });
    this.processus.stdin.write(`${JSON.stringify({ cmd, args })}\n`);
    const r = JSON.parse(await ligne) as { ok: boolean; result?: string | null; error?: string };
    if (!r.ok) throw new Error(r.error);
    return r.result ?? null;
  }

  async demarrer(snapshot: object, port: number): Promise<EtatServeur> {
    return JSON.parse((await this.commande('demarrer_serveur_wifi', { port, snapshotJson: JSON.stringify(snapshot) }))!) as EtatServeur;
  }

  /** The owner pushes a new snapshot. */
  async majSnapshot(snapshot: object): Promise<void> {
    await this.commande('maj_snapshot_wifi', { snapshotJson: JSON.stringify(snapshot) });
  }

  async etat(): Promise<EtatServeur> {
    return JSON.parse((await this.commande('etat_serveur_wifi'))!) as EtatServeur;
  }

  async tirer(): Promise<{ mutations: MutationTiree[]; comptes_maj: unknown[] | null; revision: number }> {
    return JSON.parse((await this.commande('tirer_mutations_wifi'))!);
  }

  async revoquer(token: string): Promise<void> {
    await this.commande('revoquer_session_wifi', { token });
  }

  /** Ends the program (end of input stops the server); resolves once it has exited. */
  async arreter(): Promise<void> {
    if (this.fini) return;
    const sortie = new Promise<void>((ok) => this.processus.once('exit', () => ok()));
    this.processus.stdin.end();
    const delai = setTimeout(() => this.processus.kill('SIGKILL'), 5_000);
    await sortie;
    clearTimeout(delai);
  }
}

/** Mutations pulled until `condition` holds (the pull empties the server's queue: all are kept). */
export async function tirerJusqua(h: Harness, condition: (toutes: MutationTiree[]) => boolean, delaiMs = 15_000): Promise<MutationTiree[]> {
  const toutes: MutationTiree[] = [];
  await expect
    .poll(async () => {
      toutes.push(...(await h.tirer()).mutations);
      return condition(toutes);
    }, { timeout: delaiMs, intervals: [250] })
    .toBe(true);
  return toutes;
}

// ---------- snapshot ----------

const ITERATIONS = 600_000;
const deriver = (secret: string, selHex: string) => pbkdf2Sync(secret, Buffer.from(selHex, 'hex'), ITERATIONS, 32, 'sha256').toString('hex');

export interface CompteEssai {
  identifiant: string;
  nom_complet: string;
  role: 'gestionnaire' | 'operateur' | 'lecteur';
  pin: string;
  /** Empty: an account without a password. */
  motDePasse: string;
  premierAcces: boolean;
}

/** An account record as the team screen stores it: salt and hashes, never the secrets. */
export function compteStocke(c: CompteEssai): Record<string, unknown> {
  const sel = randomBytes(16).toString('hex');
  return {
    id: randomUUID(), identifiant: c.identifiant, nom_affiche: c.identifiant, nom_complet: c.nom_complet, role: c.role,
    sel_hex: sel, pin_hash_hex: deriver(c.pin, sel), mot_de_passe_hash_hex: c.motDePasse ? deriver(c.motDePasse, sel) : '',
    actif: true, premier_acces: c.premierAcces, telephone_whatsapp: '', cree_le: new Date().toISOString(),
  };
}

/** A 15-minute invitation for the account. */
export function invitation(compte: Record<string, unknown>, code: string): Record<string, unknown> {
  return {
    code, statut: 'active', expire_le_ms: Date.now() + 15 * 60_000, collaborateur_id: compte.id, identifiant: compte.identifiant,
    cree_le: new Date().toISOString(),
  };
}

/** A contact record of the clients' directory, with its envelope. */
export function contact(nom: string, extra: Record<string, unknown> = {}): Record<string, unknown> {
  const maintenant = new Date().toISOString();
  return {
    id: randomUUID(), op_uuid: randomUUID(), version_enregistrement: 1, cree_le: maintenant, modifie_le: maintenant,
    est_exemple: false, est_formation: false, code_contact: `CLI-${nom.length}`, nom_complet: nom,
    role_contact: 'Couple mariés / Famille cliente', telephone: '+242 06 555 0101', zone_specialite: 'Poto-Poto',
    date_ajout: '01/12/2026', statut: 'Client confirmé', observations: '', ...extra,
  };
}

export function snapshot(comptes: Record<string, unknown>[], invitations: Record<string, unknown>[], contacts: Record<string, unknown>[]): object {
  return {
    app_nom: 'ZERPAL Lumivane Pro', app_version: '1.0.1', identifiant_paquet: 'com.zerpal.app',
    structure: { nomOrganisme: 'Studio Lumière Brazzaville' },
    comptes, invitations,
    tables: { prestations_mariages: [], forfaits_albums_photo: [], materiel_photo_lumiere: [], clients_equipe_photo: contacts, caisse_photographe: [] },
    tombstones: [],
  };
}

/** Fails early when the harness embeds another build of the front end than dist/. */
export async function verifierFrontEnd(port: number): Promise<void> {
  const servi = await (await fetch(`http://127.0.0.1:${port}/`)).text();
  const script = readFileSync('dist/index.html', 'utf8').match(/assets\/index-[^"]+\.js/)?.[0];
  if (!script || !servi.includes(script)) throw new Error('lan-harness sert un front end périmé : reconstruisez-le après npm run build');
}

// ---------- the phone's screens ----------

export const adresseEquipe = (port: number, chemin = '/') => `http://${HOTE_EQUIPE}:${port}${chemin}`;

export function banniere(page: Page) {
  return page.getByTestId('banniere-equipe');
}

/** The first access after a join: initial secrets, then the new ones. */
export async function premierAcces(page: Page, c: CompteEssai, nouveauMotDePasse: string, nouveauPin: string): Promise<void> {
  await page.getByRole('button', { name: "Valider le code d'invitation" }).click();
  await expect(page.getByText(`Invitation validée pour ${c.nom_complet}.`, { exact: false })).toBeVisible();
  await page.getByLabel('Mot de passe initial (remis par le Propriétaire) *').fill(c.motDePasse);
  await page.getByLabel('Code PIN initial à 6 chiffres *').fill(c.pin);
  await page.getByLabel('Nouveau mot de passe personnel (6+ car.) *').fill(nouveauMotDePasse);
  await page.getByLabel('Confirmer le nouveau mot de passe *').fill(nouveauMotDePasse);
  await page.getByLabel('Nouveau PIN (6 chiffres) *').fill(nouveauPin);
  await page.getByLabel('Confirmer le nouveau PIN *').fill(nouveauPin);
  await page.getByRole('button', { name: "Enregistrer mes accès et ouvrir l'application" }).click();
  // Four derivations on a page without Web Crypto.
  await expect(page.getByTestId('accueil')).toBeVisible({ timeout: 60_000 });
}

/** A direct login (no code). */
export async function connexionDirecte(page: Page, identifiant: string, pin: string, motDePasse = ''): Promise<void> {
  await page.getByRole('tab', { name: 'Connexion directe' }).click();
  await page.getByLabel('Identifiant collaborateur *').fill(identifiant);
  if (motDePasse) await page.getByLabel('Mot de passe personnel *').fill(motDePasse);
  await page.getByLabel('Code PIN personnel à 6 chiffres *').fill(pin);
  await page.getByRole('button', { name: "Se connecter à l'équipe" }).click();
  await expect(page.getByTestId('accueil')).toBeVisible({ timeout: 30_000 });
}

/** Creates a contact from the directory's form. */
export async function creerContact(page: Page, nom: string): Promise<void> {
  await page.getByTestId('ajouter-module4').click();
  await page.getByTestId('champ-nom_complet').fill(nom);
  await page.getByTestId('champ-role_contact').selectOption('Couple mariés / Famille cliente');
  await page.getByTestId('champ-telephone').fill('+242 06 555 0199');
  await page.getByTestId('champ-zone_specialite').fill('Bacongo');
  await page.getByTestId('champ-statut').selectOption('Client confirmé');
  await page.getByTestId('bouton-enregistrer').click();
}

/** Edits the zone of the contact found by a search on its name (phone layout: the card, then its sheet). */
export async function modifierZone(page: Page, nom: string, zone: string): Promise<void> {
  await page.getByTestId('recherche-module4').fill(nom);
  await page.getByTestId('liste-module4').locator('td.zerpal-cellule-telephone').first().click();
  await page.getByTestId('modifier-fiche-module4').click();
  await page.getByTestId('champ-zone_specialite').fill(zone);
  await page.getByRole('button', { name: 'Mettre à jour' }).click();
  await page.getByTestId('recherche-module4').fill('');
}
