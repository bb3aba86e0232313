// The start-up floor: the least a WebKitGTK window of ours costs on this machine. One window, one
// web view, the same custom scheme registered the same way as the application's, and a one-line
// page with one field. The start-up benchmark measures it beside the application, in the same
// run and through the same WebDriver, so the application's times can be read against what the
// engine itself costs here.
//   plancher-demarrage [--automation]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

namespace {

// One field, focused once the first frame is painted; the marks are read by the benchmark.
constexpr const char* PAGE =
    "<!doctype html><meta charset=utf-8><title>Plancher</title><label>Plancher <input id=champ></label><script>"
    "performance.mark('plancher:script');requestAnimationFrame(()=>setTimeout(()=>{document.getElementById('champ')"
    ".focus();performance.mark('plancher:premier-champ');},0));</script>\n";

void requeteSchema(WebKitURISchemeRequest* requete, gpointer) {
    GInputStream* flux = g_memory_input_stream_new_from_data(PAGE, static_cast<gssize>(std::strlen(PAGE)), nullptr);
    webkit_uri_scheme_request_finish(requete, flux, static_cast<gint64>(std::strlen(PAGE)), "text/html");
    g_object_unref(flux);
}

WebKitWebView* vuePourAutomatisation(WebKitAutomationSession*, gpointer vue) { return WEBKIT_WEB_VIEW(vue); }

void automatisationDemarree(WebKitWebContext*, WebKitAutomationSession* session, gpointer vue) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "plancher-demarrage");
    webkit_application_info_set_version(info, 1, 0, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(vuePourAutomatisation), vue);
}

}  // namespace

int main(int argc, char** argv) {
    const bool automatisation = argc == 2 && std::strcmp(argv[1], "--automation") == 0;
    gtk_init(nullptr, nullptr);
    const gchar* base = g_getenv("PLANCHER_DONNEES");
    const std::string donnees = std::string(base ? base : g_get_tmp_dir()) + "/plancher-demarrage";
    WebKitWebsiteDataManager* gestion = webkit_website_data_manager_new(
        "base-data-directory", (donnees + "/donnees").c_str(), "base-cache-directory", (donnees + "/cache").c_str(), nullptr);
    WebKitWebContext* contexte = webkit_web_context_new_with_website_data_manager(gestion);
    webkit_web_context_register_uri_scheme(contexte, "lumivane", requeteSchema, nullptr, nullptr);
    WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexte);
    webkit_security_manager_register_uri_scheme_as_secure(securite, "lumivane");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, "lumivane");

    WebKitWebView* vue = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte,
                                                      "is-controlled-by-automation", automatisation, nullptr));
    if (automatisation) {
        webkit_web_context_set_automation_allowed(contexte, TRUE);
        g_signal_connect(contexte, "automation-started", G_CALLBACK(automatisationDemarree), vue);
    }
    GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(fenetre), "Plancher");
    gtk_window_set_default_size(GTK_WINDOW(fenetre), 1200, 800);
    gtk_container_add(GTK_CONTAINER(fenetre), GTK_WIDGET(vue));
    g_signal_connect(fenetre, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(fenetre);
    webkit_web_view_load_uri(vue, "lumivane://app/index.html");
    gtk_main();
    g_object_unref(contexte);
    g_object_unref(gestion);
    return 0;
}
