import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const racine = fileURLToPath(new URL('../..', import.meta.url));
const paquet = JSON.parse(readFileSync(`${racine}/package.json`, 'utf8')) as { version: string };

// Benchmark runner only: never part of the test suites.
export default defineConfig({
  root: racine,
  define: { __VERSION_APPLICATION__: JSON.stringify(paquet.version) },
  test: {
    include: ['bench/data_core/**/*.mesure.ts'],
    environment: 'node',
    testTimeout: 600_000,
  },
});
