import { defineConfig } from 'vite';

// Builds the benchmark page with the same chunking rules as the application.
export default defineConfig({
  root: import.meta.dirname,
  base: './',
  logLevel: 'warn',
  build: {
    outDir: process.env.BANC_SORTIE ?? '../../build/banc-documents',
    emptyOutDir: true,
    target: 'es2020',
    chunkSizeWarningLimit: 2500,
  },
});
