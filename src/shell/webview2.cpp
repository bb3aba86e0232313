// WebView2 backend of the desktop shell (Windows).
//
// A WebView2 page cannot live on a custom scheme of ours, so the front end is served on
// "https://lumivane.localhost/": a WebResourceRequested filter answers every request of that origin
// from the embedded set (with the policy header), and https makes the page a secure context. The
// web view's storage is keyed by that origin, which must never change.
//
// No WebView2Loader.dll ships with the executable: the installed Evergreen runtime is found the way
// Microsoft's loader finds it (the EdgeUpdate client-state key names its EBWebView folder) and its
// EmbeddedBrowserWebView.dll creates the environment.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>

#include "WebView2.h"

#include <atomic>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "identite/identite.hpp"
#include "platform/texte_windows.hpp"
#include "shell/shell.hpp"

namespace lumivane::shell {
namespace {

using plateforme::versUtf16;
using plateforme::versUtf8;

// The page posts its texts on WebView2's channel, from the application's own origin only.
constexpr const char* CANAL =
    "window.location.origin === 'https://lumivane.localhost' && window.chrome && window.chrome.webview && "
    "((texte) => window.chrome.webview.postMessage(texte))";

// Where the EdgeUpdate client-state of the WebView2 runtime (stable channel) names its folder.
constexpr const wchar_t* CLE_RUNTIME = L"SOFTWARE\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
// Registered in executer_impl and unregistered after its message loop ends.
constexpr const wchar_t* CLASSE_FENETRE = L"ZerpalLumivaneFenetre";
// In the WM_APP range, so no system message shares it. One posted message drains every queued job,
// not just one.
constexpr UINT MESSAGE_TRAVAIL = WM_APP + 1;
// The window is shown once the page has loaded (it paints the stored theme from its first frame),
// so a dark-theme user never sees a blank white window first; a page that takes too long or fails
// still gets its window after this wait.
constexpr UINT MINUTERIE_AFFICHAGE = 1;
// Whichever comes first, the load completion or this timer, shows the window. fenetreMontree_
// makes the later one a no-op.
constexpr UINT DELAI_AFFICHAGE_MAX_MS = 1500;

// Set by the Wine test: the message of a missing runtime goes to the standard error stream only.
constexpr const char* VARIABLE_SANS_DIALOGUE = "LUMIVANE_SANS_DIALOGUE";

// Shown only when the runtime cannot be loaded and VARIABLE_SANS_DIALOGUE is unset or empty.
constexpr const wchar_t* TITRE_RUNTIME_ABSENT = L"ZERPAL Lumivane Pro — WebView2 manquant";
constexpr const wchar_t* TEXTE_RUNTIME_ABSENT =
    L"ZERPAL Lumivane Pro a besoin de Microsoft Edge WebView2 Runtime, qui n'est pas installé sur cet ordinateur.\n\n"
    L"Installez « Microsoft Edge WebView2 Runtime » (programme d'installation Evergreen, gratuit, sur le site de "
    L"Microsoft), puis relancez l'application.";

// Owns one COM reference.
template <typename T>
class Com {
public:
    Com() = default;
    // Adopts without AddRef. Callers holding a borrowed pointer must AddRef before wrapping it.
    explicit Com(T* adopte) : p_(adopte) {}
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    // The source is left empty, so only one of the two releases the reference.
    Com(Com&& autre) noexcept : p_(std::exchange(autre.p_, nullptr)) {}
    Com& operator=(Com&& autre) noexcept {
        if (this != &autre) {
            liberer();
            p_ = std::exchange(autre.p_, nullptr);
        }
        return *this;
    }
    ~Com() { liberer(); }
    // For out-parameters: drops the current reference first.
    T** adresse() {
        // Reusing the same Com as an out-parameter therefore never leaks the previous reference.
        liberer();
        return &p_;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void liberer() {
        // The pointer is cleared before Release, so p_ never points at a released object.
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    template <typename U>
    Com<U> interroger(REFIID iid) const {
        Com<U> u;
        if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(u.adresse()));
        return u;
    }

private:
    T* p_ = nullptr;
};

// A text that WebView2 allocated and the caller frees.
class TexteCom {
public:
    TexteCom() = default;
    TexteCom(const TexteCom&) = delete;
    TexteCom& operator=(const TexteCom&) = delete;
    // CoTaskMemFree ignores a null pointer, so an out-parameter that was never filled is fine to
    // free.
    ~TexteCom() { CoTaskMemFree(p_); }
    LPWSTR* adresse() { return &p_; }
    // A text that was never filled reads as "".
    std::string utf8() const { return p_ ? versUtf8(p_) : std::string(); }

private:
    LPWSTR p_ = nullptr;
};

// One WebView2 callback interface whose Invoke runs a std::function. COM counts its references: the
// object deletes itself at the last Release, so it is created here and handed over as a Com<>.
template <typename Interface, typename... Args>
class Rappel final : public Interface {
public:
    using Fonction = std::function<HRESULT(Args...)>;

