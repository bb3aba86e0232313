// The shell's platform-neutral part, without a window: what the page posts, in what order the
// commands run and are answered, what the view may open, what a file request answers, and the
// bridge script's pairing of answers with requests.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "shell/origine.hpp"
#include "shell/pont.hpp"
#include "shell/reponse_schema.hpp"
#include "shell/shell.hpp"

using namespace lumivane;
using namespace lumivane::shell;

namespace {

// Each case gives raw text and the expected id, command and args. An id of 0 means no id. The
// command becomes "" when absent or not a string. Args become "{}" when absent or not an object.
// Text that is not a JSON object yields all three defaults.
TEST(PontMessage, TableDeCas) {
    struct { const char* texte; std::uint64_t id; const char* commande; const char* args; } cas[] = {
        {R"({"id":1,"commande":"etat_serveur_wifi","args":{}})", 1, "etat_serveur_wifi", "{}"},
        {R"({"id":42,"commande":"ouvrir_url_externe","args":{"url":"https://wa.me/1"}})", 42, "ouvrir_url_externe", R"({"url":"https://wa.me/1"})"},
        {R"({"id":3,"commande":"x"})", 3, "x", "{}"},                        // no args: an empty object
        {R"({"id":3,"commande":"x","args":[1,2]})", 3, "x", "{}"},           // args that are not an object
        {R"({"id":3,"commande":7})", 3, "", "{}"},                           // unreadable command, still answerable
        {R"({"id":3})", 3, "", "{}"},
        {R"({"commande":"x"})", 0, "x", "{}"},                               // no id: nothing to answer
        {R"({"id":0,"commande":"x"})", 0, "x", "{}"},
        {R"({"id":-1,"commande":"x"})", 0, "x", "{}"},
        {R"({"id":1.5,"commande":"x"})", 0, "x", "{}"},
        {R"({"id":"1","commande":"x"})", 0, "x", "{}"},
        {R"({"id":9007199254740993,"commande":"x"})", 0, "x", "{}"},        // past what a page's number holds exactly
        {"", 0, "", "{}"},
        {"pas du json", 0, "", "{}"},
        {"[1,2]", 0, "", "{}"},
        {"{\"id\":1,\"commande\":\"\xFF\"}", 0, "", "{}"},                   // invalid UTF-8: not JSON at all
    };
    for (const auto& c : cas) {
        const MessagePont m = decoderMessage(c.texte);
        // The id is optional; value_or(0) folds "absent" into 0. So only ids that are positive
        // whole numbers come back.
        EXPECT_EQ(m.id.value_or(0), c.id) << c.texte;
        EXPECT_EQ(m.commande, c.commande) << c.texte;
        EXPECT_EQ(m.args.dump(), c.args) << c.texte;
    }
}

// The value given to the page's reply function, read back from the script.
nlohmann::json valeurDansScript(const std::string& script) {
    // Skips past "&&", then the next "(", then the ", " after the id and the ", " after the
    // boolean, and parses up to the last ");". For "f && f(7, true, \"x\");" this yields "x". It
    // relies on the id and boolean holding no ", ".
    const auto debut = script.find(", ", script.find("(", script.find("&&"))) + 2;
    const auto virgule = script.find(", ", debut);
    return nlohmann::json::parse(script.substr(virgule + 2, script.rfind(");") - virgule - 2));
}

TEST(PontReponse, ScriptAsciiQuiRenvoieLaValeurExacte) {
    // Holds a quote, a closing script tag, a backslash, U+2028, accented letters and a newline.
    // Each could end a string or a script if written raw.
    const std::string piege = "\"</script>\\ \u2028 été \n";
    const std::string ok = scriptReponse(7, ReponseCommande::texte(piege));
    EXPECT_EQ(ok.rfind("window.__ZERPAL_HOTE_REPONSE__ && window.__ZERPAL_HOTE_REPONSE__(7, true, ", 0), 0u) << ok;
    EXPECT_EQ(valeurDansScript(ok), piege);
    // Every byte of the script is below 0x80, so every non-ASCII character reaches the page
    // escaped.
    for (unsigned char ch : ok) EXPECT_LT(ch, 0x80) << ok;

    const std::string ko = scriptReponse(8, ReponseCommande::echec("Écriture fichier impossible : Permission denied"));
    EXPECT_NE(ko.find("(8, false, "), std::string::npos) << ko;
    EXPECT_EQ(valeurDansScript(ko), "Écriture fichier impossible : Permission denied");

    // An empty answer reaches the page as JSON null.
    EXPECT_TRUE(valeurDansScript(scriptReponse(9, ReponseCommande::vide())).is_null());
    // An answer with invalid UTF-8 (a file name from the disk) still makes a script.
    const std::string abime = scriptReponse(10, ReponseCommande::texte("a\xFF" "b"));
    for (unsigned char ch : abime) EXPECT_LT(ch, 0x80) << abime;
}

// A page of the application must be the origin followed by "/", with the scheme matched exactly in
// case. Navigation allows those pages plus about:, blob: and data: frames, but not javascript:,
// file: or other sites.
TEST(Origine, PagesDeLApplicationEtNavigation) {
    struct { const char* adresse; bool page; bool navigation; } cas[] = {
        {"lumivane://app/index.html", true, true},
        {"lumivane://app/", true, true},
        {"lumivane://app", false, false},                  // no path: not one of its pages
        {"lumivane://app.example/index.html", false, false},
        {"lumivane://application/index.html", false, false},
        {"LUMIVANE://app/index.html", false, false},
        {"https://example.com/", false, false},
        {"https://example.com/lumivane://app/", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"about:blank", false, true},                      // frames the page builds itself
        {"blob:lumivane://app/4f1c", false, true},
        {"data:text/html,<p>x</p>", false, true},
        {"", false, false},
    };
    for (const auto& c : cas) {
        // The origin is passed in each time, so the same functions serve each backend's origin.
        EXPECT_EQ(pageDeLApplication(c.adresse, "lumivane://app"), c.page) << c.adresse;
        EXPECT_EQ(navigationPermise(c.adresse, "lumivane://app"), c.navigation) << c.adresse;
    }
    // Another backend, another origin: the same rules, nothing of the first origin left over.
    EXPECT_TRUE(navigationPermise("https://lumivane.localhost/index.html", "https://lumivane.localhost"));
    EXPECT_FALSE(navigationPermise("lumivane://app/index.html", "https://lumivane.localhost"));
    EXPECT_FALSE(navigationPermise("https://lumivane.localhost.evil.example/", "https://lumivane.localhost"));
    // With an empty origin no address counts as a page of the application.
    EXPECT_FALSE(pageDeLApplication("lumivane://app/index.html", ""));
}

// A two-file set keyed without a leading slash; any other key answers nullopt, which the responder
// turns into 404.
assets::SourceFichiers petitJeu() {
    return [](std::string_view cle) -> std::optional<assets::FichierEmbarque> {
        if (cle == "index.html") return assets::FichierEmbarque{"<html></html>", "text/html; charset=utf-8"};
        if (cle == "assets/app.js") return assets::FichierEmbarque{"1;", "application/javascript; charset=utf-8"};
        return std::nullopt;
    };
}

// Leading slashes are dropped, and an empty path or "/" serves the entry "index.html". A path with
// ".." or an unknown file gives 404 with no headers and an error starting "Fichier introuvable :
// ".
TEST(ReponseSchema, FichiersEntetesEtPolitique) {
    const std::string politique = politiqueSecuriteContenu();
    struct { const char* chemin; int statut; const char* octets; const char* type; } cas[] = {
        {"/index.html", 200, "<html></html>", "text/html; charset=utf-8"},
        {"/", 200, "<html></html>", "text/html; charset=utf-8"},   // the root is the entry document
        {"", 200, "<html></html>", "text/html; charset=utf-8"},
        {"//assets/app.js", 200, "1;", "application/javascript; charset=utf-8"},
        {"/assets/absent.js", 404, "", ""},
        {"/../index.html", 404, "", ""},                              // no path outside the set
    };
    for (const auto& c : cas) {
        const ReponseSchema r = repondreFichier(c.chemin, "index.html", politique, petitJeu());
        ASSERT_EQ(r.statut, c.statut) << c.chemin;
        if (c.statut != 200) {
            EXPECT_EQ(r.erreur.rfind("Fichier introuvable : ", 0), 0u) << c.chemin;
            EXPECT_TRUE(r.entetes.empty());
            continue;
        }
        EXPECT_EQ(r.octets, c.octets);
        // Header order is part of the expectation: Content-Type, then Content-Security-Policy,
        // then Cache-Control.
        const std::vector<std::pair<std::string, std::string>> attendus = {
            {"Content-Type", c.type}, {"Content-Security-Policy", politique}, {"Cache-Control", "no-cache"}};
        EXPECT_EQ(r.entetes, attendus) << c.chemin;
    }
}

// A web view that hands over whole addresses (WebView2): only the path under the window's own
// origin reaches the file set, without its query or fragment.
TEST(ReponseSchema, CheminSousOrigine) {
    const std::string origine = "https://lumivane.localhost";
    struct { const char* adresse; const char* chemin; } cas[] = {
        {"https://lumivane.localhost/index.html", "/index.html"},
        {"https://lumivane.localhost/", "/"},
        {"https://lumivane.localhost/assets/app.js?v=3#haut", "/assets/app.js"},
        {"https://lumivane.localhost/#/parametres", "/"},
        {"https://lumivane.localhost", nullptr},                 // no "/": not a page of the window
        {"https://lumivane.localhost.evil.example/x", nullptr},
        {"http://lumivane.localhost/index.html", nullptr},        // not the secure origin
        {"https://evil.example/?https://lumivane.localhost/", nullptr},
    };
    for (const auto& c : cas) {
        // Returns the path only when the address starts with the origin followed by "/". The query
        // and fragment are cut off, so "/assets/app.js?v=3#haut" gives "/assets/app.js".
        const auto chemin = cheminSousOrigine(c.adresse, origine);
        if (c.chemin) {
            ASSERT_TRUE(chemin) << c.adresse;
            EXPECT_EQ(*chemin, c.chemin) << c.adresse;
        } else {
            EXPECT_FALSE(chemin) << c.adresse;
        }
    }
}

// Headers are joined as "Name: value" with CRLF between them and none after the last. A 404 has no
// headers and so gives an empty block.
TEST(ReponseSchema, BlocEntetesHttp) {
    const ReponseSchema r = repondreFichier("/assets/app.js", "index.html", "default-src 'self'", petitJeu());
    EXPECT_EQ(blocEntetes(r),
              "Content-Type: application/javascript; charset=utf-8\r\n"
              "Content-Security-Policy: default-src 'self'\r\n"
              "Cache-Control: no-cache");
    EXPECT_EQ(blocEntetes(repondreFichier("/absent", "index.html", "x", petitJeu())), "");
}

// Checks each expected directive text, then that connect-src lists the app origin, loopback on any
// port and the two named sites.
TEST(ReponseSchema, LaPolitiqueFermeLesAutresOriginesEtOuvreLaBoucleLocale) {
    const std::string p = politiqueSecuriteContenu();
    for (const char* directive : {"default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:;", "img-src 'self' data: blob:;",
                                  "font-src 'self' data:;", "object-src 'none';", "base-uri 'none';", "connect-src 'self' "}) {
        EXPECT_NE(p.find(directive), std::string::npos) << directive;
    }
    // Everything from connect-src to the end; each source must appear with a space before it, so a
    // longer host cannot count as a shorter one.
    const std::string connect = p.substr(p.find("connect-src"));
    for (const char* source : {"lumivane://app", "http://127.0.0.1:*", "http://localhost:*", "https://zerpal.example",
                               "https://www.zerpal.example"}) {
        EXPECT_NE(connect.find(std::string(" ") + source), std::string::npos) << source;
    }
    // No bare wildcard source and no bare "https:" scheme anywhere in the policy.
    EXPECT_EQ(p.find(" * "), std::string::npos);
    EXPECT_EQ(p.find("https:;"), std::string::npos);
    EXPECT_EQ(p.find('\n'), std::string::npos);  // one header line
}

// A backend without a window: its UI thread is the one running `executer`, which takes the
// dispatched work from a queue until the scenario's answers are in.
class ShellFactice final : public Shell {
public:
    ShellFactice(const ContexteShell& c, std::function<void(ShellFactice&)> scenario, std::size_t reponsesAttendues)
        : Shell(c, "lumivane://app"), scenario_(std::move(scenario)), attendues_(reponsesAttendues) {}

    // Hands text to the shell as if the page at the given address had posted it; the default
    // address is a page of the application.
    void poster(std::string_view texte, std::string_view page = "lumivane://app/index.html") { messageRecu(texte, page); }
    std::vector<std::string> scripts;
    // Set when any script is evaluated on a thread other than the one running executer.
    bool horsFilUi = false;

protected:
    // Records the calling thread as the UI thread and runs the scenario on it, so every post
    // happens there. It then runs dispatched work in arrival order until enough scripts are in. If
    // 10 seconds pass with the queue empty, it returns "réponses manquantes".
    std::optional<std::string> executer_impl() override {
        filUi_ = std::this_thread::get_id();
        scenario_(*this);
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (scripts.size() < attendues_) {
            std::unique_lock<std::mutex> verrou(mutex_);
            // With a predicate, wait_until returns false only when the deadline passes while the
            // queue is still empty.
            if (!cv_.wait_until(verrou, limite, [this] { return !travaux_.empty(); })) return "réponses manquantes";
            auto travail = std::move(travaux_.front());
            travaux_.pop_front();
            // The lock is released before running the work, so work that dispatches more, or
            // another thread dispatching meanwhile, does not block on mutex_.
            verrou.unlock();
            travail();
        }
        return std::nullopt;
    }
    // May be called from any thread. The lock covers only the push; the waiting UI thread is woken
    // after the lock is released.
    void dispatch_impl(std::function<void()> travail) override {
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            travaux_.push_back(std::move(travail));
        }
        cv_.notify_one();
    }
    // Records every script. A script evaluated off the UI thread is still kept, but it marks
    // horsFilUi.
    void evaluer_impl(const std::string& script) override {
        if (std::this_thread::get_id() != filUi_) horsFilUi = true;
        scripts.push_back(script);
    }

private:
    std::function<void(ShellFactice&)> scenario_;
    std::size_t attendues_;
    std::thread::id filUi_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> travaux_;
};

// One slow command that sleeps for "ms" and answers "n" checks three things. Commands never
// overlap: enCours never passes 1. They are answered in the order posted. Every answer is
// evaluated on the UI thread.
TEST(ShellNeutre, CommandesDansLOrdreReponsesSurLeFilUi) {
    RegistreCommandes registre;
    std::atomic<int> enCours{0};
    std::atomic<bool> chevauchement{false};
    registre.enregistrer("lente", [&](const nlohmann::json& args) {
        // Counts commands running at once; a second one starting before the first ends marks an
        // overlap.
        if (++enCours > 1) chevauchement = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(args.value("ms", 0)));
        --enCours;
        return ReponseCommande::texte(args.value("n", std::string()));
    });
    ContexteShell contexte;
    contexte.commandes = &registre;
    ShellFactice shell(contexte, [](ShellFactice& s) {
        s.poster(R"({"id":1,"commande":"lente","args":{"n":"un","ms":80}})");
        s.poster(R"({"id":2,"commande":"lente","args":{"n":"deux"}})");
        s.poster(R"({"id":3,"commande":"inconnue"})");
        // Posted from a page outside the origin, so it is refused without running.
        s.poster(R"({"id":4,"commande":"lente"})", "https://example.com/");
        s.poster(R"({"id":5})");
        s.poster(R"({"commande":"lente","args":{"n":"sans-id"}})");  // nobody to answer: never run
        s.poster(R"({"id":6,"commande":"lente","args":{"n":"six"}})");
    }, 6);
    ASSERT_EQ(shell.executer(), std::nullopt);
    EXPECT_FALSE(shell.horsFilUi);
    EXPECT_FALSE(chevauchement.load());
    // Refusals are answered at once; commands in the order they came, the slow first one included.
    const std::vector<std::string> attendus = {
        scriptReponse(4, ReponseCommande::echec(std::string(PAGE_REFUSEE))),
        scriptReponse(5, ReponseCommande::echec(std::string(MESSAGE_ILLISIBLE))),
        scriptReponse(1, ReponseCommande::texte("un")),
        scriptReponse(2, ReponseCommande::texte("deux")),
        scriptReponse(3, ReponseCommande::echec("Commande inconnue : inconnue")),
        scriptReponse(6, ReponseCommande::texte("six")),
    };
    // The refusals for 4 and 5 come first because they are answered when posted. Id 3's unknown
    // command is answered in its place in the queue, after 2.
    EXPECT_EQ(shell.scripts, attendus);
}

