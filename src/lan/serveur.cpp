#include "lan/serveur.hpp"

#include <chrono>
#include <system_error>

#include "lan/http.hpp"
#include "lan/routes.hpp"
#include "platform/horloge.hpp"

namespace lumivane::lan {

using plateforme::Socket;

// Access to the WifiRuntime's thread bookkeeping, which nothing else touches.
class ServeurAcces {
public:
    static ResultatOuverture ouvrir(WifiRuntime& rt, std::uint16_t portDemande);
    static void boucleEcoute(WifiRuntime& rt, Socket ecoute);
    static void lancerConnexion(WifiRuntime& rt, Socket connexion);
    static void attendreFin(WifiRuntime& rt);
    static std::size_t actives(WifiRuntime& rt) {
        std::lock_guard<std::mutex> g(rt.verrouConnexions_);
        return rt.connexionsActives_;
    }
};

std::size_t connexionsEnCours(WifiRuntime& rt) { return ServeurAcces::actives(rt); }

std::vector<std::uint16_t> portsCandidats(std::uint16_t portDemande) {
    const std::uint32_t debut = portDemande == 0 ? kPortParDefaut : portDemande;
    const std::uint32_t fin = std::min<std::uint32_t>(debut + kPortsEssayes, kPortPlafondExclu);
    std::vector<std::uint16_t> ports;
    for (std::uint32_t p = debut; p < fin; ++p) ports.push_back(static_cast<std::uint16_t>(p));
    return ports;
}

bool adresseAcceptable(std::uint32_t a) {
    return a != 0 && (a >> 24) != 127 && (a >> 16) != 0xA9FE;
}

std::string decouvrirAdresseLocale(const std::vector<std::string>& cibles) {
    for (const std::string& cible : cibles) {
        const std::size_t deuxPoints = cible.rfind(':');
        if (deuxPoints == std::string::npos) continue;
        int port = 0;
        try {
            port = std::stoi(cible.substr(deuxPoints + 1));
        } catch (const std::exception&) {
            continue;
        }
        if (port <= 0 || port > 65535) continue;
        const auto adresse = plateforme::adresseLocaleVers(cible.substr(0, deuxPoints), static_cast<std::uint16_t>(port));
        if (adresse && adresseAcceptable(*adresse)) return plateforme::ipv4EnTexte(*adresse);
    }
    return "127.0.0.1";
}

void servirConnexion(Socket connexion, WifiRuntime& rt) {
    plateforme::reglerDelais(connexion, rt.reglages.delaiSocketMs);
    LecteurRequete lecteur;
    char tampon[kMorceauLecture];
    while (lecteur.etat() == EtatLecture::EnCours) {
        const long n = plateforme::lireMorceau(connexion, tampon, sizeof tampon);
        if (n <= 0) lecteur.finDeFlux();
        else lecteur.alimenter(std::string_view(tampon, static_cast<std::size_t>(n)));
    }
    if (lecteur.etat() != EtatLecture::Complete) return;  // closed without a reply

    // The whole request is in hand before the lock is taken, and the response is built whole
    // before anything is written: a slow client never holds the lock.
    const Reponse reponse = repondre(lecteur.requete(), rt, plateforme::maintenantMs());
    if (!plateforme::ecrireTout(connexion, reponseComplete(reponse))) return;

    // Lingering close: bytes the client sent beyond what was read (a body past its declared or
    // capped length) would make the system reset the connection and lose the response.
    plateforme::fermerEcriture(connexion);
    plateforme::reglerDelais(connexion, std::min(rt.reglages.delaiSocketMs, 500));
    std::size_t ecartes = 0;
    for (long n; ecartes < 2 * kLimiteCorps && (n = plateforme::lireMorceau(connexion, tampon, sizeof tampon)) > 0;)
        ecartes += static_cast<std::size_t>(n);
}

void ServeurAcces::lancerConnexion(WifiRuntime& rt, Socket connexion) {
    {
        std::lock_guard<std::mutex> g(rt.verrouConnexions_);
        if (rt.connexionsActives_ >= rt.reglages.connexionsSimultaneesMax) return;  // closed at once
        ++rt.connexionsActives_;
    }
    auto corps = [&rt](Socket c) {
        servirConnexion(std::move(c), rt);
        std::lock_guard<std::mutex> g(rt.verrouConnexions_);
        --rt.connexionsActives_;
        rt.connexionsTerminees_.notify_all();  // under the lock: the runtime may be destroyed right after
    };
    try {
        std::thread(corps, std::move(connexion)).detach();
    } catch (const std::system_error&) {
        // The system refused a thread: the connection (moved into the failed call or still here)
        // is closed without a reply.
        std::lock_guard<std::mutex> g(rt.verrouConnexions_);
        --rt.connexionsActives_;
        rt.connexionsTerminees_.notify_all();
    }
}

void ServeurAcces::boucleEcoute(WifiRuntime& rt, Socket ecoute) {
    using namespace std::chrono_literals;
    while (rt.enMarche.load()) {
        Socket connexion;
        switch (plateforme::accepter(ecoute, connexion)) {
            case plateforme::Acceptation::Connexion:
                lancerConnexion(rt, std::move(connexion));
                break;
            case plateforme::Acceptation::RienEnAttente:
                // The idle pause ends early when a connection arrives; a stop is still seen within it.
                plateforme::attendreLisible(ecoute, kPauseAttenteMs);
                break;
            case plateforme::Acceptation::Erreur:
                std::this_thread::sleep_for(std::chrono::milliseconds(kPauseErreurMs));
                break;
        }
    }
    // The listener closes here, when `ecoute` goes out of scope.
}

ResultatOuverture ServeurAcces::ouvrir(WifiRuntime& rt, std::uint16_t portDemande) {
    std::lock_guard<std::mutex> demarrage(rt.verrouDemarrage_);
    ResultatOuverture r;
    if (rt.enMarche.load()) {
        r.ok = true;
        r.dejaEnMarche = true;
        return r;
    }
    // A previous listening thread still holds its port for up to one pause after a stop.
    if (rt.threadEcoute_.joinable()) rt.threadEcoute_.join();

    std::string erreur;
    Socket ecoute;
    for (std::uint16_t p : portsCandidats(portDemande)) {
        ecoute = plateforme::ecouterTcp(p, erreur);
        if (ecoute.valide()) break;
    }
    if (!ecoute.valide()) ecoute = plateforme::ecouterTcp(0, erreur);
    if (!ecoute.valide()) {
        r.erreur = "Impossible d'ouvrir le port Wi-Fi local : " + erreur;
        return r;
    }
    const auto port = plateforme::portLocal(ecoute, erreur);
    if (!port) {
        r.erreur = "Adresse locale indisponible : " + erreur;
        return r;
    }
    if (!plateforme::rendreNonBloquant(ecoute, erreur)) {
        r.erreur = "Configuration socket impossible : " + erreur;
        return r;
    }
    const std::string ip = decouvrirAdresseLocale(rt.reglages.ciblesDecouverte);
    {
        std::lock_guard<std::mutex> g(rt.verrou);
        rt.ip = ip;
        rt.port = *port;
    }
    rt.enMarche.store(true);
    try {
        rt.threadEcoute_ = std::thread(&ServeurAcces::boucleEcoute, std::ref(rt), std::move(ecoute));
    } catch (const std::system_error& e) {
        rt.enMarche.store(false);
        r.erreur = std::string("Impossible de lancer le serveur Wi-Fi local : ") + e.what();
        return r;
    }
    r.ok = true;
    return r;
}

void ServeurAcces::attendreFin(WifiRuntime& rt) {
    rt.enMarche.store(false);
    {
        std::lock_guard<std::mutex> demarrage(rt.verrouDemarrage_);
        if (rt.threadEcoute_.joinable()) rt.threadEcoute_.join();
    }
    std::unique_lock<std::mutex> g(rt.verrouConnexions_);
    rt.connexionsTerminees_.wait(g, [&] { return rt.connexionsActives_ == 0; });
}

ResultatOuverture ouvrirServeur(WifiRuntime& rt, std::uint16_t portDemande) { return ServeurAcces::ouvrir(rt, portDemande); }

void arreterServeur(WifiRuntime& rt) { rt.enMarche.store(false); }

// Defined here, beside the threads it waits for.
WifiRuntime::~WifiRuntime() { ServeurAcces::attendreFin(*this); }

}  // namespace lumivane::lan
