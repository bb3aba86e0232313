// Entry point: the Inter font, the theme, the screens that join the shell, then the shell itself.
// The shell's first paint is the loading text while the start sequence reads the database.

import { render } from 'preact';
import '@fontsource/inter/latin-400.css';
import '@fontsource/inter/latin-500.css';
import '@fontsource/inter/latin-600.css';
import '@fontsource/inter/latin-700.css';
import './theme.css';
import './shell/ecransEnregistres';
import './documents/ecran/enregistrer';
import { Application } from './shell/Application';
import { marquerJalon } from './shell/jalons';

marquerJalon('script');

const racine = document.getElementById('root');
if (racine) render(<Application />, racine);
