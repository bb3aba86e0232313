// The team device's rules without I/O: detection, the device label, the code field, the queue laid
// over the snapshot and what a reply to a change means.

import { describe, expect, it } from 'vitest';
import { fiche, upsert } from './appareil/bancEquipe';
import { chiffresInvitation, classerReponse, estSecondaireSelon, fautDemander, libelleAppareil, superposerFile, type IssueEnvoi, type ReponseServeur } from './regles';

describe('detection at start-up', () => {
  const sans = { invite: '', cheminRejoindre: false, dansHote: false, marqueur: false };
  it.each([
    ['a plain page asks nothing', sans, false],
    ['the LAN marker makes it ask', { ...sans, marqueur: true }, true],
    ['inside the desktop host the marker alone does not', { ...sans, dansHote: true, marqueur: true }, false],
    ['inside the host a code does', { ...sans, dansHote: true, invite: '123456' }, true],
  ] as const)('%s', (_n, indices, attendu) => expect(fautDemander(indices)).toBe(attendu));

  const joindre = { ...sans, cheminRejoindre: true };
  it.each([
    ['no reply, join path', joindre, null, true],
    ['no reply, marker only', { ...sans, marqueur: true }, null, false],
    ['an error status, join path', joindre, { statutOk: false, json: true, modePrincipal: false }, true],
    ['a page that is not JSON', joindre, { statutOk: true, json: false, modePrincipal: false }, false],
    ['the main device answers', { ...sans, marqueur: true }, { statutOk: true, json: true, modePrincipal: true }, true],
  ] as const)('%s', (_n, indices, reponse, attendu) => expect(estSecondaireSelon(indices, reponse)).toBe(attendu));

  it('keeps the digits of the address code, six at most', () => expect(chiffresInvitation(' 12a34-567 ')).toBe('123456'));
});

describe('device label', () => {
  it.each([
    ['Mozilla/5.0 (Linux; ANDROID 14) Windows', 'Téléphone / Tablette Android'],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', 'iPhone / iPad'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64)', 'Ordinateur Windows'],
    ['Mozilla/5.0 (Macintosh; Intel)', 'Ordinateur Mac'],
    ['curl/8', 'Navigateur collaborateur'],
  ])('%s', (agent, libelle) => expect(libelleAppareil(agent)).toBe(libelle));
});

describe('the queue over the snapshot', () => {
  it('an upsert replaces its record or goes first; a delete removes it; other tables are kept', () => {
    const t = superposerFile({ contrats: [fiche('a'), fiche('b')], clients: [fiche('k')] }, [
      upsert('n', 'op-1', 1), upsert('a', 'op-2', 2), { op_uuid: 'op-3', type: 'delete', table: 'contrats', id: 'b', cree_le: '' },
    ]);
    expect(t.contrats.map((f) => `${String(f.id)}${String(f.version_enregistrement)}`)).toEqual(['n1', 'a2']);
    expect(t.clients).toHaveLength(1);
  });
});

describe('what a reply to a change means', () => {
  const courant = fiche('a', 3);
  it.each<[string, ReponseServeur | null, boolean, IssueEnvoi]>([
    ['no answer', null, true, 'sans_reponse'],
    ['an answer that is not the server\'s JSON', { statut: 200, corps: null }, true, 'sans_reponse'],
    ['accepted', { statut: 200, corps: { ok: true, current: null } }, true, 'accepte'],
    ['ok false in a 200', { statut: 200, corps: { ok: false, current: null } }, true, 'refus'],
    ['401, even without a body', { statut: 401, corps: null }, true, 'session_finie'],
    ['409 with the current record, an upsert', { statut: 409, corps: { ok: false, current: courant } }, true, 'conflit'],
    ['409 with the current record, a delete', { statut: 409, corps: { ok: false, current: courant } }, false, 'refus'],
    ['409 without a record (the version at its top)', { statut: 409, corps: { ok: false, current: null } }, true, 'refus'],
    ['403 on the role', { statut: 403, corps: { ok: false, current: null } }, true, 'refus'],
    ['413 "Serveur occupé"', { statut: 413, corps: { ok: false, current: null } }, true, 'plus_tard'],
    ['408, 425, 429 and 5xx, even without a body', { statut: 503, corps: null }, true, 'plus_tard'],
  ])('%s', (_n, reponse, estUpsert, issue) => expect(classerReponse(reponse, estUpsert)).toBe(issue));
});
