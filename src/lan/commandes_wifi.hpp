#pragma once
// The six host commands through which the owner's front end drives the LAN server. The desktop
// window and the headless harness register them in the same registry, so both behave alike.
#include <cstdint>
#include <string>

#include "commands/registre_commandes.hpp"
#include "lan/wifi_runtime.hpp"

namespace lumivane {

using lan::WifiRuntime;

// demarrer_serveur_wifi, arreter_serveur_wifi, etat_serveur_wifi, maj_snapshot_wifi,
// tirer_mutations_wifi, revoquer_session_wifi, and acquitter_mutations_wifi (the owner's page
// has kept a pulled batch). `rt` must outlive the registry.
void enregistrerCommandesWifi(RegistreCommandes& registre, WifiRuntime& rt);

}  // namespace lumivane

namespace lumivane::lan {

// The commands themselves, callable without the registry (tests). `maintenant` in ms since 1970.
ReponseCommande demarrerServeurWifi(WifiRuntime& rt, const Json& args, std::uint64_t maintenant);
ReponseCommande arreterServeurWifi(WifiRuntime& rt);
ReponseCommande etatServeurWifi(WifiRuntime& rt, std::uint64_t maintenant);
ReponseCommande majSnapshotWifi(WifiRuntime& rt, const Json& args);
ReponseCommande tirerMutationsWifi(WifiRuntime& rt, const Json& args, std::uint64_t maintenant);
// The owner's page has kept the batch `lot` handed by a pull: the server forgets it.
ReponseCommande acquitterMutationsWifi(WifiRuntime& rt, const Json& args, std::uint64_t maintenant);
ReponseCommande revoquerSessionWifi(WifiRuntime& rt, const Json& args, std::uint64_t maintenant);

// The status object; the caller holds the lock.
Json objetStatut(const WifiRuntime& rt, std::uint64_t maintenant);

}  // namespace lumivane::lan
