// The team screen of the main device: the creation form, the invitation block, the hand check of
// a code and the account table, with one message line for every operation. The sharing card and
// the synchronisation package card take their places in the same column of cards.

import { useEffect, useState } from 'preact/hooks';
import './equipe.css';
import { NOM_APPLICATION } from '../../commun/constantes';
import { prefixeTelephone } from '../../documents/pays';
import { envoyerInvitationWhatsApp } from '../../documents/whatsapp';
import type { SessionWifi } from '../../hote';
import type { Compte } from '../../securite/credentials';
import { libelleRole } from '../../securite/droits';
import {
  MESSAGES_EQUIPE, WIFI_PAR_DEFAUT, adresseBase, messageInvitation, type SaisieCollaborateur,
} from '../../equipe/equipe';
import { listerComptes } from '../../stockage/tables';
import { useDonnees, useServices, useSession } from '../../services/contextes';
import type { CompteLocal } from '../../services/session';
import { messageErreur } from '../../commun/messageErreur';
import { Icone } from '../../ui/Icone';
import { MESSAGE_COPIE_IMPOSSIBLE, copierTexte } from '../../services/pressePapiers';
import { useService } from '../../services/useService';
import { basculerAcces, creerCollaborateur, inviterANouveau, validerCodeALaMain, type ContexteEquipe, type ResultatEquipe } from './actionsEquipe';
import { useAnnoncesSync } from './annonceSync';
import { AvisPareFeu } from './AvisPareFeu';
import { BlocInvitation } from './BlocInvitation';
import { CartePaquets } from './CartePaquets';
import { CartePartage } from './CartePartage';
import { FormulaireCollaborateur } from './FormulaireCollaborateur';

interface Annonce {
  texte: string;
  erreur: boolean;
}

/** The address the page was loaded from (scheme and host), the base of links while sharing is off. */
function adresseDeLaPage(): string {
  return `${location.protocol}//${location.host}`;
}

/** The owner first, then the collaborators in the order they were created. */
const ordreTable = (a: Compte, b: Compte): number =>
  (a.role === 'proprietaire' ? 0 : 1) - (b.role === 'proprietaire' ? 0 : 1) || a.cree_le.localeCompare(b.cree_le);

