// The module screen's records: read on opening, on a change of module or training mode and
// whenever fresh data arrives from elsewhere; a module opened before shows its last records
// at once, and reads them again only if its table was written since (its write mark changed).
// A module opened for the first time in a session paints the first rows its list showed last
// time (`apercu`), if its table was not written since, until the whole table is read.

import { useEffect, useRef, useState } from 'preact/hooks';
import type { DefinitionModule, Fiche } from '../modules/types';
import { amorcageEnCours, fichesEnCache, marqueEnCache, mettreEnCache, type MarqueLue } from './cache';
import type { AccesTete, SourceListe } from './lecture';
import { fichesAffichees, type SensTri } from './ordre';
import { preparerEnTacheDeFond } from './preparee';
import { memesFiches } from './regles';
import type { TeteListe } from './tetes';

export interface FichesModule {
  /** null while the table is first read. */
  fiches: Fiche[] | null;
  /** While `fiches` is null: the first rows kept from last time, and the sort they were in. */
  apercu: { tete: TeteListe; fiches: Fiche[] } | null;
  chargeEnCours: boolean;
  /** Reads the table again (a mark unchanged since the list was read: nothing to read); resolves once the list shows it. */
  charger: () => Promise<void>;
  /** Keeps the first rows of the list shown, in its initial state, for the next session; `entiere` when they are the whole list. */
  retenirTete: (ids: string[], entiere: boolean, triColonne: string, triSens: SensTri) => void;
}

export function useFiches(
  module: DefinitionModule,
  formation: boolean,
  acces: SourceListe,
  versionDonnees: unknown,
  surLues: (fiches: readonly Fiche[]) => void,
  surErreur: (texte: string) => void,
): FichesModule {
  const [fiches, setFiches] = useState<Fiche[] | null>(() => fichesEnCache(module.table, formation));
  const [apercu, setApercu] = useState<FichesModule['apercu']>(null);
  const [chargeEnCours, setChargeEnCours] = useState(true);
  const chargementNo = useRef(0);
  // The list on screen. Its search texts and sort keys are prepared in idle time while it stays
  // there: from the moment a list kept from before is shown, since a fresh read that finds the
  // same records keeps it.
  const montree = useRef<Fiche[] | null>(null);
  // The write mark of the table read for the list shown (wrapped: a table never written has
  // none); null for a list kept from before, which cannot give a head.
  const marqueMontree = useRef<MarqueLue | null>(null);
  const teteRetenue = useRef('');
  const montrer = (liste: Fiche[] | null, marque: MarqueLue | null = null) => {
    montree.current = liste;
    marqueMontree.current = marque;
    setFiches(liste);
    setApercu(null);
    if (liste) preparerEnTacheDeFond(courant.current.module, liste, () => montree.current === liste);
  };
  // A reading started by an action that ends after a change of module reads the current one.
  const courant = useRef({ module, formation, surLues, surErreur, acces });
  courant.current = { module, formation, surLues, surErreur, acces };

  /**
   * Whether `liste`, on screen, is the list kept with a mark the table still has (then the list's
   * mark). A table without a mark was never written through the store: it proves nothing.
   */
  const tableInchangee = async (tete: AccesTete, liste: Fiche[]): Promise<boolean> => {
    const { module, formation } = courant.current;
    const gardee = marqueEnCache(module.table, formation);
    if (gardee?.marque === undefined || fichesEnCache(module.table, formation) !== liste) return false;
    const actuelle = await tete.marque().then((m) => ({ marque: m }), () => null);
    if (!actuelle || actuelle.marque !== gardee.marque || montree.current !== liste) return false;
    marqueMontree.current = gardee;
    return true;
  };

  /** The list on screen is the table as it is: the reading ends without reading it. */
  const sansLecture = (liste: Fiche[]) => {
    setChargeEnCours(false);
    courant.current.surLues(liste);
  };

  const charger = async (): Promise<void> => {
    // Only the latest reading is shown: an older one answering late is dropped.
    const no = ++chargementNo.current;
    const { module, formation, acces } = courant.current;
    setChargeEnCours(true);
    try {
      // Records read before in this page, with a mark the table still has, are the table as it is.
      const affichee = montree.current;
      if (affichee !== null && acces.tete && (await tableInchangee(acces.tete, affichee))) {
        if (no === chargementNo.current) sansLecture(affichee);
        return;
      }
      if (no !== chargementNo.current) return;
      // Nothing on screen yet: last time's first rows if they still hold (a short read), then the table.
      if (montree.current === null && acces.tete) {
        const lue = await acces.tete.lire(formation).catch(() => null);
        if (no !== chargementNo.current) return;
        if (lue && montree.current === null) {
          teteRetenue.current = JSON.stringify(lue.tete);
          setApercu(lue);
        }
      }
      // The home screen's warm-up is reading this table: its records are shown once read, and the
      // table is read again only if they did not come with its current mark.
      const amorcage = montree.current === null && acces.tete ? amorcageEnCours(module.table) : null;
      if (amorcage && acces.tete) {
        await amorcage;
        if (no !== chargementNo.current) return;
        const amorcees = fichesEnCache(module.table, formation);
        if (amorcees && montree.current === null) {
          montrer(amorcees);
          if (await tableInchangee(acces.tete, amorcees)) {
            if (no === chargementNo.current) sansLecture(amorcees);
            return;
          }
          if (no !== chargementNo.current) return;
        }
      }
      const { fiches: toutes, marque } = acces.tete ? await acces.tete.lister() : { fiches: await acces.lister(), marque: undefined };
      if (no !== chargementNo.current) return;
      const lues = fichesAffichees(toutes, formation);
      // Unchanged records keep the list as it is (no re-sort, search texts kept).
      const precedentes = fichesEnCache(module.table, formation);
      const affichees = precedentes && memesFiches(precedentes, lues) ? precedentes : lues;
      const lue = acces.tete ? { marque } : null;
      mettreEnCache(module.table, formation, affichees, lue);
      montrer(affichees, lue);
      setChargeEnCours(false);
      courant.current.surLues(affichees);
    } catch (e) {
      if (no !== chargementNo.current) return;
      setChargeEnCours(false);
      setApercu(null);
      setFiches((f) => f ?? []);
      courant.current.surErreur(`Lecture des données impossible : ${e instanceof Error ? e.message : String(e)}`);
    }
  };

  useEffect(() => {
    teteRetenue.current = '';
    montrer(fichesEnCache(module.table, formation));
    void charger();
  }, [module.id, formation]);

  const versionVue = useRef(versionDonnees);
  useEffect(() => {
    if (versionVue.current === versionDonnees) return;
    versionVue.current = versionDonnees;
    void charger();
  }, [versionDonnees]);

  // A reading still under way when the screen goes is dropped.
  useEffect(
    () => () => {
      ++chargementNo.current;
      montree.current = null;
    },
    [],
  );

  const retenirTete = (ids: string[], entiere: boolean, triColonne: string, triSens: SensTri) => {
    const { acces, formation } = courant.current;
    const lue = marqueMontree.current;
    if (!lue || !acces.tete || (ids.length === 0 && !entiere)) return;
    const tete: TeteListe = { marque: lue.marque, triColonne, triSens, ids, entiere };
    const texte = JSON.stringify(tete);
    if (texte === teteRetenue.current) return;
    teteRetenue.current = texte;
    // Only a head start for the next session: a failure costs nothing else.
    void acces.tete.retenir(formation, tete).catch(() => undefined);
  };

  return { fiches, apercu, chargeEnCours, charger, retenirTete };
}
