// ZERPAL Lumivane Pro — desktop host start-up.
//
// Order: the LAN server's shared state (stopped), the host commands, the shell context built on a
// start-up thread with an 8 MiB stack (joined before anything else runs), then the window "main"
// and the event loop. The program reads no options; the one exception, `--automation`, exists only
// so that WebKitWebDriver can drive the real window in tests — without it automation stays off.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "commands/commandes_hote.hpp"
#include "commands/pare_feu.hpp"
#include "commands/registre_commandes.hpp"
#include "lan/commandes_wifi.hpp"
#include "lan/wifi_runtime.hpp"
#include "platform/fil_demarrage.hpp"
#include "shell/shell.hpp"

namespace {

constexpr std::size_t PILE_DEMARRAGE = 8u * 1024u * 1024u;  // 8388608 bytes

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
    const bool automatisation = false;  // no WebDriver drives the Windows window: no argument is read
#else
    const bool automatisation = argc == 2 && std::strcmp(argv[1], "--automation") == 0;
#endif

    // 1. The LAN server's shared state, stopped. It lives as long as the window.
    lumivane::lan::WifiRuntime wifi;
    // 2. The host commands, registered before the window exists.
    lumivane::RegistreCommandes commandes;
    lumivane::commandes::enregistrerCommandesFichiersEtLiens(commandes);
    lumivane::enregistrerCommandesWifi(commandes, wifi);
    lumivane::commandes::enregistrerCommandePareFeu(commandes);

    // 3. The shell context, built on a start-up thread with an 8 MiB stack.
    std::optional<lumivane::shell::ContexteShell> contexte;
    std::string erreurContexte;
    const auto erreurFil = lumivane::plateforme::executerSurFilAvecPile(PILE_DEMARRAGE, [&] {
        try {
            contexte = lumivane::shell::construireContexte(commandes, automatisation);
        } catch (const std::exception& e) {
            erreurContexte = e.what();
        }
    });
    if (erreurFil) {
        std::cerr << "unable to create thread with 8MiB stack\n";
        return 1;
    }
    if (!contexte) {
        std::cerr << "context failed during creation: " << erreurContexte << "\n";
        return 1;
    }

    // 4. The window and the event loop.
    if (auto erreur = lumivane::shell::creerShell(*contexte)->executer()) {
        std::cerr << "Erreur au démarrage de l'application ZERPAL: " << *erreur << "\n";
        return 1;
    }
    // The window is closed: the process ends now, with the LAN server's threads. Waiting for a
    // collaborator's idle connection to time out would keep a closed application alive for
    // seconds; nothing is lost, since the state file is written after every change it records.
    std::cout.flush();
    std::_Exit(0);
}
