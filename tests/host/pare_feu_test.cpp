// The firewall reading for the team port: which rules cover the program on its port for the
// networks in use, and the command's answer, where nothing read stays null.
#include <gtest/gtest.h>

#include "commands/pare_feu.hpp"
#include "platform/pare_feu.hpp"

using namespace lumivane;
using namespace lumivane::plateforme;

namespace {

// The program path that the installed rule, the Windows refusal rule and the analysis call all
// share; the upper-case case below is expected to match it, so paths are compared without regard
// to case.
const std::string PROGRAMME = "C:\\Program Files\\ZERPAL Lumivane Pro\\lumivane.exe";

// Each case pairs a rule's port text with whether it covers port 47820. Empty and "*" cover any
// port, lists are split on commas with spaces ignored, ranges include both ends, and a named value
// such as "RPC" covers nothing alone but does not spoil a list. Near misses such as "4782",
// "478200" and a range with no start cover nothing.
TEST(PareFeu, PortsDUneRegle) {
    const struct {
        const char* ports;
        bool couvre;
    } cas[] = {
        {"", true},        {"*", true},           {"47820", true},      {" 47820 ", true},     {"47821", false},
        {"80,47820", true}, {"80, 443", false},   {"47820-47829", true}, {"47821-47829", false}, {"1-65535", true},
        {"RPC", false},    {"RPC,47820", true},   {"4782", false},      {"478200", false},     {"-47820", false},
    };
    // The port text is streamed into the failure message so a failing row names itself.
    for (const auto& c : cas) EXPECT_EQ(portsCouvrent(c.ports, 47820), c.couvre) << "« " << c.ports << " »";
}

TEST(PareFeu, ReglesQuiCouvrentLeProgrammeSurSonPort) {
    // Each variant below copies this rule and changes a single field, so each row of the table
    // tests one condition. The port 47821 given to the analysis lies inside its range 47820-47829.
    const RegleParefeu installee{true, true, true, PROFIL_PRIVE, PROGRAMME, "47820-47829", 6};
    RegleParefeu autreProgramme = installee;
    autreProgramme.programme = "C:\\Autre\\serveur.exe";
    RegleParefeu majuscules = installee;
    majuscules.programme = "C:\\PROGRAM FILES\\ZERPAL LUMIVANE PRO\\LUMIVANE.EXE";
    RegleParefeu desactivee = installee;
    desactivee.active = false;
    RegleParefeu sortante = installee;
    sortante.entrante = false;
    RegleParefeu udp = installee;
    udp.protocole = 17;
    RegleParefeu autrePort = installee;
    autrePort.ports = "80";
    // What Windows adds when the person answers its prompt with "Annuler": a block for the program.
    const RegleParefeu refus{true, false, true, PROFIL_PUBLIC | PROFIL_PRIVE, PROGRAMME, "*", 256};
    // A rule with an empty program path, which the table expects to cover any program on its ports
    // when the profile matches.
    const RegleParefeu portPourTous{true, true, true, PROFIL_PRIVE | PROFIL_PUBLIC, "", "47800-47900", 256};

    // The active profile mask is matched against each rule's profiles. The three expectations are,
    // in order: allowed on an active profile, allowed only on another profile, and blocked on an
    // active profile.
    const struct {
        const char* nom;
        std::vector<RegleParefeu> regles;
        long profils;
        bool autorise, ailleurs, bloque;
    } cas[] = {
        {"aucune règle", {}, PROFIL_PRIVE, false, false, false},
        {"règle de l'installation, réseau privé", {installee}, PROFIL_PRIVE, true, false, false},
        {"règle de l'installation, réseau public", {installee}, PROFIL_PUBLIC, false, true, false},
        {"chemin en majuscules", {majuscules}, PROFIL_PRIVE, true, false, false},
        {"autre programme", {autreProgramme}, PROFIL_PRIVE, false, false, false},
        {"règle désactivée", {desactivee}, PROFIL_PRIVE, false, false, false},
        {"règle sortante", {sortante}, PROFIL_PRIVE, false, false, false},
        {"UDP seulement", {udp}, PROFIL_PRIVE, false, false, false},
        {"autre port", {autrePort}, PROFIL_PRIVE, false, false, false},
        {"port ouvert à tout programme", {portPourTous}, PROFIL_PUBLIC, true, false, false},
        {"refus à l'invite de Windows", {installee, refus}, PROFIL_PRIVE, true, false, true},
        {"domaine et privé à la fois", {installee}, PROFIL_DOMAINE | PROFIL_PRIVE, true, false, false},
    };
    for (const auto& c : cas) {
        // Port 47821 is inside "47820-47829" and "47800-47900" but outside "80". So only the
        // "autre port" row fails on the port alone.
        const ReglesPourPort r = analyserRegles(c.regles, PROGRAMME, 47821, c.profils);
        EXPECT_EQ(r.autoriseProfilActif, c.autorise) << c.nom;
        EXPECT_EQ(r.autoriseAutreProfil, c.ailleurs) << c.nom;
        EXPECT_EQ(r.bloqueProfilActif, c.bloque) << c.nom;
    }
}

// A default state has not been read. Every reading key must then be null, not false, so the page
// can tell "unknown" from "no".
TEST(PareFeu, RienDeLuResteNul) {
    const auto j = commandes::jsonEtatPareFeu(EtatPareFeu{});
    EXPECT_EQ(j["lu"], false);
    for (const char* cle : {"profils", "actif", "toutBloque", "regleAutorise", "regleAutreProfil", "regleBloque"}) {
        EXPECT_TRUE(j[cle].is_null()) << cle;
    }
}

// Profiles read while the rules are not. Profile names come out in the order "domaine", "public",
// whatever order the bits were set in. The rule keys stay null until the state's regles field is
// given a value.
TEST(PareFeu, ReglesIllisiblesMaisProfilLu) {
    EtatPareFeu e;
    e.lu = true;
    e.profilsActifs = PROFIL_PUBLIC | PROFIL_DOMAINE;
    e.actif = true;
    e.toutBloque = false;
    e.erreur = "règles du pare-feu illisibles";
    const auto j = commandes::jsonEtatPareFeu(e);
    EXPECT_EQ(j["profils"], nlohmann::json({"domaine", "public"}));
    EXPECT_EQ(j["actif"], true);
    EXPECT_TRUE(j["regleAutorise"].is_null());
    EXPECT_EQ(j["erreur"], "règles du pare-feu illisibles");
    e.regles = ReglesPourPort{false, true, false};
    const auto k = commandes::jsonEtatPareFeu(e);
    EXPECT_EQ(k["regleAutorise"], false);
    EXPECT_EQ(k["regleAutreProfil"], true);
}

// Missing, valid, non-numeric and out-of-range ports all give a successful answer holding an
// object. The command does not fail on a bad port.
TEST(PareFeu, LaCommandeRepondUnObjet) {
    RegistreCommandes registre;
    commandes::enregistrerCommandePareFeu(registre);
    for (const auto& args : {nlohmann::json::object(), nlohmann::json{{"port", 47825}}, nlohmann::json{{"port", "x"}},
                             nlohmann::json{{"port", 70000}}}) {
        const ReponseCommande r = registre.appeler("etat_pare_feu", args);
        ASSERT_TRUE(r.ok) << r.erreur;
        const auto j = nlohmann::json::parse(*r.valeur);
        ASSERT_TRUE(j.is_object());
#ifndef _WIN32
        EXPECT_EQ(j["lu"], false);  // only Windows' firewall is read
#endif
    }
}

}  // namespace
