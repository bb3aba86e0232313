// Draws its children at the end of the page body. The viewer is opened from places that clip or
// stack below the shell's bars (the phone tools panel, the row-action sheet); drawn from the body
// it covers the whole window, and it still disappears with the component that opened it.
import { render, type ComponentChildren } from 'preact';
import { useLayoutEffect, useState } from 'preact/hooks';

export function Portail({ children, classe = '' }: { children: ComponentChildren; classe?: string }) {
  const [hote] = useState(() => document.createElement('div'));
  useLayoutEffect(() => {
    document.body.appendChild(hote);
    return () => {
      render(null, hote);
      hote.remove();
    };
  }, [hote]);
  useLayoutEffect(() => {
    hote.className = classe;
    render(<>{children}</>, hote);
  });
  return null;
}
