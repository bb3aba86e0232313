/*
 * Fills a caller's buffer with bytes from the operating system's secure generator, BCryptGenRandom
 * on Windows and getrandom elsewhere, and reports failure through the return value and an error
 * text.
 */
#include "platform/aleatoire.hpp"

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <cerrno>
#include <cstring>
#include <sys/random.h>
#endif

namespace lumivane::plateforme {

bool octetsAleatoires(void* destination, std::size_t taille, std::string& erreur) {
#ifdef _WIN32
    const NTSTATUS s = BCryptGenRandom(nullptr, static_cast<PUCHAR>(destination), static_cast<ULONG>(taille),
                                       BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(s)) {
        erreur = "BCryptGenRandom: échec " + std::to_string(static_cast<long>(s));
        return false;
    }
    return true;
#else
    auto* p = static_cast<unsigned char*>(destination);
    // getrandom can return fewer bytes than asked, so the pointer and remaining count advance
    // until every byte is filled; a call interrupted by a signal is retried.
    while (taille > 0) {
        const ssize_t n = getrandom(p, taille, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            erreur = std::string("getrandom: ") + std::strerror(errno);
            return false;
        }
        p += n;
        taille -= static_cast<std::size_t>(n);
    }
    return true;
#endif
}

}  // namespace lumivane::plateforme
