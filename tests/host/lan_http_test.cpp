// Request reading and response writing on bytes, without sockets.
#include <gtest/gtest.h>

#include "lan/constantes.hpp"
#include "lan/http.hpp"

namespace lumivane::lan {
namespace {

TEST(LanLecture, RequetesBrutes) {
    struct Cas {
        const char* brut;
        bool complete;
        const char* methode;
        const char* chemin;
        const char* query;
        const char* jeton;
        const char* corps;
    } cas[] = {
        {"GET / HTTP/1.1\r\n\r\n", true, "GET", "/", "", "", ""},
        {"GET /api/wifi/salt?identifiant=Awa%2EK&x=1 HTTP/1.1\r\nHost: a\r\n\r\n", true, "GET", "/api/wifi/salt",
         "identifiant=Awa%2EK&x=1", "", ""},
        {"POST /m HTTP/1.1\r\nContent-Length: +12\r\n\r\n0123456789abXYZ", true, "POST", "/m", "", "", "0123456789ab"},
        {"POST /m HTTP/1.1\r\nContent-Length: 12a\r\n\r\n0123456789ab", true, "POST", "/m", "", "", ""},
        {"POST /m HTTP/1.1\r\nContent-Length: +\r\n\r\nabc", true, "POST", "/m", "", "", ""},
        {"POST /m HTTP/1.1\r\nContent-Length: -3\r\n\r\nabc", true, "POST", "/m", "", "", ""},
        {"POST /m HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\nabc", true, "POST", "/m", "", "", ""},
        {"POST /m HTTP/1.1\r\n\r\nabc", true, "POST", "/m", "", "", ""},
        // A short body is used as it arrived.
        {"POST /m HTTP/1.1\r\ncontent-length: 10\r\n\r\nabc", true, "POST", "/m", "", "", "abc"},
        // Later header lines override earlier ones; a later line without a token does not.
        {"GET / HTTP/1.1\r\nContent-Length: 1\r\nCONTENT-LENGTH: 2\r\n\r\nxyz", true, "GET", "/", "", "", "xy"},
        {"GET / HTTP/1.1\r\nAuthorization: Bearer aaa\r\nAuthorization: Basic zz\r\n\r\n", true, "GET", "/", "", "aaa", ""},
        {"GET / HTTP/1.1\r\nAuthorization: BEARER abc\r\n\r\n", true, "GET", "/", "", "", ""},
        {"GET / HTTP/1.1\r\nAuthorization: bearer  abc \r\n\r\n", true, "GET", "/", "", "abc", ""},
        {"GET / HTTP/1.1\r\nAuthorization: Bearer\r\n\r\n", true, "GET", "/", "", "", ""},
        {"GET / HTTP/1.1\r\nsans deux points\r\n  Authorization  :   Bearer t1\r\n\r\n", true, "GET", "/", "", "t1", ""},
        // Path decoding: "+" is a space, %XX a byte, a lone "%" stays; invalid UTF-8 is replaced.
        {"GET /a+b%41%zz%4 HTTP/1.1\r\n\r\n", true, "GET", "/a bA%zz%4", "", "", ""},
        {"GET /%FF HTTP/1.1\r\n\r\n", true, "GET", "/\xEF\xBF\xBD", "", "", ""},
        {"GET /x?y?z HTTP/1.1\r\n\r\n", true, "GET", "/x", "y?z", "", ""},
        // Runs of white space; the protocol word is optional; LF alone ends lines too.
        {"GET \t  /p\r\n\r\n", true, "GET", "/p", "", "", ""},
        {"GET /p HTTP/1.1\n\r\n", false, "", "", "", "", ""},
        {"GET /p HTTP/1.1\nAuthorization: Bearer k\n\r\n\r\n", true, "GET", "/p", "", "k", ""},
        // Fewer than two words, or no blank line at all: no request.
        {"GET\r\n\r\n", false, "", "", "", "", ""},
        {"\r\n\r\n", false, "", "", "", "", ""},
        {"GET / HTTP/1.1\r\nHost: a\r\n", false, "", "", "", "", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.brut);
        // Each raw string is parsed on its own; `complete` says whether `lireRequete` must return
        // a request, and the fields are compared only when it does.
        const auto r = lireRequete(c.brut);
        // This is a fatal assertion, so a wrong completeness verdict ends the whole test rather
        // than only this case.
        ASSERT_EQ(r.has_value(), c.complete);
        // An incomplete request has no fields to compare, so the case stops here.
        if (!r) continue;
        EXPECT_EQ(r->methode, c.methode);
        EXPECT_EQ(r->chemin, c.chemin);
        EXPECT_EQ(r->query, c.query);
        EXPECT_EQ(r->jeton, c.jeton);
        EXPECT_EQ(r->corps, c.corps);
    }
}

// `longueurDeclaree` accepts only digits with an optional single leading plus. A leading space, a
// minus, trailing junk or a value past 64 bits gives 0, while a valid value above the cap is
// clamped to `kLimiteCorps` (for example 10485760 or 18446744073709551615).
TEST(LanLecture, LongueurDeclaree) {
    struct Cas { const char* valeur; std::size_t attendu; } cas[] = {
        {"12", 12}, {"+12", 12}, {"0", 0}, {"", 0}, {"+", 0}, {"12a", 0}, {" 12", 0}, {"-1", 0},
        {"18446744073709551615", kLimiteCorps}, {"18446744073709551616", 0}, {"10485760", kLimiteCorps},
        {"4194304", 4194304}, {"4194303", 4194303},
    };
    for (const auto& c : cas) EXPECT_EQ(longueurDeclaree(c.valeur), c.attendu) << c.valeur;
}

TEST(LanLecture, EnTeteAuDelaDeLaLimiteEstAbandonne) {
    // Header bytes arrive in reads of 4096; once more than 65535 are held without a blank line,
    // the reader gives up.
    LecteurRequete l;
    // "X-Remplissage: " plus CRLF takes 17 bytes, so each padding line is exactly one 4096-byte
    // read.
    const std::string ligne = "X-Remplissage: " + std::string(4096 - 17, 'a') + "\r\n";
    ASSERT_EQ(ligne.size(), kMorceauLecture);
    EXPECT_EQ(l.alimenter("GET / HTTP/1.1\r\n"), EtatLecture::EnCours);
    EtatLecture e = EtatLecture::EnCours;
    int lectures = 0;
    // The cap of 100 reads keeps the loop finite if the reader never gives up.
    while (e == EtatLecture::EnCours && lectures < 100) { e = l.alimenter(ligne); ++lectures; }
    EXPECT_EQ(e, EtatLecture::Abandon);
    // The request line is 16 bytes. After 15 padding lines the reader holds 16 + 61440 = 61456
    // bytes, within 65535. The 16th line brings it to 65552, which triggers `Abandon`.
    EXPECT_EQ(lectures, 16);  // 16 + 16 * 4096 > 65535 bytes

    // Just under the limit, the blank line arriving in the next read is still accepted.
    LecteurRequete ok;
    ok.alimenter("GET / HTTP/1.1\r\n");
    // Fifteen lines leave the reader at 61456 bytes, still under the limit, so the closing CRLF in
    // the next read completes the header.
    for (int i = 0; i < 15; ++i) ASSERT_EQ(ok.alimenter(ligne), EtatLecture::EnCours);
    EXPECT_EQ(ok.alimenter("\r\n"), EtatLecture::Complete);
}

TEST(LanLecture, LigneVideAChevalSurDeuxLectures) {
    LecteurRequete l;
    // The blank line is split across reads: "\r" ends this read and "\n" starts the next. The
    // reader must join them rather than scan each read alone.
    EXPECT_EQ(l.alimenter("POST /m HTTP/1.1\r\nContent-Length: 3\r\n\r"), EtatLecture::EnCours);
    EXPECT_EQ(l.alimenter("\nab"), EtatLecture::EnCours);
    // Content-Length is 3, so "c" completes the body and the surplus "def" is not kept.
    EXPECT_EQ(l.alimenter("cdef"), EtatLecture::Complete);
    EXPECT_EQ(l.requete().corps, "abc");
}

TEST(LanLecture, CorpsPlafonneA4Mio) {
    LecteurRequete l;
    // A declared length of 10 MiB is clamped to `kLimiteCorps`, so the reader stops waiting once
    // that many body bytes have arrived.
    l.alimenter("POST /m HTTP/1.1\r\nContent-Length: 10485760\r\n\r\n");
    const std::string morceau(kMorceauLecture, 'x');
    std::size_t envoyes = 0;
    // Full reads are fed until the reader leaves `EnCours`; `envoyes` counts what was offered, not
    // what was kept.
    while (l.etat() == EtatLecture::EnCours) { l.alimenter(morceau); envoyes += morceau.size(); }
    EXPECT_EQ(l.requete().corps.size(), kLimiteCorps);
    EXPECT_EQ(envoyes, kLimiteCorps);
}

TEST(LanReponse, FormatExactEtRaisons) {
    Reponse r = reponseTexte(404, "text/plain", "Not Found");
    // The exact byte layout is the status line with its phrase, then Content-Type, Content-Length,
    // `no-store`, `close`, a blank line and finally the body.
    EXPECT_EQ(reponseComplete(r),
              "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n"
              "Cache-Control: no-store\r\nConnection: close\r\n\r\nNot Found");
    // With `sansCorps`, the response is the header alone, yet the header still declares the 9-byte
    // length of the body that is left out.
    r.sansCorps = true;
    EXPECT_EQ(reponseComplete(r), enTeteReponse(r));
    EXPECT_NE(enTeteReponse(r).find("Content-Length: 9\r\n"), std::string::npos);

    // Statuses without a listed phrase, such as 302, fall back to "Internal Server Error".
    struct Cas { int statut; const char* raison; } cas[] = {
        {200, "OK"}, {204, "No Content"}, {400, "Bad Request"}, {401, "Unauthorized"}, {403, "Forbidden"},
        {404, "Not Found"}, {405, "Method Not Allowed"}, {409, "Conflict"}, {500, "Internal Server Error"},
        {302, "Internal Server Error"},
    };
    for (const auto& c : cas) EXPECT_EQ(raisonPourStatut(c.statut), c.raison) << c.statut;
}

}  // namespace
}  // namespace lumivane::lan
