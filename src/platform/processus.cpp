#include "platform/processus.hpp"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <cstring>
#include <thread>
#include <vector>
extern char** environ;
#endif

namespace lumivane::plateforme {

#ifdef _WIN32
std::optional<std::string> ouvrirAvecProgrammeParDefaut(const std::string& cible) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, cible.c_str(), -1, nullptr, 0);
    std::wstring large(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, cible.c_str(), -1, large.data(), n);
    const auto resultat = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", large.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (resultat <= 32) return "ShellExecute a échoué (code " + std::to_string(resultat) + ")";
    return std::nullopt;
}
#else
std::optional<std::string> ouvrirAvecProgrammeParDefaut(const std::string& cible) {
    // xdg-open gets the target as its single argument; no shell reads it.
    std::string programme = "xdg-open";
    std::vector<char*> argv = {programme.data(), const_cast<char*>(cible.c_str()), nullptr};
    pid_t pid = 0;
    const int code = posix_spawnp(&pid, programme.c_str(), nullptr, nullptr, argv.data(), environ);
    if (code != 0) return std::string(std::strerror(code));
    // Nobody waits for the opener; a detached thread reaps it so it never lingers as a zombie.
    // (Ignoring SIGCHLD instead would break the web view, which waits for its own processes.)
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return std::nullopt;
}
#endif

}  // namespace lumivane::plateforme
