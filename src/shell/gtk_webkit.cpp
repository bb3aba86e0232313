// GTK + WebKitGTK backend of the desktop shell.
//
// The front end is served from the custom scheme "lumivane://app/", registered as secure and
// CORS-enabled so the page is a secure context (Web Crypto, crypto.randomUUID). The web view's
// storage lives in a persistent folder; its key is the origin, which must never change.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "identite/identite.hpp"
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

// The page posts its texts on WebKit's message handler "lumivane".
constexpr const char* CANAL =
    "window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lumivane && "
    "((texte) => window.webkit.messageHandlers.lumivane.postMessage(texte))";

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

// The window's own background, drawn where the web view has not drawn yet.
void peindreFondFenetre(GtkWidget* fenetre, const GdkRGBA& couleur) {
    // The colour is written back from its parsed value: no text of the page reaches the style sheet.
    std::unique_ptr<gchar, decltype(&g_free)> texte(gdk_rgba_to_string(&couleur), g_free);
    const std::string css = std::string("window { background-color: ") + texte.get() + "; }";
    RefG<GtkCssProvider> style(gtk_css_provider_new());
    if (!gtk_css_provider_load_from_data(style.get(), css.c_str(), -1, nullptr)) return;
    gtk_style_context_add_provider(gtk_widget_get_style_context(fenetre), GTK_STYLE_PROVIDER(style.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

class ShellGtk final : public Shell {
public:
    explicit ShellGtk(const ContexteShell& contexte) : Shell(contexte, std::string(identite::ORIGINE_APPLICATION)) {}

protected:
    std::optional<std::string> executer_impl() override;

    void dispatch_impl(std::function<void()> travail) override {
        auto* t = new std::function<void()>(std::move(travail));
        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, executerTravail, t, detruireTravail);
    }

    void evaluer_impl(const std::string& script) override {
        if (!vue_) return;  // the window is gone: nobody waits for the answer
        webkit_web_view_evaluate_javascript(vue_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }

private:
    static gboolean executerTravail(gpointer t) {
        (*static_cast<std::function<void()>*>(t))();
        return G_SOURCE_REMOVE;
    }
    static void detruireTravail(gpointer t) { delete static_cast<std::function<void()>*>(t); }

    static void messagePoste(WebKitUserContentManager*, WebKitJavascriptResult* resultat, gpointer soi) {
        auto* shell = static_cast<ShellGtk*>(soi);
        JSCValue* valeur = webkit_javascript_result_get_js_value(resultat);
        if (!jsc_value_is_string(valeur)) return;
        std::unique_ptr<gchar, decltype(&g_free)> texte(jsc_value_to_string(valeur), g_free);
        const gchar* adresse = webkit_web_view_get_uri(shell->vue_);
        shell->messageRecu(texte ? texte.get() : "", adresse ? adresse : "");
    }

    static void requeteSchema(WebKitURISchemeRequest* requete, gpointer soi) {
        const gchar* chemin = webkit_uri_scheme_request_get_path(requete);
        const ReponseSchema r = static_cast<ShellGtk*>(soi)->repondreRequete(chemin ? chemin : "");
        if (r.statut != 200) {
            std::unique_ptr<GError, decltype(&g_error_free)> erreur(
                g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, r.erreur.c_str()), g_error_free);
            webkit_uri_scheme_request_finish_error(requete, erreur.get());
            return;
        }
        // The embedded bytes live as long as the process: the stream reads them in place.
        RefG<GInputStream> flux(g_memory_input_stream_new_from_data(r.octets.data(), static_cast<gssize>(r.octets.size()), nullptr));
        RefG<WebKitURISchemeResponse> reponse(webkit_uri_scheme_response_new(flux.get(), static_cast<gint64>(r.octets.size())));
        webkit_uri_scheme_response_set_status(reponse.get(), static_cast<guint>(r.statut), r.raison.c_str());
        SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        for (const auto& [nom, valeur] : r.entetes) {
            soup_message_headers_replace(entetes, nom.c_str(), valeur.c_str());
            if (nom == "Content-Type") webkit_uri_scheme_response_set_content_type(reponse.get(), valeur.c_str());
        }
        webkit_uri_scheme_response_set_http_headers(reponse.get(), entetes);  // takes ownership
        webkit_uri_scheme_request_finish_with_response(requete, reponse.get());
    }

    static gboolean deciderNavigation(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer soi) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (static_cast<ShellGtk*>(soi)->navigationPermise(uri ? uri : "")) return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    // The window is shown once the page has loaded (it paints the stored theme from its first
    // frame), so a dark-theme user never sees a blank white window first. Until the web process
    // draws its first frame, the view shows its own background: the page's, read just before
    // showing, instead of the toolkit's grey. A slow page (a busy machine) is asked for its colour
    // again after a short wait, and shows as soon as it has one; a page that fails still gets its
    // window after a longer wait.
    static void chargementChange(WebKitWebView* vue, WebKitLoadEvent evenement, gpointer soi) {
        if (evenement == WEBKIT_LOAD_FINISHED) lireFond(vue, fondLu, soi);
    }
    static void lireFond(WebKitWebView* vue, GAsyncReadyCallback suite, gpointer soi) {
        constexpr const char* FOND_PAGE = "getComputedStyle(document.documentElement).backgroundColor";
        webkit_web_view_evaluate_javascript(vue, FOND_PAGE, -1, nullptr, nullptr, nullptr, suite, soi);
    }
    // Takes the page's background for the view and the window; false when the page has none yet.
    static bool appliquerFond(GObject* source, GAsyncResult* resultat, gpointer soi) {
        auto* vue = WEBKIT_WEB_VIEW(source);
        RefG<JSCValue> valeur(webkit_web_view_evaluate_javascript_finish(vue, resultat, nullptr));
        if (!valeur.get() || !jsc_value_is_string(valeur.get())) return false;
        std::unique_ptr<gchar, decltype(&g_free)> texte(jsc_value_to_string(valeur.get()), g_free);
        GdkRGBA couleur{};
        // Opaque colours only: a transparent view would show the toolkit's grey again.
        if (!texte || !gdk_rgba_parse(&couleur, texte.get()) || couleur.alpha != 1.0) return false;
        webkit_web_view_set_background_color(vue, &couleur);
        if (auto* shell = static_cast<ShellGtk*>(soi); shell->fenetre_) peindreFondFenetre(shell->fenetre_, couleur);
        return true;
    }
    static void fondLu(GObject* source, GAsyncResult* resultat, gpointer soi) {
        appliquerFond(source, resultat, soi);
        static_cast<ShellGtk*>(soi)->montrerFenetre();
    }
    static void fondLuEnRetard(GObject* source, GAsyncResult* resultat, gpointer soi) {
        if (appliquerFond(source, resultat, soi)) static_cast<ShellGtk*>(soi)->montrerFenetre();
    }
    static gboolean pageLente(gpointer soi) {
        if (auto* shell = static_cast<ShellGtk*>(soi); shell->vue_ && !shell->fenetreMontree_) lireFond(shell->vue_, fondLuEnRetard, soi);
        return G_SOURCE_REMOVE;
    }
    static gboolean delaiAffichageEcoule(gpointer soi) {
        static_cast<ShellGtk*>(soi)->montrerFenetre();
        return G_SOURCE_REMOVE;
    }
    void montrerFenetre() {
        if (fenetreMontree_ || !fenetre_) return;
        fenetreMontree_ = true;
        gtk_widget_show_all(fenetre_);
    }

    static void fenetreFermee(GtkWidget*, gpointer soi) {
        static_cast<ShellGtk*>(soi)->vue_ = nullptr;
        static_cast<ShellGtk*>(soi)->fenetre_ = nullptr;
        gtk_main_quit();
    }

    static WebKitWebView* vuePourAutomatisation(WebKitAutomationSession*, gpointer soi) { return static_cast<ShellGtk*>(soi)->vue_; }

    static void automatisationDemarree(WebKitWebContext*, WebKitAutomationSession* session, gpointer soi) {
        std::unique_ptr<WebKitApplicationInfo, decltype(&webkit_application_info_unref)> info(webkit_application_info_new(),
                                                                                              webkit_application_info_unref);
        webkit_application_info_set_name(info.get(), std::string(identite::NOM_PAQUET).c_str());
        webkit_application_info_set_version(info.get(), identite::VERSION_MAJEURE, identite::VERSION_MINEURE,
                                            identite::VERSION_CORRECTIF);
        webkit_automation_session_set_application_info(session, info.get());
        g_signal_connect(session, "create-web-view", G_CALLBACK(vuePourAutomatisation), soi);
    }

    WebKitWebView* vue_ = nullptr;  // owned by the window
    GtkWidget* fenetre_ = nullptr;  // owned by GTK until closed
    bool fenetreMontree_ = false;
};

/** Wait after which a page still loading is asked for its colour, and the window shows with it. */
constexpr guint kDelaiPageLenteMs = 1500;
/** Longest wait for the page before the window is shown anyway. */
constexpr guint kDelaiAffichageMaxMs = 5000;

std::optional<std::string> ShellGtk::executer_impl() {
    if (!gtk_init_check(nullptr, nullptr)) return std::string("affichage indisponible (GTK n'a pas pu s'initialiser)");
    const ContexteShell& c = contexte();

    RefG<WebKitWebsiteDataManager> donnees(webkit_website_data_manager_new(
        "base-data-directory", c.dossierDonnees.c_str(), "base-cache-directory", c.dossierCache.c_str(), nullptr));
    RefG<WebKitWebContext> contexteWeb(webkit_web_context_new_with_website_data_manager(donnees.get()));
    const std::string schema(identite::SCHEMA_APPLICATION);
    webkit_web_context_register_uri_scheme(contexteWeb.get(), schema.c_str(), requeteSchema, this, nullptr);
    WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexteWeb.get());
    webkit_security_manager_register_uri_scheme_as_secure(securite, schema.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, schema.c_str());
    if (c.automatisation) {
        webkit_web_context_set_automation_allowed(contexteWeb.get(), TRUE);
        g_signal_connect(contexteWeb.get(), "automation-started", G_CALLBACK(automatisationDemarree), this);
    }

    RefG<WebKitUserContentManager> contenu(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler(contenu.get(), "lumivane");
    g_signal_connect(contenu.get(), "script-message-received::lumivane", G_CALLBACK(messagePoste), this);
    // The bridge exists only in the application's own pages.
    const std::string motifApplication = origine() + "/*";
    const gchar* const pagesDuPont[] = {motifApplication.c_str(), nullptr};
    const std::string pont = scriptPontPourCanal(CANAL);
    std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> script(
        webkit_user_script_new(pont.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                               pagesDuPont, nullptr),
        webkit_user_script_unref);
    webkit_user_content_manager_add_script(contenu.get(), script.get());

    vue_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexteWeb.get(), "user-content-manager",
                                        contenu.get(), "is-controlled-by-automation", c.automatisation ? TRUE : FALSE, nullptr));
    g_signal_connect(vue_, "decide-policy", G_CALLBACK(deciderNavigation), this);
    WebKitSettings* reglages = webkit_web_view_get_settings(vue_);
    webkit_settings_set_enable_developer_extras(reglages, FALSE);
    webkit_settings_set_javascript_can_access_clipboard(reglages, TRUE);

    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* fenetre = GTK_WINDOW(widget);
    gtk_widget_set_name(widget, c.fenetre.etiquette.c_str());
    gtk_window_set_title(fenetre, c.fenetre.titre.c_str());
    gtk_window_set_default_size(fenetre, c.fenetre.largeur, c.fenetre.hauteur);
    GdkGeometry minimum{};
    minimum.min_width = c.fenetre.largeurMin;
    minimum.min_height = c.fenetre.hauteurMin;
    gtk_window_set_geometry_hints(fenetre, nullptr, &minimum, GDK_HINT_MIN_SIZE);
    gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(vue_));
    g_signal_connect(widget, "destroy", G_CALLBACK(fenetreFermee), this);

    fenetre_ = widget;
    g_signal_connect(vue_, "load-changed", G_CALLBACK(chargementChange), this);
    g_timeout_add(kDelaiPageLenteMs, pageLente, this);
    g_timeout_add(kDelaiAffichageMaxMs, delaiAffichageEcoule, this);
    webkit_web_view_load_uri(vue_, adresseEntree().c_str());
    // The web process starts with the load: the icons are decoded meanwhile, before the window shows.
    poserIcones(fenetre);
    gtk_main();
    return std::nullopt;
}

}  // namespace

std::unique_ptr<Shell> creerShell(const ContexteShell& contexte) { return std::make_unique<ShellGtk>(contexte); }

}  // namespace lumivane::shell
