#pragma once
// The command bridge as the page sees it, the same on every backend: a script defines
// `window.__ZERPAL_HOTE__` before the page's own scripts; `invoquer(commande, args)` posts one JSON
// text {id, commande, args} through the backend's channel and returns a promise; the host answers
// later by running the reply script for that id, which settles that promise and no other.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "commands/registre_commandes.hpp"

namespace lumivane::shell {

struct MessagePont {
    std::optional<std::uint64_t> id;  // nothing: the message cannot be answered at all
    std::string commande;             // empty: the message is unreadable (answered with an error)
    nlohmann::json args = nlohmann::json::object();
};

// Reads one posted text. Never throws: whatever the page sent, the result says what can be done.
MessagePont decoderMessage(std::string_view texte);

// The script injected at document start. `expressionCanal` is a JavaScript expression that yields
// a function posting one text to the host, or a false value when the channel is missing (then
// the page gets no bridge and runs as in a browser).
std::string scriptPont(std::string_view expressionCanal);

// The script that settles the page's request `id` with the command's answer. Only ASCII goes into
// it: every other character of the answer is escaped, and invalid UTF-8 is replaced.
std::string scriptReponse(std::uint64_t id, const ReponseCommande& reponse);

// The answer to a message whose command cannot be read.
inline constexpr std::string_view MESSAGE_ILLISIBLE = "Commande illisible";
// The answer to a page outside the application.
inline constexpr std::string_view PAGE_REFUSEE = "Commande refusée : page hors de l'application";

}  // namespace lumivane::shell
