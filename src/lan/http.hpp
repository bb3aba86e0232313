#pragma once
// HTTP/1.1 on bytes: the request reader (fed with what each read returned) and the response
// writer. Nothing here touches a socket.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace lumivane::lan {

struct Requete {
    std::string methode;
    std::string chemin;      // decoded
    std::string query;       // raw, after the first "?"
    std::string jeton;       // bearer token, possibly empty
    std::string corps;
    std::string adresseClient;  // the peer's IPv4 address, dotted decimal; empty when unknown
    std::optional<std::string> hote;  // the Host header's value, trimmed, when one was sent
    // The body already parsed as a JSON object, when the dispatcher did it before taking the lock.
    std::shared_ptr<const nlohmann::json> corpsAnalyse;
};

struct Reponse {
    int statut = 200;
    std::string typeContenu = "text/plain";
    std::string corpsPossede;
    // A body that lives elsewhere for the life of the process (embedded files): not copied.
    std::optional<std::string_view> corpsEmprunte;
    bool sansCorps = false;  // HEAD: the headers of the GET, Content-Length included, no body

    std::string_view corps() const { return corpsEmprunte ? *corpsEmprunte : std::string_view(corpsPossede); }
};

Reponse reponseTexte(int statut, std::string_view typeContenu, std::string corps);

std::string_view raisonPourStatut(int statut);
// Status line and the four header lines, then the blank line.
std::string enTeteReponse(const Reponse& r);
// The whole response as it goes on the wire.
std::string reponseComplete(const Reponse& r);

// "Content-Length": an optional "+" then decimal digits only, else 0; capped at kLimiteCorps.
std::size_t longueurDeclaree(std::string_view valeur);
// "Authorization": "Bearer " or "bearer " then the token, trimmed; otherwise nothing.
std::optional<std::string> jetonBearer(std::string_view valeur);

enum class EtatLecture { EnCours, Complete, Abandon };

// Reads one request from the successive chunks of a connection (each at most kMorceauLecture
// bytes, as one read returns them). Gives up when more than kLimiteEnTete bytes are held without
// the end of the header block, or when the request line has fewer than two words.
class LecteurRequete {
public:
    EtatLecture alimenter(std::string_view morceau);
    // The peer closed, a read failed or timed out: without a header block the request is given up;
    // in the body, the body is what arrived.
    EtatLecture finDeFlux();
    EtatLecture etat() const { return etat_; }
    // Once the header block is read: the body's length as declared (capped), and room for it.
    bool dansCorps() const { return dansCorps_; }
    std::size_t longueurCorps() const { return longueurCorps_; }
    void reserverCorps() { requete_.corps.reserve(longueurCorps_); }
    Requete& requete() { return requete_; }

private:
    EtatLecture analyserEnTete(std::size_t finEnTete);

    EtatLecture etat_ = EtatLecture::EnCours;
    bool dansCorps_ = false;
    std::size_t longueurCorps_ = 0;
    std::string tampon_;
    Requete requete_;
};

// Whole request from bytes already at hand, chunked as reads would return them (tests, fuzzing).
std::optional<Requete> lireRequete(std::string_view brut);

}  // namespace lumivane::lan