    // The new object starts at one reference, which the returned Com owns. By COM's rules, a
    // callee that keeps the handler takes its own reference, so releasing this Com after the call
    // does not destroy it.
    static Com<Interface> creer(REFIID iid, Fonction f) { return Com<Interface>(new Rappel(iid, std::move(f))); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objet) override {
        if (!objet) return E_POINTER;
        // Answers only the interface it was created for and IUnknown, handing out a new reference
        // each time.
        if (IsEqualIID(iid, iid_) || IsEqualIID(iid, IID_IUnknown)) {
            *objet = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *objet = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // The count is read into reste before delete, so no member is touched after destruction.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG reste = --references_;
        if (reste == 0) delete this;
        return reste;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return f_(args...); }

private:
    // Private constructor and destructor: only creer can build one, always on the heap, and only
    // Release can destroy it.
    Rappel(REFIID iid, Fonction f) : iid_(iid), f_(std::move(f)) {}
    ~Rappel() = default;

    const IID iid_;
    Fonction f_;
    // Starts at 1 for the reference creer hands out. The count is atomic so AddRef and Release
    // stay exact whichever thread calls them.
    std::atomic<ULONG> references_{1};
};

using RappelEnvironnement =
    Rappel<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT, ICoreWebView2Environment*>;
using RappelControleur = Rappel<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT, ICoreWebView2Controller*>;
using RappelMessage =
    Rappel<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*>;
using RappelRessource =
    Rappel<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*>;
using RappelNavigation =
    Rappel<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*>;
using RappelChargement =
    Rappel<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*>;
using RappelNouvelleFenetre =
    Rappel<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*>;

// The runtime's own export that WebView2Loader.dll calls.
using CreerEnvironnementInterne = HRESULT(STDMETHODCALLTYPE*)(BOOL, int, PCWSTR, IUnknown*,
                                                               ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// The installed runtime's EmbeddedBrowserWebView.dll: machine-wide (32-bit registry view) first,
// then per user.
std::optional<std::wstring> bibliothequeRuntime() {
    struct Lieu {
        HKEY racine;
        DWORD vue;
    };
    // Three places, in order: the machine-wide key in the 32-bit registry view, the per-user key,
    // then the machine-wide key in the 64-bit view. The first that names a folder holding the DLL
    // wins.
    for (const Lieu lieu : {Lieu{HKEY_LOCAL_MACHINE, RRF_SUBKEY_WOW6432KEY}, Lieu{HKEY_CURRENT_USER, 0},
                            Lieu{HKEY_LOCAL_MACHINE, RRF_SUBKEY_WOW6464KEY}}) {
        wchar_t dossier[MAX_PATH * 2] = {};
        // RegGetValueW takes the buffer size in bytes, not characters.
        DWORD taille = sizeof dossier;
        if (RegGetValueW(lieu.racine, CLE_RUNTIME, L"EBWebView", RRF_RT_REG_SZ | lieu.vue, nullptr, dossier, &taille) !=
            ERROR_SUCCESS) {
            continue;
        }
        std::wstring chemin = std::wstring(dossier) + L"\\x64\\EmbeddedBrowserWebView.dll";
        const DWORD attributs = GetFileAttributesW(chemin.c_str());
        // A value naming a missing file, or a directory, moves on to the next place.
        if (attributs != INVALID_FILE_ATTRIBUTES && !(attributs & FILE_ATTRIBUTE_DIRECTORY)) return chemin;
    }
    return std::nullopt;
}

// Example: E_FAIL gives "<quoi> (0x80004005)". The unsigned cast prints negative HRESULTs as eight
// hex digits.
std::string texteHresult(const char* quoi, HRESULT h) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(h));
    return std::string(quoi) + " (" + code + ")";
}

// COM on the UI thread, for the lifetime of the window.
class ApartementCom {
public:
    // SUCCEEDED also holds for S_FALSE, the answer when COM is already initialized on this thread,
    // and that call must be balanced by CoUninitialize too.
    ApartementCom() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ApartementCom(const ApartementCom&) = delete;
    ApartementCom& operator=(const ApartementCom&) = delete;
    ~ApartementCom() {
        if (ok_) CoUninitialize();
    }
    bool ok() const { return ok_; }

private:
    bool ok_;
};

class ShellWebView2 final : public Shell {
public:
    // The bridge channel in CANAL compares the page origin with a fixed text, so the page only
    // gets a bridge when its origin equals that text.
    explicit ShellWebView2(const ContexteShell& contexte) : Shell(contexte, std::string(identite::ORIGINE_WEBVIEW2)) {}

protected:
    std::optional<std::string> executer_impl() override;

