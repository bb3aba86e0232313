// Test helpers: a fresh empty database for each test.
import { IDBFactory } from 'fake-indexeddb';
import { fermerBase } from './base';

export async function baseVide(): Promise<void> {
  await fermerBase();
  globalThis.indexedDB = new IDBFactory();
}
