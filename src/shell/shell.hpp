#pragma once
// The desktop shell: one window with a web view showing the embedded front end, a command bridge,
// and the content-security policy. The class below is the platform-neutral part: it owns the
// bridge (message reading, the ordered command queue, the answers), the navigation policy and the
// serving of embedded files. Each platform is one backend file (gtk_webkit.cpp on Linux,
// webview2.cpp on Windows) that derives from it, overrides the `*_impl` hooks and defines
// `creerShell`; contexte.cpp builds what the shell needs before it starts.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "commands/registre_commandes.hpp"
#include "shell/reponse_schema.hpp"

namespace lumivane::shell {

class FileCommandes;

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

class Shell {
public:
    // `origine` is where the backend serves the application's pages, without the final "/".
    Shell(const ContexteShell& contexte, std::string origine);
    virtual ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Runs until the window closes. Answers the shell's error text when it cannot start. Commands
    // still running when the window closes finish before this returns.
    std::optional<std::string> executer();

    // Runs `travail` on the UI thread, soon; callable from any thread. The only way other
    // threads reach the window.
    void dispatch(std::function<void()> travail) { dispatch_impl(std::move(travail)); }

protected:
    // Creates the window and the web view, loads `adresseEntree()`, runs the event loop.
    virtual std::optional<std::string> executer_impl() = 0;
    virtual void dispatch_impl(std::function<void()> travail) = 0;
    // Runs a script in the page's top frame (UI thread only).
    virtual void evaluer_impl(const std::string& script) = 0;

    // For the backend, on the UI thread: the page at `adressePage` posted `texte` on the channel.
    void messageRecu(std::string_view texte, std::string_view adressePage);
    // The bridge script for this backend's channel (see pont.hpp).
    static std::string scriptPontPourCanal(std::string_view expressionCanal);
    ReponseSchema repondreRequete(std::string_view chemin) const;
    bool navigationPermise(std::string_view adresse) const;
    std::string adresseEntree() const;

    const ContexteShell& contexte() const { return contexte_; }
    const std::string& origine() const { return origine_; }

private:
    void repondre(std::uint64_t id, const ReponseCommande& reponse);

    const ContexteShell& contexte_;
    const std::string origine_;
    std::unique_ptr<FileCommandes> file_;  // exists while `executer` runs
};

// Defined by the backend compiled into the program.
std::unique_ptr<Shell> creerShell(const ContexteShell& contexte);

}  // namespace lumivane::shell
