/*
 * Builds the desktop program's default server settings and the runtime's two constructors; the
 * defaults come from platform folder and host-name queries plus two test environment variables.
 */
#include "lan/wifi_runtime.hpp"

#include <cstdlib>

#include "lan/texte.hpp"
#include "platform/dossiers.hpp"
#include "platform/sockets.hpp"

namespace lumivane::lan {

ReglagesServeur ReglagesServeur::parDefaut() {
    ReglagesServeur r;
    r.dossierDonnees = plateforme::dossierDonneesLocales();
    r.fichiersEmbarques = [](std::string_view cle) { return assets::trouverFichierEmbarque(cle); };
    // Without a machine name the list starts empty and only the test names below can fill it.
    if (const auto nom = plateforme::nomMachine()) {
        const std::string minuscule = minusculesAscii(*nom);
        r.nomsHote = {minuscule, minuscule + ".local"};
    }
    // Each comma-separated entry is trimmed and ASCII lower-cased, empty ones skipped: " Test.Lan
    // ,,b" adds "test.lan" and "b".
    if (const char* essai = std::getenv("LUMIVANE_ESSAI_HOTES_WIFI")) {
        std::string_view reste(essai);
        while (!reste.empty()) {
            const std::size_t virgule = reste.find(',');
            const std::string_view nom = rogner(reste.substr(0, virgule));
            if (!nom.empty()) r.nomsHote.push_back(minusculesAscii(nom));
            reste = virgule == std::string_view::npos ? std::string_view() : reste.substr(virgule + 1);
        }
    }
    if (const char* port = std::getenv("LUMIVANE_ESSAI_PORT_WIFI")) {
        char* fin = nullptr;
        const unsigned long n = std::strtoul(port, &fin, 10);
        // Parsing must reach the string's end and give 1 to 65534: "8080" is kept, while "8080x",
        // "0" and "65535" are ignored.
        if (fin != port && *fin == '\0' && n > 0 && n < 65535) r.portImpose = static_cast<std::uint16_t>(n);
    }
    return r;
}

// Delegates to the settings constructor with the desktop defaults.
WifiRuntime::WifiRuntime() : WifiRuntime(ReglagesServeur::parDefaut()) {}

WifiRuntime::WifiRuntime(ReglagesServeur r) : reglages(std::move(r)) {}

// The destructor lives in serveur.cpp, beside the threads it waits for.

}  // namespace lumivane::lan
