import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { base64VersOctets, invoquer, nomDossierApplication, octetsVersBase64, sauverFichier, texteVersBase64 } from './index';
import { desinstallerHote, installerHoteMemoire } from './hoteMemoire';

describe('base64 of text and bytes', () => {
  it('survives a multi-byte character across a 32 768-byte slice boundary', () => {
    // 32 767 ASCII bytes then "é" (2 bytes): the character straddles the first slice's end.
    const texte = 'a'.repeat(32767) + 'é' + 'ü€'.repeat(5000);
    const octets = base64VersOctets(texteVersBase64(texte));
    expect(new TextDecoder().decode(octets)).toBe(texte);
    expect(Buffer.from(texteVersBase64(texte), 'base64').toString('utf8')).toBe(texte);
  });

  it('matches the standard encoding for every length remainder', () => {
    for (const n of [0, 1, 2, 3, 32768, 32769, 70000, 98303, 98304, 98305, 196610]) {
      const octets = Uint8Array.from({ length: n }, (_, i) => (i * 37) & 0xff);
      expect(octetsVersBase64(octets)).toBe(Buffer.from(octets).toString('base64'));
    }
  });
});

describe('the application folder name', () => {
  it.each([
    ['ZERPAL Lumivane Pro', 'ZERPAL Lumivane Pro'],
    ['Clé & Studio — Été', 'Cle  Studio  Ete'],
    ['—', 'ZERPAL'],
  ])('%s -> %s', (nom, attendu) => expect(nomDossierApplication(nom)).toBe(attendu));
});

describe('sauverFichier', () => {
  afterEach(() => {
    desinstallerHote();
    vi.restoreAllMocks();
  });

  it('on the desktop, asks the host and reports the saved path', async () => {
    const hote = installerHoteMemoire({ enregistrer_fichier_local: () => '/home/u/Documents/ZERPAL Lumivane Pro/a.csv' });
    const r = await sauverFichier('a.csv', 'text/csv;charset=utf-8', 'YQ==', true);
    expect(hote.appels).toEqual([{
      commande: 'enregistrer_fichier_local',
      args: { dossierApp: 'ZERPAL Lumivane Pro', nomFichier: 'a.csv', contenuBase64: 'YQ==', ouvrirApres: true },
    }]);
    expect(r).toEqual({
      ok: true,
      chemin: '/home/u/Documents/ZERPAL Lumivane Pro/a.csv',
      message: 'Fichier enregistré dans : /home/u/Documents/ZERPAL Lumivane Pro/a.csv',
    });
  });

  it('on the desktop, a refused save is reported and never falls back to a download', async () => {
    installerHoteMemoire({
      enregistrer_fichier_local: () => { throw 'Écriture fichier impossible : Permission denied'; },
    });
    const clic = vi.spyOn(HTMLAnchorElement.prototype, 'click');
    const r = await sauverFichier('a.pdf', 'application/pdf', 'YQ==');
    expect(r).toEqual({ ok: false, message: "Échec d'enregistrement Windows : Écriture fichier impossible : Permission denied" });
    expect(clic).not.toHaveBeenCalled();
  });

  describe('in a browser', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    it('downloads the bytes under the file name and frees the address 1500 ms later', async () => {
      let telecharge: { nom: string; href: string } | undefined;
      vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
        telecharge = { nom: this.download, href: this.href };
      });
      const creer = vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:essai');
      const liberer = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
      const r = await sauverFichier('module1-03-12-2026.csv', 'text/csv;charset=utf-8', texteVersBase64('é;1'));
      expect(r).toEqual({ ok: true, chemin: 'module1-03-12-2026.csv', message: 'Fichier « module1-03-12-2026.csv » téléchargé.' });
      expect(telecharge).toEqual({ nom: 'module1-03-12-2026.csv', href: 'blob:essai' });
      const blob = creer.mock.calls[0][0] as Blob;
      expect(blob.type).toBe('text/csv;charset=utf-8');
      expect(new Uint8Array(await blob.arrayBuffer())).toEqual(new TextEncoder().encode('é;1'));
      expect(document.querySelector('a[download]')).toBeNull();
      vi.advanceTimersByTime(1499);
      expect(liberer).not.toHaveBeenCalled();
      vi.advanceTimersByTime(1);
      expect(liberer).toHaveBeenCalledWith('blob:essai');
    });

    it('reports a failure with its text', async () => {
      const r = await sauverFichier('x.pdf', 'application/pdf', '%%%');
      expect(r.ok).toBe(false);
      expect(r.message.startsWith('Échec du téléchargement : ')).toBe(true);
    });
  });
});

describe('typed host commands', () => {
  afterEach(desinstallerHote);

  it('outside the desktop window every command is refused', async () => {
    await expect(invoquer('etat_serveur_wifi', {})).rejects.toThrow('Hôte de bureau indisponible');
  });

  it('reads the status: missing members keep the initial values, sessions without a token are dropped', async () => {
    installerHoteMemoire({
      etat_serveur_wifi: () => JSON.stringify({
        actif: true, port: 47821, url_base: 'http://192.168.1.5:47821', revision: 4,
        sessions: [{ token: 't'.repeat(64), identifiant: 'awa', derniere_activite_ms: 5 }, { identifiant: 'sans-jeton' }],
      }),
    });
    const etat = await invoquer('etat_serveur_wifi', {});
    expect(etat).toMatchObject({ actif: true, ip: '127.0.0.1', port: 47821, url_base: 'http://192.168.1.5:47821', revision: 4 });
    expect(etat.sessions.map((s) => [s.identifiant, s.role, s.derniere_activite_ms])).toEqual([['awa', 'operateur', 5]]);
  });

  it('keeps only well-formed pulled mutations, in order', async () => {
    installerHoteMemoire({
      tirer_mutations_wifi: () => JSON.stringify({
        mutations: [
          { type: 'upsert', table: 'clients', record: { id: 'r1' }, utilisateur: 'awa' },
          { type: 'upsert', table: 'clients' },
          { type: 'delete', table: 'clients', id: 'r2' },
          { type: 'renommer', table: 'clients', id: 'r3' },
          { type: 'delete', table: '', id: 'r4' },
        ],
        comptes_maj: null, invitations_maj: [{ code: '123456' }], sessions: [], revision: 9,
      }),
    });
    const t = await invoquer('tirer_mutations_wifi', {});
    expect(t.mutations).toEqual([
      { type: 'upsert', table: 'clients', record: { id: 'r1' }, utilisateur: 'awa' },
      { type: 'delete', table: 'clients', id: 'r2', utilisateur: '' },
    ]);
    expect([t.comptes_maj, t.invitations_maj, t.revision]).toEqual([null, [{ code: '123456' }], 9]);
  });

  it.each([
    ['the host\'s error text', () => { throw new Error('Snapshot JSON invalide : fin inattendue'); }, 'Snapshot JSON invalide : fin inattendue'],
    ['an answer that is not JSON', () => 'pas du json', "Réponse illisible de l'hôte (maj_snapshot_wifi)"],
  ])('rejects with %s', async (_n, gestionnaire, message) => {
    installerHoteMemoire({ maj_snapshot_wifi: gestionnaire });
    await expect(invoquer('maj_snapshot_wifi', { snapshotJson: '{' })).rejects.toThrow(message);
  });
});
