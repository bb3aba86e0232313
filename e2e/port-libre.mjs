// A TCP port nothing listens on now, as the system hands one out: every driver and server a test
// or a benchmark starts takes one, so two runs on one machine never meet on a fixed port. Asked on
// every address (a server of ours listens there too), so it is free on the loopback as well.
import { createServer } from 'node:net';

export function portLibre() {
  return new Promise((ok, ko) => {
    const serveur = createServer();
    serveur.once('error', ko);
    serveur.listen(0, '0.0.0.0', () => {
      const { port } = serveur.address();
      serveur.close(() => ok(port));
    });
  });
}
