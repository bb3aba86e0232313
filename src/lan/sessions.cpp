/*
 * Serves the collaborator endpoints that open and close sessions on the master device, and checks
 * the session token of protected requests. Accounts, invitations and sessions live as JSON in the
 * runtime's vectors and are found by linear scans. Identifiers are compared after Unicode
 * lower-casing, and tokens and hashes with a constant-time comparison. Four LimitationTentatives
 * counters throttle failed salt look-ups, invitation codes and logins, and the handlers consult
 * them before comparing any secret. Joining marks an invitation reserved; a login naming it marks
 * it consumed, may replace first-access credentials, appends a session and writes the state file,
 * while a logout writes only when it ends a session.
 */
#include "lan/sessions.hpp"

#include <algorithm>

#include "lan/attentes_equipe.hpp"
#include "lan/bornes.hpp"
#include "lan/etat_fichier.hpp"
#include "lan/limitation.hpp"
#include "lan/reponses.hpp"
#include "lan/texte.hpp"
#include "platform/aleatoire.hpp"

namespace lumivane::lan {

namespace {

// Sentinel returned by the position look-ups below when nothing matches.
constexpr std::size_t kAucun = static_cast<std::size_t>(-1);

// Trims Unicode white space first, then lower-cases: "  MARIE " becomes "marie".
std::string identifiantNormalise(std::string_view brut) { return minusculesUnicode(rogner(brut)); }

// First account whose lower-cased (not trimmed) identifier equals the normalised one.
std::size_t compteParIdentifiant(const WifiRuntime& rt, const std::string& identifiant) {
    // Linear scan: when two accounts share an identifier up to case, the earlier one wins.
    for (std::size_t i = 0; i < rt.comptes.size(); ++i)
        if (minusculesUnicode(texteDe(rt.comptes[i], "identifiant")) == identifiant) return i;
    return kAucun;
}

// Feeds the a_mot_de_passe flag of the salt and join replies.
bool aMotDePasse(const Json& compte) { return !texteDe(compte, "mot_de_passe_hash_hex").empty(); }

// The raw value of the first `identifiant=` pair of the query, decoded like a path.
std::string identifiantDeQuery(std::string_view query) {
    // Walks the pairs split at '&': for "x=1&identifiant=Jo%C3%ABl" the first pair is skipped and
    // "Joël" returned. The key must equal "identifiant" exactly, a pair without '=' is skipped,
    // and no match yields an empty string.
    while (true) {
        const std::size_t et = query.find('&');
        const std::string_view paire = query.substr(0, et);
        const std::size_t egal = paire.find('=');
        if (egal != std::string_view::npos && paire.substr(0, egal) == "identifiant")
            return decoderUrl(paire.substr(egal + 1));
        if (et == std::string_view::npos) return {};
        query.remove_prefix(et + 1);
    }
}

// A last activity later than now, as after a clock set back, counts as zero idle time instead of
// wrapping the unsigned subtraction: derniere 5000 and maintenant 3000 give 0.
std::uint64_t inactivite(const Json& session, std::uint64_t maintenant) {
    const std::uint64_t derniere = entierDe(session, "derniere_activite_ms", 0);
    return derniere > maintenant ? 0 : maintenant - derniere;
}

// The refusal of a throttled attempt: the status and body form of the refusal it stands for.
Reponse refusLimite(int statut, std::uint64_t attenteMs) {
    // Throttled callers get the status of the refusal they would otherwise meet, with a wait
    // message built from the remaining milliseconds.
    return reponseErreur(statut, messageTropDeTentatives(attenteMs));
}

}  // namespace

// Works on a copy, so the stored account keeps its secrets; a value that is not an object is
// returned unchanged.
Json formePublique(const Json& compte) {
    Json p = compte;
    if (p.is_object()) {
        p.erase("sel_hex");
        p.erase("pin_hash_hex");
        p.erase("mot_de_passe_hash_hex");
    }
    return p;
}

// A session without expire_le_ms reads as 0 here and is never alive; at maintenant equal to
// expire_le_ms it is no longer alive either.
bool sessionVivante(const Json& s, std::uint64_t maintenant) {
    return !estVrai(s, "revoquee") && entierDe(s, "expire_le_ms", 0) > maintenant &&
           inactivite(s, maintenant) <= kInactiviteMaxMs;
}

// Copies the live sessions; nothing is marked or removed.
Json sessionsVivantes(const WifiRuntime& rt, std::uint64_t maintenant) {
    Json liste = Json::array();
    for (const Json& s : rt.sessions)
        if (sessionVivante(s, maintenant)) liste.push_back(s);
    return liste;
}

// Does not stop at the first match, so duplicate tokens are all marked. An empty argument returns
// false at once, and stored sessions with an empty token are skipped.
bool revoquerSessionsDuJeton(WifiRuntime& rt, std::string_view jeton) {
    bool trouve = false;
    if (jeton.empty()) return false;
    for (Json& s : rt.sessions) {
        const std::string t = texteDe(s, "token");
        if (!t.empty() && egalesTempsConstant(t, jeton) && s.is_object() && !estVrai(s, "revoquee")) {
            s["revoquee"] = true;
            trouve = true;
        }
    }
    return trouve;
}

// Fills kOctetsJeton bytes from the platform source; on failure the platform's reason is left in
// erreur and no token is returned.
std::optional<std::string> nouveauJeton(std::string& erreur) {
    unsigned char octets[kOctetsJeton];
    if (!plateforme::octetsAleatoires(octets, sizeof octets, erreur)) return std::nullopt;
    return enHexadecimal(octets, sizeof octets);
}

// Checks run in a fixed order: presence, known token, revocation, total lifetime, idleness,
// account existence, account activity. Each refusal leaves a message; the expiry, idle and
// revoked-account cases also mark the session revoked, in memory only.
SessionVerifiee verifierSession(WifiRuntime& rt, std::string_view jeton, std::uint64_t maintenant) {
    SessionVerifiee r;
    if (jeton.empty()) { r.message = "Jeton de session manquant."; return r; }
    std::size_t pos = kAucun;
    // Every stored token is compared in constant time until the first match; the position is kept
    // so the caller can reach the session.
    for (std::size_t i = 0; i < rt.sessions.size(); ++i) {
        const std::string t = texteDe(rt.sessions[i], "token");
        if (!t.empty() && egalesTempsConstant(t, jeton)) { pos = i; break; }
    }
    if (pos == kAucun) { r.message = "Session inconnue ou expirée."; return r; }
    Json& session = rt.sessions[pos];
    if (estVrai(session, "revoquee")) { r.message = "Session révoquée par le Propriétaire."; return r; }
    // Strict comparison: at maintenant equal to expire_le_ms the session still passes here.
    if (maintenant > entierDe(session, "expire_le_ms", 0)) {
        session["revoquee"] = true;
        r.message = "Session expirée (durée maximale de 24 heures atteinte).";
        return r;
    }
    // Idleness is measured from the last successful check, since only success refreshes
    // derniere_activite_ms.
    if (inactivite(session, maintenant) > kInactiviteMaxMs) {
        session["revoquee"] = true;
        r.message = "Session expirée après 5 minutes d'inactivité.";
        return r;
    }
    const std::string compteId = texteDe(session, "compte_id");
    const Json* compte = nullptr;
    // The account is found by its id, not by identifier; a missing account refuses without marking
    // the session.
    for (const Json& c : rt.comptes)
        if (texteDe(c, "id") == compteId) { compte = &c; break; }
    if (compte == nullptr) { r.message = "Compte collaborateur introuvable."; return r; }
    if (!estVrai(*compte, "actif")) {
        session["revoquee"] = true;
        r.message = "Ce compte a été révoqué par le Propriétaire.";
        return r;
    }
    // Refreshed only after every check passes, so a refused call never extends the idle window.
    session["derniere_activite_ms"] = maintenant;
    r.ok = true;
    r.position = pos;
    r.compte = *compte;
    return r;
}

// Throttle first: a blocked address gets 404 like an unknown identifier, before any look-up. Only
// unknown identifiers count as failures; a revoked account answers 403 without counting. The reply
// carries the salt, whether a password exists and whether this is a first access.
Reponse repondreSalt(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant) {
    // A throttled address learns nothing, not even whether an identifier exists.
    if (const auto attente = rt.echecsIdentifiantInconnu.attenteRestante(req.adresseClient, maintenant))
        return refusLimite(404, *attente);
    const std::size_t i = compteParIdentifiant(rt, identifiantNormalise(identifiantDeQuery(req.query)));
    if (i == kAucun) {
        rt.echecsIdentifiantInconnu.echec(req.adresseClient, maintenant);
        return reponseErreur(404, "Identifiant collaborateur introuvable sur l'appareil maître.");
    }
    const Json& compte = rt.comptes[i];
    if (!estVrai(compte, "actif")) return reponseErreur(403, "Ce compte a été révoqué par le Propriétaire.");
    return reponseJson(200, Json{{"ok", true},
                                 {"sel_hex", texteDe(compte, "sel_hex")},
                                 {"a_mot_de_passe", aMotDePasse(compte)},
                                 {"premier_acces", estVrai(compte, "premier_acces")}});
}

// Status is checked before expiry, so a consumed or cancelled code is refused even when also past
// its time, and these 400 answers count no failure. A code already 'reservee' passes again. The
// reply carries the account's salt but no token: the session comes from a later login.
Reponse repondreRejoindre(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant) {
    const Json corps = corpsObjet(req);
    // Codes are counted per client address; a successful join does not clear the count, or one
    // valid code would let its holder try other codes without end.
    if (const auto attente = rt.echecsCodeInvitation.attenteRestante(req.adresseClient, maintenant))
        return refusLimite(404, *attente);
    // Codes are trimmed and then compared exactly, case included.
    const std::string code(rogner(texteDe(corps, "code")));
    Json* invitation = nullptr;
    for (Json& inv : rt.invitations)
        if (texteDe(inv, "code") == code) { invitation = &inv; break; }
    if (invitation == nullptr) {
        rt.echecsCodeInvitation.echec(req.adresseClient, maintenant);
        return reponseErreur(404, "Code d'invitation introuvable sur l'appareil maître.");
    }

    const std::string statut = texteDe(*invitation, "statut");
    if (statut == "consommee") return reponseErreur(400, "Cette invitation a déjà été utilisée.");
    if (statut == "annulee") return reponseErreur(400, "Cette invitation a été annulée.");
    // An expiry of 0 means the invitation never expires; at maintenant equal to the expiry it is
    // still valid.
    const std::uint64_t expiration = entierDe(*invitation, "expire_le_ms", 0);
    if (expiration != 0 && expiration < maintenant) {
        (*invitation)["statut"] = "expiree";
        rt.invitations_modifiees = true;
        noterStatutInvitation(rt, code, "expiree");
        return reponseErreur(400, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
    }

    const std::string collaborateurId = texteDe(*invitation, "collaborateur_id");
    // The account is matched by id or by lower-cased identifier, whichever comes first in the
    // list; the invitation's identifier is not trimmed.
    const std::string identifiant = minusculesUnicode(texteDe(*invitation, "identifiant"));
    const Json* compte = nullptr;
    for (const Json& c : rt.comptes) {
        if (texteDe(c, "id") == collaborateurId || minusculesUnicode(texteDe(c, "identifiant")) == identifiant) {
            compte = &c;
            break;
        }
    }
    if (compte == nullptr) return reponseErreur(404, "Compte collaborateur associé introuvable.");
    if (!estVrai(*compte, "actif")) return reponseErreur(403, "Ce compte collaborateur a été révoqué.");

    (*invitation)["statut"] = "reservee";
    rt.invitations_modifiees = true;
    noterStatutInvitation(rt, code, "reservee");
    return reponseJson(200, Json{{"ok", true},
                                 {"identifiant", texteDe(*compte, "identifiant")},
                                 {"nom_complet", texteDe(*compte, "nom_complet")},
                                 {"role", texteDe(*compte, "role", "operateur")},
                                 {"premier_acces", estVrai(*compte, "premier_acces")},
                                 {"a_mot_de_passe", aMotDePasse(*compte)},
                                 {"sel_hex", texteDe(*compte, "sel_hex")}});
}

// Order: find the account, consult the throttles, check activity, compare PIN then password,
// validate first-access values, draw the token, then change state and write it once. A refusal
// before the token draw leaves accounts, invitations and sessions untouched.
Reponse repondreLogin(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant) {
    const Json corps = corpsObjet(req);
    const std::string identifiant = identifiantNormalise(texteDe(corps, "identifiant"));
    const std::size_t i = compteParIdentifiant(rt, identifiant);
    if (i == kAucun) {
        // Guessing identifiers here is the same search as through the salt look-up.
        if (const auto attente = rt.echecsIdentifiantInconnu.attenteRestante(req.adresseClient, maintenant))
            return refusLimite(401, *attente);
        rt.echecsIdentifiantInconnu.echec(req.adresseClient, maintenant);
        return reponseErreur(401, "Identifiant introuvable sur l'appareil maître.");
    }
    // Checked before any hash is compared: a throttled attempt learns nothing about the PIN.
    // Failures count per identifier and address, and per identifier alone with a higher ceiling.
    const std::string identifiantEtAdresse = identifiant + '\n' + req.adresseClient;
    // std::max on two optionals keeps the longer wait, an empty optional ranking below any value:
    // nothing and 3000 give 3000, 2000 and 5000 give 5000, and both empty let the attempt through.
    const auto attente = std::max(rt.echecsConnexion.attenteRestante(identifiantEtAdresse, maintenant),
                                  rt.echecsConnexionIdentifiant.attenteRestante(identifiant, maintenant));
    if (attente) return refusLimite(401, *attente);
    auto echec = [&] {
        rt.echecsConnexion.echec(identifiantEtAdresse, maintenant);
        rt.echecsConnexionIdentifiant.echec(identifiant, maintenant);
    };
    Json& compte = rt.comptes[i];
    // A revoked account answers 403 without counting a failure.
    if (!estVrai(compte, "actif"))
        return reponseErreur(403, "Ce compte collaborateur a été révoqué par le Propriétaire.");

    // The PIN is always required, also for an account with a password.
    const std::string pin = texteDe(corps, "pin_hash_hex");
    // An empty submitted PIN fails before any comparison. Each wrong PIN or password adds a
    // failure to both counters.
    if (pin.empty() || !egalesTempsConstant(pin, texteDe(compte, "pin_hash_hex"))) {
        echec();
        return reponseErreur(401, "Code PIN incorrect.");
    }
    const std::string mdpCompte = texteDe(compte, "mot_de_passe_hash_hex");
    // Checked only when the account holds a password hash; a submitted hash of another length
    // fails at once.
    if (!mdpCompte.empty() && !egalesTempsConstant(texteDe(corps, "mot_de_passe_hash_hex"), mdpCompte)) {
        echec();
        return reponseErreur(401, "Mot de passe incorrect.");
    }
    // Both counters are cleared once PIN and password match, before the first-access checks below,
    // which answer 400 without counting.
    rt.echecsConnexion.reussite(identifiantEtAdresse);
    rt.echecsConnexionIdentifiant.reussite(identifiant);

    const bool premierAcces = estVrai(compte, "premier_acces");
    const std::string nouveauSel = texteDe(corps, "nouveau_sel_hex");
    const std::string nouveauPin = texteDe(corps, "nouveau_pin_hash_hex");
    const std::string nouveauMdp = texteDe(corps, "nouveau_mdp_hash_hex");
    if (premierAcces && (nouveauSel.empty() || nouveauPin.empty() || nouveauMdp.empty()))
        return reponseErreur(400,
                             "Premier accès : vous devez définir votre nouveau mot de passe personnel (6+ caractères) "
                             "et votre nouveau PIN à 6 chiffres.");
    // The new values become the account's own and travel to the owner: a salt of 16 bytes and
    // hashes of 32, in lower-case hexadecimal as the browser derives them, nothing else.
    if (premierAcces && (!hexMinuscule(nouveauSel, kLongueurSelHex) || !hexMinuscule(nouveauPin, kLongueurEmpreinteHex) ||
                         !hexMinuscule(nouveauMdp, kLongueurEmpreinteHex)))
        return reponseErreur(400, "Premier accès : nouveau sel ou nouvelles empreintes invalides.");

    // Drawn before anything changes, so that a failing random source leaves the state as it was.
    std::string erreur;
    const auto jeton = nouveauJeton(erreur);
    if (!jeton) return reponseErreur(500, "Générateur aléatoire indisponible : " + erreur);

    // The new salt and hashes replace the old ones only at first access; noterPremierAcces records
    // them beside the comptes_modifies flag.
    if (premierAcces && compte.is_object()) {
        compte["sel_hex"] = nouveauSel;
        compte["pin_hash_hex"] = nouveauPin;
        compte["mot_de_passe_hash_hex"] = nouveauMdp;
        compte["premier_acces"] = false;
        rt.comptes_modifies = true;
        noterPremierAcces(rt, compte);
    }

    // Every invitation with this trimmed code becomes 'consommee' whatever its previous status; a
    // code that trims to empty leaves invitations alone.
    const std::string codeInvite(rogner(texteDe(corps, "code_invite")));
    if (!codeInvite.empty()) {
        for (Json& inv : rt.invitations) {
            if (texteDe(inv, "code") == codeInvite && inv.is_object()) {
                inv["statut"] = "consommee";
                rt.invitations_modifiees = true;
                noterStatutInvitation(rt, codeInvite, "consommee");
            }
        }
    }

    // A string label is cut to kLongueurLibelleAppareil code points; a missing or non-string label
    // gets the default text.
    const Json* libelle = membre(corps, "device_label");
    const std::string appareil = libelle != nullptr && libelle->is_string()
                                     ? premiersCaracteres(libelle->get<std::string>(), kLongueurLibelleAppareil)
                                     : std::string("Appareil collaborateur");
    // The session starts with its activity at now and expires kDureeSessionMs later; role falls
    // back to 'operateur'.
    rt.sessions.push_back(Json{{"token", *jeton},
                               {"compte_id", texteDe(compte, "id")},
                               {"identifiant", texteDe(compte, "identifiant")},
                               {"nom_complet", texteDe(compte, "nom_complet")},
                               {"role", texteDe(compte, "role", "operateur")},
                               {"device_label", appareil},
                               {"cree_le_ms", maintenant},
                               {"derniere_activite_ms", maintenant},
                               {"expire_le_ms", maintenant + kDureeSessionMs},
                               {"revoquee", false}});
    // One write covers the account, invitation and session changes above; the reply's account is
    // the public form taken after the first-access update, so premier_acces is already false
    // there.
    ecrireFichierEtat(rt, maintenant);
    return reponseJson(200, Json{{"ok", true},
                                 {"token", *jeton},
                                 {"compte", formePublique(compte)},
                                 {"structure", rt.structure},
                                 {"revision", rt.revision}});
}

// Answers 200 with ok whether or not the token matched, so the reply tells nothing about the
// token.
Reponse repondreLogout(const Requete& req, WifiRuntime& rt, std::uint64_t maintenant) {
    // Only a session that this logout ends is worth a write: a flood of unknown or already ended
    // tokens costs no disk.
    if (revoquerSessionsDuJeton(rt, req.jeton)) ecrireFichierEtat(rt, maintenant);
    return reponseJson(200, Json{{"ok", true}});
}

}  // namespace lumivane::lan