    // The job is queued even when no window exists; it then runs only when a later MESSAGE_TRAVAIL
    // is handled. The post happens outside the lock.
    void dispatch_impl(std::function<void()> travail) override {
        HWND fenetre = nullptr;
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            travaux_.push_back(std::move(travail));
            fenetre = fenetre_;
        }
        if (fenetre) PostMessageW(fenetre, MESSAGE_TRAVAIL, 0, 0);
    }

    void evaluer_impl(const std::string& script) override {
        // vue_ is released in WM_DESTROY, so answers that land after the window closed are dropped
        // here.
        if (!vue_) return;  // the window is gone: nobody waits for the answer
        // A null completion handler: the script's result is never read.
        vue_->ExecuteScript(versUtf16(script).c_str(), nullptr);
    }

private:
    static LRESULT CALLBACK procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l);
    LRESULT traiter(HWND fenetre, UINT message, WPARAM w, LPARAM l);
    void executerTravaux();
    void ajusterVue();
    HRESULT environnementCree(HRESULT resultat, ICoreWebView2Environment* environnement);
    HRESULT controleurCree(HRESULT resultat, ICoreWebView2Controller* controleur);
    void echouer(std::string erreur);
    void montrerFenetre();
    // Logical to physical pixels, rounded by MulDiv. Example: 360 at 144 dpi gives 360 × 144 / 96
    // = 540.
    int pixels(int logiques) const { return MulDiv(logiques, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI); }

