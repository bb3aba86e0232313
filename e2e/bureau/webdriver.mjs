// A small W3C WebDriver client over plain HTTP, enough to drive the real desktop window through
// WebKitWebDriver: sessions, script execution, element look-ups and screenshots.
//
// Every request has a time-out: a program that does not start (bad path, crash at start-up)
// leaves WebKitWebDriver waiting for a window that never comes, and the scenario must fail in
// seconds instead of hanging the whole run.
import { spawn } from 'node:child_process';
import { setTimeout as attendre } from 'node:timers/promises';

/** Longest wait for one command (a script, a click, a screenshot). */
export const DELAI_REQUETE_MS = Number(process.env.LUMIVANE_DELAI_REQUETE_MS ?? 20000);
/** Longest wait for a session: the program starts and shows its window. */
export const DELAI_SESSION_MS = Number(process.env.LUMIVANE_DELAI_SESSION_MS ?? 15000);
/** Longest wait for one status probe while WebKitWebDriver starts. */
const DELAI_SONDE_MS = 1000;

/** `fetch` that gives up after `delaiMs` with a message naming the request. */
async function envoyer(url, options, delaiMs, libelle) {
  try {
    return await fetch(url, { ...options, signal: AbortSignal.timeout(delaiMs) });
  } catch (e) {
    if (e instanceof Error && (e.name === 'TimeoutError' || e.name === 'AbortError')) {
      throw new Error(`${libelle} : pas de réponse après ${delaiMs} ms`);
    }
    throw e;
  }
}

export class PiloteWebKit {
  constructor(port) {
    this.port = port;
    this.base = `http://127.0.0.1:${port}`;
    this.processus = null;
  }

  async demarrer() {
    let erreurLancement = null;
    this.processus = spawn('WebKitWebDriver', [`--port=${this.port}`], { stdio: ['ignore', 'ignore', 'inherit'] });
    this.processus.on('error', (e) => { erreurLancement = e; });
    for (let i = 0; i < 100 && !erreurLancement; i++) {
      try {
        const r = await envoyer(`${this.base}/status`, {}, DELAI_SONDE_MS, 'GET /status');
        if (r.ok) return;
      } catch { /* not listening yet */ }
      await attendre(100);
    }
    throw new Error(`WebKitWebDriver ne répond pas${erreurLancement ? ` : ${erreurLancement.message}` : ''}`);
  }

  arreter() {
    if (this.processus) this.processus.kill('SIGTERM');
  }

  async requete(methode, chemin, corps, delaiMs = DELAI_REQUETE_MS) {
    const r = await envoyer(`${this.base}${chemin}`, {
      method: methode,
      headers: { 'Content-Type': 'application/json' },
      body: corps === undefined ? undefined : JSON.stringify(corps),
    }, delaiMs, `${methode} ${chemin}`);
    const json = await r.json();
    if (!r.ok) throw new Error(`${methode} ${chemin} : ${JSON.stringify(json.value)}`);
    return json.value;
  }

  /** Starts the application binary with `--automation` and opens a session on its window. */
  async ouvrirSession(binaire, nomApplication) {
    const valeur = await this.requete('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          browserName: nomApplication,
          'webkitgtk:browserOptions': { binary: binaire, args: ['--automation'] },
        },
      },
    }, DELAI_SESSION_MS);
    return new SessionWebKit(this, valeur.sessionId);
  }
}

export class SessionWebKit {
  constructor(pilote, id) {
    this.pilote = pilote;
    this.id = id;
  }
  requete(methode, chemin, corps) {
    return this.pilote.requete(methode, `/session/${this.id}${chemin}`, corps);
  }
  executer(script, ...args) {
    return this.requete('POST', '/execute/sync', { script, args });
  }
  /** `script` is an async function body; its resolved value is returned. */
  executerAsync(script, ...args) {
    const enveloppe = `const fini = arguments[arguments.length - 1];
      (async (...a) => { ${script} })(...Array.from(arguments).slice(0, -1))
        .then((v) => fini({ ok: true, v }), (e) => fini({ ok: false, e: e instanceof Error ? e.message : String(e) }));`;
    return this.requete('POST', '/execute/async', { script: enveloppe, args });
  }
  async attendreQue(script, delaiMs = 15000) {
    const fin = Date.now() + delaiMs;
    for (;;) {
      const v = await this.executer(script);
      if (v) return v;
      if (Date.now() > fin) throw new Error(`condition non atteinte : ${script}`);
      await attendre(150);
    }
  }
  async element(css) {
    const v = await this.requete('POST', '/element', { using: 'css selector', value: css });
    return Object.values(v)[0];
  }
  async saisir(css, texte) {
    const id = await this.element(css);
    await this.requete('POST', `/element/${id}/clear`, {});
    await this.requete('POST', `/element/${id}/value`, { text: texte });
  }
  async cliquer(css) {
    const id = await this.element(css);
    await this.requete('POST', `/element/${id}/click`, {});
  }
  capture() {
    return this.requete('GET', '/screenshot');
  }
  fermer() {
    return this.requete('DELETE', '');
  }
}
