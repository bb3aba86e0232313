#pragma once
// Front-end delivery: the entry document (marked for a secondary device) and the files of the
// built front end, from the embedded set, then from the fallback folder. Never takes the lock.
#include <filesystem>
#include <string>
#include <string_view>

#include "lan/http.hpp"
#include "lan/wifi_runtime.hpp"

namespace lumivane::lan {

// GET or HEAD on a path that no endpoint answers.
Reponse livrerFrontEnd(const Requete& req, const ReglagesServeur& reglages);

// The entry document with the marker before every "</head>", or in front when there is none.
std::string marquerDocumentEntree(std::string_view html);

// Content type of a fallback-folder file by its extension, compared in lower case.
std::string_view typeContenuSecours(std::string_view chemin);

// Reads `cle` inside `dossier` only: ".." anywhere, an absolute key, a drive or a symbolic link
// that leads outside the folder all give nothing.
std::optional<std::string> lireDansDossier(const std::filesystem::path& dossier, std::string_view cle);

}  // namespace lumivane::lan
