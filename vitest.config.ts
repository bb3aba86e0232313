import { defineConfig } from 'vitest/config';
import preact from '@preact/preset-vite';
import paquet from './package.json' with { type: 'json' };

export default defineConfig({
  plugins: [preact()],
  define: { __VERSION_APPLICATION__: JSON.stringify(paquet.version) },
  test: {
    include: ['frontend/**/*.test.ts', 'frontend/**/*.test.tsx'],
    // The model tests need the built LAN server: their own layer (vitest.modele.config.ts).
    exclude: ['**/node_modules/**', 'frontend/**/*.modele.test.ts'],
    environment: 'happy-dom',
    setupFiles: ['frontend/test-setup.ts'],
    testTimeout: 30000,
  },
});
