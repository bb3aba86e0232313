#pragma once
// WifiRuntime: the LAN server's whole shared state, its one lock, its running flag, and the
// settings fixed before the first start. Business objects (accounts, invitations, sessions,
// tombstones, queued mutations, records) are held as JSON exactly as received.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "assets/fichiers_embarques.hpp"
#include "lan/connexions.hpp"
#include "lan/constantes.hpp"
#include "lan/json_lecture.hpp"
#include "lan/limitation.hpp"

namespace lumivane::lan {

using SourceFichiers = assets::SourceFichiers;

// Fixed before the first start; read without the lock. Tests shorten the time-outs and point the
// state file and the fallback folder at temporary folders.
struct ReglagesServeur {
    int delaiSocketMs = kDelaiSocketMs;
    std::size_t connexionsSimultaneesMax = kConnexionsSimultaneesMax;
    int delaiRequeteMs = kDelaiRequeteMs;
    std::size_t budgetCorps = kBudgetCorps;
    // Root of the state file (LOCALAPPDATA, or its Linux mapping); nothing: no state file.
    std::optional<std::filesystem::path> dossierDonnees;
    // Files missing from the embedded set are looked up here (relative to the current folder).
    std::filesystem::path dossierSecours{std::string(kDossierSecours)};
    SourceFichiers fichiersEmbarques;  // the front end compiled into the executable
    // Where the address discovery "connects" a UDP socket (nothing is sent), in this order.
    std::vector<std::string> ciblesDecouverte = {"192.168.1.1:80", "192.168.0.1:80", "192.168.137.1:80",
                                                 "192.168.43.1:80", "10.0.0.1:80",    "172.16.0.1:80",
                                                 "8.8.8.8:80"};

    // Names besides IPv4 literals and "localhost" under which the API answers (lower case): the
    // machine's own names. A page of another name reaching us through a visitor's browser (DNS
    // rebinding) is refused.
    std::vector<std::string> nomsHote;
    // Tests only: the port to listen on whatever the front end asks, so that test runs never meet
    // the studio's port or each other.
    std::optional<std::uint16_t> portImpose;

    // The desktop program's settings: LOCALAPPDATA (or its Linux mapping), the embedded front end,
    // the machine's names. Two environment variables exist for test runs only and are no user
    // option: LUMIVANE_ESSAI_PORT_WIFI (the port to listen on) and LUMIVANE_ESSAI_HOTES_WIFI (further
    // accepted host names, separated by commas, such as a name a test browser maps to 127.0.0.1).
    static ReglagesServeur parDefaut();
};

class WifiRuntime {
public:
    WifiRuntime();
    explicit WifiRuntime(ReglagesServeur reglages);
    // Stops the server and waits for its threads (connections end within their time-outs).
    ~WifiRuntime();
    WifiRuntime(const WifiRuntime&) = delete;
    WifiRuntime& operator=(const WifiRuntime&) = delete;

    const ReglagesServeur reglages;

    // The running flag: read and written without the lock.
    std::atomic<bool> enMarche{false};

    // The one lock. Every field below is read and written only while it is held.
    std::mutex verrou;

    std::string app_nom = "ZERPAL";
    std::string app_version = "1.2.0";
    std::string identifiant_paquet = std::string(kNomPaquetParDefaut);
    std::vector<Json> comptes;
    std::vector<Json> invitations;
    std::vector<Json> tombstones;
    std::vector<Json> sessions;
    std::vector<Json> mutations;
    std::vector<std::string> applied_op_uuids;
    std::string ip = "127.0.0.1";
    Json structure = Json::object();
    std::map<std::string, Json> tables;
    std::uint64_t revision = 0;
    std::uint16_t port = kPortParDefaut;
    bool comptes_modifies = false;
    bool invitations_modifiees = false;
    // What a team device changed that the owner's snapshots do not show yet: first-access
    // credentials by account id ({sel_hex, pin_hash_hex, mot_de_passe_hash_hex}) and invitation
    // statuses by code. Laid over every snapshot the owner pushes until one shows them, so that the
    // owner's other decisions (a revocation, a new invitation) are taken at once and these are
    // never undone; handed to the owner by every pull until then.
    std::map<std::string, Json> premiers_acces_en_attente;
    std::map<std::string, std::string> statuts_invitation_en_attente;
    // The batch handed by the last pull that asked to keep it: that many entries at the front of
    // `mutations`, kept (and saved) until the owner's page acknowledges `lot_remis`.
    std::size_t mutations_remises = 0;
    std::uint64_t lot_remis = 0;
    std::uint64_t dernier_lot = 0;
    // Repeated failures: logins per account identifier; invitation codes and unknown identifiers
    // (salt look-ups and logins) per client address.
    LimitationTentatives echecsConnexion;  // per identifier and client address
    // Per identifier alone, with a higher ceiling: many addresses guessing one PIN still meet a
    // limit, while one address cannot keep an account locked out for everybody.
    LimitationTentatives echecsConnexionIdentifiant{ReglesLimitation{.echecsLibres = 30}};
    LimitationTentatives echecsCodeInvitation;
    LimitationTentatives echecsIdentifiantInconnu;

    // The snapshot reply's text from "structure" to its end, the same for every session and every
    // revision: written once and served until the data changes. Whatever changes the structure,
    // the tables or the tombstones calls `oublierSnapshotEcrit`.
    std::string snapshotEcrit;
    bool snapshotEcritValide = false;
    void oublierSnapshotEcrit() { snapshotEcritValide = false; }

    // The owner's last snapshot as received, with its accounts and invitations and the revision it
    // left. The owner pushes the same text every 2 seconds while nobody works: taken over again
    // without reading it again as long as no team device changed anything since.
    struct SnapshotRecu {
        std::string texte;
        Json comptes;
        Json invitations;
        std::uint64_t revisionApres = 0;
    };
    std::optional<SnapshotRecu> dernierSnapshot;
    // Set while the state file on disk is damaged (refused at start): it is then never written
    // over, so what it still holds can be recovered by hand.
    bool fichier_etat_refuse = false;

private:
    friend class ServeurAcces;  // the listener and connection threads (serveur.cpp)

    std::mutex verrouDemarrage_;        // one start at a time
    std::thread threadEcoute_;          // joined before the next start and at destruction
    std::mutex verrouConnexions_;       // guards connexionsActives_ only
    std::condition_variable connexionsTerminees_;
    std::size_t connexionsActives_ = 0;
    RegistreConnexions registre_{reglages.connexionsSimultaneesMax, reglages.budgetCorps};
    ReserveFils fils_{std::chrono::milliseconds(kAttenteFilLibreMs), kFilsLibresMax};  // the connections' threads
};

}  // namespace lumivane::lan
