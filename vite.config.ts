import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';
import paquet from './package.json' with { type: 'json' };

// The front end is built into dist/ at the repository root; the host embeds that folder.
export default defineConfig({
  root: 'frontend',
  publicDir: 'public',
  base: './',
  plugins: [preact()],
  // The version is written once, in package.json.
  define: { __VERSION_APPLICATION__: JSON.stringify(paquet.version) },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    target: 'es2020',
    chunkSizeWarningLimit: 2500,
  },
});
