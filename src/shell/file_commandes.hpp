#pragma once
// Host commands run one at a time, in the order received, on one worker thread, so a slow save
// never freezes the window. Each answer is handed to the callback given with its command, on the
// worker thread: the shell carries it back to the UI thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "commands/registre_commandes.hpp"

namespace lumivane::shell {

class FileCommandes {
public:
    using Repondre = std::function<void(ReponseCommande)>;

    explicit FileCommandes(const RegistreCommandes& registre);
    // Runs what was already submitted, then stops the worker.
    ~FileCommandes();
    FileCommandes(const FileCommandes&) = delete;
    FileCommandes& operator=(const FileCommandes&) = delete;

    void soumettre(std::string commande, nlohmann::json args, Repondre repondre);

private:
    struct Tache {
        std::string commande;
        nlohmann::json args;
        Repondre repondre;
    };
    void boucle();

    const RegistreCommandes& registre_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Tache> taches_;
    bool fin_ = false;
    std::thread travailleur_;  // last: starts once everything above exists
};

}  // namespace lumivane::shell
