import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';

// The front end is built into dist/ at the repository root; the host embeds that folder.
export default defineConfig({
  root: 'frontend',
  publicDir: 'public',
  base: './',
  plugins: [preact()],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    target: 'es2020',
    chunkSizeWarningLimit: 2500,
  },
});
