// An in-memory Storage: the double of local and session storage in tests.
export function stockageMemoire(valeurs: Record<string, string> = {}): Storage {
  const s = new Map(Object.entries(valeurs));
  return {
    getItem: (k: string) => s.get(k) ?? null,
    setItem: (k: string, v: string) => void s.set(k, String(v)),
    removeItem: (k: string) => void s.delete(k),
    clear: () => s.clear(),
    key: (i: number) => [...s.keys()][i] ?? null,
    get length() {
      return s.size;
    },
  };
}
