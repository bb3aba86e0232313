/*
 * Wraps the IPv4 socket calls of Winsock and POSIX behind one set of functions, with the platform
 * differences kept in the anonymous namespace: error lookup, the would-block test, closing a
 * descriptor and the invalid value. Every socket comes from nouveauSocket, which starts Winsock
 * once on Windows, and is handed to a Socket that closes it when destroyed. A server listens with
 * ecouterTcp, becomes non-blocking, polls with attendreLisible and takes connections with
 * accepter; each connection gets time-outs and is read and written with lireMorceau and
 * ecrireTout. Failure paths return an empty Socket, so the local one closes as it leaves scope.
 */
#include "platform/sockets.hpp"

#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mutex>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace lumivane::plateforme {

namespace {

#ifdef _WIN32
void initialiserReseau() {
    // call_once runs WSAStartup a single time even when several threads create their first sockets
    // at the same moment.
    static std::once_flag une_fois;
    std::call_once(une_fois, [] {
        WSADATA d;
        WSAStartup(MAKEWORD(2, 2), &d);
    });
}
int derniereErreur() { return WSAGetLastError(); }
std::string texteErreur(int code) {
    // The zeroed buffer keeps the text terminated if FormatMessageA writes nothing; its trailing
    // line break is trimmed below, and an unknown code gives "erreur <code>".
    char tampon[256] = {0};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code), 0,
                   tampon, sizeof tampon, nullptr);
    std::string t(tampon);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.pop_back();
    return t.empty() ? "erreur " + std::to_string(code) : t;
}
bool bloqueraitErreur(int code) { return code == WSAEWOULDBLOCK; }
void fermerDescripteur(DescripteurSocket d) { closesocket(d); }
constexpr DescripteurSocket kSocketInvalide = INVALID_SOCKET;
#else
void initialiserReseau() {}
int derniereErreur() { return errno; }
std::string texteErreur(int code) { return std::strerror(code); }
bool bloqueraitErreur(int code) { return code == EAGAIN || code == EWOULDBLOCK; }
void fermerDescripteur(DescripteurSocket d) { ::close(d); }
constexpr DescripteurSocket kSocketInvalide = -1;
#endif

// Reads the error code right after the failing call, before another call can overwrite errno or
// the Winsock error.
std::string echec(const char* appel) { return std::string(appel) + ": " + texteErreur(derniereErreur()); }

// On failure, fills erreur and returns an invalid Socket that callers test with valide(). On
// POSIX, SOCK_CLOEXEC keeps the descriptor out of programs the process starts, such as the
// default-program opener.
Socket nouveauSocket(int type, std::string& erreur) {
    initialiserReseau();
#ifdef _WIN32
    DescripteurSocket d = ::socket(AF_INET, type, 0);
#else
    DescripteurSocket d = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
#endif
    if (d == kSocketInvalide) {
        erreur = echec("socket");
        return Socket();
    }
    return Socket(d);
}

sockaddr_in adresseIpv4(std::uint32_t adresseHote, std::uint16_t port) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(adresseHote);
    a.sin_port = htons(port);
    return a;
}

}  // namespace

Socket& Socket::operator=(Socket&& autre) noexcept {
    // Without this test, fermer would close the very descriptor about to be kept; the source is
    // left invalid so its destructor closes nothing.
    if (this != &autre) {
        fermer();
        d_ = autre.d_;
        autre.d_ = kInvalide;
    }
    return *this;
}

void Socket::fermer() {
    if (d_ != kInvalide) {
        fermerDescripteur(d_);
        // Resetting d_ makes a second call, or the destructor after an explicit close, do nothing.
        d_ = kInvalide;
    }
}

