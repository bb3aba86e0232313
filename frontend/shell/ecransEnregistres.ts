// The one place where screens join the shell. A screen registered here gets its menu and side-bar
// entries (subject to rights); the module, team, training, help and about screens join the same way.

import { enregistrerEcran, enregistrerEcranConnexionSecondaire } from './ecrans';
import { ConnexionEquipe } from '../sharing/equipe/ConnexionEquipe';
import { EcranEquipe } from './equipe/EcranEquipe';
import { EcranJournal } from './journal/EcranJournal';
import { EcranParametres } from './parametres/EcranParametres';
import { EcranModule } from '../module_screen/EcranModule';
import { EcranFormation } from '../formation/EcranFormation';
import { EcranAide } from '../aide/EcranAide';
import { EcranAPropos } from '../aide/EcranAPropos';

enregistrerEcran('parametres', EcranParametres);
enregistrerEcran('journal', EcranJournal);
enregistrerEcran('module', EcranModule);
enregistrerEcran('equipe', EcranEquipe);
enregistrerEcran('formation', EcranFormation);
enregistrerEcran('aide', EcranAide);
enregistrerEcran('apropos', EcranAPropos);
enregistrerEcranConnexionSecondaire(ConnexionEquipe);
