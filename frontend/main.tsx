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
import './sharing/equipe/equipe.css';
import './shell/equipe/equipe.css';
import './shell/parametres/sauvegarde.css';
import './documents/documents.css';
import './module_screen/fiche.css';
import './module_screen/formulaire.css';
import './module_screen/module_screen.css';
import './documents/polices';
import './formation/formation.css';
import './aide/aide.css';
import './documents/ecran/ecran.css';
import { Application } from './shell/Application';
import { marquerJalon } from './shell/jalons';

marquerJalon('script');

const ecransCharges = Promise.all([import('./shell/ecransEnregistres'), import('./documents/ecran/enregistrer')]);
const racine = document.getElementById('root');
if (racine) render(<Application ecransCharges={ecransCharges} />, racine);
