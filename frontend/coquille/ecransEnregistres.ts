// The one place where screens join the shell. A screen registered here gets its menu and side-bar
// entries (subject to rights); the module, team, training, help and about screens join the same way.

import { enregistrerEcran, enregistrerEcranConnexionSecondaire } from './ecrans';
import { ConnexionEquipe } from '../ecrans/equipe/ConnexionEquipe';
import { EcranEquipe } from '../ecrans/equipe/EcranEquipe';
import { EcranJournal } from '../ecrans/journal/EcranJournal';
import { EcranParametres } from '../ecrans/parametres/EcranParametres';
import { EcranModule } from '../ecrans/module/EcranModule';
import { EcranFormation } from '../ecrans/formation/EcranFormation';
import { EcranAide } from '../ecrans/aide/EcranAide';
import { EcranAPropos } from '../ecrans/aide/EcranAPropos';

enregistrerEcran('parametres', EcranParametres);
enregistrerEcran('journal', EcranJournal);
enregistrerEcran('module', EcranModule);
enregistrerEcran('equipe', EcranEquipe);
enregistrerEcran('formation', EcranFormation);
enregistrerEcran('aide', EcranAide);
enregistrerEcran('apropos', EcranAPropos);
enregistrerEcranConnexionSecondaire(ConnexionEquipe);
