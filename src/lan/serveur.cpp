#include "lan/serveur.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>

#include "lan/http.hpp"
#include "lan/reponses.hpp"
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
    // Reads one request, answers it. Blocking; runs on the connection's thread.
    static void servir(WifiRuntime& rt, const Socket& connexion, std::uint64_t numero);
    static void attendreFin(WifiRuntime& rt);
    static std::size_t actives(WifiRuntime& rt) {
        std::lock_guard<std::mutex> g(rt.verrouConnexions_);
        return rt.connexionsActives_;
    }
    static std::size_t octets(WifiRuntime& rt) { return rt.registre_.octetsReserves(); }
};

std::size_t connexionsEnCours(WifiRuntime& rt) { return ServeurAcces::actives(rt); }
std::size_t octetsCorpsEnLecture(WifiRuntime& rt) { return ServeurAcces::octets(rt); }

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

namespace {

using Horloge = std::chrono::steady_clock;

// Milliseconds left before `echeance`: at least 1 while any remain, 0 once it has passed.
int resteMs(Horloge::time_point echeance) {
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(echeance - Horloge::now()).count();
    if (reste <= 0) return 0;
    return static_cast<int>(std::min<long long>(reste, 1'000'000'000));
}

Horloge::time_point dans(int ms) { return Horloge::now() + std::chrono::milliseconds(ms); }

}  // namespace

void ServeurAcces::servir(WifiRuntime& rt, const Socket& connexion, std::uint64_t numero) {
    // The whole request must arrive before this, however the reads are spread: a sender of one
    // byte every few seconds gives up its thread like one that sends nothing.
    const auto echeanceRequete = dans(rt.reglages.delaiRequeteMs);
    LecteurRequete lecteur;
    char tampon[kMorceauLecture];
    bool corpsAdmis = false;
    std::optional<Reponse> refus;
    while (lecteur.etat() == EtatLecture::EnCours) {
        if (lecteur.dansCorps() && !corpsAdmis) {
            // A large body is admitted only while the bodies being read stay within the budget;
            // otherwise it is refused before any more of it is read.
            const std::size_t longueur = lecteur.longueurCorps();
            if (longueur > kCorpsToujoursAdmis && !rt.registre_.reserverCorps(numero, longueur)) {
                refus = reponseErreur(413, "Serveur occupé : trop de données en cours de réception. "
                                           "Réessayez dans quelques secondes.");
                break;
            }
            corpsAdmis = true;
            lecteur.reserverCorps();
        }
        const int reste = resteMs(echeanceRequete);
        if (reste == 0) {
            lecteur.finDeFlux();
            break;
        }
        plateforme::reglerDelais(connexion, std::min(rt.reglages.delaiSocketMs, reste));
        const long n = plateforme::lireMorceau(connexion, tampon, sizeof tampon);
        if (n <= 0) lecteur.finDeFlux();
        else lecteur.alimenter(std::string_view(tampon, static_cast<std::size_t>(n)));
    }
    if (!refus && lecteur.etat() != EtatLecture::Complete) return;  // closed without a reply
    // Cut meanwhile to make room for a newcomer: nothing is answered.
    if (!rt.registre_.passerAReponse(numero)) return;

    Reponse reponse;
    if (refus) {
        reponse = std::move(*refus);
    } else {
        Requete& requete = lecteur.requete();
        if (const auto adresse = plateforme::adresseDistante(connexion))
            requete.adresseClient = plateforme::ipv4EnTexte(*adresse);
        // The whole request is in hand before the lock is taken, and the response is built whole
        // before anything is written: a slow client never holds the lock.
        reponse = repondre(requete, rt, plateforme::maintenantMs());
    }

    // Writing has its own overall deadline: a client that reads one byte now and then does not
    // keep its thread either.
    const std::string octets = reponseComplete(reponse);
    const auto echeanceEcriture = dans(kDelaiReponseMs);
    for (std::string_view reste(octets); !reste.empty();) {
        const int ms = resteMs(echeanceEcriture);
        if (ms == 0) return;
        plateforme::reglerDelais(connexion, std::min(rt.reglages.delaiSocketMs, ms));
        const std::size_t n = std::min(reste.size(), kMorceauEcriture);
        if (!plateforme::ecrireTout(connexion, reste.substr(0, n))) return;
        reste.remove_prefix(n);
    }

    // Lingering close: bytes the client sent beyond what was read (a body past its declared or
    // capped length, or a refused one) would make the system reset the connection and lose the
    // response. Bounded in bytes and in time.
    plateforme::fermerEcriture(connexion);
    const auto finVidage = dans(kDelaiVidageMs);
    std::size_t ecartes = 0;
    for (int ms; ecartes < 2 * kLimiteCorps && (ms = resteMs(finVidage)) > 0;) {
        plateforme::reglerDelais(connexion, std::min({rt.reglages.delaiSocketMs, 500, ms}));
        const long n = plateforme::lireMorceau(connexion, tampon, sizeof tampon);
        if (n <= 0) break;
        ecartes += static_cast<std::size_t>(n);
    }
}

void ServeurAcces::lancerConnexion(WifiRuntime& rt, Socket connexion) {
    // When every place is taken, the oldest connection still reading is cut to make room. Only
    // this thread admits connections, and a connection leaves the registry before its socket
    // closes, so the descriptor captured here is still open whenever it is cut.
    const plateforme::DescripteurSocket d = connexion.descripteur();
    const auto numero = rt.registre_.admettre([d] { plateforme::interrompre(d); });
    if (!numero) return;  // every place is answering: closed at once, without a reply
    {
        std::lock_guard<std::mutex> g(rt.verrouConnexions_);
        ++rt.connexionsActives_;
    }
    // Shared only to fit a copyable work; one thread ever uses it.
    auto c = std::make_shared<Socket>(std::move(connexion));
    auto corps = [&rt, n = *numero, c] {
        servir(rt, *c, n);
        rt.registre_.retirer(n);
        c->fermer();
        std::lock_guard<std::mutex> g(rt.verrouConnexions_);
        --rt.connexionsActives_;
        rt.connexionsTerminees_.notify_all();  // under the lock: the runtime may be destroyed right after
    };
    if (!rt.fils_.lancer(std::move(corps))) {
        // The system refused a thread: the connection is closed without a reply.
        rt.registre_.retirer(*numero);
        c->fermer();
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

ResultatOuverture ouvrirServeur(WifiRuntime& rt, std::uint16_t portDemande) {
    return ServeurAcces::ouvrir(rt, rt.reglages.portImpose.value_or(portDemande));
}

void arreterServeur(WifiRuntime& rt) { rt.enMarche.store(false); }

// Defined here, beside the threads it waits for.
WifiRuntime::~WifiRuntime() { ServeurAcces::attendreFin(*this); }

}  // namespace lumivane::lan
