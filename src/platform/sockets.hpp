#pragma once
// Thin TCP/UDP socket helpers (IPv4). Every helper that can fail fills `erreur` with the call that
// failed and the system's text ("bind: Address already in use"); every failure path closes what it
// opened. Nothing here knows HTTP.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumivane::plateforme {

#ifdef _WIN32
using DescripteurSocket = std::uintptr_t;
#else
using DescripteurSocket = int;
#endif

// Owns one socket descriptor; closes it when destroyed.
class Socket {
public:
    Socket() = default;
    explicit Socket(DescripteurSocket d) : d_(d) {}
    Socket(Socket&& autre) noexcept : d_(autre.d_) { autre.d_ = kInvalide; }
    Socket& operator=(Socket&& autre) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { fermer(); }

    bool valide() const { return d_ != kInvalide; }
    DescripteurSocket descripteur() const { return d_; }
    void fermer();

private:
#ifdef _WIN32
    static constexpr DescripteurSocket kInvalide = ~static_cast<DescripteurSocket>(0);
#else
    static constexpr DescripteurSocket kInvalide = -1;
#endif
    DescripteurSocket d_ = kInvalide;
};

// TCP listener on every IPv4 interface (0.0.0.0) at `port` (0: the system picks one).
Socket ecouterTcp(std::uint16_t port, std::string& erreur);
// The port a socket is bound to.
std::optional<std::uint16_t> portLocal(const Socket& s, std::string& erreur);
bool rendreNonBloquant(const Socket& s, std::string& erreur);

// Waits at most `ms` milliseconds for the socket to become readable (a connection to accept).
bool attendreLisible(const Socket& s, int ms);

enum class Acceptation { Connexion, RienEnAttente, Erreur };
// Non-blocking accept on a listener; the accepted socket is blocking.
Acceptation accepter(const Socket& ecoute, Socket& connexion);

// Read and write time-outs of every later operation; a failure is ignored.
void reglerDelais(const Socket& s, int ms);
// > 0: bytes read; 0: the peer closed; < 0: error or time-out.
long lireMorceau(const Socket& s, char* tampon, std::size_t taille);
// Writes everything; false on any error (peer gone, time-out).
bool ecrireTout(const Socket& s, std::string_view octets);
// No more writes from this side (the peer reads end of stream).
void fermerEcriture(const Socket& s);
// Ends both directions of a connection from another thread: a read or write blocked on it returns
// at once. The caller guarantees that the descriptor is still open (not closed and reused).
void interrompre(DescripteurSocket d);
// The IPv4 address of the peer (host byte order), when it can be read.
std::optional<std::uint32_t> adresseDistante(const Socket& s);

// Blocking TCP connection to `ipv4:port` (tests and benchmarks use 127.0.0.1 only).
Socket connecterTcp(const std::string& ipv4, std::uint16_t port, std::string& erreur);

// The local IPv4 address (host byte order) that the system would use to reach `ipv4:port`:
// a UDP socket bound to 0.0.0.0:0 is connected to the target, which sends no packet.
std::optional<std::uint32_t> adresseLocaleVers(const std::string& ipv4, std::uint16_t port);

std::string ipv4EnTexte(std::uint32_t adresse);

// The machine's own network name, as the system gives it.
std::optional<std::string> nomMachine();

}  // namespace lumivane::plateforme
