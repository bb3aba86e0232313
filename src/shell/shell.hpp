#pragma once
// The desktop shell: one window with a web view showing the embedded front end, a command bridge,
// and the content-security policy. Platform-neutral interface; one backend file per platform
// (gtk_webkit.cpp now, webview2.cpp later).
#include <memory>
#include <optional>
#include <string>

#include "commands/registre_commandes.hpp"

namespace lumivane::shell {

struct ConfigurationFenetre {
    std::string etiquette = "main";
    std::string titre;
    int largeur = 1200;
    int hauteur = 800;
    int largeurMin = 360;
    int hauteurMin = 560;
    std::string entree = "index.html";
};

// Everything the shell needs, built before it starts (on the start-up thread): the window, the
// policy, the commands, and the check that the embedded front end is there and readable.
struct ContexteShell {
    ConfigurationFenetre fenetre;
    std::string politiqueSecurite;          // Content-Security-Policy header value
    const RegistreCommandes* commandes = nullptr;
    std::string dossierDonnees;             // the web view's persistent storage
    std::string dossierCache;
    bool automatisation = false;            // driven by WebKitWebDriver (tests only)
};

// The policy sent with every document of the window's origin.
std::string politiqueSecuriteContenu();

// Builds the context; throws std::runtime_error with the reason when something is missing.
ContexteShell construireContexte(const RegistreCommandes& commandes, bool automatisation);

// Runs the shell until the window closes. Returns the shell's error text when it cannot start.
std::optional<std::string> executerShell(const ContexteShell& contexte);

}  // namespace lumivane::shell
