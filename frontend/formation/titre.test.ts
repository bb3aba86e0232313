// Certificates and diplomas read back with poppler: what the paper says, on one A4 upright page,
// with the maker's real images drawn from their sources. ZERPAL_PDF_SORTIE=<folder> keeps the files.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import paquet from '../../package.json' with { type: 'json' };
// @ts-expect-error the build script has no type declarations
import { dessinerVisuels } from '../../scripts/visuels-fabricant.mjs';
import type { ImagesTitre } from './fabricant';
import { genererPdfTitre } from './titre';
import { nomFichierTitre, type DonneesTitre } from './titrePdf';

const dossier = process.env.ZERPAL_PDF_SORTIE ?? mkdtempSync(join(tmpdir(), 'zerpal-titre-'));
mkdirSync(dossier, { recursive: true });
const OUTIL = { encoding: 'utf8', timeout: 20_000 } as const;

let images: ImagesTitre;
beforeAll(() => {
  const png = dessinerVisuels() as Record<string, Buffer>;
  const adresse = (nom: string) => `data:image/png;base64,${png[nom].toString('base64')}`;
  images = { logo: adresse('logo-zerpal'), signature: adresse('signature-manager'), cachet: adresse('cachet-zerpal') };
});

async function lire(d: DonneesTitre): Promise<{ info: string; texte: string; fichier: string }> {
  const fichier = join(dossier, nomFichierTitre(d));
  writeFileSync(fichier, Buffer.from(await genererPdfTitre(d, images), 'base64'));
  return {
    fichier,
    info: execFileSync('pdfinfo', [fichier], OUTIL),
    // Without -layout, each line of text comes out whole whatever its column.
    texte: execFileSync('pdftotext', [fichier, '-'], OUTIL).replace(/\s+/g, ' '),
  };
}

const certificat: DonneesTitre = {
  genre: 'certificat', apprenant: 'Awa Ngoma-Mabiala', module: 'Caisse studio photo, acomptes mariages, cachets assistant, labo et bénéfice net',
  note: 16, dateReussite: '03/12/2026', dateDelivrance: '03/12/2026', reference: 'CERT-LVN-MODULE5-2754',
};
const diplome: DonneesTitre = {
  genre: 'diplome', apprenant: 'Jean-Luc Ossebi', module: '', note: 20, dateReussite: '13/12/2026', dateDelivrance: '13/12/2026', reference: 'DIPL-LVN-0042',
};

describe('certificates and diplomas as PDF files', () => {
  it.each([
    [certificat, 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE', ['Module validé', `${certificat.module} — Note 16/20`, 'avec la note vérifiée de 16/20 (seuil requis : 14/20).']],
    [diplome, 'DIPLÔME OFFICIEL ZERPAL DE FIN DE FORMATION', ['Parcours validé', 'Intégralité des 5 modules métier', "l'ensemble des 5 modules"]],
  ])('%#: one A4 upright page with title, learner, mark and reference', async (d, titre, propres) => {
    const { info, texte } = await lire(d);
    expect(info).toMatch(/Pages:\s+1\n/);
    expect(info).toMatch(/Page size:\s+595\.2\d? x 841\.8\d? pts \(A4\)/);
    expect(info).toMatch(/Page rot:\s+0/);
    for (const attendu of [
      titre, 'Décerné à', d.apprenant, `Réf. : ${d.reference}`, `Réussite : ${d.dateReussite}`, `Délivré le : ${d.dateDelivrance}`,
      'WhatsApp officiel : +242 06 000 00 00', 'Application métier', `ZERPAL Lumivane Pro (v${paquet.version})`,
      `Fait à Brazzaville, le ${d.dateDelivrance}`, 'POUR ZERPAL', 'Le Manager', `Réf. ${d.reference} · Page 1 / 1`, ...propres,
    ]) expect(texte).toContain(attendu);
  });

  it('the file name carries the reference', () => {
    expect(nomFichierTitre(certificat)).toBe('Certificat-ZERPAL-CERT-LVN-MODULE5-2754.pdf');
    expect(nomFichierTitre(diplome)).toBe('Diplome-ZERPAL-DIPL-LVN-0042.pdf');
  });
});
