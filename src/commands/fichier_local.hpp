#pragma once
// Host command `enregistrer_fichier_local`: writes a file the front end produced (PDF, CSV,
// backup, package) into the user's documents folder and may open it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/registre_commandes.hpp"

namespace lumivane::commandes {

inline constexpr std::string_view DOSSIER_PAR_DEFAUT = "ZERPAL";
inline constexpr std::string_view FICHIER_PAR_DEFAUT = "document-zerpal.pdf";

// Every character other than an ASCII letter, digit, space, "_", "-" or "." becomes one "_"
// (so "/", "\" and ":" can never form a path); then spaces, then dots are trimmed at both ends;
// an empty result or ".." gives the default.
std::string nettoyerNom(std::string_view nom, std::string_view parDefaut);

// Standard base64; white space anywhere is skipped, decoding stops at the first "=", a lone
// trailing character is ignored. Any other character: nothing (the caller reports
// "Caractère base64 invalide").
std::optional<std::string> decoderBase64(std::string_view texte);

// USERPROFILE/Documents, else LOCALAPPDATA itself, else the temporary folder.
std::filesystem::path dossierCible();

struct DemandeEnregistrement {
    std::string dossierApp;
    std::string nomFichier;
    std::string contenuBase64;
    bool ouvrirApres = false;
};

// The folders the front end may name once cleaned: the product's, or the default for an empty name.
bool dossierDuProduit(std::string_view dossierPropre);
// Opened after saving: documents only (.pdf, .csv, .json, letter case aside), never a program.
bool documentAOuvrir(const std::filesystem::path& chemin);

// The full path written, or the French error text. A folder other than the product's is refused.
ReponseCommande enregistrerFichierLocal(const DemandeEnregistrement& demande);

}  // namespace lumivane::commandes
