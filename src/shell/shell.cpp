/*
 * Holds the platform-neutral half of the shell. A message from the page is decoded, checked
 * against the origin, and queued on the FileCommandes. The queue's callback hops back through
 * dispatch, so the reply script runs on the UI thread via evaluer_impl. The queue exists only for
 * the span of executer, and messages arriving outside it are dropped.
 */
#include "shell/shell.hpp"

#include "shell/file_commandes.hpp"
#include "shell/origine.hpp"
#include "shell/pont.hpp"

namespace lumivane::shell {

Shell::Shell(const ContexteShell& contexte, std::string origine) : contexte_(contexte), origine_(std::move(origine)) {}

Shell::~Shell() = default;

std::optional<std::string> Shell::executer() {
    // Created before the backend starts, so the first message the page posts already finds a
    // queue.
    file_ = std::make_unique<FileCommandes>(*contexte_.commandes);
    auto erreur = executer_impl();
    // The worker's last answers still go through `dispatch`, so the backend must be alive: the
    // queue ends here, not in the destructor.
    file_.reset();
    return erreur;
}

void Shell::messageRecu(std::string_view texte, std::string_view adressePage) {
    MessagePont message = decoderMessage(texte);
    // Without an id there is no promise to settle, so nothing is answered, not even an error.
    if (!message.id) return;  // no promise to settle
    const std::uint64_t id = *message.id;
    // The page is checked before the command text, so a page of another origin gets the refusal
    // even for a well-formed command.
    if (!pageDeLApplication(adressePage, origine_)) return repondre(id, ReponseCommande::echec(std::string(PAGE_REFUSEE)));
    if (message.commande.empty()) return repondre(id, ReponseCommande::echec(std::string(MESSAGE_ILLISIBLE)));
    // Outside executer there is no queue, and the message is dropped unanswered.
    if (!file_) return;
    file_->soumettre(std::move(message.commande), std::move(message.args), [this, id](ReponseCommande reponse) {
        // The callback can come from the queue's worker. evaluer_impl is for the UI thread only,
        // so the answer is re-posted there. Capturing this holds because executer destroys the
        // queue before returning.
        dispatch([this, id, reponse = std::move(reponse)] { repondre(id, reponse); });
    });
}

void Shell::repondre(std::uint64_t id, const ReponseCommande& reponse) { evaluer_impl(scriptReponse(id, reponse)); }

std::string Shell::scriptPontPourCanal(std::string_view expressionCanal) { return scriptPont(expressionCanal); }

ReponseSchema Shell::repondreRequete(std::string_view chemin) const {
    return repondreFichier(chemin, contexte_.fenetre.entree, contexte_.politiqueSecurite);
}

bool Shell::navigationPermise(std::string_view adresse) const { return shell::navigationPermise(adresse, origine_); }

std::string Shell::adresseEntree() const { return origine_ + "/" + contexte_.fenetre.entree; }

}  // namespace lumivane::shell
