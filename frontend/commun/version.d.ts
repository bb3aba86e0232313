/** The "version" of package.json, put in by the build (`define` in vite.config.ts and vitest.config.ts). */
declare const __VERSION_APPLICATION__: string;
