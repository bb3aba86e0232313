/*
 * Runs submitted commands on one worker thread that takes them from a deque under a mutex and
 * sleeps on the condition variable while it is empty. The destructor sets fin_ and joins; the
 * worker returns only once fin_ is set and the queue is empty, so queued commands still run. Each
 * command is called outside the lock, so submitting never waits for a running one.
 */
#include "shell/file_commandes.hpp"

namespace lumivane::shell {

FileCommandes::FileCommandes(const RegistreCommandes& registre) : registre_(registre), travailleur_([this] { boucle(); }) {}

FileCommandes::~FileCommandes() {
    {
        std::lock_guard<std::mutex> verrou(mutex_);
        fin_ = true;
    }
    cv_.notify_all();
    travailleur_.join();
}

void FileCommandes::soumettre(std::string commande, nlohmann::json args, Repondre repondre) {
    {
        std::lock_guard<std::mutex> verrou(mutex_);
        taches_.push_back({std::move(commande), std::move(args), std::move(repondre)});
    }
    cv_.notify_one();
}

void FileCommandes::boucle() {
    for (;;) {
        Tache t;
        {
            std::unique_lock<std::mutex> verrou(mutex_);
            cv_.wait(verrou, [this] { return fin_ || !taches_.empty(); });
            if (taches_.empty()) return;
            t = std::move(taches_.front());
            taches_.pop_front();
        }
        t.repondre(registre_.appeler(t.commande, t.args));
    }
}

}  // namespace lumivane::shell
