// The conflict dialog shown above every screen while conflicts are pending: the first one side by
// side, the two choices, and "Reporter", which forgets them all. The rows and texts come from the
// pure package module; this component only shows them and reports the choice.

import { useContext, useEffect, useRef, useState } from 'preact/hooks';
import './conflits.css';
import type { Fiche } from '../../modules/types';
import { badgeSource, lignesConflit, nomModuleDeTable, titreConflits, versionOuUn, type ConflitPaquet } from '../../equipe/paquets';
import { resoudreConflit } from '../../equipe/paquetsSync';
import { ContexteAffichage, useDonnees, useServices, useSession } from '../../services/contextes';
import { messageErreur } from '../../commun/messageErreur';
import { annonceSync } from './annonceSync';
import type { ConflitEnAttente } from '../../services/conflits';
import { useService } from '../../services/useService';

/** A choice's outcome: its message, and with `aRevoir` the same conflict over a record that moved, to settle again. */
export type Resolveur = (
  conflit: ConflitPaquet,
  choix: 'local' | 'distant',
  utilisateur: string,
) => Promise<{ message: string; aRevoir?: ConflitPaquet }>;

const enPaquet = (c: ConflitEnAttente): ConflitPaquet =>
  ({ ...c, local: c.local as Fiche, distant: c.distant as Fiche });

export function ModaleConflitsSync(p: { resoudre?: Resolveur }) {
  const services = useServices();
  const { utilisateur } = useSession();
  const { signalerDonneesModifiees } = useDonnees();
  const conflits = useService(services.conflits);
  const [occupe, setOccupe] = useState(false);
  const [erreur, setErreur] = useState('');
  // On a phone the rows that agree fold behind one line, so the disputed ones are what fits on screen.
  const telephone = useContext(ContexteAffichage)?.telephone ?? false;
  const [identiquesOuverts, setIdentiquesOuverts] = useState(false);
  const principal = useRef<HTMLButtonElement>(null);
  const premier = conflits[0];

  // A new record clears the message line; the same record shown again keeps it (it says why).
  useEffect(() => {
    setErreur('');
    setIdentiquesOuverts(false);
    if (premier) principal.current?.focus();
  }, [premier?.table, premier?.id]);

  if (!premier) return null;

  const choisir = async (choix: 'local' | 'distant'): Promise<void> => {
    if (occupe) return;
    setOccupe(true);
    try {
      const r = await (p.resoudre ?? resoudreConflit)(enPaquet(premier), choix, utilisateur);
      if (r.aRevoir) {
        services.conflits.remplacer(premier, r.aRevoir);
        setErreur(r.message);
        return;
      }
      annonceSync.annoncer(r.message);
      void signalerDonneesModifiees();
      services.conflits.resoudre(premier);
    } catch (err) {
      // The conflict stays first and the dialog stays open.
      setErreur(messageErreur('Résolution impossible', err));
    } finally {
      setOccupe(false);
    }
  };

  const lignes = lignesConflit(premier);
  const differentes = lignes.filter((l) => l.differe);
  const identiques = lignes.filter((l) => !l.differe);
  const plier = telephone && differentes.length > 0 && identiques.length > 0;
  const ligne = (l: (typeof lignes)[number]) => (
    <tr key={l.cle} class={l.differe ? 'zerpal-conflits-differe' : undefined} data-differe={l.differe ? 'oui' : undefined}>
      <th scope="row">{l.libelle}</th>
      <td>{l.local}</td>
      <td>{l.distant}</td>
    </tr>
  );
  const vLocale = versionOuUn(premier.local);
  const vDistante = versionOuUn(premier.distant);

  return (
    <div class="zerpal-dialogue-fond zerpal-conflits-fond">
      <div
        class="zerpal-dialogue zerpal-conflits"
        role="dialog"
        aria-modal="true"
        aria-label="Résolution de conflit de synchronisation"
        aria-describedby="texte-conflit-sync"
        data-testid="modal-conflits-sync"
      >
        <h2 data-testid="titre-conflits-sync">{titreConflits(conflits.length)}</h2>
        <div class="zerpal-conflits-entete">
          <span>Module : <strong>{nomModuleDeTable(premier.table)}</strong></span>
          <span>Fiche <span class="zerpal-mono">{premier.id.slice(0, 12)}</span></span>
          <span class={`zerpal-badge ${premier.source === 'wifi' ? 'zerpal-badge-rouge' : 'zerpal-badge-orange'}`}>
            {badgeSource(premier.source)}
          </span>
        </div>
        <p id="texte-conflit-sync">
          Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la version à conserver : aucune donnée n'est écrasée silencieusement.
        </p>
        <div class="zerpal-table-cadre zerpal-conflits-cadre" tabIndex={0} aria-label="Champs comparés">
          <table class="zerpal-table zerpal-conflits-table">
            <thead>
              <tr>
                <th scope="col">Champ</th>
                <th scope="col">Ma version locale (v{vLocale})</th>
                <th scope="col">Version distante / Maître (v{vDistante})</th>
              </tr>
            </thead>
            {plier ? (
              <tbody>
                {differentes.map(ligne)}
                <tr class="zerpal-conflits-pli">
                  <td colSpan={3}>
                    <button type="button" class="zerpal-bouton zerpal-bouton-petit" aria-expanded={identiquesOuverts} onClick={() => setIdentiquesOuverts((o) => !o)}>
                      {identiquesOuverts ? 'Masquer les champs identiques' : `Voir les ${identiques.length} champ(s) identique(s)`}
                    </button>
                  </td>
                </tr>
                {identiquesOuverts && identiques.map(ligne)}
              </tbody>
            ) : (
              <tbody>{lignes.map(ligne)}</tbody>
            )}
          </table>
        </div>
        {erreur && (
          <div class="zerpal-message zerpal-message-erreur" role="alert">
            <span>{erreur}</span>
          </div>
        )}
        <div class="zerpal-rangee-boutons zerpal-conflits-boutons">
          <button type="button" class="zerpal-bouton" disabled={occupe} onClick={() => void choisir('distant')}>
            Prendre la version distante
          </button>
          <button ref={principal} type="button" class="zerpal-bouton zerpal-bouton-principal" disabled={occupe} onClick={() => void choisir('local')}>
            Garder ma version locale
          </button>
          <button type="button" class="zerpal-bouton zerpal-conflits-reporter" onClick={() => services.conflits.toutReporter()}>
            Reporter
          </button>
        </div>
      </div>
    </div>
  );
}
