// Country selector: every country in table order, labelled with its calling code and currency.

import { libelleOptionPays, PAYS } from '../documents/pays';

interface Props {
  id: string;
  valeur: string;
  surChoix: (code: string) => void;
}

export function SelecteurPays({ id, valeur, surChoix }: Props) {
  return (
    <select id={id} class="zerpal-champ" value={valeur} onChange={(e) => surChoix(e.currentTarget.value)}>
      {PAYS.map((p) => (
        <option key={p.code} value={p.code}>{libelleOptionPays(p)}</option>
      ))}
    </select>
  );
}
