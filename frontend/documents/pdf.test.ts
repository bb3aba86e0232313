// Generated PDFs read back as documents with poppler (pdfinfo, pdftotext): what a reader of the
// paper sees, not how the definition is written. Set ZERPAL_PDF_SORTIE=<folder> to keep the files.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { module1 } from '../modules/module1';
import { module4 } from '../modules/module4';
import { alignementsVides } from './alignement';
import { CACHET_ESSAI, LOGO_ESSAI, SIGNATURE_ESSAI } from './images-essai';
import { modeleFiche, modeleListe, modeleVierge, titreEtat, type ModeleDocument, type StructureDocument } from './modele';
import { formatImage, genererPdf } from './pdf';

const dossier = process.env.ZERPAL_PDF_SORTIE ?? mkdtempSync(join(tmpdir(), 'zerpal-pdf-'));
mkdirSync(dossier, { recursive: true });

const STRUCTURE: StructureDocument = {
  nomOrganisme: 'Studio Lumière Mabiala',
  niveaux: ['Photographie mariages & baptêmes', 'Pointe-Noire — Centre-Ville'],
  devise: 'FCFA',
  mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
  villeSignature: 'Brazzaville',
  signataireTitre: 'M.',
  signataireNom: 'Arsène Mabiala',
  signataireFonction: 'Directeur du studio',
  afficherLogo: true,
  logoDataUrl: LOGO_ESSAI,
  apposerSignature: true,
  signatureDataUrl: SIGNATURE_ESSAI,
  apposerCachet: true,
  cachetDataUrl: CACHET_ESSAI,
};

async function ecrire(nom: string, modele: ModeleDocument): Promise<{ info: string; pages: string[] }> {
  const fichier = join(dossier, `${nom}.pdf`);
  writeFileSync(fichier, Buffer.from(await genererPdf(modele), 'base64'));
  const info = execFileSync('pdfinfo', [fichier], { encoding: 'utf8' });
  const texte = execFileSync('pdftotext', ['-layout', fichier, '-'], { encoding: 'utf8' });
  return { info, pages: texte.split('\f').filter((p) => p.trim() !== '') };
}

const contrats = (n: number) =>
  Array.from({ length: n }, (_, i) => ({
    id: `c${String(i).padStart(7, '0')}`,
    numero_contrat: `LVN-EVT-${String(i + 1).padStart(3, '0')}`,
    date_evenement: '05/12/2026',
    date_livraison: '19/12/2026',
    nom_client: i === 3 ? 'Famille <Ngoma> & fils' : `Famille Mabiala ${i + 1}`,
    lieu_ceremonie: 'Basilique Sainte-Anne',
    type_evenement: 'Mariage civil + religieux + soirée',
    formule_choisie: 'Pack Royal (Photo + Album Luxe + Assistant)',
    montant_total: 350000,
    reste_a_payer: 150000,
  }));

const etat = (n: number, orientation: 'portrait' | 'landscape') =>
  modeleListe({
    module: module1,
    fiches: contrats(n),
    structure: STRUCTURE,
    orientation,
    titre: titreEtat(module1),
    alignements: alignementsVides(),
    dateDocument: '01/12/2026',
  });

