// lan-harness: the LAN server of the desktop program without its window. It reads one JSON object
// per line on standard input, {"cmd": "<command>", "args": {...}}, runs the host command through the
// same registry as the desktop bridge, and answers one line on standard output:
// {"ok": true, "result": <text or null>} or {"ok": false, "error": "<French error text>"}.
// End of input stops the server and the program. For test runs, LUMIVANE_ESSAI_HOTES_WIFI names the
// host names a test browser uses (its API answers only under the machine's own names otherwise) and
// LUMIVANE_ESSAI_PORT_WIFI the port to listen on.
#include <iostream>
#include <string>

#include "commands/registre_commandes.hpp"
#include "lan/commandes_wifi.hpp"
#include "lan/json_lecture.hpp"
#include "lan/serveur.hpp"
#include "lan/texte.hpp"

int main() {
    using namespace lumivane;
    using lan::Json;
    std::ios::sync_with_stdio(false);

    lan::WifiRuntime rt;
    RegistreCommandes registre;
    enregistrerCommandesWifi(registre, rt);

    std::string ligne;
    while (std::getline(std::cin, ligne)) {
        if (lan::rogner(ligne).empty()) continue;
        Json sortie;
        std::string erreur;
        const auto demande = lan::analyserJson(ligne, erreur);
        if (!demande || !demande->is_object()) {
            sortie = {{"ok", false},
                      {"error", "Ligne de commande invalide : objet JSON attendu" + (erreur.empty() ? "" : " (" + erreur + ")")}};
        } else {
            const Json* args = lan::membre(*demande, "args");
            const ReponseCommande r =
                registre.appeler(lan::texteDe(*demande, "cmd"), args != nullptr ? *args : Json::object());
            if (r.ok) sortie = {{"ok", true}, {"result", r.valeur ? Json(*r.valeur) : Json(nullptr)}};
            else sortie = {{"ok", false}, {"error", r.erreur}};
        }
        std::cout << lan::ecrireJson(sortie) << '\n' << std::flush;
    }
    lan::arreterServeur(rt);
    return 0;
}
