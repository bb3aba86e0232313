#pragma once
// What the machine's firewall says about the team port, as far as it can be read: on Windows, the
// Defender firewall's profiles in use and its inbound rules; elsewhere nothing is read. Every
// answer that could not be read stays empty rather than guessed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumivane::plateforme {

// Profile bits, as Windows numbers them.
inline constexpr long PROFIL_DOMAINE = 1;
inline constexpr long PROFIL_PRIVE = 2;
inline constexpr long PROFIL_PUBLIC = 4;

// One inbound or outbound rule, reduced to what decides whether it covers the team port.
struct RegleParefeu {
    bool entrante = true;
    bool autorise = true;       // false: a blocking rule
    bool active = true;
    long profils = 0;           // the profile bits it applies to
    std::string programme;      // UTF-8 path; empty: any program
    std::string ports;          // "*", "47820", "47000-48000", "80,47820"; empty: any
    int protocole = 256;        // 6 TCP, 17 UDP, 256 any
};

// The rules that cover a connection to `port` over TCP for `programme`, by what they do and where.
struct ReglesPourPort {
    bool autoriseProfilActif = false;    // an allow rule on a profile in use
    bool autoriseAutreProfil = false;    // an allow rule only on profiles not in use
    bool bloqueProfilActif = false;      // a block rule on a profile in use (it wins over any allow)
};

// Pure: which of `regles` cover `programme` on TCP `port`, given the profiles in use. Paths are
// compared without regard to case, as Windows does.
ReglesPourPort analyserRegles(const std::vector<RegleParefeu>& regles, const std::string& programme, std::uint16_t port,
                              long profilsActifs);

// Whether a rule's LocalPorts text covers `port`.
bool portsCouvrent(const std::string& ports, std::uint16_t port);

struct EtatPareFeu {
    bool lu = false;                          // false: this system's firewall is not read at all
    std::optional<long> profilsActifs;        // profile bits of the networks in use
    std::optional<bool> actif;                // the firewall is on for a profile in use
    std::optional<bool> toutBloque;           // "block all incoming connections" on a profile in use
    std::optional<ReglesPourPort> regles;     // nothing: the rules could not be read
    std::string erreur;                       // what could not be read, in French
};

// Reads the firewall for this program and `port`. Never throws.
EtatPareFeu lireEtatPareFeu(std::uint16_t port);

}  // namespace lumivane::plateforme