export function EcranEquipe() {
  const { compte, utilisateur } = useSession();
  const { structure } = useDonnees();
  const services = useServices();
  const { invitationAffichee } = useService(services.partage);
  const [comptes, setComptes] = useState<Compte[] | null>(null);
  const [annonce, setAnnonce] = useState<Annonce | null>(null);
  const [wifi, setWifi] = useState(WIFI_PAR_DEFAUT);
  const [code, setCode] = useState('');
  const [occupe, setOccupe] = useState(false);

  const recharger = async (): Promise<void> => {
    try {
      const tous = await listerComptes();
      setComptes([...tous].sort(ordreTable));
      // The PIN screen offers the accounts as they are now.
      services.session.remplacerComptes(tous as unknown as CompteLocal[]);
    } catch (err) {
      setComptes([]);
      setAnnonce({ texte: messageErreur('Lecture des comptes impossible', err), erreur: true });
    }
  };

  useEffect(() => void recharger(), []);

  // Accounts changed elsewhere (a first access on a team device, taken by the pull) show here too.
  const comptesSession = useService(services.session).comptes;
  useEffect(() => {
    setComptes((actuels) => (actuels === null ? actuels : [...(comptesSession as unknown as Compte[])].sort(ordreTable)));
  }, [comptesSession]);

  // Package and conflict messages reach this screen through their own channel: a conflict is
  // settled in the dialog over any screen, and its message is shown here, now or when the screen
  // next opens.
  useAnnoncesSync(setAnnonce);

  const contexte = (): ContexteEquipe => ({
    utilisateur,
    base: adresseBase(services.partage.get().serveur, adresseDeLaPage()),
  });

  /** Applies an outcome: new list and displayed invitation, message; true when it succeeded. */
  const appliquer = (r: ResultatEquipe): boolean => {
    if (r.invitations) services.partage.remplacerInvitations(r.invitations);
    if (r.invitation) services.partage.afficherInvitation(r.invitation);
    setAnnonce({ texte: r.message, erreur: !r.ok });
    return r.ok;
  };

  const executer = async <T,>(operation: () => Promise<T>): Promise<T | undefined> => {
    if (occupe) return undefined;
    setOccupe(true);
    try {
      return await operation();
    } finally {
      setOccupe(false);
    }
  };

  const creer = async (saisie: SaisieCollaborateur, vider: () => void): Promise<void> => {
    const r = await creerCollaborateur(saisie, contexte());
    if (r.ok) {
      await recharger();
      vider();
    }
    if (appliquer(r)) void services.partage.apresChangementEquipe({ tirer: false });
  };

  const inviter = (compte: Compte) => executer(async () => {
    const r = await inviterANouveau(compte, contexte());
    if (appliquer(r)) void services.partage.apresChangementEquipe({ tirer: false });
  });

  const basculer = (compte: Compte) => executer(async () => {
    const r = await basculerAcces(compte, contexte());
    if (r.ok) await recharger();
    if (appliquer(r)) void services.partage.apresChangementEquipe({ tirer: true });
  });

  const basculerPartage = () => executer(async () => {
    const r = await services.partage.basculerPartage(utilisateur);
    setAnnonce({ texte: r.message, erreur: !r.ok });
  });

  const revoquerAppareil = (session: SessionWifi) => executer(async () => {
    const r = await services.partage.revoquerAppareil(session, utilisateur);
    setAnnonce({ texte: r.message, erreur: !r.ok });
  });

  const valider = (e: Event) => {
    e.preventDefault();
    void executer(async () => {
      const r = await validerCodeALaMain(code, contexte());
      if (appliquer(r)) setCode('');
    });
  };

  const message = invitationAffichee
    ? messageInvitation(NOM_APPLICATION, invitationAffichee, wifi, String(compte?.nom_complet ?? ''))
    : '';

  const copier = async (texte: string, reussite: string): Promise<void> => {
    const ok = await copierTexte(texte);
    setAnnonce(ok ? { texte: reussite, erreur: false } : { texte: MESSAGE_COPIE_IMPOSSIBLE, erreur: true });
  };

  return (
    <div class="zerpal-ecran zerpal-equipe" data-testid="ecran-equipe">
      <h1 class="zerpal-titre-ecran">Équipe & Wi-Fi local</h1>
      <div class="zerpal-equipe-annonce" aria-live="polite">
        {annonce && (
          <div
            class={`zerpal-message ${annonce.erreur ? 'zerpal-message-erreur' : 'zerpal-message-succes'}`}
            role={annonce.erreur ? 'alert' : 'status'}
            data-testid="message-equipe"
          >
            <Icone nom={annonce.erreur ? 'alerte' : 'check'} />
            <span>{annonce.texte}</span>
          </div>
        )}
      </div>
      <div class="zerpal-equipe-cartes">
        <CartePartage occupe={occupe} surBasculer={() => void basculerPartage()} surRevoquer={(s) => void revoquerAppareil(s)} />
        <AvisPareFeu />
        <FormulaireCollaborateur telephoneInitial={prefixeTelephone(structure.paysCode)} wifi={wifi} surWifi={setWifi} surCreer={creer} />
        {invitationAffichee && (
          <BlocInvitation
            invitation={invitationAffichee}
            message={message}
            surCopierLien={() => void copier(invitationAffichee.lien_local, MESSAGES_EQUIPE.lienCopie)}
            surCopierMessage={() => void copier(message, MESSAGES_EQUIPE.messageCopie)}
            surWhatsApp={() => void envoyerInvitationWhatsApp(message, invitationAffichee.telephone_whatsapp || null)}
          />
        )}
        <section class="zerpal-card zerpal-equipe-carte" aria-labelledby="titre-verification-code">
          <h2 id="titre-verification-code">
            <Icone nom="bouclier" />
            Vérifier un code d'invitation (15 minutes)
          </h2>
          <form class="zerpal-equipe-verification" onSubmit={valider} noValidate>
            <label class="zerpal-sr" for="equipe-code">Code d'invitation</label>
            <input
              id="equipe-code" class="zerpal-champ zerpal-mono" type="text" inputMode="numeric"
              placeholder="Code à 6 chiffres" autocomplete="off" value={code} onInput={(e) => setCode(e.currentTarget.value)}
            />
            <button type="submit" class="zerpal-bouton zerpal-bouton-principal" disabled={occupe}>
              <Icone nom="check" />
              Valider l'invitation
            </button>
          </form>
        </section>
        <TableComptes comptes={comptes} occupe={occupe} surInviter={inviter} surBasculer={basculer} />
        <CartePaquets occupe={occupe} executer={executer} />
      </div>
    </div>
  );
}

