import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// Benchmark runner only: never part of the test suites.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['bench/data_core/**/*.mesure.ts'],
    environment: 'node',
    testTimeout: 600_000,
  },
});
