// The front end's layers, bottom to top: the twin of the picture in README.md ("Front end layers").
// A folder may import from its own layer and the layers below it, never from a layer above; no
// import circle anywhere (type-only imports count: a circle of types is still a knot to untie).
// Each screen folder under ecrans/ is a layer of its own beside the others: screens do not import
// one another, but for the slots a screen offers to others (ecrans/module/emplacements.ts).

/** Bottom to top. Folders on one line stand side by side: they may not import one another. */
const COUCHES = [
  ['commun'],
  ['hote'],
  ['modules'],
  ['securite'],
  ['stockage'],
  ['liste'],
  ['documents'],
  ['sauvegarde', 'formation'],
  ['equipe'],
  ['services'],
  ['ui'],
  ['ecrans'],
  ['coquille'],
];

/**
 * Tests that must reach above their folder's layer, each with its reason: a test file of `couche`
 * matching `tests` may also import what matches `vers`; nothing else is exempt.
 */
const EXEMPTIONS = [
  {
    couche: 'stockage',
    tests: '^frontend/stockage/[^/]+\\.test\\.ts$',
    vers: '^frontend/sauvegarde/restauration\\.ts$',
    raison: 'what the store keeps for every writer (record counts) is checked with the restore among the writers',
  },
  {
    couche: 'equipe',
    tests: '^frontend/equipe/modele/[^/]+\\.modele\\.test\\.ts$',
    vers: '^frontend/services/conflits\\.ts$',
    raison: "the model test settles conflicts through the page's own list of pending conflicts, as the dialog does",
  },
];

const F = '^frontend/';
const dossier = (nom) => `${F}${nom}/`;
const unDe = (noms) => `${F}(${noms.join('|')})/`;

const interdits = [
  {
    name: 'pas-de-cercle',
    comment: 'Two modules that import each other, through any number of steps.',
    severity: 'error',
    from: {},
    to: { circular: true },
  },
];

COUCHES.forEach((couche, i) => {
  const dessus = COUCHES.slice(i + 1).flat();
  if (dessus.length > 0) {
    const depuis = unDe(couche);
    const exemptions = EXEMPTIONS.filter((e) => couche.includes(e.couche));
    interdits.push({
      name: `couche-${couche.join('-')}`,
      comment: `${couche.join(', ')} must not import from a layer above it (${dessus.join(', ')}).`,
      severity: 'error',
      from: { path: depuis, pathNot: exemptions.map((e) => e.tests) },
      to: { path: unDe(dessus) },
    });
    for (const e of exemptions) {
      interdits.push({
        name: `couche-${couche.join('-')}-tests`,
        comment: `Tests exempt for one target only: ${e.raison}.`,
        severity: 'error',
        from: { path: e.tests },
        to: { path: unDe(dessus), pathNot: e.vers },
      });
    }
  }
  // Side by side: no import between two folders of the same layer.
  for (const nom of couche) {
    const voisins = couche.filter((v) => v !== nom);
    if (voisins.length === 0) continue;
    interdits.push({
      name: `voisins-${nom}`,
      comment: `${nom} and ${voisins.join(', ')} stand side by side: neither imports the other.`,
      severity: 'error',
      from: { path: dossier(nom) },
      to: { path: unDe(voisins) },
    });
  }
});

interdits.push(
  {
    name: 'ecrans-entre-eux',
    comment: 'A screen does not import another screen, but for the slots the module screen offers.',
    severity: 'error',
    from: { path: `${F}ecrans/([^/]+)/` },
    to: {
      path: `${F}ecrans/([^/]+)/`,
      pathNot: [`${F}ecrans/$1/`, `${F}ecrans/module/emplacements\\.ts$`],
    },
  },
  {
    name: 'entree-seule',
    comment: 'The entry point (main.tsx) is imported by nobody.',
    severity: 'error',
    from: {},
    to: { path: `${F}main\\.tsx$` },
  },
);

module.exports = {
  forbidden: interdits,
  options: {
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '(^|/)node_modules/' },
    includeOnly: '^frontend/',
    tsPreCompilationDeps: true,
    tsConfig: { fileName: 'tsconfig.json' },
    combinedDependencies: false,
    moduleSystems: ['es6'],
  },
};
