#include "platform/fil_demarrage.hpp"

#include <cstring>
#include <limits>

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#include <cerrno>
#else
#include <pthread.h>
#endif

namespace lumivane::plateforme {
namespace {

#ifdef _WIN32
unsigned __stdcall lancer(void* argument) {
    (*static_cast<const std::function<void()>*>(argument))();
    return 0;
}
#else
void* lancer(void* argument) {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
}
#endif

}  // namespace

#ifdef _WIN32
std::optional<std::string> executerSurFilAvecPile(std::size_t octetsPile, const std::function<void()>& travail) {
    // _beginthreadex takes an unsigned size: a larger request would be cut down to another size
    // and granted, instead of refused.
    if (octetsPile > std::numeric_limits<unsigned>::max()) return std::string("_beginthreadex: taille de pile trop grande");
    // Without STACK_SIZE_PARAM_IS_A_RESERVATION the size would only be the first commit, and the
    // reserve would stay the executable's default.
    const auto poignee = _beginthreadex(nullptr, static_cast<unsigned>(octetsPile), lancer,
                                        const_cast<std::function<void()>*>(&travail), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (poignee == 0) return std::string("_beginthreadex: ") + std::strerror(errno);
    const HANDLE fil = reinterpret_cast<HANDLE>(poignee);
    WaitForSingleObject(fil, INFINITE);
    CloseHandle(fil);
    return std::nullopt;
}
#else
std::optional<std::string> executerSurFilAvecPile(std::size_t octetsPile, const std::function<void()>& travail) {
    pthread_attr_t attributs;
    if (const int code = pthread_attr_init(&attributs); code != 0) return std::string("pthread_attr_init: ") + std::strerror(code);
    pthread_t fil{};
    int code = pthread_attr_setstacksize(&attributs, octetsPile);
    const char* etape = "pthread_attr_setstacksize";
    if (code == 0) {
        code = pthread_create(&fil, &attributs, lancer, const_cast<std::function<void()>*>(&travail));
        etape = "pthread_create";
    }
    pthread_attr_destroy(&attributs);
    if (code != 0) return std::string(etape) + ": " + std::strerror(code);
    pthread_join(fil, nullptr);
    return std::nullopt;
}
#endif

}  // namespace lumivane::plateforme
