#pragma once
#include "commands/registre_commandes.hpp"

namespace lumivane::commandes {

// Registers `enregistrer_fichier_local` and `ouvrir_url_externe`.
void enregistrerCommandesFichiersEtLiens(RegistreCommandes& registre);

}  // namespace lumivane::commandes
