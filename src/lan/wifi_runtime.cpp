#include "lan/wifi_runtime.hpp"

#include "platform/dossiers.hpp"

namespace lumivane::lan {

ReglagesServeur ReglagesServeur::parDefaut() {
    ReglagesServeur r;
    r.dossierDonnees = plateforme::dossierDonneesLocales();
    r.fichiersEmbarques = [](std::string_view cle) { return assets::trouverFichierEmbarque(cle); };
    return r;
}

WifiRuntime::WifiRuntime() : WifiRuntime(ReglagesServeur::parDefaut()) {}

WifiRuntime::WifiRuntime(ReglagesServeur r) : reglages(std::move(r)) {}

// The destructor lives in serveur.cpp, beside the threads it waits for.

}  // namespace lumivane::lan