Socket ecouterTcp(std::uint16_t port, std::string& erreur) {
    Socket s = nouveauSocket(SOCK_STREAM, erreur);
    if (!s.valide()) return s;
#ifdef _WIN32
    // Never share a port with another program's listener.
    int un = 1;
    setsockopt(s.descripteur(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&un), sizeof un);
#else
    // A stop followed by a start finds the port in TIME_WAIT; reuse it rather than walk to the next one.
    // An active listener on the port still makes bind fail.
    int un = 1;
    setsockopt(s.descripteur(), SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);
#endif
    const sockaddr_in a = adresseIpv4(INADDR_ANY, port);
    // Returning Socket() here destroys s, which closes the descriptor that failed to bind or
    // listen.
    if (::bind(s.descripteur(), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        erreur = echec("bind");
        return Socket();
    }
    // SOMAXCONN asks the system for its largest backlog of pending connections.
    if (::listen(s.descripteur(), SOMAXCONN) != 0) {
        erreur = echec("listen");
        return Socket();
    }
    return s;
}

std::optional<std::uint16_t> portLocal(const Socket& s, std::string& erreur) {
    sockaddr_in a;
    socklen_t taille = sizeof a;
    if (::getsockname(s.descripteur(), reinterpret_cast<sockaddr*>(&a), &taille) != 0) {
        erreur = echec("getsockname");
        return std::nullopt;
    }
    // The port comes back in host order; after ecouterTcp(0, ...) this is the port the system
    // picked.
    return ntohs(a.sin_port);
}

bool rendreNonBloquant(const Socket& s, std::string& erreur) {
#ifdef _WIN32
    u_long oui = 1;
    if (ioctlsocket(s.descripteur(), FIONBIO, &oui) != 0) {
        erreur = echec("ioctlsocket");
        return false;
    }
#else
    // Reads the current flags first so that only O_NONBLOCK is added and the others stay as they
    // were.
    const int drapeaux = ::fcntl(s.descripteur(), F_GETFL, 0);
    if (drapeaux < 0 || ::fcntl(s.descripteur(), F_SETFL, drapeaux | O_NONBLOCK) != 0) {
        erreur = echec("fcntl");
        return false;
    }
#endif
    return true;
}

// A time-out and a poll error both give false; a negative ms waits without limit and 0 returns at
// once.
bool attendreLisible(const Socket& s, int ms) {
#ifdef _WIN32
    WSAPOLLFD p{s.descripteur(), POLLRDNORM, 0};
    return WSAPoll(&p, 1, ms) > 0;
#else
    pollfd p{s.descripteur(), POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
#endif
}

// connexion is assigned only when a descriptor comes back, so on RienEnAttente or Erreur it keeps
// whatever it held. An empty queue on the non-blocking listener reports would-block and maps to
// RienEnAttente.
Acceptation accepter(const Socket& ecoute, Socket& connexion) {
#ifdef _WIN32
    DescripteurSocket d = ::accept(ecoute.descripteur(), nullptr, nullptr);
#else
    DescripteurSocket d = ::accept4(ecoute.descripteur(), nullptr, nullptr, SOCK_CLOEXEC);
#endif
    if (d == kSocketInvalide) {
        return bloqueraitErreur(derniereErreur()) ? Acceptation::RienEnAttente : Acceptation::Erreur;
    }
    connexion = Socket(d);
#ifdef _WIN32
    u_long non = 0;  // an accepted socket inherits the listener's non-blocking mode on Windows
    ioctlsocket(d, FIONBIO, &non);
#endif
    return Acceptation::Connexion;
}

void reglerDelais(const Socket& s, int ms) {
#ifdef _WIN32
    DWORD t = static_cast<DWORD>(ms);
    setsockopt(s.descripteur(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&t), sizeof t);
    setsockopt(s.descripteur(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&t), sizeof t);
#else
    // POSIX wants seconds and microseconds: 2500 ms gives 2 s and 500000 µs; Windows takes the
    // milliseconds as a DWORD. A value of 0 means no time-out.
    timeval t{ms / 1000, static_cast<suseconds_t>((ms % 1000) * 1000)};
    setsockopt(s.descripteur(), SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    setsockopt(s.descripteur(), SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
#endif
}

// Only POSIX repeats, when a signal interrupts recv before any byte arrives; Windows returns on
// the first pass with SOCKET_ERROR mapped to -1. An expired SO_RCVTIMEO also comes back as -1.
long lireMorceau(const Socket& s, char* tampon, std::size_t taille) {
    for (;;) {
#ifdef _WIN32
        const long n = ::recv(s.descripteur(), tampon, static_cast<int>(taille), 0);
        return n == SOCKET_ERROR ? -1 : n;
#else
        const ssize_t n = ::recv(s.descripteur(), tampon, taille, 0);
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
#endif
    }
}

bool ecrireTout(const Socket& s, std::string_view octets) {
    // send may accept fewer bytes than offered: 10000 bytes with 6000 sent leaves 4000 for the
    // next pass. An empty view returns true without calling send.
    while (!octets.empty()) {
#ifdef _WIN32
        const int n = ::send(s.descripteur(), octets.data(), static_cast<int>(octets.size()), 0);
        if (n == SOCKET_ERROR) return false;
#else
        // MSG_NOSIGNAL: a client that went away must not kill the process with SIGPIPE.
        const ssize_t n = ::send(s.descripteur(), octets.data(), octets.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
#endif
        octets.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Only the sending direction ends; the descriptor stays open until the Socket is closed.
void fermerEcriture(const Socket& s) {
#ifdef _WIN32
    ::shutdown(s.descripteur(), SD_SEND);
#else
    ::shutdown(s.descripteur(), SHUT_WR);
#endif
}

// shutdown instead of close keeps the descriptor number taken, so the blocked call on the other
// thread wakes with an error or end of stream.
void interrompre(DescripteurSocket d) {
#ifdef _WIN32
    ::shutdown(d, SD_BOTH);
#else
    ::shutdown(d, SHUT_RDWR);
#endif
}

std::optional<std::uint32_t> adresseDistante(const Socket& s) {
    sockaddr_in a;
    socklen_t taille = sizeof a;
    if (::getpeername(s.descripteur(), reinterpret_cast<sockaddr*>(&a), &taille) != 0) return std::nullopt;
    if (a.sin_family != AF_INET) return std::nullopt;
    return ntohl(a.sin_addr.s_addr);
}

Socket connecterTcp(const std::string& ipv4, std::uint16_t port, std::string& erreur) {
    in_addr ia;
    // inet_pton accepts only dotted-quad text, so a host name such as "localhost" fails here
    // before any socket is opened.
    if (inet_pton(AF_INET, ipv4.c_str(), &ia) != 1) {
        erreur = "inet_pton: adresse IPv4 invalide " + ipv4;
        return Socket();
    }
    Socket s = nouveauSocket(SOCK_STREAM, erreur);
    if (!s.valide()) return s;
    // ia.s_addr is in network order; ntohl undoes it because adresseIpv4 applies htonl again.
    const sockaddr_in a = adresseIpv4(ntohl(ia.s_addr), port);
    if (::connect(s.descripteur(), reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        erreur = echec("connect");
        return Socket();
    }
    return s;
}

// Every failure gives nullopt without text; the local erreur is discarded. connect on a datagram
// socket only fixes the route and source address, which getsockname then reads.
std::optional<std::uint32_t> adresseLocaleVers(const std::string& ipv4, std::uint16_t port) {
    in_addr ia;
    if (inet_pton(AF_INET, ipv4.c_str(), &ia) != 1) return std::nullopt;
    std::string erreur;
    Socket s = nouveauSocket(SOCK_DGRAM, erreur);
    if (!s.valide()) return std::nullopt;
    const sockaddr_in locale = adresseIpv4(INADDR_ANY, 0);
    if (::bind(s.descripteur(), reinterpret_cast<const sockaddr*>(&locale), sizeof locale) != 0) return std::nullopt;
    const sockaddr_in cible = adresseIpv4(ntohl(ia.s_addr), port);
    if (::connect(s.descripteur(), reinterpret_cast<const sockaddr*>(&cible), sizeof cible) != 0) return std::nullopt;
    sockaddr_in lue;
    socklen_t taille = sizeof lue;
    if (::getsockname(s.descripteur(), reinterpret_cast<sockaddr*>(&lue), &taille) != 0) return std::nullopt;
    if (lue.sin_family != AF_INET) return std::nullopt;
    return ntohl(lue.sin_addr.s_addr);
}

std::string ipv4EnTexte(std::uint32_t a) {
    return std::to_string((a >> 24) & 0xFF) + "." + std::to_string((a >> 16) & 0xFF) + "." +
           std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
}

}  // namespace lumivane::plateforme

namespace lumivane::plateforme {

std::optional<std::string> nomMachine() {
    // Winsock must be started before gethostname can work on Windows.
    initialiserReseau();
    char tampon[256] = {0};
    // Passing one byte less than the buffer leaves the zeroed last byte as a terminator even when
    // the name is truncated; an empty name counts as failure.
    if (::gethostname(tampon, sizeof tampon - 1) != 0 || tampon[0] == '\0') return std::nullopt;
    return std::string(tampon);
}

}  // namespace lumivane::plateforme
