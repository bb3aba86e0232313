// What a settings card says once a change is saved or refused: the screen shows one at a time.

export interface Annonce {
  texte: string;
  erreur?: boolean;
}
