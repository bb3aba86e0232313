// Desktop scenarios in the real executable (WebKitGTK), driven through WebKitWebDriver under Xvfb.
// Each scenario is a named async function; later work adds its own to SCENARIOS.
// Ends with "bureau: N passed, M failed".
import { createServer } from 'node:http';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { PiloteWebKit } from './webdriver.mjs';
import { portLibre } from '../port-libre.mjs';

const BINAIRE = process.env.LUMIVANE_BINAIRE;
const PROFIL = process.env.USERPROFILE;
const CAPTURES = process.env.LUMIVANE_CAPTURES ?? '/tmp/lumivane-bureau';
const NOM_APPLICATION = 'zerpal-lumivane';

function verifier(condition, message) {
  if (!condition) throw new Error(message);
}

async function avecSession(pilote, fn) {
  const session = await pilote.ouvrirSession(BINAIRE, NOM_APPLICATION);
  try {
    await session.attendreQue(`return document.readyState === 'complete' && !!document.getElementById('root');`);
    return await fn(session);
  } finally {
    await session.fermer().catch(() => {});
  }
}

/** Moves the mouse onto the element's centre, then presses and releases it, as a hand would. */
async function cliquerAuPointeur(session, css) {
  const centre = await session.executer(`const r = document.querySelector(arguments[0]).getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`, css);
  await session.requete('POST', '/actions', {
    actions: [{
      type: 'pointer', id: 'souris', parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', duration: 120, origin: 'viewport', x: centre.x, y: centre.y },
        { type: 'pause', duration: 150 },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ],
    }],
  });
}

/** Presses keys one after another on the focused element, as a keyboard would ("\uE004" is Tab). */
async function taper(session, touches) {
  const actions = [...touches].flatMap((t) => [{ type: 'keyDown', value: t }, { type: 'keyUp', value: t }]);
  await session.requete('POST', '/actions', { actions: [{ type: 'key', id: 'clavier', actions }] });
}

/** The home screen, whatever the profile holds: the assistant on a fresh one, the PIN screen after. */
async function ouvrirSurAccueil(s) {
  await s.attendreQue(`return !!document.querySelector('[data-testid="assistant-initialisation"], [data-testid="ecran-pin"], [data-testid="accueil"]');`, 30000);
  const ecran = await s.executer(`return document.querySelector('[data-testid="assistant-initialisation"]') ? 'assistant'
    : document.querySelector('[data-testid="ecran-pin"]') ? 'pin' : 'accueil';`);
  if (ecran === 'assistant') {
    await s.saisir('#assistant-identifiant', 'studio');
    await s.saisir('#assistant-pin', '123456');
    await s.cliquer('[data-testid="assistant-initialisation"] button[type="submit"]');
  } else if (ecran === 'pin') {
    const champ = await s.executer(`return document.getElementById('pin-compte')?.tagName ?? '';`);
    if (champ === 'INPUT') await s.saisir('#pin-compte', 'studio');
    // Once another scenario has added a collaborator, the accounts are a list, in no fixed order.
    if (champ === 'SELECT') {
      await s.executer(`const liste = document.getElementById('pin-compte');
        liste.value = 'studio';
        liste.dispatchEvent(new Event('change', { bubbles: true }));`);
    }
    await s.saisir('#pin-code', '123456');
    await s.cliquer('[data-testid="ecran-pin"] button[type="submit"]');
  }
  await s.attendreQue(`return !!document.querySelector('[data-testid="accueil"]');`, 30000);
}

