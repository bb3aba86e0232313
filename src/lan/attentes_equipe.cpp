/*
 * Holds the changes team devices made to accounts and invitations in two maps on the runtime,
 * keyed by account id and invitation code, and lays them back over each owner snapshot until that
 * snapshot catches up. The noting functions are called when the server makes a change, and the
 * laying functions after a takeover. The listing functions return the affected records for a pull.
 */
#include "lan/attentes_equipe.hpp"

namespace lumivane::lan {

namespace {

// These are the credential fields a first access sets and that are laid back over the owner's
// copy.
constexpr std::string_view kChampsPremierAcces[] = {"sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex"};

}  // namespace

void noterPremierAcces(WifiRuntime& rt, const Json& compte) {
    const std::string id = texteDe(compte, "id");
    if (id.empty()) return;
    Json champs = Json::object();
    for (std::string_view cle : kChampsPremierAcces) champs[std::string(cle)] = texteDe(compte, cle);
    // A later first access for the same id replaces the earlier fields.
    rt.premiers_acces_en_attente[id] = std::move(champs);
}

void noterStatutInvitation(WifiRuntime& rt, const std::string& code, const std::string& statut) {
    if (code.empty()) return;
    rt.statuts_invitation_en_attente[code] = statut;
}

int rangStatutInvitation(std::string_view statut) {
    if (statut == "consommee") return 3;
    if (statut == "expiree") return 2;
    if (statut == "reservee") return 1;
    return 0;
}

void poserPremiersAcces(WifiRuntime& rt) {
    for (auto it = rt.premiers_acces_en_attente.begin(); it != rt.premiers_acces_en_attente.end();) {
        Json* compte = nullptr;
        for (Json& c : rt.comptes)
            if (c.is_object() && texteDe(c, "id") == it->first) { compte = &c; break; }
        // The owner took the new salt (and with it the hashes), or removed the account.
        if (compte == nullptr || texteDe(*compte, "sel_hex") == texteDe(it->second, "sel_hex")) {
            it = rt.premiers_acces_en_attente.erase(it);
            continue;
        }
        // The salt still differs, so the owner's copy predates the first access: the remembered
        // fields win and the entry stays for the next snapshot.
        for (std::string_view cle : kChampsPremierAcces) (*compte)[std::string(cle)] = it->second[std::string(cle)];
        (*compte)["premier_acces"] = false;
        ++it;
    }
}

void poserStatutsInvitation(WifiRuntime& rt) {
    for (auto it = rt.statuts_invitation_en_attente.begin(); it != rt.statuts_invitation_en_attente.end();) {
        bool enRetard = false;
        bool trouvee = false;
        for (Json& inv : rt.invitations) {
            if (!inv.is_object() || texteDe(inv, "code") != it->first) continue;
            trouvee = true;
            const std::string statut = texteDe(inv, "statut");
            // For example, a remembered "expiree" (2) over an owner's "reservee" (1) is applied
            // and kept. Once the owner sends "expiree", nothing is raised and the entry is erased.
            if (statut == "annulee" || rangStatutInvitation(statut) >= rangStatutInvitation(it->second)) continue;
            inv["statut"] = it->second;
            enRetard = true;
        }
        if (!trouvee || !enRetard) it = rt.statuts_invitation_en_attente.erase(it);
        else ++it;
    }
}

Json comptesEnAttente(const WifiRuntime& rt) {
    if (rt.premiers_acces_en_attente.empty()) return nullptr;
    Json liste = Json::array();
    for (const Json& c : rt.comptes)
        if (rt.premiers_acces_en_attente.count(texteDe(c, "id")) != 0) liste.push_back(c);
    // If no remembered id matches an account in comptes, the list stays empty, and that case also
    // answers null.
    return liste.empty() ? Json(nullptr) : liste;
}

Json invitationsEnAttente(const WifiRuntime& rt) {
    if (rt.statuts_invitation_en_attente.empty()) return nullptr;
    Json liste = Json::array();
    for (const Json& inv : rt.invitations)
        if (rt.statuts_invitation_en_attente.count(texteDe(inv, "code")) != 0) liste.push_back(inv);
    return liste.empty() ? Json(nullptr) : liste;
}

}  // namespace lumivane::lan
