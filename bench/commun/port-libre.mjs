// A loopback port nothing listens on now, as the system hands one out: benchmarks that start a
// driver or a server take one, so that two runs on one machine never meet on a fixed port.
import { createServer } from 'node:net';

export function portLibre() {
  return new Promise((ok, ko) => {
    const serveur = createServer();
    serveur.once('error', ko);
    serveur.listen(0, '127.0.0.1', () => {
      const { port } = serveur.address();
      serveur.close(() => ok(port));
    });
  });
}
