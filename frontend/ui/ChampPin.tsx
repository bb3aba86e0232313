// A six-digit PIN field: masked, numeric keypad on phones, anything but digits dropped as typed.
// No `maxLength` on the element: the browser would cut a pasted "12 34 56" to "12 34 " before the
// filter sees it. The filter keeps the digits first, then the first six of them.
import type { Ref } from 'preact';
import { filtrerSaisiePin } from '../securite/credentials';

interface Props {
  id: string;
  valeur: string;
  surSaisie: (pin: string) => void;
  /** "new-password" when the PIN is being chosen, "current-password" when it is asked for. */
  autoComplete: 'new-password' | 'current-password';
  refChamp?: Ref<HTMLInputElement>;
}

export function ChampPin(p: Props) {
  return (
    <input
      ref={p.refChamp}
      id={p.id}
      class="zerpal-champ"
      type="password"
      inputMode="numeric"
      autoComplete={p.autoComplete}
      placeholder="••••••"
      value={p.valeur}
      onInput={(e) => {
        const filtre = filtrerSaisiePin(e.currentTarget.value);
        e.currentTarget.value = filtre;
        p.surSaisie(filtre);
      }}
    />
  );
}
