/*
 * Connects two page-callable commands to their handlers: each lambda reads its arguments from the
 * JSON object with lenient defaults, builds the request and passes it to the save or link-opening
 * function, whose answer goes back unchanged.
 */
#include "commands/commandes_hote.hpp"

#include "commands/fichier_local.hpp"
#include "commands/url_externe.hpp"

namespace lumivane::commandes {
namespace {

// A missing or non-text argument reads as empty text; a missing flag as false.
std::string texteDe(const nlohmann::json& args, const char* cle) {
    const auto it = args.find(cle);
    return (it != args.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

}  // namespace

void enregistrerCommandesFichiersEtLiens(RegistreCommandes& registre) {
    registre.enregistrer("enregistrer_fichier_local", [](const nlohmann::json& args) {
        DemandeEnregistrement d;
        d.dossierApp = texteDe(args, "dossierApp");
        d.nomFichier = texteDe(args, "nomFichier");
        d.contenuBase64 = texteDe(args, "contenuBase64");
        const auto ouvrir = args.find("ouvrirApres");
        // Only a JSON boolean true asks to open the file; the text "true" or the number 1 reads as
        // false.
        d.ouvrirApres = ouvrir != args.end() && ouvrir->is_boolean() && ouvrir->get<bool>();
        return enregistrerFichierLocal(d);
    });
    registre.enregistrer("ouvrir_url_externe",
                         [](const nlohmann::json& args) { return ouvrirUrlExterne(texteDe(args, "url")); });
}

}  // namespace lumivane::commandes
