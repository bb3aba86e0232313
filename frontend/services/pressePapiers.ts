// Copying a text to the clipboard. The asynchronous clipboard exists only in a secure context: a
// collaborator's plain-HTTP page has none, and a web view may refuse it. The old selection copy is
// the fallback; the answer says whether the text really reached the clipboard.

export const MESSAGE_COPIE_IMPOSSIBLE =
  'Copie impossible : le presse-papiers est indisponible. Sélectionnez le texte affiché et copiez-le à la main.';

export interface EnvironnementCopie {
  ecrire?: (texte: string) => Promise<void>;
  copieParSelection: (texte: string) => boolean;
}

/** Puts the text in an off-screen text area, selects it and runs the browser's copy command. */
export function copieParSelection(texte: string): boolean {
  const zone = document.createElement('textarea');
  zone.value = texte;
  zone.setAttribute('readonly', '');
  zone.setAttribute('aria-hidden', 'true');
  zone.style.position = 'fixed';
  zone.style.top = '0';
  zone.style.left = '-9999px';
  zone.style.opacity = '0';
  const actif = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  document.body.appendChild(zone);
  try {
    zone.select();
    zone.setSelectionRange(0, texte.length);
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    zone.remove();
    actif?.focus();
  }
}

function environnementPage(): EnvironnementCopie {
  const presse = typeof navigator !== 'undefined' ? navigator.clipboard : undefined;
  return {
    ecrire: presse && typeof presse.writeText === 'function' ? (t) => presse.writeText(t) : undefined,
    copieParSelection,
  };
}

/** True when the text was copied, by the clipboard interface or by the selection copy. */
export async function copierTexte(texte: string, env: EnvironnementCopie = environnementPage()): Promise<boolean> {
  if (env.ecrire) {
    try {
      await env.ecrire(texte);
      return true;
    } catch {
      /* refused (no permission, no focus): the selection copy may still work */
    }
  }
  return env.copieParSelection(texte);
}
