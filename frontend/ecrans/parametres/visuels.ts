// Reading an image chosen by the user into a data address for the settings record.

export const MESSAGE_VISUEL_IMPORTE = 'Visuel importé et activé pour vos documents A4.';
export const MESSAGE_VISUEL_ILLISIBLE = 'Impossible de charger ce fichier image.';

/** Only the three image formats the PDF builder can embed are kept. */
export function estDataUrlImage(texte: unknown): texte is string {
  return typeof texte === 'string' && /^data:image\/(png|jpeg|webp);base64,/i.test(texte);
}

export function lireCommeDataUrl(fichier: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const lecteur = new FileReader();
    lecteur.onload = () => (estDataUrlImage(lecteur.result) ? resolve(lecteur.result) : reject(new Error(MESSAGE_VISUEL_ILLISIBLE)));
    lecteur.onerror = () => reject(lecteur.error ?? new Error(MESSAGE_VISUEL_ILLISIBLE));
    lecteur.readAsDataURL(fichier);
  });
}
