// GTK + WebKitGTK backend of the desktop shell.
//
// The front end is served from the custom scheme "lumivane://app/", registered as secure and
// CORS-enabled so the page is a secure context (Web Crypto, crypto.randomUUID). The web view's
// storage lives in a persistent folder; its key is the origin, which must never change.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "assets/fichiers_embarques.hpp"
#include "main/identite.hpp"
#include "shell/shell.hpp"

namespace lumivane::shell {
namespace {

// RAII for GObject references.
template <typename T>
class RefG {
public:
    RefG() = default;
    explicit RefG(T* p) : p_(p) {}
    RefG(const RefG&) = delete;
    RefG& operator=(const RefG&) = delete;
    ~RefG() { if (p_) g_object_unref(p_); }
    T* get() const { return p_; }
private:
    T* p_ = nullptr;
};

// Defines the bridge object before any script of the page runs. `invoquer` posts one JSON text and
// gets a promise of the command's answered text (or null), rejected with the French error text.
constexpr const char* SCRIPT_PONT = R"JS(
(() => {
  const canal = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lumivane;
  if (!canal) return;
  const pont = Object.freeze({
    invoquer(commande, args) {
      return canal.postMessage(JSON.stringify({ commande: String(commande), args: args ?? {} }))
        .catch((e) => { throw (e instanceof Error ? e.message : String(e)); });
    },
  });
  Object.defineProperty(window, '__ZERPAL_HOTE__', { value: pont, enumerable: false, configurable: false, writable: false });
})();
)JS";

// Host commands run one at a time, in the order received, on one worker thread, so a slow save
// never freezes the window; each answer goes back to the GTK thread before it reaches the page.
class FileCommandes {
public:
    explicit FileCommandes(const RegistreCommandes& registre) : registre_(registre), travailleur_([this] { boucle(); }) {}
    ~FileCommandes() {
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            fin_ = true;
        }
        cv_.notify_all();
        travailleur_.join();
    }
    void soumettre(std::string commande, nlohmann::json args, std::function<void(ReponseCommande)> repondre) {
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            taches_.push_back({std::move(commande), std::move(args), std::move(repondre)});
        }
        cv_.notify_one();
    }

private:
    struct Tache {
        std::string commande;
        nlohmann::json args;
        std::function<void(ReponseCommande)> repondre;
    };
    void boucle() {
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
    const RegistreCommandes& registre_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Tache> taches_;
    bool fin_ = false;
    std::thread travailleur_;
};

struct EtatShell {
    const ContexteShell* contexte = nullptr;
    GtkWidget* fenetre = nullptr;
    WebKitWebView* vue = nullptr;
    std::unique_ptr<FileCommandes> file;
};

struct ReponseEnAttente {
    WebKitScriptMessageReply* reponse;
    JSCContext* contexteJs;
    ReponseCommande resultat;
};

gboolean livrerReponse(gpointer donnees) {
    std::unique_ptr<ReponseEnAttente> r(static_cast<ReponseEnAttente*>(donnees));
    if (r->resultat.ok) {
        JSCValue* valeur = r->resultat.valeur ? jsc_value_new_string(r->contexteJs, r->resultat.valeur->c_str())
                                              : jsc_value_new_null(r->contexteJs);
        webkit_script_message_reply_return_value(r->reponse, valeur);
        g_object_unref(valeur);
    } else {
        webkit_script_message_reply_return_error_message(r->reponse, r->resultat.erreur.c_str());
    }
    webkit_script_message_reply_unref(r->reponse);
    g_object_unref(r->contexteJs);
    return G_SOURCE_REMOVE;
}

// Only the application's own page may call host commands: a page of any other origin that ended
// up in the view must not be able to write files or open links.
bool pageDeLApplication(WebKitWebView* vue) {
    const gchar* uri = webkit_web_view_get_uri(vue);
    const std::string prefixe = std::string(identite::ORIGINE_APPLICATION) + "/";
    return uri != nullptr && std::string_view(uri).substr(0, prefixe.size()) == prefixe;
}

