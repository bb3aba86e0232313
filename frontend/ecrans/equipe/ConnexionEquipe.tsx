// The join-and-login screen as the shell places it: the team device client from the services.
import { useServices } from '../../services/contextes';
import { EcranConnexionEquipe } from './EcranConnexionEquipe';

export function ConnexionEquipe() {
  return <EcranConnexionEquipe client={useServices().clientEquipe} />;
}
