#pragma once
// Host command `ouvrir_url_externe`: opens WhatsApp or the maker's pages, nothing else.
#include <string_view>

#include "commands/registre_commandes.hpp"

namespace lumivane::commandes {

inline constexpr std::string_view MESSAGE_LIEN_REFUSE =
    "Seule l'ouverture volontaire de WhatsApp ou des Pass officiels ZERPAL est autorisée.";

// Exact, case-sensitive prefix match against the allow-list.
bool lienAutorise(std::string_view url);

ReponseCommande ouvrirUrlExterne(std::string_view url);

}  // namespace lumivane::commandes
