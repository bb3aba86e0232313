// Front-end delivery, dispatch order, OPTIONS and 405, on requests built in memory.
#include <fstream>

#include <gtest/gtest.h>

#include "lan/livraison.hpp"
#include "lan/routes.hpp"
#include "lan_outils.hpp"

namespace lumivane::lan {
namespace {

using namespace test;

// Marker that marquerDocumentEntree inserts into the entry document; every expected entry body in
// this file is built from it, so changing the marker text only needs this line and the size check
// further down.
const std::string kMeta = R"(<meta name="zerpal-wifi-host" content="1" />)";

// Each row is one request and the exact reply. A path without a dot, under any prefix, gets the
// entry document. A path with a dot is served as a file or gets 404. A method must match exactly
// in upper case, so "get" gets 405.
TEST(LanLivraison, CheminsEtMethodes) {
    DossierTemporaire d;
    WifiRuntime rt(reglagesTest(d.chemin()));
    // The test runtime's default index.html, with kMeta inserted before its "</head>", as
    // marquerDocumentEntree does.
    const std::string entree = "<html><head><title>L</title>" + kMeta + "</head><body></body></html>";
    struct Cas { const char* methode; const char* chemin; int statut; std::string corps; const char* type; } cas[] = {
        {"GET", "/", 200, entree, "text/html; charset=utf-8"},
        {"GET", "/rejoindre-equipe", 200, entree, "text/html; charset=utf-8"},
        {"GET", "/rejoindre-equipe/", 200, entree, "text/html; charset=utf-8"},
        {"GET", "/rejoindre-equipe/x.y", 200, entree, "text/html; charset=utf-8"},
        {"GET", "/assets/", 200, entree, "text/html; charset=utf-8"},
        {"GET", "/parametres", 200, entree, "text/html; charset=utf-8"},
        {"GET", "/assets/app.js", 200, "console.log(1);", "application/javascript; charset=utf-8"},
        {"GET", "//assets/app.js", 200, "console.log(1);", "application/javascript; charset=utf-8"},
        {"GET", "/assets/absent.js", 404, "Not Found", "text/plain"},
        {"GET", "/assets/../index.html", 404, "Not Found", "text/plain"},
        // The API paths with the other method are delivery (no dot: the entry document).
        {"GET", "/api/wifi/login", 200, entree, "text/html; charset=utf-8"},
        {"GET", "/api/wifi/mutate", 200, entree, "text/html; charset=utf-8"},
        {"DELETE", "/api/wifi/login", 405, "Method Not Allowed", "text/plain"},
        {"POST", "/", 405, "Method Not Allowed", "text/plain"},
        {"get", "/", 405, "Method Not Allowed", "text/plain"},
        {"OPTIONS", "/api/wifi/mutate", 204, "", "text/plain"},
        {"OPTIONS", "/nimporte/quoi", 204, "", "text/plain"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.methode) + " " + c.chemin);
        // Every row uses the same clock value and the same runtime, so one row's reply cannot
        // depend on the time or on a fresh runtime.
        const Reponse r = repondre(requete(c.methode, c.chemin), rt, kT0);
        EXPECT_EQ(r.statut, c.statut);
        EXPECT_EQ(r.corps(), c.corps);
        EXPECT_EQ(r.typeContenu, c.type);
    }
    // OPTIONS never sends access-control headers: the four headers are all there is.
    const std::string options = reponseComplete(repondre(requete("OPTIONS", "/x"), rt, kT0));
    // The whole OPTIONS reply byte for byte: the status line, four headers, a blank line and no
    // body, so any extra header makes this fail.
    EXPECT_EQ(options, "HTTP/1.1 204 No Content\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
                       "Cache-Control: no-store\r\nConnection: close\r\n\r\n");
}

// lireRequete percent-decodes the path (%2F becomes "/"), so the ".." check in delivery must work
// on the decoded path; an encoded traversal ends in the same 404 as a plain one.
TEST(LanLivraison, DeuxPointsEncodesDansLeChemin) {
    DossierTemporaire d;
    WifiRuntime rt(reglagesTest(d.chemin()));
    // A request line followed by an empty header block is enough for lireRequete to produce a
    // request.
    const auto req = lireRequete("GET /assets/..%2Fsecret.js HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(req);
    EXPECT_EQ(req->chemin, "/assets/../secret.js");
    const Reponse r = repondre(*req, rt, kT0);
    EXPECT_EQ(r.statut, 404);
    EXPECT_EQ(r.corps(), "Not Found");
}

TEST(LanLivraison, MarqueDuDocumentEntree) {
    // With no "</head>" the marker goes in front, so an empty document becomes the marker alone.
    EXPECT_EQ(marquerDocumentEntree("<p>x</p>"), kMeta + "<p>x</p>");
    EXPECT_EQ(marquerDocumentEntree(""), kMeta);
    // The match is case-sensitive and covers every occurrence: each lower-case "</head>" gets its
    // own marker, while "</HEAD>" is not found and falls back to the prefix.
    EXPECT_EQ(marquerDocumentEntree("a</head>b</head>"), "a" + kMeta + "</head>b" + kMeta + "</head>");
    EXPECT_EQ(marquerDocumentEntree("<HEAD></HEAD>"), kMeta + "<HEAD></HEAD>");
    // Pins the marker's length at 44 bytes, so any edit to its text shows up here as well.
    EXPECT_EQ(kMeta.size(), 44u);
}

TEST(LanLivraison, HeadDonneLesEnTetesDuGetSansCorps) {
    DossierTemporaire d;
    WifiRuntime rt(reglagesTest(d.chemin()));
    for (const char* chemin : {"/", "/assets/app.js", "/absent.css"}) {
        SCOPED_TRACE(chemin);
        const Reponse get = repondre(requete("GET", chemin), rt, kT0);
        // HEAD must produce exactly the header block GET would send, including GET's
        // Content-Length, for the entry document, an asset and a missing file alike.
        EXPECT_EQ(reponseComplete(repondre(requete("HEAD", chemin), rt, kT0)), enTeteReponse(get));
    }
    // HEAD on a GET endpoint is delivery: the entry document's headers, no JSON.
    EXPECT_EQ(reponseComplete(repondre(requete("HEAD", "/api/wifi/info"), rt, kT0)),
              enTeteReponse(repondre(requete("GET", "/"), rt, kT0)));
}

TEST(LanLivraison, DocumentEntreeAbsent) {
    DossierTemporaire d;
    // The empty second argument gives the runtime no files, so there is no index.html, and a route
    // that falls back to the entry document answers 404 in plain text.
    WifiRuntime rt(reglagesTest(d.chemin(), {}));
    const Reponse r = repondre(requete("GET", "/rejoindre-equipe"), rt, kT0);
    EXPECT_EQ(r.statut, 404);
    EXPECT_EQ(r.corps(), "index.html introuvable");
    EXPECT_EQ(r.typeContenu, "text/plain");
}

TEST(LanLivraison, DossierDeSecoursSansSortie) {
    DossierTemporaire d;
    const auto secours = d.chemin() / "dist-secours";
    // Builds a fallback folder holding real files, a link to a file outside it, and a link to a
    // directory outside it.
    std::filesystem::create_directories(secours / "assets");
    std::ofstream(secours / "index.html") << "<title>secours</title>";
    std::ofstream(secours / "assets" / "Logo.PNG") << "png";
    std::ofstream(secours / "assets" / "x.webp") << "webp";
    std::ofstream(d.chemin() / "secret.txt") << "secret";
    std::error_code ec;
    // The error code is set instead of an exception being thrown; the directory link is only tried
    // if the file link worked, so ec keeps the first failure.
    std::filesystem::create_symlink(d.chemin() / "secret.txt", secours / "assets" / "lien.js", ec);
    if (!ec) std::filesystem::create_directory_symlink(d.chemin(), secours / "fuite", ec);
#ifdef _WIN32
    // Windows lets only privileged accounts make links (and Wine none at all): then nobody can
    // plant one in the folder either.
    if (ec) GTEST_SKIP() << "liens symboliques indisponibles : " << ec.message();
#endif
    // Outside Windows, a platform that cannot make links fails the test instead of skipping it.
    ASSERT_FALSE(ec) << ec.message();
    // With no built-in files, the runtime serves from the "dist-secours" folder under its
    // directory, as the expected bodies below show.
    WifiRuntime rt(reglagesTest(d.chemin(), {}));

    // The upper-case ".PNG" still maps to image/png, and .webp falls to octet-stream. Both links,
    // a drive-letter path and backslash separators all end in 404.
    struct Cas { const char* chemin; int statut; const char* corps; const char* type; } cas[] = {
        {"/assets/Logo.PNG", 200, "png", "image/png"},
        {"/assets/x.webp", 200, "webp", "application/octet-stream"},
        {"/assets/lien.js", 404, "Not Found", "text/plain"},
        {"/fuite/secret.txt", 404, "Not Found", "text/plain"},
        {"/C:/secret.txt", 404, "Not Found", "text/plain"},
        {"/assets\\..\\x.webp", 404, "Not Found", "text/plain"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.chemin);
        const Reponse r = repondre(requete("GET", c.chemin), rt, kT0);
        EXPECT_EQ(r.statut, c.statut);
        EXPECT_EQ(r.corps(), c.corps);
        EXPECT_EQ(r.typeContenu, c.type);
    }
    const Reponse entree = repondre(requete("GET", "/"), rt, kT0);
    EXPECT_EQ(entree.statut, 200);
    // The fallback entry document has no "</head>", so it comes back with the marker in front.
    EXPECT_EQ(entree.corps(), kMeta + "<title>secours</title>");
    // An absolute path that points outside the folder yields no content from lireDansDossier.
    EXPECT_FALSE(lireDansDossier(secours, (d.chemin() / "secret.txt").string()));
}

// Extensions are matched case-insensitively ("a.JS"). A name without a dot ("js") and an empty
// name fall to octet-stream, and so does .woff, because only .woff2 is listed.
TEST(LanLivraison, TypesDeContenuDuDossierDeSecours) {
    struct Cas { const char* nom; const char* type; } cas[] = {
        {"a.html", "text/html; charset=utf-8"}, {"a.JS", "application/javascript; charset=utf-8"},
        {"a.mjs", "application/javascript; charset=utf-8"}, {"a.css", "text/css; charset=utf-8"},
        {"a.svg", "image/svg+xml"}, {"a.png", "image/png"}, {"a.jpg", "image/jpeg"}, {"a.jpeg", "image/jpeg"},
        {"a.json", "application/json; charset=utf-8"}, {"a.woff2", "font/woff2"}, {"a.ico", "image/x-icon"},
        {"a.woff", "application/octet-stream"}, {"js", "application/octet-stream"}, {"", "application/octet-stream"},
    };
    for (const auto& c : cas) EXPECT_EQ(typeContenuSecours(c.nom), c.type) << c.nom;
}

TEST(LanInfo, ObjetInformatif) {
    DossierTemporaire d;
    WifiRuntime rt(reglagesTest(d.chemin()));
    // The reply is compact JSON with its keys in ascending order, and its revision is 0 on a fresh
    // runtime.
    EXPECT_EQ(repondre(requete("GET", "/api/wifi/info"), rt, kT0).corps(),
              R"({"app_nom":"ZERPAL","app_version":"1.2.0","mode_principal":true,"revision":0,"structure_nom":"Mon Entreprise"})");
    // A nomOrganisme that is not a string is ignored, and structure_nom keeps its default.
    rt.structure = Json{{"nomOrganisme", 12}};
    EXPECT_EQ(corpsJson(repondre(requete("GET", "/api/wifi/info"), rt, kT0))["structure_nom"], "Mon Entreprise");
    rt.structure = Json{{"nomOrganisme", "Studio Élan"}};
    EXPECT_EQ(corpsJson(repondre(requete("GET", "/api/wifi/info"), rt, kT0))["structure_nom"], "Studio Élan");
}

}  // namespace
}  // namespace lumivane::lan
