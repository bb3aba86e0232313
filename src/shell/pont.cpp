/*
 * Translates between the page's bridge and the host. decoderMessage reads a posted JSON text into
 * a MessagePont, scriptPont builds the injected script that numbers requests and keeps their
 * promises, and scriptReponse builds the script that settles one of them. The two scripts share
 * the frozen global named by FONCTION_REPONSE. Ids flow from the page's counter, through the
 * decoded message, and back into the reply script unchanged.
 */
#include "shell/pont.hpp"


namespace lumivane::shell {
namespace {

// The one global through which replies reach the page; defined by the bridge script, frozen.
constexpr std::string_view FONCTION_REPONSE = "__ZERPAL_HOTE_REPONSE__";

std::string enLitteralJs(const nlohmann::json& valeur) {
    return valeur.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

MessagePont decoderMessage(std::string_view texte) {
    MessagePont m;
    const auto json = nlohmann::json::parse(texte, nullptr, false);
    // With exceptions off, unparsable text yields a discarded value, which is not an object. The
    // result then has no id and is dropped unanswered.
    if (!json.is_object()) return m;
    // The page numbers its requests from 1; anything else (0, negative, fractional, text) cannot
    // be one of its promises.
    if (auto it = json.find("id"); it != json.end() && it->is_number_unsigned() && it->get<std::uint64_t>() > 0 &&
                                   it->get<std::uint64_t>() <= static_cast<std::uint64_t>(1) << 53) {
        // 2^53 bounds the integers a JavaScript number holds exactly, so no larger id can equal
        // one produced by the page's counter.
        m.id = it->get<std::uint64_t>();
    }
    if (auto it = json.find("commande"); it != json.end() && it->is_string()) m.commande = it->get<std::string>();
    if (auto it = json.find("args"); it != json.end() && it->is_object()) m.args = *it;
    return m;
}

// The page's counter starts at 1, matching the decoder's lower bound. A failed send rejects at
// once and forgets the id. The reply function ignores ids it does not hold, so a second answer to
// the same id does nothing. Both globals are non-writable and non-configurable.
std::string scriptPont(std::string_view expressionCanal) {
    // Spliced into the property name below; this must be the same text the reply script calls.
    const std::string reponse(FONCTION_REPONSE);
    return R"JS((() => {
  const envoyer = )JS" + std::string(expressionCanal) + R"JS(;
  if (!envoyer) return;
  const enAttente = new Map();
  let dernier = 0;
  const pont = Object.freeze({
    invoquer(commande, args) {
      return new Promise((resoudre, rejeter) => {
        const id = ++dernier;
        enAttente.set(id, { resoudre, rejeter });
        try {
          envoyer(JSON.stringify({ id, commande: String(commande), args: args ?? {} }));
        } catch (e) {
          enAttente.delete(id);
          rejeter(e instanceof Error ? e.message : String(e));
        }
      });
    },
  });
  const repondre = (id, ok, valeur) => {
    const attente = enAttente.get(id);
    if (!attente) return;
    enAttente.delete(id);
    if (ok) attente.resoudre(valeur); else attente.rejeter(valeur);
  };
  const fige = { enumerable: false, configurable: false, writable: false };
  Object.defineProperty(window, '__ZERPAL_HOTE__', { value: pont, ...fige });
  Object.defineProperty(window, ')JS" + reponse + R"JS(', { value: repondre, ...fige });
})();
)JS";
}

// Example: id 7, ok, value {"a":1} gives `window.__ZERPAL_HOTE_REPONSE__ &&
// window.__ZERPAL_HOTE_REPONSE__(7, true, {"a":1});`. The guard makes the script a no-op in a page
// without the bridge. A successful answer without a value sends null, and a failed one sends its
// error text.
std::string scriptReponse(std::uint64_t id, const ReponseCommande& reponse) {
    const nlohmann::json valeur = reponse.ok ? (reponse.valeur ? nlohmann::json(*reponse.valeur) : nlohmann::json(nullptr))
                                             : nlohmann::json(reponse.erreur);
    const std::string fonction = "window." + std::string(FONCTION_REPONSE);
    return fonction + " && " + fonction + "(" + std::to_string(id) + ", " + (reponse.ok ? "true" : "false") + ", " +
           enLitteralJs(valeur) + ");";
}

}  // namespace lumivane::shell
