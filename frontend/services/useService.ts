// Reads a service's state in a component and renders again whenever it is replaced.
import { useEffect, useState } from 'preact/hooks';
import type { Lisible } from '../commun/service';

export function useService<E>(service: Lisible<E>): E {
  const [, rendre] = useState(0);
  useEffect(() => {
    const suivre = (): void => rendre((n) => n + 1);
    const desabonner = service.subscribe(suivre);
    // A replacement between the render and this subscription is not lost.
    suivre();
    return desabonner;
  }, [service]);
  return service.get();
}
