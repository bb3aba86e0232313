#pragma once
// `etat_pare_feu`: what the machine's firewall says about the team port, for the Équipe screen.
#include <nlohmann/json.hpp>

#include "commands/registre_commandes.hpp"
#include "platform/pare_feu.hpp"

namespace lumivane::commandes {

// The command's answer: {"lu", "profils", "actif", "toutBloque", "regleAutorise",
// "regleAutreProfil", "regleBloque", "erreur"}; null wherever nothing could be read.
nlohmann::json jsonEtatPareFeu(const plateforme::EtatPareFeu& etat);

// Registers `etat_pare_feu` (args: {"port"}; the LAN server's default port when absent).
void enregistrerCommandePareFeu(RegistreCommandes& registre);

}  // namespace lumivane::commandes
