// The training screen: progress, one card per module (practice in training mode, evaluation,
// certificate), the diploma card once every module is passed, and the certificate preview.

import { useEffect, useState } from 'preact/hooks';
import { formaterDateJJMMAAAA } from '../../modules/formules';
import { MODULES, moduleParId } from '../../modules/registre';
import { useNavigation, useSession } from '../../services/contextes';
import { Icone } from '../../ui/Icone';
import { messageErreur } from '../../commun/messageErreur';
import { ApercuTitre } from './ApercuTitre';
import { FormulaireEvaluation } from './FormulaireEvaluation';
import {
  badgeModule,
  corriger,
  estReussi,
  ligneCarteModule,
  ligneProgression,
  messageCorrection,
  modulesReussis,
  questionsModule,
  referenceDiplome,
  type Reponses,
  type ResultatFormation,
} from '../../formation/evaluation';
import { compterFichesFormation, enregistrerEvaluation, lireProgression } from '../../formation/progression';
import type { DonneesTitre } from '../../formation/titrePdf';
import './formation.css';

type Message = { texte: string; ton: 'succes' | 'erreur' | 'info' };

const CLASSES_BADGE = { neutre: 'zerpal-badge-gris', succes: 'zerpal-badge-vert', alerte: 'zerpal-badge-orange' } as const;

/** The learner: the full name of the account at work (its identifier when it has none). */
function nomApprenant(compte: Record<string, unknown> | null): string {
  const nom = typeof compte?.nom_complet === 'string' ? compte.nom_complet.trim() : '';
  if (nom) return nom;
  return typeof compte?.identifiant === 'string' ? compte.identifiant : 'Apprenant';
}