    std::mutex mutex_;
    std::deque<std::function<void()>> travaux_;
    HWND fenetre_ = nullptr;  // under mutex_ for dispatch; the UI thread owns the window
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    // Read and written on the UI thread only, so it needs no lock.
    bool fenetreMontree_ = false;
    Com<ICoreWebView2Environment> environnement_;
    Com<ICoreWebView2Controller> controleur_;
    Com<ICoreWebView2> vue_;
    // The first failure only; later ones are ignored by echouer.
    std::optional<std::string> erreur_;
};

LRESULT CALLBACK ShellWebView2::procedure(HWND fenetre, UINT message, WPARAM w, LPARAM l) {
    // CreateWindowExW passes this as lpCreateParams, stored here in the window's user data.
    // Messages sent before WM_NCCREATE find no pointer and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(l);
        SetWindowLongPtrW(fenetre, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* soi = reinterpret_cast<ShellWebView2*>(GetWindowLongPtrW(fenetre, GWLP_USERDATA));
    return soi ? soi->traiter(fenetre, message, w, l) : DefWindowProcW(fenetre, message, w, l);
}

LRESULT ShellWebView2::traiter(HWND fenetre, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case MESSAGE_TRAVAIL:
            executerTravaux();
            return 0;
        case WM_TIMER:
            if (w == MINUTERIE_AFFICHAGE) montrerFenetre();
            return 0;
        case WM_SIZE:
            ajusterVue();
            return 0;
        case WM_GETMINMAXINFO: {
            // The minimum is in logical pixels of the client area: scaled, then framed.
            RECT cadre{0, 0, pixels(contexte().fenetre.largeurMin), pixels(contexte().fenetre.hauteurMin)};
            AdjustWindowRectExForDpi(&cadre, static_cast<DWORD>(GetWindowLongPtrW(fenetre, GWL_STYLE)), FALSE,
                                     static_cast<DWORD>(GetWindowLongPtrW(fenetre, GWL_EXSTYLE)), dpi_);
            auto* info = reinterpret_cast<MINMAXINFO*>(l);
            info->ptMinTrackSize = {cadre.right - cadre.left, cadre.bottom - cadre.top};
            return 0;
        }
        case WM_DPICHANGED: {
            // The high word carries the new Y-axis dpi. The suggested rectangle is then applied as
            // is; the resulting WM_SIZE resizes the view.
            dpi_ = HIWORD(w);
            const auto* propose = reinterpret_cast<const RECT*>(l);
            SetWindowPos(fenetre, nullptr, propose->left, propose->top, propose->right - propose->left,
                         propose->bottom - propose->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            DestroyWindow(fenetre);
            return 0;
        case WM_DESTROY:
            // The controller is closed before the view and controller references are dropped.
            if (controleur_) controleur_->Close();
            vue_.liberer();
            controleur_.liberer();
            {
                std::lock_guard<std::mutex> verrou(mutex_);
                // Once cleared, dispatch stops posting, and a controller arriving late sees the
                // window gone.
                fenetre_ = nullptr;
            }
            // Ends the GetMessageW loop in executer_impl.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(fenetre, message, w, l);
    }
}

// Jobs run in the order they were queued, one at a time. Each runs outside the lock so it may
// itself call dispatch, and the loop also runs jobs queued while it works until the deque is
// empty.
void ShellWebView2::executerTravaux() {
    for (;;) {
        std::function<void()> travail;
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            if (travaux_.empty()) return;
            travail = std::move(travaux_.front());
            travaux_.pop_front();
        }
        travail();
    }
}

void ShellWebView2::ajusterVue() {
    HWND fenetre = nullptr;
    {
        std::lock_guard<std::mutex> verrou(mutex_);
        fenetre = fenetre_;
    }
    // WM_SIZE can arrive before the controller exists; the view is sized again once it is made.
    if (!controleur_ || !fenetre) return;
    RECT client;
    GetClientRect(fenetre, &client);
    controleur_->put_Bounds(client);
}

void ShellWebView2::montrerFenetre() {
    HWND fenetre = nullptr;
    {
        std::lock_guard<std::mutex> verrou(mutex_);
        fenetre = fenetre_;
    }
    if (fenetreMontree_ || !fenetre) return;
    fenetreMontree_ = true;
    // The timer is killed so it cannot fire again after the page has shown the window.
    KillTimer(fenetre, MINUTERIE_AFFICHAGE);
    ShowWindow(fenetre, SW_SHOWNORMAL);
    UpdateWindow(fenetre);
}

// Destroying the window leads through WM_DESTROY to the end of the message loop, and executer_impl
// then returns the stored error. Without a window yet, the error is only stored.
void ShellWebView2::echouer(std::string erreur) {
    if (!erreur_) erreur_ = std::move(erreur);
    HWND fenetre = nullptr;
    {
        std::lock_guard<std::mutex> verrou(mutex_);
        fenetre = fenetre_;
    }
    if (fenetre) DestroyWindow(fenetre);
}

HRESULT ShellWebView2::environnementCree(HRESULT resultat, ICoreWebView2Environment* environnement) {
    if (FAILED(resultat) || !environnement) {
        echouer(texteHresult("création de l'environnement WebView2 impossible", resultat));
        // S_OK is returned to WebView2 whatever happened; the failure travels through erreur_
        // instead.
        return S_OK;
    }
    // The environment pointer is only borrowed for this call, so a reference is taken before Com
    // adopts it.
    environnement->AddRef();
    environnement_ = Com<ICoreWebView2Environment>(environnement);
    const HRESULT h = environnement_->CreateCoreWebView2Controller(
        fenetre_, RappelControleur::creer(IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                          [this](HRESULT r, ICoreWebView2Controller* c) { return controleurCree(r, c); })
                      .get());
    if (FAILED(h)) echouer(texteHresult("création de la vue WebView2 impossible", h));
    return S_OK;
}

HRESULT ShellWebView2::controleurCree(HRESULT resultat, ICoreWebView2Controller* controleur) {
    if (FAILED(resultat) || !controleur) {
        echouer(texteHresult("création de la vue WebView2 impossible", resultat));
        return S_OK;
    }
    // WM_DESTROY has already run, so the controller is not kept and nothing loads.
    if (!fenetre_) return S_OK;  // closed while the view was being made
    controleur->AddRef();
    controleur_ = Com<ICoreWebView2Controller>(controleur);
    controleur_->get_CoreWebView2(vue_.adresse());
    if (!vue_) {
        echouer("vue WebView2 absente");
        return S_OK;
    }

    // Developer tools, host objects and the status bar are turned off. Web messages stay on
    // because the bridge channel relies on chrome.webview.postMessage.
    Com<ICoreWebView2Settings> reglages;
    if (SUCCEEDED(vue_->get_Settings(reglages.adresse())) && reglages) {
        reglages->put_AreDevToolsEnabled(FALSE);
        reglages->put_AreHostObjectsAllowed(FALSE);
        reglages->put_IsStatusBarEnabled(FALSE);
        reglages->put_IsWebMessageEnabled(TRUE);
    }

    // The bridge, defined before the page's own scripts.
    vue_->AddScriptToExecuteOnDocumentCreated(versUtf16(scriptPontPourCanal(CANAL)).c_str(), nullptr);

    // The tokens are not kept, so no handler is ever removed; the handlers go away with the view.
    EventRegistrationToken jeton{};
    vue_->add_WebMessageReceived(
        RappelMessage::creer(IID_ICoreWebView2WebMessageReceivedEventHandler,
                             [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                                 TexteCom texte, source;
                                 // Anything but a text (a posted object) is not a bridge message.
                                 if (FAILED(args->TryGetWebMessageAsString(texte.adresse()))) return S_OK;
                                 // The source is the address of the posting document. messageRecu
                                 // refuses commands from any address outside the origin.
                                 args->get_Source(source.adresse());
                                 messageRecu(texte.utf8(), source.utf8());
                                 return S_OK;
                             })
            .get(),
        &jeton);

    const std::wstring filtre = versUtf16(origine() + "/*");
    vue_->AddWebResourceRequestedFilter(filtre.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    vue_->add_WebResourceRequested(
        RappelRessource::creer(
            IID_ICoreWebView2WebResourceRequestedEventHandler,
            [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                Com<ICoreWebView2WebResourceRequest> requete;
                TexteCom adresse;
                if (FAILED(args->get_Request(requete.adresse())) || !requete || FAILED(requete->get_Uri(adresse.adresse()))) {
                    return S_OK;
                }
                const auto chemin = cheminSousOrigine(adresse.utf8(), origine());
                // An address outside the origin gets no response set here.
                if (!chemin) return S_OK;
                const ReponseSchema r = repondreRequete(*chemin);
                // A 404 has no body stream.
                Com<IStream> flux(r.statut == 200 ? SHCreateMemStream(reinterpret_cast<const BYTE*>(r.octets.data()),
                                                                      static_cast<UINT>(r.octets.size()))
                                                  : nullptr);
                Com<ICoreWebView2WebResourceResponse> reponse;
                const std::wstring entetes = versUtf16(blocEntetes(r));
                // The status, reason and CRLF header block from ReponseSchema become the WebView2
                // response. If creating it fails, no response is set.
                if (SUCCEEDED(environnement_->CreateWebResourceResponse(flux.get(), r.statut, versUtf16(r.raison).c_str(),
                                                                        entetes.c_str(), reponse.adresse()))) {
                    args->put_Response(reponse.get());
                }
                return S_OK;
            })
            .get(),
        &jeton);

    vue_->add_NavigationStarting(RappelNavigation::creer(IID_ICoreWebView2NavigationStartingEventHandler,
                                                         [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                                                             TexteCom adresse;
                                                             args->get_Uri(adresse.adresse());
                                                             // Any navigation the policy refuses is cancelled
                                                             // before it starts.
                                                             if (!navigationPermise(adresse.utf8())) args->put_Cancel(TRUE);
                                                             return S_OK;
                                                         })
                                     .get(),
                                 &jeton);
    // Handled without a new view: window.open answers null and nothing opens.
    vue_->add_NewWindowRequested(RappelNouvelleFenetre::creer(IID_ICoreWebView2NewWindowRequestedEventHandler,
                                                              [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                                                                  // Marked handled without supplying a new view.
                                                                  args->put_Handled(TRUE);
                                                                  return S_OK;
                                                              })
                                      .get(),
                                  &jeton);

    vue_->add_NavigationCompleted(RappelChargement::creer(IID_ICoreWebView2NavigationCompletedEventHandler,
                                                          [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
                                                              // Shows the window on completion, whether the load
                                                              // succeeded or failed, since the arguments are not
                                                              // read.
                                                              montrerFenetre();
                                                              return S_OK;
                                                          })
                                      .get(),
                                  &jeton);

    ajusterVue();
    controleur_->put_IsVisible(TRUE);
    vue_->Navigate(versUtf16(adresseEntree()).c_str());
    return S_OK;
}

std::optional<std::string> ShellWebView2::executer_impl() {
    const auto bibliotheque = bibliothequeRuntime();
    HMODULE module = bibliotheque ? LoadLibraryW(bibliotheque->c_str()) : nullptr;
    // A missing registry entry, an unloadable DLL, or a missing export all leave creer null and
    // end up in the same message.
    const auto creer = module ? reinterpret_cast<CreerEnvironnementInterne>(
                                    reinterpret_cast<void*>(GetProcAddress(module, "CreateWebViewEnvironmentWithOptionsInternal")))
                              : nullptr;
    if (!creer) {
        const char* sansDialogue = std::getenv(VARIABLE_SANS_DIALOGUE);
        if (!sansDialogue || !*sansDialogue) {
            MessageBoxW(nullptr, TEXTE_RUNTIME_ABSENT, TITRE_RUNTIME_ABSENT, MB_OK | MB_ICONERROR);
        }
        return std::string("Microsoft Edge WebView2 Runtime introuvable : installez-le puis relancez l'application");
    }

    // COM stays initialized for the whole run, until after the message loop.
    ApartementCom com;
    if (!com.ok()) return std::string("initialisation COM impossible");
    const ContexteShell& c = contexte();
    const HINSTANCE instance = GetModuleHandleW(nullptr);

    WNDCLASSEXW classe{};
    classe.cbSize = sizeof classe;
    classe.lpfnWndProc = procedure;
    classe.hInstance = instance;
    classe.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // System color brushes are passed as the color index plus one.
    classe.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    classe.lpszClassName = CLASSE_FENETRE;
    // Icon 1 of the executable's resources, at the sizes the system asks for.
    classe.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                 GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    classe.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    if (!RegisterClassExW(&classe)) return texteHresult("enregistrement de la fenêtre impossible", HRESULT_FROM_WIN32(GetLastError()));

    // The system dpi sizes the window before it exists. Example: 1200 × 800 at 120 dpi is 1500 ×
    // 1000 of client area, plus the frame.
    dpi_ = GetDpiForSystem();
    RECT cadre{0, 0, pixels(c.fenetre.largeur), pixels(c.fenetre.hauteur)};
    AdjustWindowRectExForDpi(&cadre, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
    HWND fenetre = CreateWindowExW(0, CLASSE_FENETRE, versUtf16(c.fenetre.titre).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                   CW_USEDEFAULT, cadre.right - cadre.left, cadre.bottom - cadre.top, nullptr, nullptr,
                                   instance, this);
    if (!fenetre) return texteHresult("création de la fenêtre impossible", HRESULT_FROM_WIN32(GetLastError()));
    {
        // Published under the lock so dispatch_impl can post to the window.
        std::lock_guard<std::mutex> verrou(mutex_);
        fenetre_ = fenetre;
    }
    // The window may open on a monitor of another scale than the system's.
    if (const UINT dpi = GetDpiForWindow(fenetre); dpi != 0 && dpi != dpi_) {
        dpi_ = dpi;
        RECT mis{0, 0, pixels(c.fenetre.largeur), pixels(c.fenetre.hauteur)};
        AdjustWindowRectExForDpi(&mis, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
        SetWindowPos(fenetre, nullptr, 0, 0, mis.right - mis.left, mis.bottom - mis.top, SWP_NOMOVE | SWP_NOZORDER);
    }
    // The fallback that shows the window if the page never completes a load.
    SetTimer(fenetre, MINUTERIE_AFFICHAGE, DELAI_AFFICHAGE_MAX_MS, nullptr);

    const std::wstring donnees = versUtf16(c.dossierDonnees);
    // The data folder is the web view's persistent storage. Creation completes asynchronously in
    // environnementCree, which in turn creates the controller.
    const HRESULT h = creer(TRUE, 0, donnees.c_str(), nullptr,
                            RappelEnvironnement::creer(IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                                       [this](HRESULT r, ICoreWebView2Environment* e) {
                                                           return environnementCree(r, e);
                                                       })
                                .get());
    // A synchronous failure destroys the window, so the loop below ends quickly.
    if (FAILED(h)) echouer(texteHresult("création de l'environnement WebView2 impossible", h));

    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on error; the loop stops on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The view and controller were released in WM_DESTROY; only the environment is left to release
    // here.
    environnement_.liberer();
    UnregisterClassW(CLASSE_FENETRE, instance);
    // Empty when the window closed without a failure.
    return erreur_;
}

}  // namespace

// The backend this file provides: the window and view built on WebView2.
std::unique_ptr<Shell> creerShell(const ContexteShell& contexte) { return std::make_unique<ShellWebView2>(contexte); }

}  // namespace lumivane::shell
