// Entry point: the Inter font, the theme, the style sheets of every screen, then the shell itself.
// The screens that join the shell (settings, modules, team, training, help, documents) load beside
// the first screen instead of before it: the assistant and the PIN screen need none of them. Their
// style sheets stay here, in the order the screens had, so the cascade is the same as ever.
// The shell's first paint is the loading text while the start sequence reads the database.

import { render } from 'preact';
import '@fontsource/inter/latin-400.css';
import '@fontsource/inter/latin-500.css';
import '@fontsource/inter/latin-600.css';
import '@fontsource/inter/latin-700.css';
import './theme.css';
import './ecrans/equipe/appareilEquipe.css';
import './ecrans/equipe/equipe.css';
import './ecrans/parametres/sauvegarde.css';
import './ui/documents.css';
import './ecrans/module/fiche.css';
import './ecrans/module/formulaire.css';
import './ecrans/module/module.css';
import './documents/polices';
import './ecrans/formation/formation.css';
import './ecrans/aide/aide.css';
import './ecrans/documents/ecran.css';
import { Application } from './coquille/Application';
import { marquerJalon } from './commun/jalons';

marquerJalon('script');

// Test drivers only: the store's operations for their scripts, in a chunk of their own that an
// ordinary session never loads.
if (navigator.webdriver === true) void import('./stockage/automatisation').then((m) => m.exposerMagasin()).catch(() => undefined);

const ecransCharges = Promise.all([import('./coquille/ecransEnregistres'), import('./ecrans/documents/enregistrer')]);
const racine = document.getElementById('root');
if (racine) render(<Application ecransCharges={ecransCharges} />, racine);
