// The layout the screens are drawn for: the phone test and the three layouts that follow from the
// window's width.

/** Phones: narrow windows, or touch screens held in landscape with little height. */
export function estTelephone(largeur: number, hauteur: number, pointeurGrossier: boolean): boolean {
  return largeur <= 639 || (pointeurGrossier && hauteur <= 500 && largeur <= 920);
}

export type Disposition = 'telephone' | 'tablette' | 'bureau';

export function dispositionPour(largeur: number, telephone: boolean): Disposition {
  if (telephone) return 'telephone';
  return largeur >= 1024 ? 'bureau' : 'tablette';
}