export function EcranFormation() {
  const { compte } = useSession();
  const { ouvrirModule } = useNavigation();
  const apprenant = nomApprenant(compte);
  const [resultats, setResultats] = useState<Map<string, ResultatFormation>>(new Map());
  const [fiches, setFiches] = useState<Record<string, number>>({});
  const [message, setMessage] = useState<Message | null>(null);
  const [evaluation, setEvaluation] = useState<string | null>(null);
  const [reponses, setReponses] = useState<Reponses>({});
  const [apercu, setApercu] = useState<DonneesTitre | null>(null);

  useEffect(() => {
    let actif = true;
    Promise.all([lireProgression(apprenant), compterFichesFormation()])
      .then(([r, f]) => {
        if (!actif) return;
        setResultats(r);
        setFiches(f);
      })
      .catch((e: unknown) => actif && setMessage({ texte: messageErreur('Lecture de la progression impossible', e), ton: 'erreur' }));
    return () => {
      actif = false;
    };
  }, [apprenant]);

  const reussis = modulesReussis(resultats, MODULES);
  const moduleEvalue = evaluation ? moduleParId(evaluation) : undefined;
  const questions = moduleEvalue ? questionsModule(moduleEvalue) : [];

  const ouvrirEvaluation = (id: string): void => {
    setEvaluation(id);
    setReponses({});
  };
  const fermerEvaluation = (): void => {
    setEvaluation(null);
    setReponses({});
  };

  const valider = async (): Promise<void> => {
    if (!moduleEvalue) return;
    const c = corriger(questions, reponses);
    if (!c.complete) {
      setMessage({ texte: c.message, ton: 'erreur' });
      return;
    }
    try {
      const stocke = await enregistrerEvaluation(apprenant, moduleEvalue.id, c.note);
      setResultats((avant) => new Map(avant).set(moduleEvalue.id, stocke));
      setMessage({ texte: messageCorrection(moduleEvalue, c.note, c.bonnes), ton: c.note >= 14 ? 'succes' : 'info' });
      fermerEvaluation();
    } catch (e) {
      setMessage({ texte: messageErreur('Enregistrement de la note impossible', e), ton: 'erreur' });
    }
  };

  const ouvrirCertificat = (id: string): void => {
    const r = resultats.get(id);
    const m = moduleParId(id);
    if (!r || !m) return;
    setApercu({
      genre: 'certificat', apprenant, module: m.nom, note: r.note,
      dateReussite: r.date_reussite ?? '', dateDelivrance: r.date_delivrance ?? '', reference: r.reference,
    });
  };

  const ouvrirDiplome = (): void => {
    const maintenant = new Date();
    const jour = formaterDateJJMMAAAA(maintenant);
    setApercu({ genre: 'diplome', apprenant, module: '', note: 20, dateReussite: jour, dateDelivrance: jour, reference: referenceDiplome(maintenant) });
  };

  return (
    <div class="zerpal-ecran zerpal-formation" data-testid="ecran-formation">
      <header class="zerpal-formation-entete">
        <h1 class="zerpal-titre-ecran">Formation officielle — ZERPAL Lumivane Pro</h1>
        <p class="zerpal-sous-titre" data-testid="progression-formation">
          {ligneProgression(apprenant, reussis, MODULES.length)}
        </p>
      </header>

      {message && (
        <div
          class={`zerpal-message ${message.ton === 'succes' ? 'zerpal-message-succes' : message.ton === 'erreur' ? 'zerpal-message-erreur' : ''}`}
          role="status"
          data-testid="message-formation"
        >
          <Icone nom={message.ton === 'succes' ? 'certificat' : message.ton === 'erreur' ? 'alerte' : 'formation'} />
          <span>{message.texte}</span>
          <button type="button" class="zerpal-bouton zerpal-bouton-discret zerpal-message-fermer" onClick={() => setMessage(null)}>
            Fermer
          </button>
        </div>
      )}

      {moduleEvalue && (
        <FormulaireEvaluation
          module={moduleEvalue}
          questions={questions}
          reponses={reponses}
          surChoisir={(q, o) => setReponses((avant) => ({ ...avant, [q]: o }))}
          surAnnuler={fermerEvaluation}
          surValider={() => void valider()}
        />
      )}

      {reussis === MODULES.length && (
        <section class="zerpal-card zerpal-carte-diplome" data-testid="carte-diplome" aria-labelledby="titre-diplome">
          <div class="zerpal-carte-diplome-texte">
            <h2 id="titre-diplome">
              <Icone nom="diplome" taille={20} />
              Diplôme officiel ZERPAL de fin de formation acquis
            </h2>
            <p>Tous les 5 modules ont atteint le seuil de 14/20.</p>
          </div>
          <button type="button" class="zerpal-bouton zerpal-bouton-principal" onClick={ouvrirDiplome}>
            <Icone nom="diplome" />
            Ouvrir le diplôme officiel ZERPAL
          </button>
        </section>
      )}

      <div class="zerpal-formation-grille">
        {MODULES.map((m) => {
          const r = resultats.get(m.id);
          const badge = badgeModule(r);
          return (
            <section key={m.id} class="zerpal-card zerpal-carte-formation" data-testid={`formation-${m.id}`} aria-labelledby={`titre-formation-${m.id}`}>
              <div class="zerpal-carte-formation-tete">
                <h2 id={`titre-formation-${m.id}`}>
                  <Icone nom={m.icone} />
                  <span>{m.nom}</span>
                </h2>
                <span class={`zerpal-badge ${CLASSES_BADGE[badge.ton]}`}>{badge.texte}</span>
              </div>
              <p class="zerpal-texte-doux zerpal-carte-formation-ligne">{ligneCarteModule(m, fiches[m.id] ?? 0, r)}</p>
              <div class="zerpal-rangee-boutons">
                <button type="button" class="zerpal-bouton" onClick={() => ouvrirModule(m.id, { formation: true })}>
                  <Icone nom="formation" />
                  S'entraîner en mode formation
                </button>
                <button type="button" class="zerpal-bouton zerpal-bouton-principal" onClick={() => ouvrirEvaluation(m.id)}>
                  <Icone nom="check" />
                  Passer l'évaluation (/20)
                </button>
                {estReussi(r) && (
                  <button type="button" class="zerpal-bouton zerpal-bouton-or" onClick={() => ouvrirCertificat(m.id)}>
                    <Icone nom="certificat" />
                    Certificat officiel
                  </button>
                )}
              </div>
            </section>
          );
        })}
      </div>

      {apercu && <ApercuTitre donnees={apercu} surFermer={() => setApercu(null)} />}
    </div>
  );
}