// The bridge script in a real JavaScript engine, when there is one: answers given out of order,
// twice, or for an id never asked settle each promise once, with its own answer.
TEST(PontScript, ChaqueReponseRegleSaPropreDemande) {
#ifdef _WIN32
    GTEST_SKIP() << "no JavaScript engine beside the Windows test program (the Linux run covers the script)";
#else
    // The timeout bounds a hanging node; a missing node skips the test rather than failing it.
    if (std::system("timeout 10 node --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "node absent";
    // The process id keeps concurrent runs apart. The ".mjs" extension makes node load the file as
    // an ES module, which allows the top-level await below.
    const auto fichier = std::filesystem::temp_directory_path() / ("pont-" + std::to_string(::getpid()) + ".mjs");
    {
        std::ofstream js(fichier);
        // The bridge is wired to a fake channel that records each post. Three calls are made, then
        // answers arrive out of order: a failure for 2, one for unknown id 99, two for 1, and an
        // empty one for 3. The expected output shows ids 1 to 3 given in call order and missing or
        // null args sent as {}. It also shows the second answer to 1 ignored, and invoquer still a
        // function after the assignment attempt.
        js << "globalThis.window = globalThis;\n"
              "const postes = [];\n"
              "window.canalFactice = (t) => postes.push(JSON.parse(t));\n"
           << scriptPont("window.canalFactice") << "\n"
           << "const resultats = [];\n"
              "const suivre = (p, nom) => p.then((v) => resultats.push(nom + '=' + v), (e) => resultats.push(nom + '!' + e));\n"
              "const a = suivre(window.__ZERPAL_HOTE__.invoquer('a', { x: 1 }), 'a');\n"
              "const b = suivre(window.__ZERPAL_HOTE__.invoquer('b'), 'b');\n"
              "const c = suivre(window.__ZERPAL_HOTE__.invoquer('c', null), 'c');\n"
           << scriptReponse(2, ReponseCommande::echec("refus de b")) << "\n"
           << scriptReponse(99, ReponseCommande::texte("personne")) << "\n"
           << scriptReponse(1, ReponseCommande::texte("pour a")) << "\n"
           << scriptReponse(1, ReponseCommande::texte("encore a")) << "\n"
           << scriptReponse(3, ReponseCommande::vide()) << "\n"
           << "await Promise.all([a, b, c]);\n"
              "try { window.__ZERPAL_HOTE__.invoquer = null; } catch { /* the bridge is frozen */ }\n"
              "console.log(JSON.stringify({ postes, resultats: resultats.sort(), gele: typeof window.__ZERPAL_HOTE__.invoquer }));\n";
    }
    std::string sortie;
    // Stderr is merged into the output, so a node error appears in the mismatch message.
    if (FILE* f = popen(("timeout 10 node " + fichier.string() + " 2>&1").c_str(), "r")) {
        char tampon[4096];
        while (std::fgets(tampon, sizeof tampon, f)) sortie += tampon;
        pclose(f);
    }
    // The file is removed before the check, so a failing expectation does not leave it behind.
    std::filesystem::remove(fichier);
    EXPECT_EQ(sortie,
              R"({"postes":[{"id":1,"commande":"a","args":{"x":1}},{"id":2,"commande":"b","args":{}},{"id":3,"commande":"c","args":{}}],)"
              R"("resultats":["a=pour a","b!refus de b","c=null"],"gele":"function"})"
              "\n");
#endif
}

}  // namespace