export const SCENARIOS = {
  async 'la fenêtre montre le document d\'entrée embarqué, contexte sécurisé'(pilote) {
    await avecSession(pilote, async (s) => {
      const info = await s.executer(`return {
        titre: document.title, lang: document.documentElement.lang, theme: document.documentElement.dataset.theme,
        adresse: location.href, securise: window.isSecureContext, subtle: !!(crypto && crypto.subtle),
        uuid: typeof crypto.randomUUID === 'function' ? crypto.randomUUID() : null,
        pont: typeof window.__ZERPAL_HOTE__?.invoquer, couleur: document.querySelector('meta[name=theme-color]')?.content,
        texte: document.body.innerText };`);
      verifier(info.titre === 'ZERPAL Lumivane Pro — Application hors ligne ZERPAL', `titre : ${info.titre}`);
      verifier(info.lang === 'fr', `lang : ${info.lang}`);
      verifier(info.adresse === 'lumivane://app/index.html', `adresse : ${info.adresse}`);
      verifier(info.securise && info.subtle && /^[0-9a-f-]{36}$/.test(info.uuid ?? ''), 'pas de contexte sécurisé');
      verifier(info.pont === 'function', 'pont absent');
      verifier(info.couleur === '#1D3F91', `couleur : ${info.couleur}`);
      verifier(info.texte.trim().length > 0, 'page vide');
      mkdirSync(CAPTURES, { recursive: true });
      writeFileSync(join(CAPTURES, 'fenetre.png'), Buffer.from(await s.capture(), 'base64'));
    });
  },

  async 'premier démarrage : l\'assistant crée le propriétaire et mène à l\'accueil'(pilote) {
    await avecSession(pilote, async (s) => {
      await s.attendreQue(`return !!document.querySelector('[data-testid="assistant-initialisation"]');`);
      writeFileSync(join(CAPTURES, 'assistant.png'), Buffer.from(await s.capture(), 'base64'));
      await s.saisir('#assistant-identifiant', 'studio');
      await s.saisir('#assistant-pin', '123456');
      await s.cliquer('[data-testid="assistant-initialisation"] button[type="submit"]');
      await s.attendreQue(`return !!document.querySelector('[data-testid="accueil"]');`, 30000);
      writeFileSync(join(CAPTURES, 'accueil.png'), Buffer.from(await s.capture(), 'base64'));
    });
    // The owner exists: the next start asks for the PIN instead of the assistant.
    await avecSession(pilote, async (s) => {
      await s.attendreQue(`return /Code PIN/.test(document.body.innerText) && !document.querySelector('[data-testid="assistant-initialisation"]');`, 30000);
    });
  },

  async 'enregistrer_fichier_local écrit le fichier et répond son chemin'(pilote) {
    await avecSession(pilote, async (s) => {
      const r = await s.executerAsync(`return await window.__ZERPAL_HOTE__.invoquer('enregistrer_fichier_local',
        { dossierApp: 'ZERPAL Lumivane Pro', nomFichier: 'essai-bureau.csv', contenuBase64: btoa('a;b\\r\\n1;2'), ouvrirApres: false });`);
      verifier(r.ok, `échec : ${r.e}`);
      const attendu = join(PROFIL, 'Documents', 'ZERPAL Lumivane Pro', 'essai-bureau.csv');
      verifier(r.v === attendu, `chemin : ${r.v}`);
      verifier(readFileSync(attendu, 'utf8') === 'a;b\r\n1;2', 'contenu inattendu');
      const mauvais = await s.executerAsync(`return await window.__ZERPAL_HOTE__.invoquer('enregistrer_fichier_local',
        { nomFichier: 'x.pdf', contenuBase64: '@@' });`);
      verifier(!mauvais.ok && mauvais.e === 'Caractère base64 invalide', `base64 : ${JSON.stringify(mauvais)}`);
    });
  },

  async 'un lien hors liste est refusé avec le message de la liste'(pilote) {
    await avecSession(pilote, async (s) => {
      const r = await s.executerAsync(`return await window.__ZERPAL_HOTE__.invoquer('ouvrir_url_externe', { url: 'https://example.com/' });`);
      verifier(!r.ok, 'lien accepté');
      verifier(r.e === "Seule l'ouverture volontaire de WhatsApp ou des Pass officiels ZERPAL est autorisée.", `message : ${r.e}`);
    });
  },

  async 'les commandes Wi-Fi répondent par le pont : serveur arrêté au démarrage'(pilote) {
    await avecSession(pilote, async (s) => {
      const r = await s.executerAsync(`return await window.__ZERPAL_HOTE__.invoquer('etat_serveur_wifi', {});`);
      verifier(r.ok, `état : ${r.e}`);
      const statut = JSON.parse(r.v);
      verifier(statut.actif === false && statut.url_base === '', `statut : ${r.v}`);
    });
  },

  async 'la fenêtre ne quitte jamais l\'application : navigation et nouvelles fenêtres refusées'(pilote) {
    await avecSession(pilote, async (s) => {
      const r = await s.executerAsync(`
        const ouverte = window.open('https://example.com/', '_blank');
        let quittee = false;
        addEventListener('beforeunload', () => { quittee = true; });
        location.href = 'https://example.com/autre';
        // The navigation leaves for the host's policy on the next turn of the page's timers, on the
        // same connection as the bridge's messages, which the host takes in order: once a bridge
        // call made after that turn is answered, the host has already decided on the navigation.
        await new Promise((ok) => setTimeout(ok, 0));
        await window.__ZERPAL_HOTE__.invoquer('etat_serveur_wifi', {});
        await window.__ZERPAL_HOTE__.invoquer('etat_serveur_wifi', {});
        return { adresse: location.href, quittee, ouverte: ouverte === null, pont: typeof window.__ZERPAL_HOTE__?.invoquer };`);
      verifier(r.ok, r.e);
      verifier(r.v.adresse === 'lumivane://app/index.html' && !r.v.quittee, `adresse : ${r.v.adresse}, page quittée : ${r.v.quittee}`);
      verifier(r.v.ouverte, 'une nouvelle fenêtre a été ouverte');
      verifier(r.v.pont === 'function', 'pont absent');
    });
  },

  async 'une valeur IndexedDB survit à la fermeture du programme'(pilote) {
    const valeur = `v-${Date.now()}`;
    const ecrire = `return await new Promise((ok, ko) => {
        const o = indexedDB.open('essai-bureau', 1);
        o.onupgradeneeded = () => o.result.createObjectStore('t');
        o.onerror = () => ko(o.error);
        o.onsuccess = () => { const tx = o.result.transaction('t', 'readwrite'); tx.objectStore('t').put(a[0], 'cle');
          tx.oncomplete = () => { o.result.close(); ok(true); }; tx.onerror = () => ko(tx.error); };
      });`;
    const lire = `return await new Promise((ok, ko) => {
        const o = indexedDB.open('essai-bureau', 1);
        o.onupgradeneeded = () => o.result.createObjectStore('t');
        o.onerror = () => ko(o.error);
        o.onsuccess = () => { const r = o.result.transaction('t').objectStore('t').get('cle');
          r.onsuccess = () => { o.result.close(); ok(r.result ?? null); }; r.onerror = () => ko(r.error); };
      });`;
    await avecSession(pilote, async (s) => {
      const r = await s.executerAsync(ecrire, valeur);
      verifier(r.ok, `écriture : ${r.e}`);
    });
    await avecSession(pilote, async (s) => {
      const r = await s.executerAsync(lire);
      verifier(r.ok && r.v === valeur, `relu : ${JSON.stringify(r)}`);
    });
  },

  async 'la politique bloque les autres origines et laisse passer la boucle locale'(pilote) {
    let recu = 0;
    const serveur = createServer((_, res) => { recu++; res.writeHead(200, { 'Access-Control-Allow-Origin': '*' }); res.end('ok'); });
    await new Promise((ok) => serveur.listen(0, '127.0.0.1', ok));
    const port = serveur.address().port;
    try {
      await avecSession(pilote, async (s) => {
        const r = await s.executerAsync(`
          const violations = [];
          document.addEventListener('securitypolicyviolation', (e) => violations.push(e.blockedURI));
          const essai = async (url) => { try { const x = await fetch(url); return 'ok:' + x.status; } catch (e) { return 'erreur'; } };
          const externe = await essai('https://example.com/donnees.json');
          const locale = await essai('http://127.0.0.1:' + a[0] + '/info');
          // The violation event may come after the refused fetch has settled: wait for it, bounded.
          for (const fin = Date.now() + 5000; !violations.length && Date.now() < fin;) await new Promise((ok) => setTimeout(ok, 20));
          return { externe, locale, violations };`, port);
        verifier(r.ok, r.e);
        verifier(r.v.externe === 'erreur', `externe : ${r.v.externe}`);
        verifier(r.v.violations.some((u) => u.startsWith('https://example.com')), `pas de violation : ${JSON.stringify(r.v)}`);
        verifier(r.v.locale === 'ok:200', `boucle locale : ${r.v.locale}`);
      });
      verifier(recu === 1, `requêtes locales reçues : ${recu}`);
    } finally {
      serveur.close();
    }
  },

  async 'la barre latérale mène aux cinq modules, clic après clic'(pilote) {
    mkdirSync(CAPTURES, { recursive: true });
    await avecSession(pilote, async (s) => {
      await ouvrirSurAccueil(s);
      if (await s.executer(`return !!document.querySelector('[data-testid="charger-exemples-accueil"]');`)) {
        await s.cliquer('[data-testid="charger-exemples-accueil"]');
        await s.attendreQue(`return !document.querySelector('[data-testid="charger-exemples-accueil"]');`, 15000);
      }
      const titres = await s.executer(`return document.querySelectorAll('.zerpal-barre-laterale [title]').length;`);
      verifier(titres === 0, `infobulles natives dans la barre latérale : ${titres}`);
      // Real pointer moves and presses, entry after entry down the bar: a tooltip drawn over the next
      // entry would take the press and leave the previous module on screen.
      for (const id of ['module1', 'module2', 'module3', 'module4', 'module5']) {
        await cliquerAuPointeur(s, `[data-testid="nav-${id}"]`);
        await s.attendreQue(`return !!document.querySelector('[data-testid="module-${id}"]');`, 5000)
          .catch(() => { throw new Error(`le clic sur nav-${id} n'a pas ouvert le module`); });
        if (id === 'module1') writeFileSync(join(CAPTURES, 'module1-liste.png'), Buffer.from(await s.capture(), 'base64'));
      }
      writeFileSync(join(CAPTURES, 'barre-laterale.png'), Buffer.from(await s.capture(), 'base64'));
    });
  },

  async 'un montant rempli, atteint par Tab, est remplacé par ce qui est tapé'(pilote) {
    await avecSession(pilote, async (s) => {
      await ouvrirSurAccueil(s);
      if (await s.executer(`return !!document.querySelector('[data-testid="charger-exemples-accueil"]');`)) {
        await s.cliquer('[data-testid="charger-exemples-accueil"]');
        await s.attendreQue(`return !document.querySelector('[data-testid="charger-exemples-accueil"]');`, 15000);
      }
      await cliquerAuPointeur(s, '[data-testid="nav-module1"]');
      await s.attendreQue(`return !!document.querySelector('[data-testid="modifier-ligne-module1"]');`, 10000);
      await s.cliquer('[data-testid="modifier-ligne-module1"]');
      await s.attendreQue(`return !!document.querySelector('[data-testid="champ-prix_unitaire"]');`, 10000);
      const avant = await s.executer(`return document.querySelector('[data-testid="champ-prix_unitaire"]').value;`);
      verifier(/^\d{1,3}( \d{3})+$/.test(avant), `montant affiché : ${avant}`);
      // From the field before it, Tab then digits: WebKit selects the whole value on Tab focus.
      await cliquerAuPointeur(s, '[data-testid="champ-quantite"]');
      await taper(s, '\uE00450000');
      const apres = await s.executer(`const c = document.querySelector('[data-testid="champ-prix_unitaire"]');
        return { valeur: c.value, actif: document.activeElement === c };`);
      verifier(apres.actif, 'Tab n\'a pas mené au montant');
      verifier(apres.valeur === '50000', `après Tab et 50000 : ${apres.valeur} (avant : ${avant})`);
    });
  },

  async 'le partage Wi-Fi démarre depuis l\'écran Équipe, répond sur la boucle locale, puis s\'arrête'(pilote) {
    await avecSession(pilote, async (s) => {
      await ouvrirSurAccueil(s);
      await s.cliquer('[data-testid="nav-equipe"]');
      await s.attendreQue(`return !!document.querySelector('[data-testid="carte-partage"]');`);
      const badge = () => s.executer(`return document.querySelector('[data-testid="badge-partage"]').textContent;`);
      verifier(await badge() === 'Serveur Wi-Fi arrêté', `badge avant : ${await badge()}`);
      await s.cliquer('[data-testid="bouton-partage-wifi"]');
      await s.attendreQue(`return document.querySelector('[data-testid="badge-partage"]').textContent.startsWith('Actif · ');`, 20000);
      const url = (await badge()).slice('Actif · '.length);
      const port = /^http:\/\/[\d.]+:(\d+)$/.exec(url)?.[1];
      verifier(port, `adresse du badge : ${url}`);
      const attendu = `Partage Wi-Fi local actif sur ${url}. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.`;
      await s.attendreQue(`return document.querySelector('[data-testid="message-equipe"]')?.textContent === ${JSON.stringify(attendu)};`);
      verifier(await s.executer(`return document.querySelector('[data-testid="aucun-appareil"]')?.textContent.startsWith('Aucun collaborateur connecté') ?? false;`), 'liste des appareils');
      const info = await (await fetch(`http://127.0.0.1:${port}/api/wifi/info`, { signal: AbortSignal.timeout(5000) })).json();
      verifier(info.mode_principal === true && info.app_nom === 'ZERPAL Lumivane Pro', `info : ${JSON.stringify(info)}`);
      // The pull cycle pushes a snapshot every 2 seconds: the revision moves on by itself.
      const revision = async () => (await (await fetch(`http://127.0.0.1:${port}/api/wifi/info`, { signal: AbortSignal.timeout(5000) })).json()).revision;
      const avant = await revision();
      let apres = avant;
      for (let i = 0; i < 40 && apres === avant; i++) {
        await new Promise((r) => setTimeout(r, 250));
        apres = await revision();
      }
      verifier(apres > avant, `révision figée à ${avant}`);

      await s.cliquer('[data-testid="bouton-partage-wifi"]');
      await s.attendreQue(`return document.querySelector('[data-testid="message-equipe"]')?.textContent === 'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.';`);
      verifier(await badge() === 'Serveur Wi-Fi arrêté', `badge après l'arrêt : ${await badge()}`);
      let ferme = false;
      for (let i = 0; i < 40 && !ferme; i++) {
        ferme = await fetch(`http://127.0.0.1:${port}/api/wifi/info`, { signal: AbortSignal.timeout(2000) }).then(() => false, () => true);
        if (!ferme) await new Promise((r) => setTimeout(r, 250));
      }
      verifier(ferme, 'le port répond encore après l\'arrêt');
    });
  },

  async 'l\'écran Équipe s\'ouvre et montre le QR Code d\'une invitation'(pilote) {
    await avecSession(pilote, async (s) => {
      await ouvrirSurAccueil(s);
      await s.cliquer('[data-testid="nav-equipe"]');
      await s.attendreQue(`return !!document.querySelector('[data-testid="ecran-equipe"]');`);
      const champ = (libelle) => `return document.getElementById([...document.querySelectorAll('label')].find((l) => l.textContent.trim() === '${libelle}').htmlFor) !== null;`;
      for (const libelle of ['Nom complet *', 'Identifiant *', 'Mot de passe *', 'PIN (6 chiffres) *']) {
        verifier(await s.executer(champ(libelle)), `champ absent : ${libelle}`);
      }
      await s.saisir('#equipe-nom', 'Awa Diallo');
      await s.saisir('#equipe-identifiant', 'awa-bureau-' + Date.now());
      await s.saisir('#equipe-mot-de-passe', 'secret1');
      await s.saisir('#equipe-pin', '246810');
      await s.executer(`[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Créer collaborateur & invitation 15 min')).click();`);
      await s.attendreQue(`return !!document.querySelector('[data-testid="qr-invitation"]');`, 30000);
      const r = await s.executerAsync(`
        const img = document.querySelector('[data-testid="qr-invitation"]');
        await img.decode();
        const boite = img.getBoundingClientRect();
        return { alt: img.alt, largeur: img.naturalWidth, affiche: [Math.round(boite.width), Math.round(boite.height)],
          lien: document.querySelector('[data-testid="lien-invitation"]').textContent,
          message: document.querySelector('[data-testid="message-equipe"]')?.textContent ?? '' };`);
      verifier(r.ok, `QR : ${r.e}`);
      const code = /^QR Code invitation (\d{6})$/.exec(r.v.alt)?.[1];
      verifier(code, `texte de remplacement : ${r.v.alt}`);
      verifier(r.v.largeur > 0, 'image QR non décodée');
      verifier(r.v.affiche.join('x') === '176x176', `taille affichée : ${r.v.affiche}`);
      verifier(r.v.lien === `lumivane://app/rejoindre-equipe?invite=${code}`, `lien : ${r.v.lien}`);
      verifier(r.v.message.includes(`Invitation ${code} valable 15 minutes prête.`), `message : ${r.v.message}`);
      // The copy works in the window: the clipboard interface, or the selection copy behind it.
      await s.cliquer('[data-testid="bloc-invitation"] .zerpal-rangee-boutons button:nth-child(1)');
      await s.attendreQue(`return document.querySelector('[data-testid="message-equipe"]')?.textContent === "Lien d'invitation exact copié dans le presse-papiers.";`);
      mkdirSync(CAPTURES, { recursive: true });
      writeFileSync(join(CAPTURES, 'equipe.png'), Buffer.from(await s.capture(), 'base64'));
    });
  },

  async 'formation : une évaluation réussie donne un certificat PDF enregistré dans Documents'(pilote) {
    await avecSession(pilote, async (s) => {
      await ouvrirSurAccueil(s);
      await s.cliquer('[data-testid="nav-formation"]');
      await s.attendreQue(`return !!document.querySelector('[data-testid="formation-module1"]');`, 30000);
      const bouton = (zone, texte) => `[...document.querySelectorAll('${zone} button')].find((b) => b.textContent.includes(${JSON.stringify(texte)})).click();`;
      await s.executer(bouton('[data-testid="formation-module1"]', "Passer l'évaluation (/20)"));
      await s.attendreQue(`return !!document.querySelector('[data-testid="formulaire-evaluation"]');`);
      // The right option of each question, in the order the questions give them.
      for (const [question, option] of [[1, 1], [2, 2], [3, 2], [4, 1], [5, 2]]) {
        await s.cliquer(`[data-testid="formulaire-evaluation"] fieldset:nth-of-type(${question}) label:nth-of-type(${option}) input`);
      }
      await s.cliquer('[data-testid="formulaire-evaluation"] button[type="submit"]');
      await s.attendreQue(`return /Certificat officiel débloqué/.test(document.querySelector('[data-testid="message-formation"]')?.textContent ?? '');`);
      await s.executer(bouton('[data-testid="formation-module1"]', 'Certificat officiel'));
      await s.attendreQue(`return [...document.querySelectorAll('[data-testid="apercu-titre"] img')].every((i) => i.complete && i.naturalWidth > 0);`);
      await s.executer(bouton('[data-testid="apercu-titre"]', 'Télécharger en PDF officiel'));
      await s.attendreQue(`return !!document.querySelector('[data-testid="message-titre"]');`, 60000);
      const message = await s.executer(`return document.querySelector('[data-testid="message-titre"]').textContent;`);
      const reference = /CERT-LVN-MODULE1-\d{4}/.exec(message)?.[0];
      verifier(reference && message.startsWith('Fichier enregistré dans : '), `message : ${message}`);
      const fichier = join(PROFIL, 'Documents', 'ZERPAL Lumivane Pro', `Certificat-ZERPAL-${reference}.pdf`);
      verifier(existsSync(fichier), `fichier absent : ${fichier}`);
      verifier(readFileSync(fichier).subarray(0, 5).toString() === '%PDF-', 'pas un PDF');
      mkdirSync(CAPTURES, { recursive: true });
      writeFileSync(join(CAPTURES, 'certificat.png'), Buffer.from(await s.capture(), 'base64'));
    });
  },
};


