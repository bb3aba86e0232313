import { renderHook } from '@testing-library/preact';
import { describe, expect, it, vi } from 'vitest';
import { useVisite } from './useVisite';

describe('the visit', () => {
  it('is raised on each change of its keys after the first render, and when the screen goes', () => {
    const changements = vi.fn();
    const vue = renderHook((p: { cles: unknown[] }) => useVisite(p.cles, changements), { initialProps: { cles: ['module1', false] } });
    const visite = vue.result.current;
    expect([visite.current, changements.mock.calls.length]).toEqual([0, 0]);
    vue.rerender({ cles: ['module1', false] });
    expect([visite.current, changements.mock.calls.length]).toEqual([0, 0]);
    vue.rerender({ cles: ['module1', true] });
    expect([visite.current, changements.mock.calls.length]).toEqual([1, 1]);
    vue.unmount();
    expect(visite.current).toBe(2);
  });
});
