/*
 * Builds the settings every shell backend starts from: window title, content security policy, the
 * command registry and the automation flag. It throws when the entry document is absent from the
 * embedded files, then places the web view's data and cache folders under the system's local data
 * folder, or the temporary folder when there is none, inside a subfolder named after the
 * application identifier.
 */
#include <stdexcept>

#include "assets/fichiers_embarques.hpp"
#include "identite/identite.hpp"
#include "platform/dossiers.hpp"
#include "shell/shell.hpp"

namespace lumivane::shell {

std::string politiqueSecuriteContenu() {
    const std::string origine(identite::ORIGINE_APPLICATION);
    return "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; "
           "img-src 'self' data: blob:; "
           "font-src 'self' data:; "
           "object-src 'none'; "
           "base-uri 'none'; "
           "connect-src 'self' https://zerpal.example https://www.zerpal.example "
           "ipc: http://ipc.localhost https://ipc.localhost " +
           origine + " http://lumivane.localhost https://lumivane.localhost "
           "http://127.0.0.1:* http://localhost:*";
}

ContexteShell construireContexte(const RegistreCommandes& commandes, bool automatisation) {
    ContexteShell c;
    c.fenetre.titre = std::string(identite::NOM_PRODUIT);
    c.politiqueSecurite = politiqueSecuriteContenu();
    // Only the address is kept: the registry must outlive the context and the shell built from it.
    c.commandes = &commandes;
    c.automatisation = automatisation;
    // The entry document must be in the embedded set; the other files are read when asked for.
    if (!assets::trouverFichierEmbarque(c.fenetre.entree)) {
        throw std::runtime_error("le front embarqué ne contient pas " + c.fenetre.entree);
    }
    const auto local = plateforme::dossierDonneesLocalesSysteme();
    const auto base = (local ? *local : plateforme::dossierTemporaire()) / std::string(identite::IDENTIFIANT_APPLICATION);
    c.dossierDonnees = (base / "webview").string();
    c.dossierCache = (base / "cache").string();
    return c;
}

}  // namespace lumivane::shell
