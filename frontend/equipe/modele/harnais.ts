// The real LAN server (build/lan-harness) driven from a Node test: host commands on its standard
// input, one JSON line answered per command, and a kill with SIGKILL that leaves its state file as a
// power cut would. Restarted on the same folder, it reads that state file again.

import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import type { AdaptateurHote, NomCommande } from '../../hote';
import { LECTEURS } from '../../hote/commandes';

const DELAI_COMMANDE_MS = 10_000;

/** The harness program: LUMIVANE_LAN_HARNESS, else the first one built in a usual build folder. */
export function cheminHarness(): string {
  const candidats = [process.env.LUMIVANE_LAN_HARNESS, 'build/lan-harness', 'build-lan/lan-harness'].filter((c): c is string => !!c);
  const trouve = candidats.map((c) => resolve(c)).find((c) => existsSync(c));
  if (!trouve) throw new Error(`lan-harness introuvable (${candidats.join(', ')}) : cmake --build <dossier> --target lan-harness`);
  return trouve;
}

/** A TCP port nobody listens on right now (on every address, where the LAN server listens). */
export function portLibre(): Promise<number> {
  return new Promise((ok, ko) => {
    const s = createServer();
    s.once('error', ko);
    s.listen(0, '0.0.0.0', () => {
      const adresse = s.address();
      const port = typeof adresse === 'object' && adresse ? adresse.port : 0;
      s.close(() => ok(port));
    });
  });
}

export class Harnais {
  private attentes: Array<(ligne: string) => void> = [];
  private fini = false;
  private readonly sortie: Promise<void>;

  private constructor(private readonly processus: ChildProcessWithoutNullStreams) {
    createInterface({ input: processus.stdout }).on('line', (ligne) => this.attentes.shift()?.(ligne));
    this.sortie = new Promise((ok) => processus.once('exit', () => {
      this.fini = true;
      for (const a of this.attentes.splice(0)) a('{"ok":false,"error":"lan-harness arrêté"}');
      ok();
    }));
    processus.stderr.resume();
  }

  /** Starts the program on `dossier` (its state file's folder); the sharing port asked for is `port`. */
  static lancer(dossier: string, port: number): Harnais {
    const p = spawn(cheminHarness(), [], {
      env: { ...process.env, LOCALAPPDATA: dossier, LUMIVANE_ESSAI_PORT_WIFI: String(port) },
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    return new Harnais(p);
  }

  static dossierNeuf(): string {
    return mkdtempSync(join(tmpdir(), 'lumivane-modele-'));
  }

  /** One host command: its text answer (or null), or its French error text thrown. */
  commande(cmd: string, args: Record<string, unknown>): Promise<string | null> {
    if (this.fini) return Promise.reject(new Error('lan-harness arrêté'));
    return new Promise((ok, ko) => {
      const minuterie = setTimeout(() => ko(new Error(`lan-harness : pas de réponse à ${cmd}`)), DELAI_COMMANDE_MS);
      this.attentes.push((ligne) => {
        clearTimeout(minuterie);
        const r = JSON.parse(ligne) as { ok: boolean; result?: string | null; error?: string };
        if (r.ok) ok(r.result ?? null);
        else ko(new Error(r.error));
      });
      this.processus.stdin.write(`${JSON.stringify({ cmd, args })}\n`);
    });
  }

  /** A power cut: the process dies at once, whatever it was writing. */
  async tuer(): Promise<void> {
    if (!this.fini) this.processus.kill('SIGKILL');
    await this.sortie;
  }

  /** End of input stops the server and the program; killed if it does not end in time. */
  async arreter(): Promise<void> {
    if (this.fini) return;
    this.processus.stdin.end();
    const delai = setTimeout(() => this.processus.kill('SIGKILL'), 5_000);
    await this.sortie;
    clearTimeout(delai);
  }
}

/** The desktop bridge as the page sees it, answered by whichever harness `courant` returns. */
export function hoteDuHarnais(courant: () => Harnais): AdaptateurHote {
  const invoquer = async (commande: NomCommande, args: object) =>
    LECTEURS[commande](await courant().commande(commande, args as Record<string, unknown>));
  return { disponible: () => true, invoquer: invoquer as AdaptateurHote['invoquer'] };
}
