import { render } from 'preact';
import './theme.css';

function Chargement() {
  return <div class="zerpal-chargement">Chargement de ZERPAL Lumivane Pro...</div>;
}

const racine = document.getElementById('root');
if (racine) render(<Chargement />, racine);