describe('PDF files as documents', () => {
  it('a 60-row portrait statement: A4 upright, header row and footer on every page, totals at the end', async () => {
    const { info, pages } = await ecrire('etat-60-portrait', etat(60, 'portrait'));
    expect(info).toMatch(/Page size:\s+595\.2\d? x 841\.8\d? pts \(A4\)/);
    const total = Number(/Pages:\s+(\d+)/.exec(info)?.[1]);
    expect(total).toBe(pages.length);
    expect(total).toBeGreaterThanOrEqual(2);
    pages.forEach((page, i) => {
      expect(page).toContain(`A4 Portrait · Page ${i + 1} sur ${total}`);
      expect(page).toContain('N° contrat');
    });
    expect(pages[0]).toContain('ÉTAT — CONTRATS ÉVÉNEMENTS');
    expect(pages[0]).toContain('Date : 01/12/2026');
    expect(pages[0]).not.toContain('Réf. :');
    const lignes = pages.join('\n').match(/LVN-EVT-\d{3}/g) ?? [];
    expect(new Set(lignes).size).toBe(60);
    const fin = pages[total - 1];
    expect(fin).toMatch(/TOTAL \(60\)\s+21 000 000 FCFA\s+9 000 000 FCFA/);
    expect(fin).toContain('Fait à Brazzaville, le 01/12/2026');
    expect(fin).toContain('Signature importée');
    expect(fin).toContain('M. Arsène Mabiala');
    expect(pages.join('')).toContain('Famille <Ngoma> &');
  });

  it('a landscape statement is A4 on its side with nine columns', async () => {
    const { info, pages } = await ecrire('etat-3-paysage', etat(3, 'landscape'));
    expect(info).toMatch(/Page size:\s+841\.8\d? x 595\.2\d? pts \(A4\)/);
    expect(pages).toHaveLength(1);
    expect(pages[0]).toContain('A4 Paysage · Page 1 sur 1');
    expect(pages[0]).toContain('Formule');
    expect(pages[0]).toContain('TOTAL (3)');
  });

  it.each(['portrait', 'landscape'] as const)('a %s blank form fits one page, without a signature block', async (orientation) => {
    const { pages } = await ecrire(`vierge-${orientation}`, modeleVierge({ module: module1, structure: STRUCTURE, orientation, dateDocument: '01/12/2026' }));
    expect(pages).toHaveLength(1);
    expect(pages[0]).toMatch(/Repère.*Reporté\s+Réf\. app/);
    expect(pages[0]).toContain('FICHE DE SAISIE VIERGE');
    expect(pages[0]).not.toContain('Fait à');
  });

  it.each(['portrait', 'landscape'] as const)('a %s sheet without signatory name or city leaves room to sign by hand', async (orientation) => {
    const fiche = { id: 'f0000001', code_contact: 'CNT-LVN-003', nom_complet: 'Couple Ngoma', role_contact: 'Couple mariés / Famille cliente', statut: 'Client confirmé', observations: 'Mariage 05/12/2026 — Centre-Ville' };
    const structure = { ...STRUCTURE, villeSignature: '', signataireNom: '', signataireTitre: '', signataireFonction: '', apposerSignature: false, apposerCachet: false };
    const { pages } = await ecrire(`fiche-${orientation}`, modeleFiche({ module: module4, fiche, structure, orientation, dateDocument: '01/12/2026' }));
    expect(pages).toHaveLength(1);
    const texte = pages[0];
    expect(texte).toContain('FICHE CONTACT');
    expect(texte).toContain('Réf. : CNT-LVN-003');
    expect(texte).toContain('Fait à ________, le 01/12/2026');
    expect(texte).toContain('Le Responsable');
    expect(texte).toContain('Signature et cachet');
    expect(texte).not.toContain('Signature importée');
    // The signature space is the last thing before the footer: no name line under it.
    const apres = texte.slice(texte.indexOf('Signature et cachet') + 'Signature et cachet'.length);
    expect(apres.replace(/A4 (Portrait|Paysage) · Page 1 sur 1/, '').trim()).toBe('');
  });

  it('refuses an image that is not a picture, with a French message', async () => {
    const modele = etat(1, 'portrait');
    modele.structure = { ...STRUCTURE, logoDataUrl: 'data:text/plain;base64,AAAA' };
    await expect(genererPdf(modele)).rejects.toThrow(/image du logo illisible/);
    // A stored but hidden logo is not read at all.
    modele.structure = { ...STRUCTURE, afficherLogo: false, logoDataUrl: 'pas une image' };
    await expect(genererPdf(modele)).resolves.toMatch(/^JVBER/);
  });

  it.each([
    [LOGO_ESSAI, 'png'],
    ['data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ==', 'jpeg'],
    ['data:image/webp;base64,UklGRiQAAABXRUJQVlA4', 'autre'],
    ['data:image/png,89504e47', 'illisible'],
    ['https://exemple.org/logo.png', 'illisible'],
  ])('reads the format of an image address (%#)', (adresse, format) => {
    expect(formatImage(adresse)).toBe(format);
  });
});
