#include "lan/etat_fichier.hpp"

#include <algorithm>
#include <system_error>
#include <set>

#include "lan/donnees.hpp"
#include "lan/texte.hpp"
#include "platform/fichiers.hpp"

namespace lumivane::lan {

std::string nomDossierPaquet(std::string_view identifiant) {
    std::string nom;
    for (char c : identifiant) {
        const auto o = static_cast<unsigned char>(c);
        const bool garde = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                           c == '_' || c == '-' || c == '.';
        if (garde) nom += c;
        else if (o < 0x80 || o >= 0xC0) nom += '_';  // one "_" per character, not per byte
    }
    std::string_view v = rogner(nom);
    while (!v.empty() && v.front() == '.') v.remove_prefix(1);
    while (!v.empty() && v.back() == '.') v.remove_suffix(1);
    if (v.empty() || v.find("..") != std::string_view::npos) return std::string(kNomPaquetParDefaut);
    return std::string(v);
}

std::optional<std::filesystem::path> cheminFichierEtat(const WifiRuntime& rt) {
    if (!rt.reglages.dossierDonnees) return std::nullopt;
    return *rt.reglages.dossierDonnees / std::string(kDossierEditeur) / nomDossierPaquet(rt.identifiant_paquet) /
           std::string(kNomFichierEtat);
}

namespace {

constexpr std::string_view kPertesPossibles =
    "Les appareils de l'équipe doivent se reconnecter, et les modifications qu'ils avaient envoyées sans que cet "
    "appareil les ait encore reçues peuvent être perdues.";

}  // namespace

Json objetFichierEtat(const WifiRuntime& rt, std::uint64_t maintenant) {
    Json sessions = Json::array();
    for (const Json& s : rt.sessions) {
        // A session lives at most a day from its creation, and its last activity is never before
        // its creation: one idle for more than a day ended more than a day ago, or is about to.
        const std::uint64_t derniere =
            std::max(entierDe(s, "derniere_activite_ms", 0), entierDe(s, "cree_le_ms", 0));
        if (derniere >= maintenant || maintenant - derniere <= kGardeSessionsTermineesMs) sessions.push_back(s);
    }
    return Json{{"applied_op_uuids", rt.applied_op_uuids},
                {"mutations", rt.mutations},
                {"revision", rt.revision},
                {"sessions", std::move(sessions)}};
}

void ecrireFichierEtat(const WifiRuntime& rt, std::uint64_t maintenant) {
    const auto chemin = cheminFichierEtat(rt);
    if (!chemin || rt.fichier_etat_refuse) return;
    std::string erreur;
    plateforme::remplacerFichierAtomiquement(*chemin, ecrireJson(objetFichierEtat(rt, maintenant)), erreur);
}

std::filesystem::path cheminFichierEndommage(const std::filesystem::path& chemin, std::uint64_t maintenant) {
    // "2026-05-28T20:26:41.000Z" -> "2026-05-28_20-26-41": a name every file system accepts.
    std::string date = horodatageIso(maintenant).substr(0, 19);
    date[10] = '_';
    std::replace(date.begin(), date.end(), ':', '-');
    const std::string base = "wifi_state.endommage-" + date;
    std::filesystem::path candidat = chemin.parent_path() / (base + ".json");
    for (int n = 2; std::filesystem::exists(candidat) && n < 1000; ++n)
        candidat = chemin.parent_path() / (base + "-" + std::to_string(n) + ".json");
    return candidat;
}

std::string messageFichierEtatEndommage(const std::filesystem::path& chemin, std::string_view erreur) {
    return "Fichier d'état du partage Wi-Fi endommagé : " + chemin.string() + " (" + std::string(erreur) +
           "). Il est conservé tel quel et ne sera pas remplacé ; le partage fonctionne sans garder son état. " +
           std::string(kPertesPossibles);
}

std::string messageFichierEtatMisDeCote(const std::filesystem::path& copie) {
    return "Fichier d'état du partage Wi-Fi endommagé : son contenu est conservé tel quel dans « " + copie.string() +
           " ». Le partage repart d'un état neuf. " + std::string(kPertesPossibles);
}

std::optional<std::string> lireFichierEtat(WifiRuntime& rt, std::uint64_t maintenant) {
    rt.fichier_etat_refuse = false;
    const auto chemin = cheminFichierEtat(rt);
    if (!chemin) return std::nullopt;
    const auto contenu = plateforme::lireFichier(*chemin);
    if (!contenu) return std::nullopt;
    std::string erreur;
    const auto etat = analyserJson(*contenu, erreur);
    if (!etat || !etat->is_object()) {
        // Cut short by a crash or a full disk: its bytes go aside, never over, and the server
        // starts as with no file. What it held may still be read from the copy.
        const auto copie = cheminFichierEndommage(*chemin, maintenant);
        std::error_code ec;
        if (!std::filesystem::exists(copie, ec)) std::filesystem::rename(*chemin, copie, ec);
        else ec = std::make_error_code(std::errc::file_exists);
        if (!ec) return messageFichierEtatMisDeCote(copie);
        // It could not be moved: it stays where it is and nothing writes over it.
        rt.fichier_etat_refuse = true;
        return messageFichierEtatEndommage(*chemin, ec.message());
    }

    if (const Json* s = membre(*etat, "sessions"); s != nullptr && s->is_array()) {
        rt.sessions.clear();
        for (const Json& session : *s)
            if (!estVrai(session, "revoquee") && entierDe(session, "expire_le_ms", 0) > maintenant)
                rt.sessions.push_back(session);
    }
    if (const Json* a = membre(*etat, "applied_op_uuids"); a != nullptr && a->is_array()) {
        rt.applied_op_uuids.clear();
        for (const Json& id : *a)
            if (id.is_string()) rt.applied_op_uuids.push_back(id.get<std::string>());
    }
    if (const Json* r = membre(*etat, "revision")) {
        if (auto n = entierNaturel(*r)) rt.revision = std::max(rt.revision, *n);
    }
    // Changes accepted before the program ended and not pulled yet: the main device must still
    // receive them. Entries already in memory (a start while running) are not doubled.
    if (const Json* m = membre(*etat, "mutations"); m != nullptr && m->is_array()) {
        std::set<std::string> presents;
        for (const Json& e : rt.mutations) presents.insert(texteDe(e, "op_uuid"));
        std::vector<Json> file;
        for (const Json& e : *m)
            if (e.is_object() && presents.count(texteDe(e, "op_uuid")) == 0) file.push_back(e);
        if (!file.empty()) {
            file.insert(file.end(), rt.mutations.begin(), rt.mutations.end());
            rt.mutations = std::move(file);
            // The front of the queue moved: a batch handed before is handed again whole.
            rt.mutations_remises = 0;
            rt.lot_remis = 0;
            poserFileSurTables(rt.tables, rt.mutations);
            rt.oublierSnapshotEcrit();
        }
    }
    return std::nullopt;
}

}  // namespace lumivane::lan