gboolean messageRecu(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reponse, gpointer donnees) {
    auto* etat = static_cast<EtatShell*>(donnees);
    if (!pageDeLApplication(etat->vue)) {
        webkit_script_message_reply_return_error_message(reponse, "Commande refusée : page hors de l'application");
        return TRUE;
    }
    std::string commande;
    nlohmann::json args = nlohmann::json::object();
    if (jsc_value_is_string(message)) {
        gchar* texte = jsc_value_to_string(message);
        const auto json = nlohmann::json::parse(texte, nullptr, false);
        g_free(texte);
        if (json.is_object()) {
            if (auto it = json.find("commande"); it != json.end() && it->is_string()) commande = it->get<std::string>();
            if (auto it = json.find("args"); it != json.end() && it->is_object()) args = *it;
        }
    }
    if (commande.empty()) {
        webkit_script_message_reply_return_error_message(reponse, "Commande illisible");
        return TRUE;
    }
    webkit_script_message_reply_ref(reponse);
    auto* contexteJs = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
    etat->file->soumettre(std::move(commande), std::move(args), [reponse, contexteJs](ReponseCommande resultat) {
        g_idle_add(livrerReponse, new ReponseEnAttente{reponse, contexteJs, std::move(resultat)});
    });
    return TRUE;
}

void repondreSchema(WebKitURISchemeRequest* requete, gpointer donnees) {
    const auto* etat = static_cast<EtatShell*>(donnees);
    std::string chemin = webkit_uri_scheme_request_get_path(requete) ? webkit_uri_scheme_request_get_path(requete) : "";
    while (!chemin.empty() && chemin.front() == '/') chemin.erase(0, 1);
    if (chemin.empty()) chemin = etat->contexte->fenetre.entree;
    const auto fichier = assets::trouverFichierEmbarque(chemin);
    if (!fichier) {
        GError* erreur = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Fichier introuvable : %s", chemin.c_str());
        webkit_uri_scheme_request_finish_error(requete, erreur);
        g_error_free(erreur);
        return;
    }
    // The embedded bytes live as long as the process: the stream reads them in place.
    RefG<GInputStream> flux(g_memory_input_stream_new_from_data(fichier->octets.data(),
                                                               static_cast<gssize>(fichier->octets.size()), nullptr));
    RefG<WebKitURISchemeResponse> reponse(webkit_uri_scheme_response_new(flux.get(), static_cast<gint64>(fichier->octets.size())));
    const std::string type(fichier->typeContenu);
    webkit_uri_scheme_response_set_content_type(reponse.get(), type.c_str());
    webkit_uri_scheme_response_set_status(reponse.get(), 200, "OK");
    SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(entetes, "Content-Type", type.c_str());
    soup_message_headers_replace(entetes, "Content-Security-Policy", etat->contexte->politiqueSecurite.c_str());
    soup_message_headers_replace(entetes, "Cache-Control", "no-cache");
    webkit_uri_scheme_response_set_http_headers(reponse.get(), entetes);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(requete, reponse.get());
}

void poserIcones(GtkWindow* fenetre) {
    GList* icones = nullptr;
    for (const char* nom : {"favicon-32x32.png", "icon-192.png", "icon-256.png"}) {
        const auto f = assets::trouverFichierEmbarque(nom);
        if (!f) continue;
        RefG<GdkPixbufLoader> lecteur(gdk_pixbuf_loader_new());
        if (gdk_pixbuf_loader_write(lecteur.get(), reinterpret_cast<const guchar*>(f->octets.data()), f->octets.size(), nullptr) &&
            gdk_pixbuf_loader_close(lecteur.get(), nullptr)) {
            if (GdkPixbuf* image = gdk_pixbuf_loader_get_pixbuf(lecteur.get())) icones = g_list_append(icones, g_object_ref(image));
        } else {
            gdk_pixbuf_loader_close(lecteur.get(), nullptr);
        }
    }
    if (icones) {
        gtk_window_set_icon_list(fenetre, icones);
        g_list_free_full(icones, g_object_unref);
    }
}

