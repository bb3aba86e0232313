// Phone change → main device's database → phone sees the merged record in its snapshot: the real
// desktop program (main device, sharing from its Équipe screen) and Chromium as the phone. Prints
// the median and maximum of both spans over the edits as figure lines (goal: median of the round
// trip ≤ 3 s). The span to the phone counts only snapshots received once the main database held
// the change, never the server's own echo of an accepted edit.
import { setTimeout as attendre } from 'node:timers/promises';
import {
  attendreFicheMaitre, attendreValeur, banniere, attendreTexte, creerCollaborateur, creerContact, demarrerPartage, demarrerPilote,
  lancerChromium, nouveauTelephone, ouvrirAnnuaire, ouvrirMaitre, premierAcces, resume, saisirZone,
} from '../../e2e/deux-appareils/outils.mjs';
import { pourBanc } from '../commun/figure.mjs';
import { portLibre } from '../../e2e/port-libre.mjs';

const BINAIRE = process.env.LUMIVANE_BINAIRE;
const EDITIONS = Number(process.env.BANC_EDITIONS ?? 50);
const TABLE = 'clients_equipe_photo';
const NOM = 'Famille Banc';
const figure = pourBanc('deux-appareils');
const AWA = { identifiant: 'awa', nom_complet: 'Awa Mabiala', role: 'operateur', pin: '111111', motDePasse: 'initial1' };

const pilote = await demarrerPilote(Number(process.env.LUMIVANE_PORT_WEBDRIVER ?? (await portLibre())));
let maitre = null;
let navigateur = null;
try {
  maitre = await ouvrirMaitre(pilote, BINAIRE);
  const port = await demarrerPartage(maitre);
  const { code } = await creerCollaborateur(maitre, AWA);
  navigateur = await lancerChromium();
  const page = await nouveauTelephone(navigateur);
  await premierAcces(page, port, AWA, code, 'personnel9', '654321');
  await attendreTexte(banniere(page), 'Connecté au Wi-Fi équipe');
  // Each snapshot the phone receives: when, and the bench record's zone in it.
  const recus = [];
  page.on('response', (r) => {
    if (!r.url().includes('/api/wifi/snapshot') || r.status() !== 200) return;
    const instant = Date.now();
    r.json().then((s) => {
      const f = s.tables?.[TABLE]?.find((x) => x.nom_complet === NOM);
      recus.push({ instant, zone: f?.zone_specialite });
    }, () => {});
  });
  await ouvrirAnnuaire(page);
  await creerContact(page, NOM);
  await attendreFicheMaitre(maitre, TABLE, NOM, () => true);
  const versMaitre = [];
  const allerRetour = [];
  const echo = [];
  for (let i = 1; i <= EDITIONS; i++) {
    const zone = `Zone ${i}`;
    await saisirZone(page, 'Banc', zone);
    const t0 = Date.now();
    await page.getByRole('button', { name: 'Mettre à jour' }).click();
    const { fiche } = await attendreFicheMaitre(maitre, TABLE, NOM, (f) => f.zone_specialite === zone, 20000);
    const tMaitre = Date.now();
    versMaitre.push(tMaitre - t0);
    echo.push((recus.find((r) => r.instant >= t0 && r.zone === zone)?.instant ?? tMaitre) - t0);
    if (fiche.version_enregistrement !== i + 1) throw new Error(`version ${fiche.version_enregistrement} après ${i} modifications`);
    // The record as the main device merged it: a snapshot the phone receives once the main database holds it.
    const recu = await attendreValeur(`snapshot du téléphone avec « ${zone} »`,
      async () => recus.find((r) => r.instant >= tMaitre && r.zone === zone), (r) => !!r, 20000, 25);
    allerRetour.push(recu.instant - t0);
    await page.getByTestId('recherche-module4').fill('');
    await attendre(50);
  }
  const m = resume(versMaitre);
  const a = resume(allerRetour);
  const e = resume(echo);
  figure('modifications sur le téléphone', EDITIONS, 'modifications');
  figure('téléphone → base du maître, médiane', m.mediane, 'ms');
  figure('téléphone → base du maître, max', m.max, 'ms');
  figure('téléphone → base du maître → snapshot du téléphone, médiane', a.mediane, 'ms', '<= 3000');
  figure('téléphone → base du maître → snapshot du téléphone, max', a.max, 'ms');
  // The Wi-Fi server sends the accepted record back before the main device has merged it.
  figure('écho du serveur Wi-Fi (fiche acceptée, avant le maître), médiane', e.mediane, 'ms');
  figure('écho du serveur Wi-Fi (fiche acceptée, avant le maître), max', e.max, 'ms');
} finally {
  await navigateur?.close().catch(() => {});
  await maitre?.fermer().catch(() => {});
  pilote.arreter();
}
