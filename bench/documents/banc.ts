// Benchmark page: builds statements of module 1 and times their PDF generation in the browser.
// The PDF builder is only imported by genererPdf, so this page's first load must not fetch it.
import { module1 } from '../../frontend/modules/module1';
import { alignementsVides } from '../../frontend/documents/alignement';
import { modeleListe, titreEtat } from '../../frontend/documents/modele';
import { chargerConstructeurPdf, genererPdf } from '../../frontend/documents/pdf';

function contrats(n: number) {
  return Array.from({ length: n }, (_, i) => ({
    id: `banc-${i}`,
    numero_contrat: `LVN-EVT-${String(i + 1).padStart(3, '0')}`,
    date_evenement: '05/12/2026',
    date_livraison: '19/12/2026',
    nom_client: `Famille Mabiala ${i + 1}`,
    lieu_ceremonie: 'Basilique Sainte-Anne du Congo',
    type_evenement: 'Mariage civil + religieux + soirée',
    formule_choisie: 'Pack Royal (Photo + Album Luxe + Assistant)',
    montant_total: 350000 + i,
    reste_a_payer: 150000,
  }));
}

async function generer(n: number, orientation: 'portrait' | 'landscape'): Promise<{ ms: number; octets: number }> {
  const modele = modeleListe({
    module: module1,
    fiches: contrats(n),
    structure: { nomOrganisme: 'Studio Lumière', devise: 'FCFA', mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)' },
    orientation,
    titre: titreEtat(module1),
    alignements: alignementsVides(),
  });
  const debut = performance.now();
  const base64 = await genererPdf(modele);
  return { ms: performance.now() - debut, octets: Math.floor((base64.length * 3) / 4) };
}

/** Time to fetch and evaluate the builder and the font pack alone. */
async function charger(): Promise<number> {
  const debut = performance.now();
  await chargerConstructeurPdf();
  return performance.now() - debut;
}

declare global {
  interface Window {
    banc: { generer: typeof generer; charger: typeof charger };
  }
}
window.banc = { generer, charger };
