/*
 * Reads whole files and replaces them crash-safely. remplacerFichierAtomiquement creates the
 * parent folders, has ecrireEtVider write the contents to a sibling '.tmp' file and force them to
 * disk, then has renommer move it over the target; a failing write or rename removes the temporary
 * file and leaves the cause in erreur.
 */
#include "platform/fichiers.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace lumivane::plateforme {

std::optional<std::string> lireFichier(const std::filesystem::path& chemin) {
    std::error_code ec;
    // A folder, a missing path or a status that cannot be read answers nothing, not an empty
    // string.
    if (!std::filesystem::is_regular_file(chemin, ec)) return std::nullopt;
    std::ifstream f(chemin, std::ios::binary);
    if (!f) return std::nullopt;
    std::string contenu((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is the normal outcome; only a read error sets bad().
    if (f.bad()) return std::nullopt;
    return contenu;
}

namespace {

#ifdef _WIN32
std::string messageWin32(const char* quoi) {
    return std::string(quoi) + ": erreur " + std::to_string(GetLastError());
}

bool ecrireEtVider(const std::filesystem::path& chemin, const std::string& contenu, std::string& erreur) {
    HANDLE h = CreateFileW(chemin.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) { erreur = messageWin32("CreateFileW"); return false; }
    DWORD ecrits = 0;
    // Success needs every byte written and FlushFileBuffers to have pushed them to disk before the
    // rename.
    const bool ok = WriteFile(h, contenu.data(), static_cast<DWORD>(contenu.size()), &ecrits, nullptr) &&
                    ecrits == contenu.size() && FlushFileBuffers(h);
    if (!ok) erreur = messageWin32("WriteFile");
    CloseHandle(h);
    return ok;
}

bool renommer(const std::filesystem::path& de, const std::filesystem::path& vers, std::string& erreur) {
    if (MoveFileExW(de.c_str(), vers.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    erreur = messageWin32("MoveFileExW");
    return false;
}
#else
bool ecrireEtVider(const std::filesystem::path& chemin, const std::string& contenu, std::string& erreur) {
    // Mode 0600 makes a new file readable by its owner only; O_TRUNC empties a leftover temporary
    // file.
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) { erreur = std::string("open: ") + std::strerror(errno); return false; }
    std::size_t fait = 0;
    while (fait < contenu.size()) {
        // write may take only part of the buffer, so the loop resumes at offset fait, retrying on
        // EINTR.
        const ssize_t n = ::write(fd, contenu.data() + fait, contenu.size() - fait);
        if (n < 0) {
            if (errno == EINTR) continue;
            erreur = std::string("write: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        fait += static_cast<std::size_t>(n);
    }
    // Without fsync the rename could reach the disk before the data, and a crash could leave an
    // empty file.
    if (::fsync(fd) != 0) {
        erreur = std::string("fsync: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) { erreur = std::string("close: ") + std::strerror(errno); return false; }
    return true;
}

bool renommer(const std::filesystem::path& de, const std::filesystem::path& vers, std::string& erreur) {
    if (::rename(de.c_str(), vers.c_str()) == 0) return true;
    erreur = std::string("rename: ") + std::strerror(errno);
    return false;
}
#endif

}  // namespace

bool remplacerFichierAtomiquement(const std::filesystem::path& chemin, const std::string& contenu,
                                  std::string& erreur) {
    std::error_code ec;
    std::filesystem::create_directories(chemin.parent_path(), ec);
    if (ec) { erreur = "create_directories: " + ec.message(); return false; }
    auto temporaire = chemin;
    // For state.json the temporary file is state.json.tmp, in the same folder as the target.
    temporaire += ".tmp";
    if (!ecrireEtVider(temporaire, contenu, erreur)) {
        std::filesystem::remove(temporaire, ec);
        return false;
    }
    if (!renommer(temporaire, chemin, erreur)) {
        std::filesystem::remove(temporaire, ec);
        return false;
    }
    return true;
}

}  // namespace lumivane::plateforme