async function principal() {
  verifier(BINAIRE && existsSync(BINAIRE), `binaire introuvable : ${BINAIRE}`);
  // The program (started by the driver, which passes this environment on) shares on a free port of
  // this run, never on the studio's.
  process.env.LUMIVANE_ESSAI_PORT_WIFI ??= String(await portLibre());
  const pilote = new PiloteWebKit(Number(process.env.LUMIVANE_PORT_WEBDRIVER ?? 4444));
  await pilote.demarrer();
  let ok = 0;
  let ko = 0;
  const filtre = process.argv[2];
  try {
    for (const [nom, scenario] of Object.entries(SCENARIOS)) {
      if (filtre && !nom.includes(filtre)) continue;
      try {
        await scenario(pilote);
        ok++;
        console.log(`  ✓ ${nom}`);
      } catch (e) {
        ko++;
        console.log(`  ✗ ${nom}\n    ${e instanceof Error ? e.message : e}`);
      }
    }
  } finally {
    pilote.arreter();
  }
  console.log(`bureau: ${ok} passed, ${ko} failed`);
  process.exit(ko ? 1 : 0);
}

principal().catch((e) => {
  console.log(`  ✗ harnais : ${e instanceof Error ? e.message : e}`);
  console.log('bureau: 0 passed, 1 failed');
  process.exit(1);
});
