/*
 * Serves the built front end. A path naming the entry document (the root, the team-join paths, or
 * any last segment without a dot) gets index.html with the marker added. Any other path is looked
 * up as a file key: first in the embedded set, whose bytes are borrowed, then in the fallback
 * folder, whose bytes are read into an owned string with a type guessed from the extension. A key
 * that fails the folder checks, or is not found, gets a 404.
 */
#include "lan/livraison.hpp"

#include <system_error>

#include "lan/constantes.hpp"
#include "lan/texte.hpp"
#include "platform/fichiers.hpp"

namespace lumivane::lan {

namespace {

constexpr std::string_view kTypeHtml = "text/html; charset=utf-8";

bool finitPar(std::string_view s, std::string_view fin) {
    return s.size() >= fin.size() && s.substr(s.size() - fin.size()) == fin;
}

// Every component of `chemin` lies under `racine` (both already resolved).
bool estSous(const std::filesystem::path& chemin, const std::filesystem::path& racine) {
    // Walks the root's components in step with the path's. Example: root /a/b with path /a/b/c
    // leaves c on "c" and gives true; the path /a/b itself gives false, since nothing remains past
    // the root.
    auto c = chemin.begin();
    for (auto r = racine.begin(); r != racine.end(); ++r, ++c) {
        if (r->empty()) continue;  // a trailing separator of the root
        if (c == chemin.end() || *c != *r) return false;
    }
    return c != chemin.end();
}

// Holds its bytes either in possede (read from the folder) or through emprunte, which points into
// the embedded set without copying.
struct Fichier {
    std::string possede;
    std::optional<std::string_view> emprunte;
    std::string typeContenu;
};

std::optional<Fichier> chercherFichier(const ReglagesServeur& reglages, std::string_view cle) {
    if (cle.find("..") != std::string_view::npos) return std::nullopt;
    if (reglages.fichiersEmbarques) {
        if (auto f = reglages.fichiersEmbarques(cle)) return Fichier{{}, f->octets, std::string(f->typeContenu)};
    }
    if (auto octets = lireDansDossier(reglages.dossierSecours, cle))
        return Fichier{std::move(*octets), std::nullopt, std::string(typeContenuSecours(cle))};
    return std::nullopt;
}

Reponse documentEntree(const ReglagesServeur& reglages) {
    auto f = chercherFichier(reglages, "index.html");
    if (!f) return reponseTexte(404, "text/plain", "index.html introuvable");
    // Borrowed bytes are used when present; otherwise the owned copy, which lives as long as f.
    const std::string_view octets = f->emprunte ? *f->emprunte : std::string_view(f->possede);
    // The reply always carries the HTML type, whatever type the lookup reported.
    return reponseTexte(200, kTypeHtml, marquerDocumentEntree(utf8AvecRemplacement(octets)));
}

}  // namespace

std::string marquerDocumentEntree(std::string_view html) {
    constexpr std::string_view kFinHead = "</head>";
    if (html.find(kFinHead) == std::string_view::npos) return std::string(kMetaHoteWifi) + std::string(html);
    std::string sortie;
    // Reserves room for two markers; further "</head>" occurrences just grow the string.
    sortie.reserve(html.size() + 2 * kMetaHoteWifi.size());
    std::size_t debut = 0;
    // Each occurrence copies the text before it, then the marker, then the tag itself; debut moves
    // past the tag so it is not found again. Example: "<head></head><body>" becomes "<head>" +
    // marker + "</head><body>".
    for (std::size_t p; (p = html.find(kFinHead, debut)) != std::string_view::npos; debut = p + kFinHead.size()) {
        sortie.append(html.substr(debut, p - debut));
        sortie.append(kMetaHoteWifi);
        sortie.append(kFinHead);
    }
    sortie.append(html.substr(debut));
    return sortie;
}

std::string_view typeContenuSecours(std::string_view chemin) {
    const std::string c = minusculesAscii(chemin);
    if (c.size() < 3) return "application/octet-stream";
    if (finitPar(c, ".html")) return "text/html; charset=utf-8";
    if (finitPar(c, ".js") || finitPar(c, ".mjs")) return "application/javascript; charset=utf-8";
    if (finitPar(c, ".css")) return "text/css; charset=utf-8";
    if (finitPar(c, ".svg")) return "image/svg+xml";
    if (finitPar(c, ".png")) return "image/png";
    if (finitPar(c, ".jpg") || finitPar(c, ".jpeg")) return "image/jpeg";
    if (finitPar(c, ".json")) return "application/json; charset=utf-8";
    if (finitPar(c, ".woff2")) return "font/woff2";
    if (finitPar(c, ".ico")) return "image/x-icon";
    return "application/octet-stream";
}

std::optional<std::string> lireDansDossier(const std::filesystem::path& dossier, std::string_view cle) {
    if (cle.empty() || cle.find("..") != std::string_view::npos) return std::nullopt;
    // A drive ("C:"), a Windows separator, an absolute key or a NUL byte never names a file of ours.
    if (cle.find(':') != std::string_view::npos || cle.find('\\') != std::string_view::npos ||
        cle.find('\0') != std::string_view::npos || cle.front() == '/')
        return std::nullopt;
    const std::filesystem::path relatif{std::string(cle)};
    if (relatif.is_absolute() || relatif.has_root_name() || relatif.has_root_directory()) return std::nullopt;
    std::error_code ec;
    const auto racine = std::filesystem::canonical(dossier, ec);
    if (ec) return std::nullopt;
    // Symbolic links are resolved before the check, so none can lead out of the folder.
    const auto cible = std::filesystem::canonical(racine / relatif, ec);
    if (ec || !estSous(cible, racine)) return std::nullopt;
    return plateforme::lireFichier(cible);
}

Reponse livrerFrontEnd(const Requete& req, const ReglagesServeur& reglages) {
    Reponse r;
    const std::string& chemin = req.chemin;
    // Example: "/app/main.js" gives "main.js"; with no slash the whole path is kept.
    const std::string_view dernierSegment = std::string_view(chemin).substr(chemin.rfind('/') == std::string::npos ? 0 : chemin.rfind('/') + 1);
    // A last segment without a dot counts as a front-end route, so "/reglages" gets index.html
    // while "/app.js" is looked up as a file.
    const bool entree = chemin == "/" || chemin == "/rejoindre-equipe" || chemin.rfind("/rejoindre-equipe/", 0) == 0 ||
                        dernierSegment.find('.') == std::string_view::npos;
    if (entree) {
        r = documentEntree(reglages);
    } else {
        std::string_view cle = chemin;
        while (!cle.empty() && cle.front() == '/') cle.remove_prefix(1);
        if (auto f = chercherFichier(reglages, cle)) {
            r.statut = 200;
            r.typeContenu = std::move(f->typeContenu);
            r.corpsPossede = std::move(f->possede);
            r.corpsEmprunte = f->emprunte;
        } else {
            r = reponseTexte(404, "text/plain", "Not Found");
        }
    }
    // HEAD keeps the status and content type but sends no body.
    r.sansCorps = req.methode == "HEAD";
    return r;
}

}  // namespace lumivane::lan
