import { describe, expect, it } from 'vitest';
import { estTelephone } from './disposition';

describe('layout decisions', () => {
  it.each([
    [639, 900, false, true],
    [640, 900, false, false],
    [900, 480, true, true], // a phone held in landscape
    [900, 480, false, false],
    [921, 480, true, false],
  ])('phone test %i × %i coarse=%s → %s', (l, h, grossier, attendu) => {
    expect(estTelephone(l, h, grossier)).toBe(attendu);
  });
});
