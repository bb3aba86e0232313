// Writes n varied contracts into the module table of the real window's database, through a
// WebDriver session on the home screen: straight into the table in one transaction, then one more
// through the store, so the table carries a write mark and a journal entry as any table the
// application wrote.

const SCRIPT = `
  const n = a[0];
  const prenoms = ['Grâce', 'Junior', 'Nathan', 'Élodie', 'Médard', 'Chancelle', 'Rodrigue', 'Aïcha', 'Brice', 'Océane', 'Fabrice', 'Merveille'];
  const noms = ['Mabiala', 'Nkounkou', 'Okemba', 'Ngoma', 'Loubaki', 'Mavoungou', 'Bouesso', 'Kimbembé', 'Makosso', 'Ndinga', 'Samba', 'Tchibinda'];
  const lieux = ['Basilique Sainte-Anne', 'Mairie de Bacongo', 'Paroisse Saint-Esprit', 'Salle Le Diamant', 'Jardin familial, Talangaï'];
  const types = ['Mariage civil + religieux + soirée', 'Mariage coutumier (Dot)', 'Baptême & Réception', 'Fiançailles / Séance couple', 'Anniversaire / Gala VIP'];
  const formules = ['Pack Royal (Photo + Album Luxe + Assistant)', 'Pack Essentiel Journée Complète', 'Pack Baptême Demi-journée', 'Pack Dot + Tirages Encadrés', 'Sur-mesure multi-journées'];
  const modes = ['MTN Mobile Money', 'Airtel Money', 'Orange Money', 'Wave', 'Espèces studio', 'Virement bancaire'];
  const statuts = ['Réservé — Acompte reçu', 'Prise de vue effectuée', 'En tri & retouche', 'Album & Clé USB livrés', 'Soldé & Clôturé'];
  let graine = 42;
  const hasard = (m) => { graine = (graine * 1103515245 + 12345) % 2147483648; return graine % m; };
  const deux = (x) => String(x).padStart(2, '0');
  const debut = Date.parse('2026-01-01T08:00:00.000Z');
  const fiches = [];
  for (let i = 0; i < n; i++) {
    const quantite = 1 + hasard(3);
    const prix = 50000 + 5000 * hasard(80);
    const verse = Math.min(quantite * prix, 10000 * hasard(60));
    const date = deux(1 + hasard(28)) + '/' + deux(1 + hasard(12)) + '/' + (2024 + hasard(4));
    const instant = new Date(debut + i * 61000).toISOString();
    fiches.push({
      id: crypto.randomUUID(), op_uuid: crypto.randomUUID(), version_enregistrement: 1, cree_le: instant, modifie_le: instant,
      est_exemple: false, est_formation: false,
      numero_contrat: 'PRE-2026-' + String(i).padStart(5, '0'), date_evenement: date, date_livraison: date,
      nom_client: prenoms[hasard(12)] + ' ' + noms[hasard(12)] + ' & ' + prenoms[hasard(12)] + ' ' + noms[hasard(12)],
      lieu_ceremonie: lieux[hasard(5)], type_evenement: types[hasard(5)], formule_choisie: formules[hasard(5)],
      quantite, prix_unitaire: prix, montant_total: quantite * prix, montant_verse: verse,
      reste_a_payer: Math.max(0, quantite * prix - verse), mode_paiement: modes[hasard(6)], statut: statuts[hasard(5)],
      observations: 'Horaires mairie ' + (8 + hasard(4)) + ' h, église ' + (12 + hasard(4)) + ' h ; assistant affecté.',
    });
  }
  await new Promise((ok, ko) => {
    const ouverture = indexedDB.open('zerpal_com_zerpal_lumivane');
    ouverture.onerror = () => ko(ouverture.error);
    ouverture.onsuccess = () => {
      const tx = ouverture.result.transaction('prestations_mariages', 'readwrite');
      const table = tx.objectStore('prestations_mariages');
      for (const f of fiches) table.put(f);
      tx.oncomplete = () => { ouverture.result.close(); ok(); };
      tx.onerror = () => ko(tx.error);
    };
  });
  for (let i = 0; i < 100 && !window.__ZERPAL_MAGASIN__; i++) await new Promise((ok) => setTimeout(ok, 50));
  const [fiche] = await window.__ZERPAL_MAGASIN__.listerFiches('prestations_mariages');
  const { op_uuid: _op, ...valeurs } = fiche;
  await window.__ZERPAL_MAGASIN__.enregistrerFiche('prestations_mariages', { ...valeurs, observations: 'Modifié par le banc.' }, 'studio');
  return (await window.__ZERPAL_MAGASIN__.compterFichesParTable()).prestations_mariages ?? null;
`;

export async function ecrireContrats(session, n) {
  const r = await session.executerAsync(SCRIPT, n);
  if (!r.ok) throw new Error(`écriture des contrats impossible : ${r.e}`);
  if (r.v !== n) throw new Error(`${n} contrats attendus, ${r.v} comptés`);
}
