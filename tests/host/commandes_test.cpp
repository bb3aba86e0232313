// Host commands for files and links: name cleaning, base64, the allow-list, the target folder and
// real saves into a temporary profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "assets/fichiers_embarques.hpp"
#include "commands/commandes_hote.hpp"
#include "commands/fichier_local.hpp"
#include "commands/url_externe.hpp"

namespace fs = std::filesystem;
using namespace lumivane;
using namespace lumivane::commandes;

namespace {

#ifdef _WIN32
// The C runtime's own copy of the environment, the one std::getenv reads; "" removes the variable.
void poserVariable(const char* nom, const char* valeur) { _putenv_s(nom, valeur); }
void retirerVariable(const char* nom) { _putenv_s(nom, ""); }
#else
// The final argument 1 lets setenv replace a value the process already has, so a test can override
// a variable set outside it.
void poserVariable(const char* nom, const char* valeur) { setenv(nom, valeur, 1); }
void retirerVariable(const char* nom) { unsetenv(nom); }
#endif

// Sets (or unsets, with nullopt) environment variables for one test and restores them after.
class Environnement {
public:
    // The previous value is recorded before any change, so the destructor can put back exactly
    // what was there, including "not set".
    void poser(const char* nom, std::optional<std::string> valeur) {
        const char* avant = std::getenv(nom);
        // The pointer from std::getenv is copied into a std::string at once, because the set or
        // unset on the next line may overwrite or free the storage it points to.
        anciens_.push_back({nom, avant ? std::optional<std::string>(avant) : std::nullopt});
        if (valeur) poserVariable(nom, valeur->c_str()); else retirerVariable(nom);
    }
    // Restores in reverse order. When one variable is set twice in the same object, as USERPROFILE
    // is in EchecsDeDossierEtDEcriture, the oldest saved value is applied last and wins.
    ~Environnement() {
        for (auto it = anciens_.rbegin(); it != anciens_.rend(); ++it) {
            if (it->second) poserVariable(it->first, it->second->c_str()); else retirerVariable(it->first);
        }
    }
private:
    // Pairs of name and earlier value, with nullopt for a variable that was absent. Names are kept
    // as raw pointers, so they must outlive this object; the tests pass string literals.
    std::vector<std::pair<const char*, std::optional<std::string>>> anciens_;
};

// Binary mode keeps "\r\n" and other bytes unchanged, so comparisons see the exact bytes written.
// A file that cannot be opened gives an empty string.
std::string lireFichier(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

// The process id in the name keeps test processes that run at the same time apart. remove_all
// first clears anything left by an earlier run that had the same id.
fs::path dossierTemporaireUnique(const std::string& nom) {
    auto p = fs::temp_directory_path() / ("lumivane-test-" + nom + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

}  // namespace

// Rules the expected values encode: each separator, punctuation or non-ASCII character becomes one
// "_", and a multibyte "ç" still counts as one character. Leading and trailing dots and spaces are
// then trimmed, and a name left empty takes the default. For example "../../notes.pdf" becomes
// ".._.._notes.pdf", then loses its two leading dots to give "_.._notes.pdf".
TEST(NettoyageNom, TableDeCas) {
    struct { const char* brut; const char* parDefaut; const char* attendu; } cas[] = {
        {"../../notes.pdf", "document-zerpal.pdf", "_.._notes.pdf"},
        {"", "document-zerpal.pdf", "document-zerpal.pdf"},
        {"....", "document-zerpal.pdf", "document-zerpal.pdf"},
        {" .. ", "document-zerpal.pdf", "document-zerpal.pdf"},
        {"", "ZERPAL", "ZERPAL"},
        {"Reçu août.pdf", "document-zerpal.pdf", "Re_u ao_t.pdf"},
        {"C:\\Windows\\x.pdf", "document-zerpal.pdf", "C__Windows_x.pdf"},
        {"  rapport final .pdf. ", "d", "rapport final .pdf"},
        {"ZERPAL Lumivane Pro", "ZERPAL", "ZERPAL Lumivane Pro"},
        {"a|b;c&d$(e).csv", "d", "a_b_c_d__e_.csv"},
        {"😀.pdf", "d", "_.pdf"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(nettoyerNom(c.brut, c.parDefaut), c.attendu) << "entrée : \"" << c.brut << "\"";
    }
}

// The expected results make padding optional, skip whitespace, ignore a lone leftover character,
// end decoding at the first "=", and reject any character outside the standard alphabet, such as
// "-".
TEST(DecodageBase64, TableDeCas) {
    struct { const char* texte; std::optional<std::string> attendu; } cas[] = {
        {"", std::string()},
        {"TWFu", std::string("Man")},
        {"TWE=", std::string("Ma")},
        {"TQ==", std::string("M")},
        {"TWE", std::string("Ma")},                 // final group of three characters
        {"TQ", std::string("M")},                   // final group of two
        {"TWFuT", std::string("Man")},              // a lone leftover character is ignored
        {"TW Fu\r\n\tT\fWE=", std::string("ManMa")},
        {"TWE=TWFu", std::string("Ma")},            // decoding stops at the first "="
        {"TWF-", std::nullopt},
        {"TW*u", std::nullopt},
        {"TWFu\x01", std::nullopt},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(decoderBase64(c.texte), c.attendu) << "entrée : \"" << c.texte << "\"";
    }
}

// i*7 runs through all 256 byte values, since 7 and 256 share no factor. 1000 bytes is 333 groups
// of three plus one byte, so the last quartet ends in "==".
TEST(DecodageBase64, LignesDe76CaracteresCommeSansRetour) {
    std::string octets;
    for (int i = 0; i < 1000; ++i) octets.push_back(static_cast<char>(i * 7));
    // Reference encoding through the decoder's inverse: encode by hand.
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;
    for (std::size_t i = 0; i < octets.size(); i += 3) {
        // Three bytes are packed into 24 bits and then split into four 6-bit indices into the
        // alphabet.
        uint32_t n = static_cast<unsigned char>(octets[i]) << 16;
        if (i + 1 < octets.size()) n |= static_cast<unsigned char>(octets[i + 1]) << 8;
        if (i + 2 < octets.size()) n |= static_cast<unsigned char>(octets[i + 2]);
        b64 += alphabet[(n >> 18) & 63];
        b64 += alphabet[(n >> 12) & 63];
        // Past the end of the input, "=" is written in place of the indices that have no bytes
        // behind them.
        b64 += i + 1 < octets.size() ? alphabet[(n >> 6) & 63] : '=';
        b64 += i + 2 < octets.size() ? alphabet[n & 63] : '=';
    }
    std::string avecRetours;
    // Lines of 76 characters each end in CRLF, the last one included, so the decoder must skip
    // line breaks anywhere in the text.
    for (std::size_t i = 0; i < b64.size(); i += 76) avecRetours += b64.substr(i, 76) + "\r\n";
    EXPECT_EQ(decoderBase64(avecRetours), octets);
}

TEST(ListeLiensAutorises, TableDeCas) {
    struct { const char* url; bool autorise; } cas[] = {
        {"https://wa.me/242060000000?text=Bonjour", true},
        {"https://wa.me/", true},
        {"https://wa.me", false},
        {"http://wa.me/242", false},
        {"HTTPS://wa.me/242", false},
        {"https://WA.ME/242", false},
        {"https://wa.me.evil.example/", false},
        {"https://zerpal.example/pass", true},
        {"https://boutique.zerpal.example/pass/1", true},
        {"https://zerpal.example", false},
        {"https://www.zerpal.example/", false},
        {"file:///etc/passwd", false},
        {"", false},
        {" https://wa.me/1", false},
    };
    for (const auto& c : cas) EXPECT_EQ(lienAutorise(c.url), c.autorise) << c.url;
}

// The refusal must carry this exact user-facing text, and a call with no "url" field must also
// fail.
TEST(OuvrirUrlExterne, RefusAvecLeMessageExact) {
    RegistreCommandes registre;
    enregistrerCommandesFichiersEtLiens(registre);
    const auto r = registre.appeler("ouvrir_url_externe", {{"url", "https://example.com/x"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erreur, "Seule l'ouverture volontaire de WhatsApp ou des Pass officiels ZERPAL est autorisée.");
    EXPECT_FALSE(registre.appeler("ouvrir_url_externe", nlohmann::json::object()).ok);
}

// Each block has its own Environnement, so the variables are restored between cases. Expected
// order: USERPROFILE/Documents, then HOME/Documents outside Windows, then LOCALAPPDATA, then the
// system temporary folder. The last block shows that an empty USERPROFILE counts as absent.
TEST(DossierCible, OrdreDesVariables) {
    const fs::path racine = dossierTemporaireUnique("cible");
    {
        Environnement env;
        env.poser("USERPROFILE", (racine / "profil").string());
        env.poser("LOCALAPPDATA", (racine / "local").string());
        EXPECT_EQ(dossierCible(), racine / "profil" / "Documents");
    }
    {
        Environnement env;
        env.poser("USERPROFILE", std::nullopt);
        env.poser("HOME", (racine / "maison").string());
        env.poser("LOCALAPPDATA", (racine / "local").string());
#ifdef _WIN32
        EXPECT_EQ(dossierCible(), racine / "local");  // HOME means nothing to Windows
#else
        EXPECT_EQ(dossierCible(), racine / "maison" / "Documents");  // HOME stands for USERPROFILE
#endif
    }
    {
        Environnement env;
        env.poser("USERPROFILE", std::nullopt);
        env.poser("HOME", std::nullopt);
        env.poser("LOCALAPPDATA", (racine / "local").string());
        EXPECT_EQ(dossierCible(), racine / "local");
    }
    {
        Environnement env;
        env.poser("USERPROFILE", "");
        env.poser("HOME", std::nullopt);
        env.poser("LOCALAPPDATA", std::nullopt);
        fs::create_directories(racine / "tmp");
        env.poser("TMPDIR", (racine / "tmp").string());
#ifdef _WIN32
        // Windows' temporary folder comes from TMP, and is given with a final separator.
        env.poser("TMP", (racine / "tmp").string());
        // Appending an empty path adds a trailing separator, which matches the form Windows gives.
        EXPECT_EQ(dossierCible(), racine / "tmp" / "");
#else
        EXPECT_EQ(dossierCible(), racine / "tmp");
#endif
    }
    fs::remove_all(racine);
}

TEST(EnregistrerFichierLocal, EcritRemplaceEtRepondLeChemin) {
    const fs::path racine = dossierTemporaireUnique("sauvegarde");
    Environnement env;
    env.poser("USERPROFILE", racine.string());
    RegistreCommandes registre;
    enregistrerCommandesFichiersEtLiens(registre);

    // The "\n" inside the base64 must be skipped. "../../notes.pdf" is cleaned into a single file
    // name, so the write cannot leave the product folder.
    auto r = registre.appeler("enregistrer_fichier_local",
                              {{"dossierApp", "ZERPAL Lumivane Pro"}, {"nomFichier", "../../notes.pdf"},
                               {"contenuBase64", "JVBERi0x\nLjQK"}, {"ouvrirApres", false}});
    ASSERT_TRUE(r.ok) << r.erreur;
    const fs::path attendu = racine / "Documents" / "ZERPAL Lumivane Pro" / "_.._notes.pdf";
    EXPECT_EQ(r.valeur, attendu.string());
    EXPECT_EQ(lireFichier(attendu), "%PDF-1.4\n");

    // A second save under the same name replaces the whole file, even when shorter.
    r = registre.appeler("enregistrer_fichier_local",
                         {{"dossierApp", ""}, {"nomFichier", "../../notes.pdf"}, {"contenuBase64", "QUI="}});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.valeur, (racine / "Documents" / "ZERPAL" / "_.._notes.pdf").string());
    // Writing two bytes over the nine written earlier must leave exactly "AB", so the save has to
    // truncate the file rather than overwrite its start.
    r = registre.appeler("enregistrer_fichier_local",
                         {{"dossierApp", "ZERPAL Lumivane Pro"}, {"nomFichier", "../../notes.pdf"}, {"contenuBase64", "QUI="}});
    EXPECT_EQ(lireFichier(attendu), "AB");
    fs::remove_all(racine);
}

// Before: any folder name the page sent was used, and any saved file could be opened, a program
// included. A page that someone managed to run scripts in could then drop and start one.
TEST(EnregistrerFichierLocal, SeulDossierDuProduitEtDocumentsOuverts) {
    const fs::path racine = dossierTemporaireUnique("produit");
    Environnement env;
    env.poser("USERPROFILE", racine.string());
    // The folder name is compared exactly, case included, and a refusal must create nothing under
    // Documents.
    for (const char* dossier : {"Autre", "Startup", "ZERPAL Lumivane", "zerpal lumivane pro"}) {
        const auto r = enregistrerFichierLocal({dossier, "a.pdf", "QUI=", false});
        EXPECT_FALSE(r.ok) << dossier;
        EXPECT_EQ(r.erreur, "Dossier refusé : seul le dossier « ZERPAL Lumivane Pro » de l'application est accepté.");
    }
    EXPECT_FALSE(fs::exists(racine / "Documents"));
    // Expected: opening depends only on the last extension, compared without regard to case, so
    // "e.pdf.exe" is refused and "b.CSV" accepted. A name with no extension is refused.
    struct Cas { const char* nom; bool ouvert; } cas[] = {
        {"a.pdf", true}, {"b.CSV", true}, {"sync-lvn-1.json", true}, {"c.exe", false}, {"d.bat", false},
        {"e.pdf.exe", false}, {"f.lnk", false}, {"g", false}, {"h.html", false},
    };
    for (const auto& c : cas) EXPECT_EQ(documentAOuvrir(c.nom), c.ouvert) << c.nom;
    fs::remove_all(racine);
}

TEST(EnregistrerFichierLocal, ContenuInvalideNeCreeAucunDossier) {
    const fs::path racine = dossierTemporaireUnique("invalide");
    Environnement env;
    env.poser("USERPROFILE", racine.string());
    // The content is decoded before any folder is made, so bad base64 leaves the disk untouched.
    const auto r = enregistrerFichierLocal({"ZERPAL Lumivane Pro", "a.pdf", "QU$I", false});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erreur, "Caractère base64 invalide");
    EXPECT_FALSE(fs::exists(racine / "Documents"));
    fs::remove_all(racine);
}

TEST(EnregistrerFichierLocal, EchecsDeDossierEtDEcriture) {
    const fs::path racine = dossierTemporaireUnique("echecs");
    Environnement env;
    // "Documents" is a plain file: the folder cannot be created.
    env.poser("USERPROFILE", racine.string());
    // A file named Documents blocks create_directories, which drives the folder-creation error
    // path.
    std::ofstream(racine / "Documents") << "x";
    auto r = enregistrerFichierLocal({"ZERPAL Lumivane Pro", "a.pdf", "QUI=", false});
    EXPECT_FALSE(r.ok);
    // rfind with position 0 returns 0 only when the message starts with the prefix, so the
    // OS-specific text that follows may vary.
    EXPECT_EQ(r.erreur.rfind("Création dossier impossible : ", 0), 0u) << r.erreur;

    // The target name is an existing folder: the write fails.
    env.poser("USERPROFILE", (racine / "p2").string());
    // A folder that already sits at the target file name makes opening it for writing fail after
    // the folder step has succeeded.
    fs::create_directories(racine / "p2" / "Documents" / "ZERPAL Lumivane Pro" / "a.pdf");
    r = enregistrerFichierLocal({"ZERPAL Lumivane Pro", "a.pdf", "QUI=", false});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erreur.rfind("Écriture fichier impossible : ", 0), 0u) << r.erreur;
    fs::remove_all(racine);
}

TEST(FichiersEmbarques, LEntreeEstLaEtLesClesInconnuesNon) {
    const auto index = assets::trouverFichierEmbarque("index.html");
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->typeContenu, "text/html; charset=utf-8");
    EXPECT_NE(std::string(index->octets).find("lang=\"fr\""), std::string::npos);
    // Keys carry no leading slash, so a caller must strip one from a URL path before the lookup.
    EXPECT_FALSE(assets::trouverFichierEmbarque("/index.html").has_value());
    EXPECT_FALSE(assets::trouverFichierEmbarque("absent.js").has_value());
    // The content type is chosen from the extension without regard to case, and a name with no
    // extension gets the generic binary type.
    EXPECT_EQ(assets::typeContenuPourNom("a/B.SVG"), "image/svg+xml");
    EXPECT_EQ(assets::typeContenuPourNom("sans-extension"), "application/octet-stream");
    for (const auto& cle : assets::clesFichiersEmbarques()) EXPECT_NE(cle.front(), '/') << cle;
}