// The view never leaves the application: navigations to other addresses and new windows are
// refused (external links go through the `ouvrir_url_externe` command). Frames the page builds
// itself (about:blank for printing, blob: and data: addresses) stay allowed.
gboolean deciderNavigation(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string_view adresse = uri ? uri : "";
    const std::string origine = std::string(identite::ORIGINE_APPLICATION) + "/";
    for (std::string_view permise : {std::string_view(origine), std::string_view("about:"), std::string_view("blob:"),
                                     std::string_view("data:")}) {
        if (adresse.substr(0, permise.size()) == permise) return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

WebKitWebView* vuePourAutomatisation(WebKitAutomationSession*, gpointer donnees) {
    return static_cast<EtatShell*>(donnees)->vue;
}

void automatisationDemarree(WebKitWebContext*, WebKitAutomationSession* session, gpointer donnees) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, std::string(identite::NOM_PAQUET).c_str());
    webkit_application_info_set_version(info, 1, 0, 1);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(vuePourAutomatisation), donnees);
}

}  // namespace

std::optional<std::string> executerShell(const ContexteShell& contexte) {
    if (!gtk_init_check(nullptr, nullptr)) return std::string("affichage indisponible (GTK n'a pas pu s'initialiser)");

    EtatShell etat;
    etat.contexte = &contexte;
    etat.file = std::make_unique<FileCommandes>(*contexte.commandes);

    RefG<WebKitWebsiteDataManager> donnees(webkit_website_data_manager_new(
        "base-data-directory", contexte.dossierDonnees.c_str(), "base-cache-directory", contexte.dossierCache.c_str(), nullptr));
    RefG<WebKitWebContext> contexteWeb(webkit_web_context_new_with_website_data_manager(donnees.get()));
    const std::string schema(identite::SCHEMA_APPLICATION);
    webkit_web_context_register_uri_scheme(contexteWeb.get(), schema.c_str(), repondreSchema, &etat, nullptr);
    WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexteWeb.get());
    webkit_security_manager_register_uri_scheme_as_secure(securite, schema.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, schema.c_str());
    if (contexte.automatisation) {
        webkit_web_context_set_automation_allowed(contexteWeb.get(), TRUE);
        g_signal_connect(contexteWeb.get(), "automation-started", G_CALLBACK(automatisationDemarree), &etat);
    }

    RefG<WebKitUserContentManager> contenu(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler_with_reply(contenu.get(), "lumivane", nullptr);
    g_signal_connect(contenu.get(), "script-message-with-reply-received::lumivane", G_CALLBACK(messageRecu), &etat);
    const std::string motifApplication = std::string(identite::ORIGINE_APPLICATION) + "/*";
    const gchar* const pagesDuPont[] = {motifApplication.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new(SCRIPT_PONT, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, pagesDuPont, nullptr);
    webkit_user_content_manager_add_script(contenu.get(), script);
    webkit_user_script_unref(script);

    etat.vue = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexteWeb.get(), "user-content-manager",
                                            contenu.get(), "is-controlled-by-automation", contexte.automatisation ? TRUE : FALSE,
                                            nullptr));
    g_signal_connect(etat.vue, "decide-policy", G_CALLBACK(deciderNavigation), nullptr);
    WebKitSettings* reglages = webkit_web_view_get_settings(etat.vue);
    webkit_settings_set_enable_developer_extras(reglages, FALSE);
    webkit_settings_set_javascript_can_access_clipboard(reglages, TRUE);

    etat.fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* fenetre = GTK_WINDOW(etat.fenetre);
    gtk_widget_set_name(etat.fenetre, contexte.fenetre.etiquette.c_str());
    gtk_window_set_title(fenetre, contexte.fenetre.titre.c_str());
    gtk_window_set_default_size(fenetre, contexte.fenetre.largeur, contexte.fenetre.hauteur);
    GdkGeometry minimum{};
    minimum.min_width = contexte.fenetre.largeurMin;
    minimum.min_height = contexte.fenetre.hauteurMin;
    gtk_window_set_geometry_hints(fenetre, nullptr, &minimum, GDK_HINT_MIN_SIZE);
    poserIcones(fenetre);
    gtk_container_add(GTK_CONTAINER(etat.fenetre), GTK_WIDGET(etat.vue));
    g_signal_connect(etat.fenetre, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    const std::string adresse = std::string(identite::ORIGINE_APPLICATION) + "/" + contexte.fenetre.entree;
    webkit_web_view_load_uri(etat.vue, adresse.c_str());
    gtk_widget_show_all(etat.fenetre);
    gtk_main();
    return std::nullopt;
}

}  // namespace lumivane::shell
