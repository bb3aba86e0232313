import { defineConfig } from 'vitest/config';
import preact from '@preact/preset-vite';

export default defineConfig({
  plugins: [preact()],
  test: {
    include: ['frontend/**/*.test.ts', 'frontend/**/*.test.tsx'],
    environment: 'happy-dom',
    setupFiles: ['frontend/test-setup.ts'],
    testTimeout: 30000,
  },
});
