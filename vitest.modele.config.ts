import preact from '@preact/preset-vite';
import { defineConfig } from 'vitest/config';
import paquet from './package.json' with { type: 'json' };

// The model tests of the team path: they drive the real LAN server (build/lan-harness), so they run
// after the host build, in a layer of their own.
export default defineConfig({
  plugins: [preact()],
  define: { __VERSION_APPLICATION__: JSON.stringify(paquet.version) },
  test: {
    include: ['frontend/**/*.modele.test.ts'],
    setupFiles: ['frontend/test-setup.ts'],
    testTimeout: 30 * 60_000,
  },
});
