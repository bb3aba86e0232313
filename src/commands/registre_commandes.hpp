#pragma once
// Named host commands: the page invokes one with a JSON object of arguments and receives
// either a text answer (null for commands that answer nothing) or a French error text.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace lumivane {

struct ReponseCommande {
    bool ok = true;
    std::optional<std::string> valeur;  // ok: the answered text, or nothing
    std::string erreur;                 // !ok: the French error text shown to the user

    static ReponseCommande texte(std::string v) { return {true, std::move(v), {}}; }
    static ReponseCommande vide() { return {true, std::nullopt, {}}; }
    static ReponseCommande echec(std::string message) { return {false, std::nullopt, std::move(message)}; }
};

using GestionnaireCommande = std::function<ReponseCommande(const nlohmann::json& args)>;

class RegistreCommandes {
public:
    void enregistrer(const std::string& nom, GestionnaireCommande gestionnaire) {
        commandes_[nom] = std::move(gestionnaire);
    }
    bool existe(const std::string& nom) const { return commandes_.count(nom) != 0; }

    // An unknown command or an exception inside a handler becomes an error answer: nothing escapes.
    ReponseCommande appeler(const std::string& nom, const nlohmann::json& args) const {
        auto it = commandes_.find(nom);
        if (it == commandes_.end()) return ReponseCommande::echec("Commande inconnue : " + nom);
        try {
            return it->second(args.is_object() ? args : nlohmann::json::object());
        } catch (const std::exception& e) {
            return ReponseCommande::echec(std::string("Erreur interne : ") + e.what());
        }
    }

private:
    std::map<std::string, GestionnaireCommande> commandes_;
};

}  // namespace lumivane
