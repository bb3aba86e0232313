import { execFileSync } from 'node:child_process';
import { defineConfig } from '@playwright/test';

// Browser suites run against the built dist/ served by `vite preview`; Debian's Chromium, never a
// downloaded browser. The flags keep Chromium from reaching for the network this machine lacks.
// The static server takes the port PORT_E2E gives, or one free now. The choice is written back to
// the environment: the workers load this file again and must find the same server.
if (!process.env.PORT_E2E) process.env.PORT_E2E = portLibre();
const port = Number(process.env.PORT_E2E);

/** A port nobody listens on, as the system hands one out (asked in a child: this file is synchronous). */
function portLibre(): string {
  const script = "const s=require('net').createServer().listen(0,'127.0.0.1',()=>{process.stdout.write(String(s.address().port));s.close()})";
  return execFileSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 10_000 }).trim();
}

export default defineConfig({
  testDir: 'e2e',
  testMatch: /.*\.spec\.ts$/,
  timeout: 60_000,
  workers: 2,
  retries: 0,
  reporter: [['list']],
  use: {
    baseURL: `http://127.0.0.1:${port}`,
    locale: 'fr-FR',
    launchOptions: {
      executablePath: '/usr/bin/chromium',
      args: [
        '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
      ],
    },
  },
  webServer: {
    command: `npx vite preview --config vite.config.ts --host 127.0.0.1 --port ${port} --strictPort`,
    url: `http://127.0.0.1:${port}/index.html`,
    reuseExistingServer: !process.env.CI,
    timeout: 60_000,
  },
});
