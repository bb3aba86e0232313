import { act, cleanup, render, screen } from '@testing-library/preact';
import { afterEach, describe, it } from 'vitest';
import { Service } from '../commun/service';
import { useService } from './useService';

class Compteur extends Service<{ n: number }> {
  constructor() {
    super({ n: 0 });
  }
  augmenter(): void {
    this.publier({ n: this.get().n + 1 });
  }
}

function Affiche({ s }: { s: Compteur }) {
  return <p>n = {useService(s).n}</p>;
}

afterEach(cleanup);

describe('useService', () => {
  it('renders again at each replacement, including one made before it subscribed', async () => {
    const s = new Compteur();
    render(<Affiche s={s} />);
    s.augmenter(); // possibly before the effect subscribed
    await screen.findByText('n = 1');
    act(() => s.augmenter());
    await screen.findByText('n = 2');
  });
});
