// The journal screen: the 80 most recent entries, newest first, and the integrity check of the chain.

import { useEffect, useState } from 'preact/hooks';
import { lireJournalRecent, verifierJournal } from '../../stockage/journal';
import { messageErreur } from '../../commun/messageErreur';
import { Icone } from '../../ui/Icone';
import { ligneJournal, progressionEspacee, texteProgression, texteVerification, type LigneJournal } from './journalVue';

export function EcranJournal() {
  const [lignes, setLignes] = useState<LigneJournal[] | null>(null);
  const [resultat, setResultat] = useState<{ texte: string; intact: boolean } | null>(null);
  const [erreur, setErreur] = useState('');
  const [verification, setVerification] = useState(false);
  const [progression, setProgression] = useState<{ verifiees: number; total: number } | null>(null);

  useEffect(() => {
    lireJournalRecent(80)
      .then((entrees) => setLignes(entrees.map(ligneJournal)))
      .catch((err: unknown) => {
        setLignes([]);
        setErreur(messageErreur('Lecture du journal impossible', err));
      });
  }, []);

  const verifier = async (): Promise<void> => {
    setVerification(true);
    setErreur('');
    setResultat(null);
    try {
      const r = await verifierJournal(progressionEspacee((verifiees, total) => setProgression({ verifiees, total })));
      setResultat({ texte: texteVerification(r), intact: r.intact });
    } catch (err) {
      setErreur(messageErreur('Vérification du journal impossible', err));
    } finally {
      setVerification(false);
      setProgression(null);
    }
  };

  return (
    <div class="zerpal-ecran" data-testid="ecran-journal">
      <div class="zerpal-journal-entete">
        <h1 class="zerpal-titre-ecran">Journal d'audit chaîné (SHA-256)</h1>
        <button type="button" class="zerpal-bouton zerpal-bouton-principal" onClick={verifier} disabled={verification}>
          <Icone nom="bouclier" />
          Vérifier l'intégrité SHA-256
        </button>
      </div>
      {verification && progression && (
        <div class="zerpal-message" role="status" data-testid="progression-verification-journal">
          <progress max={Math.max(progression.total, 1)} value={progression.verifiees} />
          <span>{texteProgression(progression.verifiees, progression.total)}</span>
        </div>
      )}
      {resultat && (
        <div class={`zerpal-message ${resultat.intact ? 'zerpal-message-succes' : 'zerpal-message-erreur'}`} role="status" data-testid="resultat-verification-journal">
          <Icone nom={resultat.intact ? 'bouclier' : 'alerte'} />
          <span>{resultat.texte}</span>
        </div>
      )}
      {erreur && (
        <div class="zerpal-message zerpal-message-erreur" role="alert">
          <span>{erreur}</span>
        </div>
      )}
      <section class="zerpal-card zerpal-journal-carte" aria-label="Entrées récentes du journal">
        <div class="zerpal-table-cadre" tabIndex={0} aria-label="Entrées récentes du journal">
          <table class="zerpal-table zerpal-journal-table zerpal-table-empilee">
            <thead>
              <tr>
                <th scope="col">Horodatage UTC</th>
                <th scope="col">Utilisateur</th>
                <th scope="col">Action</th>
                <th scope="col">Cible</th>
                <th scope="col">Empreinte</th>
              </tr>
            </thead>
            <tbody>
              {lignes?.map((l) => (
                <tr key={l.id}>
                  <td class="zerpal-journal-horodatage" data-libelle="Horodatage UTC">{l.horodatage}</td>
                  <td data-libelle="Utilisateur">{l.utilisateur}</td>
                  <td data-libelle="Action"><span class="zerpal-mono">{l.action}</span></td>
                  <td class="zerpal-journal-cible" data-libelle="Cible">{l.cible}</td>
                  <td data-libelle="Empreinte"><span class="zerpal-mono">{l.empreinte}</span></td>
                </tr>
              ))}
              {lignes && lignes.length === 0 && !erreur && (
                <tr>
                  <td colSpan={5} class="zerpal-texte-doux">Aucune entrée dans le journal.</td>
                </tr>
              )}
            </tbody>
          </table>
        </div>
      </section>
    </div>
  );
}
