// An interface icon from the icons folder, drawn in the current text colour and hidden from
// assistive technology (the button or link around it carries the name).
import { imageIcone } from './icones';

interface Props {
  nom: string;
  taille?: number;
  classe?: string;
}

export function Icone({ nom, taille = 18, classe }: Props) {
  // Set on the element itself: a file address then resolves against the page, not the style sheet.
  const image = imageIcone(nom);
  return (
    <span
      class={classe ? `zerpal-icone ${classe}` : 'zerpal-icone'}
      aria-hidden="true"
      style={{ width: `${taille}px`, height: `${taille}px`, maskImage: image, WebkitMaskImage: image }}
    />
  );
}
