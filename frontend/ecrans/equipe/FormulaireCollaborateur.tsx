// The creation form of the team screen. After a creation the name, identifier, password and PIN
// are emptied; the role, the WhatsApp number and the Wi-Fi name keep their values.

import { useState } from 'preact/hooks';
import { filtrerSaisiePin } from '../../securite/credentials';
import { ROLES_COLLABORATEUR, type RoleCollaborateur, type SaisieCollaborateur } from '../../equipe/equipe';
import { Icone } from '../../ui/Icone';

interface Props {
  telephoneInitial: string;
  wifi: string;
  surWifi: (wifi: string) => void;
  /**
   * Creates the collaborator; on success calls `vider` in the same update as its message, so the
   * fields are empty when the message appears.
   */
  surCreer: (saisie: SaisieCollaborateur, vider: () => void) => Promise<void>;
}

export function FormulaireCollaborateur(p: Props) {
  const [nomComplet, setNomComplet] = useState('');
  const [identifiant, setIdentifiant] = useState('');
  const [motDePasse, setMotDePasse] = useState('');
  const [pin, setPin] = useState('');
  const [role, setRole] = useState<RoleCollaborateur>('operateur');
  const [telephone, setTelephone] = useState(p.telephoneInitial);
  const [enCours, setEnCours] = useState(false);

  const soumettre = async (e: Event): Promise<void> => {
    e.preventDefault();
    if (enCours) return;
    setEnCours(true);
    try {
      await p.surCreer({ nomComplet, identifiant, motDePasse, pin, role, telephoneWhatsapp: telephone }, () => {
        setNomComplet('');
        setIdentifiant('');
        setMotDePasse('');
        setPin('');
      });
    } finally {
      setEnCours(false);
    }
  };

  const texte = (id: string, libelle: string, valeur: string, changer: (v: string) => void, extra: Record<string, string> = {}) => (
    <div class="zerpal-groupe">
      <label class="zerpal-libelle" for={id}>{libelle}</label>
      <input id={id} class="zerpal-champ" type="text" value={valeur} onInput={(e) => changer(e.currentTarget.value)} {...extra} />
    </div>
  );

  return (
    <section class="zerpal-card zerpal-equipe-carte" aria-labelledby="titre-creation-collaborateur">
      <h2 id="titre-creation-collaborateur">
        <Icone nom="equipe" />
        Créer un collaborateur & générer son invitation (15 min)
      </h2>
      <form class="zerpal-formulaire" onSubmit={soumettre} noValidate>
        <div class="zerpal-grille-2">
          {texte('equipe-nom', 'Nom complet *', nomComplet, setNomComplet, { autocomplete: 'off' })}
          {texte('equipe-identifiant', 'Identifiant *', identifiant, setIdentifiant, { autocomplete: 'off', autocapitalize: 'none', spellcheck: 'false' })}
          <div class="zerpal-groupe">
            <label class="zerpal-libelle" for="equipe-mot-de-passe">Mot de passe *</label>
            <input
              id="equipe-mot-de-passe" class="zerpal-champ" type="password" placeholder="6 caractères min." autocomplete="new-password"
              value={motDePasse} onInput={(e) => setMotDePasse(e.currentTarget.value)}
            />
          </div>
          <div class="zerpal-groupe">
            <label class="zerpal-libelle" for="equipe-pin">PIN (6 chiffres) *</label>
            <input
              id="equipe-pin" class="zerpal-champ" type="password" inputMode="numeric" maxLength={6} autocomplete="new-password"
              value={pin}
              onInput={(e) => {
                const filtre = filtrerSaisiePin(e.currentTarget.value);
                e.currentTarget.value = filtre;
                setPin(filtre);
              }}
            />
          </div>
          <div class="zerpal-groupe">
            <label class="zerpal-libelle" for="equipe-role">Rôle</label>
            <select id="equipe-role" class="zerpal-champ" value={role} onChange={(e) => setRole(e.currentTarget.value as RoleCollaborateur)}>
              {ROLES_COLLABORATEUR.map((r) => <option key={r.valeur} value={r.valeur}>{r.libelle}</option>)}
            </select>
          </div>
          {texte('equipe-whatsapp', 'N° WhatsApp', telephone, setTelephone, { inputMode: 'tel', autocomplete: 'off' })}
          {texte('equipe-wifi', 'Nom Wi-Fi', p.wifi, p.surWifi, { autocomplete: 'off' })}
        </div>
        <div class="zerpal-rangee-boutons">
          <button type="submit" class="zerpal-bouton zerpal-bouton-principal" disabled={enCours}>
            <Icone nom="ajouter" />
            Créer collaborateur & invitation 15 min
          </button>
        </div>
      </form>
    </section>
  );
}
