/*
 * Turns the bytes of a connection into a `Requete`, and a `Reponse` back into the text sent on the
 * wire. `LecteurRequete` gathers chunks in `tampon_` until the blank line that ends the header
 * block. `analyserEnTete` then reads the request line and the three headers the server uses, and
 * moves the bytes already past the header block into the body. From then on, `alimenter` appends
 * chunks straight to the body until the declared length is reached. `finDeFlux` settles a read
 * that ends before that, and `lireRequete` runs the same reader over a buffer already at hand.
 */
#include "lan/http.hpp"

#include <algorithm>

#include "lan/constantes.hpp"
#include "lan/texte.hpp"

namespace lumivane::lan {

Reponse reponseTexte(int statut, std::string_view typeContenu, std::string corps) {
    Reponse r;
    r.statut = statut;
    r.typeContenu = std::string(typeContenu);
    r.corpsPossede = std::move(corps);
    return r;
}

// Any status not listed here gets the 500 reason phrase, whatever its number.
std::string_view raisonPourStatut(int statut) {
    switch (statut) {
        case 200: return "OK";
        case 204: return "No Content";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 409: return "Conflict";
        default: return "Internal Server Error";
    }
}

std::string enTeteReponse(const Reponse& r) {
    std::string s;
    s.reserve(160);
    s += "HTTP/1.1 ";
    s += std::to_string(r.statut);
    s += ' ';
    s += raisonPourStatut(r.statut);
    s += "\r\nContent-Type: ";
    s += r.typeContenu;
    s += "\r\nContent-Length: ";
    // The length of the body is declared even when `sansCorps` is set, so a HEAD answer carries
    // the same Content-Length as the GET.
    s += std::to_string(r.corps().size());
    s += "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    return s;
}

std::string reponseComplete(const Reponse& r) {
    std::string s = enTeteReponse(r);
    if (!r.sansCorps) s += r.corps();
    return s;
}

std::size_t longueurDeclaree(std::string_view v) {
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return 0;
    std::uint64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return 0;
        const auto chiffre = static_cast<std::uint64_t>(c - '0');
        // Example: "+42" gives 42 and "4a" gives 0. Twenty nines pass 64 bits and give 0 rather
        // than wrapping round.
        if (n > (UINT64_MAX - chiffre) / 10) return 0;  // beyond 64 bits
        n = n * 10 + chiffre;
    }
    return static_cast<std::size_t>(std::min<std::uint64_t>(n, kLimiteCorps));
}

std::optional<std::string> jetonBearer(std::string_view v) {
    // "Bearer " alone, seven bytes, passes both tests and gives an empty token, not nothing.
    if (v.size() <= 6) return std::nullopt;
    if (v.substr(0, 7) != "Bearer " && v.substr(0, 7) != "bearer ") return std::nullopt;
    return std::string(rogner(v.substr(7)));
}

EtatLecture LecteurRequete::alimenter(std::string_view morceau) {
    if (etat_ != EtatLecture::EnCours) return etat_;
    if (dansCorps_) {
        // The body never grows past `longueurCorps_`, so this subtraction cannot wrap. Bytes
        // beyond the declared length are dropped.
        requete_.corps.append(morceau.substr(0, longueurCorps_ - requete_.corps.size()));
        if (requete_.corps.size() >= longueurCorps_) etat_ = EtatLecture::Complete;
        return etat_;
    }
    // The blank line may straddle the previous chunk: search from three bytes before it.
    const std::size_t depart = tampon_.size() >= 3 ? tampon_.size() - 3 : 0;
    if (tampon_.empty()) tampon_.reserve(kMorceauLecture);
    tampon_.append(morceau);
    const std::size_t fin = tampon_.find("\r\n\r\n", depart);
    // `fin + 4` is the offset of the first byte after the blank line.
    if (fin != std::string::npos) return analyserEnTete(fin + 4);
    // The next read would find more than the limit held: give up now.
    if (tampon_.size() > kLimiteEnTete) etat_ = EtatLecture::Abandon;
    return etat_;
}

EtatLecture LecteurRequete::finDeFlux() {
    // A body cut short still counts as a whole request. Headers never finished do not.
    if (etat_ == EtatLecture::EnCours) etat_ = dansCorps_ ? EtatLecture::Complete : EtatLecture::Abandon;
    return etat_;
}

EtatLecture LecteurRequete::analyserEnTete(std::size_t finEnTete) {
    // Invalid UTF-8 in the header block is replaced before the text is split into lines.
    const std::string texte = utf8AvecRemplacement(std::string_view(tampon_).substr(0, finEnTete));
    std::string_view reste(texte);
    bool premiere = true;
    while (!reste.empty()) {
        const std::size_t nl = reste.find('\n');
        std::string_view ligne = reste.substr(0, nl);
        reste = nl == std::string_view::npos ? std::string_view() : reste.substr(nl + 1);
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        if (premiere) {
            premiere = false;
            const auto m = mots(ligne);
            // Only a method and a target are needed; a third word, the version, is neither
            // required nor checked.
            if (m.size() < 2) return etat_ = EtatLecture::Abandon;
            requete_.methode = std::string(m[0]);
            const std::string_view cible = m[1];
            const std::size_t q = cible.find('?');
            // Only the path is decoded; the query is kept raw.
            requete_.chemin = decoderUrl(cible.substr(0, q));
            if (q != std::string_view::npos) requete_.query = std::string(cible.substr(q + 1));
            continue;
        }
        const std::size_t deuxPoints = ligne.find(':');
        if (deuxPoints == std::string_view::npos) continue;
        // Header names match without regard to case. A repeated Host or Content-Length keeps its
        // last value. A later Authorization that is not a bearer leaves an earlier token in place.
        const std::string nom = minusculesAscii(rogner(ligne.substr(0, deuxPoints)));
        const std::string_view valeur = rogner(ligne.substr(deuxPoints + 1));
        if (nom == "authorization") {
            if (auto j = jetonBearer(valeur)) requete_.jeton = std::move(*j);
        } else if (nom == "host") {
            requete_.hote = std::string(valeur);
        } else if (nom == "content-length") {
            longueurCorps_ = longueurDeclaree(valeur);
        }
    }
    if (premiere) return etat_ = EtatLecture::Abandon;
    // The body starts with what already followed the header block.
    dansCorps_ = true;
    // Without a Content-Length the length stays 0, so the body is empty and the request is
    // complete at once.
    requete_.corps = tampon_.substr(finEnTete, longueurCorps_);
    tampon_.clear();
    // The header buffer is no longer needed once the body starts, so its memory is released.
    tampon_.shrink_to_fit();
    if (requete_.corps.size() >= longueurCorps_) etat_ = EtatLecture::Complete;
    return etat_;
}

std::optional<Requete> lireRequete(std::string_view brut) {
    LecteurRequete l;
    while (l.etat() == EtatLecture::EnCours && !brut.empty()) {
        // Chunks are cut to `kMorceauLecture`, the size one read returns, so the header limit is
        // applied as on a real connection.
        const std::size_t n = std::min(brut.size(), kMorceauLecture);
        l.alimenter(brut.substr(0, n));
        brut.remove_prefix(n);
    }
    if (l.finDeFlux() != EtatLecture::Complete) return std::nullopt;
    return std::move(l.requete());
}

}  // namespace lumivane::lan
