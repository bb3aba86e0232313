import { defineConfig } from 'vite';
import paquet from '../../package.json' with { type: 'json' };

// Builds the benchmark page with the same chunking rules as the application, and the application
// version the front end's modules expect.
export default defineConfig({
  root: import.meta.dirname,
  base: './',
  logLevel: 'warn',
  define: { __VERSION_APPLICATION__: JSON.stringify(paquet.version) },
  build: {
    outDir: process.env.BANC_SORTIE ?? '../../build/banc-documents',
    emptyOutDir: true,
    target: 'es2020',
    chunkSizeWarningLimit: 2500,
  },
});