function TableComptes(p: {
  comptes: Compte[] | null;
  occupe: boolean;
  surInviter: (c: Compte) => void;
  surBasculer: (c: Compte) => void;
}) {
  return (
    <section class="zerpal-card zerpal-equipe-carte zerpal-equipe-comptes" aria-labelledby="titre-comptes">
      <h2 id="titre-comptes">
        <Icone nom="equipe" />
        Comptes de l'équipe
      </h2>
      <div class="zerpal-table-cadre" tabIndex={0} aria-labelledby="titre-comptes">
        <table class="zerpal-table zerpal-table-empilee" data-testid="table-comptes">
          <thead>
            <tr>
              <th scope="col">Identifiant</th>
              <th scope="col">Nom</th>
              <th scope="col">Rôle</th>
              <th scope="col">Premier accès</th>
              <th scope="col">Statut</th>
              <th scope="col">Actions</th>
            </tr>
          </thead>
          <tbody>
            {p.comptes?.map((compte) => {
              const proprietaire = compte.role === 'proprietaire';
              return (
                <tr key={compte.id} data-identifiant={compte.identifiant}>
                  <td data-libelle="Identifiant"><span class="zerpal-mono">{compte.identifiant}</span></td>
                  <td data-libelle="Nom">{compte.nom_complet}</td>
                  <td data-libelle="Rôle">{libelleRole(compte.role)}</td>
                  <td data-libelle="Premier accès">
                    {proprietaire ? '—' : compte.premier_acces
                      ? <span class="zerpal-badge zerpal-badge-orange">À personnaliser</span>
                      : <span class="zerpal-badge zerpal-badge-vert">Personnalisé</span>}
                  </td>
                  <td data-libelle="Statut">
                    {compte.actif
                      ? <span class="zerpal-badge zerpal-badge-vert">Actif</span>
                      : <span class="zerpal-badge zerpal-badge-rouge">Révoqué</span>}
                  </td>
                  <td data-libelle="Actions">
                    {proprietaire ? (
                      <span class="zerpal-equipe-maitre">Maître</span>
                    ) : (
                      <div class="zerpal-equipe-actions">
                        {compte.actif && (
                          <button type="button" class="zerpal-bouton" disabled={p.occupe} onClick={() => p.surInviter(compte)}>
                            Inviter (15 min)
                          </button>
                        )}
                        <button
                          type="button"
                          class={compte.actif ? 'zerpal-bouton zerpal-bouton-danger' : 'zerpal-bouton'}
                          disabled={p.occupe}
                          onClick={() => p.surBasculer(compte)}
                        >
                          {compte.actif ? 'Révoquer' : 'Réactiver'}
                        </button>
                      </div>
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
    </section>
  );
}
