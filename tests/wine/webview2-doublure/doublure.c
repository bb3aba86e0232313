/* A stand-in for the WebView2 runtime, for the Wine layer only.
 *
 * Built with mingw as EmbeddedBrowserWebView.dll and registered in the Wine prefix where the
 * Evergreen runtime registers itself, so that lumivane.exe finds it exactly as it finds the real
 * one. It implements the few methods the program calls, answers E_NOTIMPL to every other one (and
 * records which), and plays one scenario once the program has navigated:
 *
 *   1. the engine asks for the entry page and a missing file through the program's resource
 *      filter, and records the answers (status, headers, size, start of the page);
 *   2. the page has loaded: the program should show its window;
 *   3. the page posts a bridge call, then a page of another origin posts one, then the page asks
 *      for the firewall's reading: the program answers each through ExecuteScript with its id;
 *   4. a navigation to another site and a new window are asked for: the program refuses both;
 *   5. the window is closed.
 *
 * Every step is a line of the journal named by LUMIVANE_DOUBLURE_JOURNAL; the Wine layer reads it.
 * This proves the program's side of the interfaces, not the real engine. */
#define COBJMACROS
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <objbase.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "WebView2.h"

/* ---- journal ---------------------------------------------------------------------------- */

static FILE *journal;

static void noter(const char *format, ...) {
  if (!journal) {
    const wchar_t *chemin = _wgetenv(L"LUMIVANE_DOUBLURE_JOURNAL");
    journal = _wfopen(chemin && *chemin ? chemin : L"C:\\doublure-webview2.log", L"ab");
    if (!journal) return;
  }
  va_list a;
  va_start(a, format);
  vfprintf(journal, format, a);
  va_end(a);
  fputc('\n', journal);
  fflush(journal);
}

/* UTF-8 of a wide text, on one line (line breaks shown as " | "), in a static buffer. */
static const char *utf8(const wchar_t *t) {
  /* Four rotating buffers let up to four results be used in one call; the journal lines below use
     two at most. A fifth call reuses the first buffer. */
  static char tampons[4][65536];
  static int n;
  char *b = tampons[n++ % 4];
  b[0] = 0;
  /* A null text gives "(nul)". */
  if (!t) return "(nul)";
  WideCharToMultiByte(CP_UTF8, 0, t, -1, b, sizeof tampons[0] - 1, NULL, NULL);
  b[sizeof tampons[0] - 1] = 0;
  /* Each CR or LF byte becomes a single '|', so one text stays on one journal line. */
  for (char *p = b; *p; ++p)
    if (*p == '\r' || *p == '\n') *p = '|';
  return b;
}

/* Out strings are allocated with CoTaskMemAlloc because COM callers free them with CoTaskMemFree.
   It returns NULL when allocation fails, and t must not be NULL. */
static wchar_t *copie_com(const wchar_t *t) {
  size_t n = (wcslen(t) + 1) * sizeof(wchar_t);
  wchar_t *c = CoTaskMemAlloc(n);
  if (c) memcpy(c, t, n);
  return c;
}

/* ---- objects ------------------------------------------------------------------------------ */

/* Every object of the stand-in starts like this; lpVtbl first, as COM wants. */
typedef struct Objet {
  /* lpVtbl must come first so a pointer to the struct is also the interface pointer. nom names the
     object in the journal; iid is the one interface other than IUnknown it answers to. */
  void *lpVtbl;
  LONG references;
  const char *nom;
  const IID *iid;
} Objet;

/* Answers only IUnknown and the object's own interface, both with the same pointer, adding a
   reference each time. */
static HRESULT STDMETHODCALLTYPE qi(Objet *o, REFIID iid, void **sortie) {
  if (!sortie) return E_POINTER;
  if (IsEqualIID(iid, &IID_IUnknown) || IsEqualIID(iid, o->iid)) {
    InterlockedIncrement(&o->references);
    *sortie = o;
    return S_OK;
  }
  *sortie = NULL;
  return E_NOINTERFACE;
}
static ULONG STDMETHODCALLTYPE ajouter_ref(Objet *o) { return InterlockedIncrement(&o->references); }
/* Frees with free at zero, matching the calloc in nouvel_objet. Objects that hold resources of
   their own need their own release, as the response has. */
static ULONG STDMETHODCALLTYPE liberer(Objet *o) {
  LONG reste = InterlockedDecrement(&o->references);
  if (reste == 0) free(o);
  return reste;
}

/* One stub per vtable slot: an unimplemented method says which slot of which object was called.
 * On x64 every method uses the same calling convention and the caller cleans up, so a stub that
 * reads only `This` stands for any signature. */
static HRESULT non_implemente(Objet *o, int place) {
  /* A null object is logged as "?". */
  noter("non-implemente %s #%d", o ? o->nom : "?", place);
  return E_NOTIMPL;
}
/* BOUCHON(n) defines bouchon_n; DIX(d) defines the ten stubs d0 to d9. */
#define BOUCHON(n) \
  static HRESULT STDMETHODCALLTYPE bouchon_##n(Objet *o) { return non_implemente(o, n); }
#define DIX(d) BOUCHON(d##0) BOUCHON(d##1) BOUCHON(d##2) BOUCHON(d##3) BOUCHON(d##4) \
  BOUCHON(d##5) BOUCHON(d##6) BOUCHON(d##7) BOUCHON(d##8) BOUCHON(d##9)
/* Together with the DIX lines this defines bouchon_0 to bouchon_99, one per vtable slot number. */
BOUCHON(0) BOUCHON(1) BOUCHON(2) BOUCHON(3) BOUCHON(4) BOUCHON(5) BOUCHON(6) BOUCHON(7) BOUCHON(8) BOUCHON(9)
DIX(1) DIX(2) DIX(3) DIX(4) DIX(5) DIX(6) DIX(7) DIX(8) DIX(9)
#define L10(d) (void *)bouchon_##d##0, (void *)bouchon_##d##1, (void *)bouchon_##d##2, (void *)bouchon_##d##3, \
  (void *)bouchon_##d##4, (void *)bouchon_##d##5, (void *)bouchon_##d##6, (void *)bouchon_##d##7,        \
  (void *)bouchon_##d##8, (void *)bouchon_##d##9
static void *const bouchons[100] = {
    (void *)bouchon_0, (void *)bouchon_1, (void *)bouchon_2, (void *)bouchon_3, (void *)bouchon_4,
    (void *)bouchon_5, (void *)bouchon_6, (void *)bouchon_7, (void *)bouchon_8, (void *)bouchon_9,
    L10(1), L10(2), L10(3), L10(4), L10(5), L10(6), L10(7), L10(8), L10(9)};

/* Fills a vtable with the stubs and the IUnknown methods. */
static void preparer(void *table, size_t taille) {
  /* Slot i gets bouchon_i, so the number in a "non-implemente" line is the method's position in
     its vtable. Slots 0 to 2 are then replaced by the IUnknown methods. */
  void **places = table;
  size_t n = taille / sizeof(void *);
  /* At most 100 slots are filled, however large the table. */
  for (size_t i = 0; i < n && i < 100; ++i) places[i] = bouchons[i];
  places[0] = (void *)qi;
  places[1] = (void *)ajouter_ref;
  places[2] = (void *)liberer;
}
/* Writes the function into the named field through a void pointer, because these functions take an
   Objet pointer, not the field's typed interface pointer. */
#define METHODE(table, champ, f) (*(void **)&(table).champ = (void *)(f))

/* calloc zeroes the fields of larger structs beyond Objet, so taille must be at least
   sizeof(Objet). The single reference belongs to the caller. */
static void *nouvel_objet(size_t taille, void *table, const char *nom, const IID *iid) {
  Objet *o = calloc(1, taille);
  o->lpVtbl = table;
  o->references = 1;
  o->nom = nom;
  o->iid = iid;
  return o;
}

/* ---- the engine's state ------------------------------------------------------------------- */

enum { EVENEMENTS = 8 };
/* At most EVENEMENTS handlers per event are kept; further subscriptions are not stored. */
typedef struct Abonnes {
  IUnknown *h[EVENEMENTS];
  int n;
} Abonnes;

/* The whole engine state, shared by every callback. filtre is the last filter registered. etape is
   the next scenario step, and attente counts the ticks spent waiting at step 4. The three reponse_
   flags are set by ExecuteScript when it sees the answers to ids 7, 8 and 9. */
static struct {
  HWND fenetre;
  ICoreWebView2Environment *environnement;
  ICoreWebView2Controller *controleur;
  ICoreWebView2 *vue;
  wchar_t filtre[512];
  Abonnes messages, ressources, navigations, chargements, fenetres;
  int etape;
  int attente;
  int reponse_pont, reponse_refus, reponse_pare_feu;
} moteur;

/* The added reference keeps the handler alive while it is stored. The token is the count after
   adding, so the first handler gets 1; a handler that is not stored gets the current count. */
static void abonner(Abonnes *a, IUnknown *h, EventRegistrationToken *jeton) {
  if (a->n < EVENEMENTS && h) {
    IUnknown_AddRef(h);
    a->h[a->n++] = h;
  }
  if (jeton) jeton->value = a->n;
}

/* Declared ahead because avancer reschedules itself through plus_tard, which names avancer. */
static void plus_tard(void);

/* ---- small objects: settings, requests, responses, event arguments ------------------------ */

static ICoreWebView2SettingsVtbl vt_reglages;
/* Each setter journals its setting name and value as 0 or 1, and succeeds. */
#define REGLAGE(nom)                                                                  \
  static HRESULT STDMETHODCALLTYPE reglage_##nom(Objet *o, BOOL v) {                  \
    (void)o;                                                                          \
    noter("reglage " #nom "=%d", v ? 1 : 0);                                          \
    return S_OK;                                                                      \
  }
REGLAGE(AreDevToolsEnabled) REGLAGE(AreHostObjectsAllowed) REGLAGE(IsStatusBarEnabled) REGLAGE(IsWebMessageEnabled)
REGLAGE(IsScriptEnabled) REGLAGE(AreDefaultContextMenusEnabled) REGLAGE(AreDefaultScriptDialogsEnabled)
REGLAGE(IsZoomControlEnabled)

typedef struct Requete {
  Objet o;
  wchar_t uri[512];
} Requete;
static ICoreWebView2WebResourceRequestVtbl vt_requete;
static HRESULT STDMETHODCALLTYPE requete_uri(Requete *r, LPWSTR *uri) {
  *uri = copie_com(r->uri);
  return S_OK;
}

typedef struct Reponse {
  Objet o;
  IStream *contenu;
  int statut;
  wchar_t raison[64];
  wchar_t *entetes;
} Reponse;
static ICoreWebView2WebResourceResponseVtbl vt_reponse;
static ULONG STDMETHODCALLTYPE reponse_liberer(Reponse *r) {
  LONG reste = InterlockedDecrement(&r->o.references);
  if (reste == 0) {
    if (r->contenu) IStream_Release(r->contenu);
    free(r->entetes);
    free(r);
  }
  return reste;
}

typedef struct ArgsRessource {
  Objet o;
  Requete *requete;
  Reponse *reponse;
} ArgsRessource;
static ICoreWebView2WebResourceRequestedEventArgsVtbl vt_args_ressource;
/* A reference is added for the caller, who releases the request it receives. */
static HRESULT STDMETHODCALLTYPE ressource_requete(ArgsRessource *a, ICoreWebView2WebResourceRequest **r) {
  ajouter_ref(&a->requete->o);
  *r = (ICoreWebView2WebResourceRequest *)a->requete;
  return S_OK;
}
/* Releases any earlier response and keeps a reference on the new one. The last handler to set a
   response wins, and null clears it. */
static HRESULT STDMETHODCALLTYPE ressource_mettre_reponse(ArgsRessource *a, ICoreWebView2WebResourceResponse *r) {
  if (a->reponse) reponse_liberer(a->reponse);
  a->reponse = (Reponse *)r;
  if (r) ajouter_ref(&a->reponse->o);
  return S_OK;
}
/* Every request reports the document context. */
static HRESULT STDMETHODCALLTYPE ressource_contexte(ArgsRessource *a, COREWEBVIEW2_WEB_RESOURCE_CONTEXT *c) {
  (void)a;
  *c = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
  return S_OK;
}

typedef struct ArgsMessage {
  Objet o;
  const wchar_t *texte;
  const wchar_t *source;
} ArgsMessage;
static ICoreWebView2WebMessageReceivedEventArgsVtbl vt_args_message;
/* texte and source point at the caller's strings; they stay valid only while recevoir_message
   runs. */
static HRESULT STDMETHODCALLTYPE message_texte(ArgsMessage *a, LPWSTR *t) {
  *t = copie_com(a->texte);
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE message_source(ArgsMessage *a, LPWSTR *t) {
  *t = copie_com(a->source);
  return S_OK;
}

typedef struct ArgsNavigation {
  Objet o;
  const wchar_t *uri;
  BOOL annulee;
} ArgsNavigation;
static ICoreWebView2NavigationStartingEventArgsVtbl vt_args_navigation;
static HRESULT STDMETHODCALLTYPE navigation_uri(ArgsNavigation *a, LPWSTR *t) {
  *t = copie_com(a->uri);
  return S_OK;
}
/* The program's cancel choice is kept so commencer_navigation can read it after the handlers
   return. */
static HRESULT STDMETHODCALLTYPE navigation_annuler(ArgsNavigation *a, BOOL v) {
  a->annulee = v;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE navigation_annulee(ArgsNavigation *a, BOOL *v) {
  *v = a->annulee;
  return S_OK;
}

static ICoreWebView2NavigationCompletedEventArgsVtbl vt_args_chargement;
/* Every completed navigation reports success. */
static HRESULT STDMETHODCALLTYPE chargement_reussi(Objet *o, BOOL *v) {
  (void)o;
  *v = TRUE;
  return S_OK;
}

typedef struct ArgsFenetre {
  Objet o;
  BOOL traitee;
} ArgsFenetre;
static ICoreWebView2NewWindowRequestedEventArgsVtbl vt_args_fenetre;
/* A handled request is what the journal calls refused; nothing here creates a second window either
   way. */
static HRESULT STDMETHODCALLTYPE fenetre_traiter(ArgsFenetre *a, BOOL v) {
  a->traitee = v;
  return S_OK;
}
/* Every new window request names the same address on another site. */
static HRESULT STDMETHODCALLTYPE fenetre_uri(ArgsFenetre *a, LPWSTR *t) {
  (void)a;
  *t = copie_com(L"https://autre.example/fenetre");
  return S_OK;
}

/* ---- the events the engine raises --------------------------------------------------------- */

/* The filter is the origin followed by a star: a request goes to the program when its address starts with what
 * precedes the star. */
static BOOL filtree(const wchar_t *uri) {
  const wchar_t *etoile = wcschr(moteur.filtre, L'*');
  size_t n = etoile ? (size_t)(etoile - moteur.filtre) : wcslen(moteur.filtre);
  return moteur.filtre[0] && wcsncmp(uri, moteur.filtre, n) == 0;
}

/* Requests outside the filter are only journaled. Others go to each resource handler in turn,
   synchronously. The response is then read back and journaled as status, reason, size, headers and
   the first 120 bytes. */
static void demander_ressource(const wchar_t *uri) {
  if (!filtree(uri)) {
    noter("ressource-hors-filtre %s", utf8(uri));
    return;
  }
  Requete *r = nouvel_objet(sizeof(Requete), &vt_requete, "requete", &IID_ICoreWebView2WebResourceRequest);
  /* 511 wide characters at most; the buffer was zeroed by calloc, so the copy stays terminated. */
  wcsncpy(r->uri, uri, 511);
  ArgsRessource *a = nouvel_objet(sizeof(ArgsRessource), &vt_args_ressource, "args-ressource",
                                  &IID_ICoreWebView2WebResourceRequestedEventArgs);
  a->requete = r;
  for (int i = 0; i < moteur.ressources.n; ++i) {
    ICoreWebView2WebResourceRequestedEventHandler *h = (void *)moteur.ressources.h[i];
    h->lpVtbl->Invoke(h, moteur.vue, (ICoreWebView2WebResourceRequestedEventArgs *)a);
  }
  if (!a->reponse) {
    noter("ressource %s sans-reponse", utf8(uri));
  } else {
    Reponse *rep = a->reponse;
    char debut[121] = "";
    ULONG lus = 0, total = 0;
    if (rep->contenu) {
      char morceau[4096];
      LARGE_INTEGER zero = {0};
      /* The stream is rewound first, because the program may leave its position at the end after
         writing. */
      IStream_Seek(rep->contenu, zero, STREAM_SEEK_SET, NULL);
      while (SUCCEEDED(IStream_Read(rep->contenu, morceau, sizeof morceau, &lus)) && lus > 0) {
        /* Only the first chunk read supplies the start of the page. */
        if (total == 0) {
          memcpy(debut, morceau, lus < 120 ? lus : 120);
          debut[lus < 120 ? lus : 120] = 0;
        }
        total += lus;
      }
    }
    /* CR and LF become spaces so the start of the page stays on one journal line. */
    for (char *p = debut; *p; ++p)
      if (*p == '\r' || *p == '\n') *p = ' ';
    noter("ressource %s statut=%d raison=%s octets=%lu", utf8(uri), rep->statut, utf8(rep->raison), total);
    noter("entetes %s %s", utf8(uri), utf8(rep->entetes));
    noter("debut %s %s", utf8(uri), debut);
  }
  /* Releases this function's references to the event arguments and to the request. */
  liberer(&a->o);
  liberer(&r->o);
}

static void recevoir_message(const wchar_t *texte, const wchar_t *source) {
  /* The handlers run synchronously, so the borrowed text and source remain valid for every call. */
  ArgsMessage *a = nouvel_objet(sizeof(ArgsMessage), &vt_args_message, "args-message",
                                &IID_ICoreWebView2WebMessageReceivedEventArgs);
  a->texte = texte;
  a->source = source;
  noter("message-poste %s depuis %s", utf8(texte), utf8(source));
  for (int i = 0; i < moteur.messages.n; ++i) {
    ICoreWebView2WebMessageReceivedEventHandler *h = (void *)moteur.messages.h[i];
    h->lpVtbl->Invoke(h, moteur.vue, (ICoreWebView2WebMessageReceivedEventArgs *)a);
  }
  liberer(&a->o);
}

/* Answers whether the program cancelled the navigation. */
static BOOL commencer_navigation(const wchar_t *uri) {
  /* Each handler sees the same arguments, so a later handler can undo an earlier cancel. */
  ArgsNavigation *a = nouvel_objet(sizeof(ArgsNavigation), &vt_args_navigation, "args-navigation",
                                   &IID_ICoreWebView2NavigationStartingEventArgs);
  a->uri = uri;
  for (int i = 0; i < moteur.navigations.n; ++i) {
    ICoreWebView2NavigationStartingEventHandler *h = (void *)moteur.navigations.h[i];
    h->lpVtbl->Invoke(h, moteur.vue, (ICoreWebView2NavigationStartingEventArgs *)a);
  }
  /* Read before release, because the last release frees the arguments. */
  BOOL annulee = a->annulee;
  noter("navigation %s %s", utf8(uri), annulee ? "refusee" : "permise");
  liberer(&a->o);
  return annulee;
}

static void finir_chargement(void) {
  /* Carries no fields beyond Objet; its only method reports success. */
  Objet *a = nouvel_objet(sizeof(Objet), &vt_args_chargement, "args-chargement",
                          &IID_ICoreWebView2NavigationCompletedEventArgs);
  for (int i = 0; i < moteur.chargements.n; ++i) {
    ICoreWebView2NavigationCompletedEventHandler *h = (void *)moteur.chargements.h[i];
    h->lpVtbl->Invoke(h, moteur.vue, (ICoreWebView2NavigationCompletedEventArgs *)a);
  }
  liberer(a);
}

static void demander_fenetre(void) {
  ArgsFenetre *a = nouvel_objet(sizeof(ArgsFenetre), &vt_args_fenetre, "args-nouvelle-fenetre",
                                &IID_ICoreWebView2NewWindowRequestedEventArgs);
  for (int i = 0; i < moteur.fenetres.n; ++i) {
    ICoreWebView2NewWindowRequestedEventHandler *h = (void *)moteur.fenetres.h[i];
    h->lpVtbl->Invoke(h, moteur.vue, (ICoreWebView2NewWindowRequestedEventArgs *)a);
  }
  noter("nouvelle-fenetre %s", a->traitee ? "refusee" : "ouverte");
  liberer(&a->o);
}

/* ---- the scenario, one step per tick of the program's own message loop -------------------- */

static wchar_t entree[512];

/* A timer callback run in the program's own message loop: WM_TIMER for a thread timer goes to the
   thread that set it. It kills its one-shot timer and runs step etape, then moves to the next.
   Steps 0 to 3 reschedule through plus_tard; step 4 ends with the window's close. */
static VOID CALLBACK avancer(HWND h, UINT m, UINT_PTR minuterie, DWORD t) {
  (void)h, (void)m, (void)t;
  KillTimer(NULL, minuterie);
  /* Post-increment: the current step runs, and etape already names the next one. */
  switch (moteur.etape++) {
    case 0:
      demander_ressource(entree);
      demander_ressource(L"https://lumivane.localhost/assets/introuvable.js");
      /* Outside the filter, so it is journaled and never reaches the program. */
      demander_ressource(L"https://autre.example/script.js");
      break;
    case 1:
      finir_chargement();
      break;
    case 2: {
      wchar_t titre[256] = L"";
      /* Title and visibility come from the parent window the program passed when creating the
         controller. */
      GetWindowTextW(moteur.fenetre, titre, 255);
      noter("fenetre visible=%d titre=%s", IsWindowVisible(moteur.fenetre) ? 1 : 0, utf8(titre));
      recevoir_message(L"{\"id\":7,\"commande\":\"etat_serveur_wifi\",\"args\":{}}", L"https://lumivane.localhost/index.html");
      /* The same call from another origin; the program is expected to answer id 8 with failure. */
      recevoir_message(L"{\"id\":8,\"commande\":\"etat_serveur_wifi\",\"args\":{}}", L"https://autre.example/page.html");
      recevoir_message(L"{\"id\":9,\"commande\":\"etat_pare_feu\",\"args\":{\"port\":47820}}",
                       L"https://lumivane.localhost/index.html");
      break;
    }
    case 3:
      /* The first navigation should be cancelled and the second allowed. */
      commencer_navigation(L"https://autre.example/page.html");
      commencer_navigation(L"https://lumivane.localhost/index.html");
      demander_fenetre();
      break;
    case 4:
      /* The bridge answers come from the command queue's thread through the program's dispatch:
       * wait for both, 10 s at most. */
      if (!(moteur.reponse_pont && moteur.reponse_refus && moteur.reponse_pare_feu) && ++moteur.attente < 200) {
        /* The switch already advanced etape to 5; setting it back repeats this step. 200 ticks of
           50 ms give the 10 seconds. */
        moteur.etape = 4;
        break;
      }
      noter("reponses-attendues pont=%d refus=%d pare-feu=%d", moteur.reponse_pont, moteur.reponse_refus,
            moteur.reponse_pare_feu);
      noter("fermeture");
      /* Posted, not sent, so the program closes from its own loop; no further tick is scheduled. */
      PostMessageW(moteur.fenetre, WM_CLOSE, 0, 0);
      return;
    default:
      return;
  }
  plus_tard();
}

/* A one-shot 50 ms thread timer; avancer kills it on arrival. */
static void plus_tard(void) { SetTimer(NULL, 0, 50, avancer); }

/* ---- ICoreWebView2 ------------------------------------------------------------------------ */

static ICoreWebView2Vtbl vt_vue;
/* Each call makes a new settings object whose single reference goes to the caller. */
static HRESULT STDMETHODCALLTYPE vue_reglages(Objet *o, ICoreWebView2Settings **r) {
  (void)o;
  *r = nouvel_objet(sizeof(Objet), &vt_reglages, "reglages", &IID_ICoreWebView2Settings);
  return S_OK;
}
/* Journals whether the script holds the bridge name, the WebView2 post call and the origin. Its
   completion handler, if any, is released without being invoked. */
static HRESULT STDMETHODCALLTYPE vue_script_document(Objet *o, LPCWSTR script, IUnknown *h) {
  (void)o;
  const char *s = utf8(script);
  noter("script-document pont=%d canal=%d origine=%d", strstr(s, "__ZERPAL_HOTE__") != NULL,
        strstr(s, "chrome.webview.postMessage") != NULL, strstr(s, "https://lumivane.localhost") != NULL);
  if (h) IUnknown_Release(h);
  return S_OK;
}
/* The flags key on answer text: "(7, true," marks success for id 7, "(8, false," marks failure for
   id 8, and any answer for id 9 counts. The completion handler is invoked at once with "null". */
static HRESULT STDMETHODCALLTYPE vue_executer(Objet *o, LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler *h) {
  (void)o;
  const char *s = utf8(script);
  noter("script %s", s);
  if (strstr(s, "(7, true,")) moteur.reponse_pont = 1;
  if (strstr(s, "(8, false,")) moteur.reponse_refus = 1;
  if (strstr(s, "(9, ")) moteur.reponse_pare_feu = 1;
  if (h) h->lpVtbl->Invoke(h, S_OK, L"null");
  return S_OK;
}
/* Only the last filter is kept, cut to 511 characters. */
static HRESULT STDMETHODCALLTYPE vue_filtre(Objet *o, LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT c) {
  (void)o;
  wcsncpy(moteur.filtre, uri, 511);
  noter("filtre %s contexte=%d", utf8(uri), (int)c);
  return S_OK;
}
/* The navigation first passes through NavigationStarting. If the program cancels it, nothing more
   happens. Otherwise the address becomes the entry page and the scenario starts again from step 0. */
static HRESULT STDMETHODCALLTYPE vue_naviguer(Objet *o, LPCWSTR uri) {
  (void)o;
  noter("naviguer %s", utf8(uri));
  if (commencer_navigation(uri)) return S_OK;
  wcsncpy(entree, uri, 511);
  moteur.etape = 0;
  plus_tard();
  return S_OK;
}
/* Each subscription is journaled by event name and stored in its event's list. */
#define ABONNEMENT(nom, liste)                                                                 \
  static HRESULT STDMETHODCALLTYPE vue_##nom(Objet *o, IUnknown *h, EventRegistrationToken *j) { \
    (void)o;                                                                                  \
    noter("abonnement " #nom);                                                                \
    abonner(&moteur.liste, h, j);                                                             \
    return S_OK;                                                                              \
  }
ABONNEMENT(WebMessageReceived, messages)
ABONNEMENT(WebResourceRequested, ressources)
ABONNEMENT(NavigationStarting, navigations)
ABONNEMENT(NavigationCompleted, chargements)
ABONNEMENT(NewWindowRequested, fenetres)

/* ---- ICoreWebView2Controller -------------------------------------------------------------- */

static ICoreWebView2ControllerVtbl vt_controleur;
static HRESULT STDMETHODCALLTYPE controleur_vue(Objet *o, ICoreWebView2 **v) {
  (void)o;
  /* A reference is added for the caller, who releases the view it receives. */
  ICoreWebView2_AddRef(moteur.vue);
  *v = moteur.vue;
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE controleur_visible(Objet *o, BOOL v) {
  (void)o;
  noter("vue visible=%d", v ? 1 : 0);
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE controleur_bornes(Objet *o, RECT r) {
  (void)o;
  static int deja;
  /* Only the first bounds are journaled; later resizes are ignored. */
  if (!deja++) noter("bornes %ldx%ld", r.right - r.left, r.bottom - r.top);
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE controleur_fermer(Objet *o) {
  (void)o;
  noter("controleur-ferme");
  return S_OK;
}

/* ---- ICoreWebView2Environment ------------------------------------------------------------- */

static ICoreWebView2EnvironmentVtbl vt_environnement;
/* Completion handlers waiting for their timer, each holding one reference released after it is
   invoked. */
static ICoreWebView2CreateCoreWebView2ControllerCompletedHandler *attente_controleur;
static ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *attente_environnement;

/* Completes on a later tick, after CreateCoreWebView2Controller has returned to the program. The
   view and controller are created here, so they exist before the program can ask the controller
   for its view. */
static VOID CALLBACK controleur_pret(HWND h, UINT m, UINT_PTR minuterie, DWORD t) {
  (void)h, (void)m, (void)t;
  KillTimer(NULL, minuterie);
  moteur.vue = nouvel_objet(sizeof(Objet), &vt_vue, "vue", &IID_ICoreWebView2);
  moteur.controleur = nouvel_objet(sizeof(Objet), &vt_controleur, "controleur", &IID_ICoreWebView2Controller);
  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler *r = attente_controleur;
  attente_controleur = NULL;
  r->lpVtbl->Invoke(r, S_OK, moteur.controleur);
  r->lpVtbl->Release(r);
}
static HRESULT STDMETHODCALLTYPE environnement_controleur(Objet *o, HWND parent,
                                                          ICoreWebView2CreateCoreWebView2ControllerCompletedHandler *h) {
  (void)o;
  /* The parent window is kept for the visibility check, the title and the final WM_CLOSE. */
  noter("controleur fenetre-parente=%d", parent && IsWindow(parent) ? 1 : 0);
  moteur.fenetre = parent;
  h->lpVtbl->AddRef(h);
  attente_controleur = h;
  SetTimer(NULL, 0, 20, controleur_pret);
  return S_OK;
}
static HRESULT STDMETHODCALLTYPE environnement_reponse(Objet *o, IStream *contenu, int statut, LPCWSTR raison,
                                                       LPCWSTR entetes, ICoreWebView2WebResourceResponse **r) {
  (void)o;
  /* The response keeps its own reference on the stream and a heap copy of the headers; both are
     released in reponse_liberer. Its single reference goes to the caller. */
  Reponse *rep = nouvel_objet(sizeof(Reponse), &vt_reponse, "reponse", &IID_ICoreWebView2WebResourceResponse);
  rep->contenu = contenu;
  if (contenu) IStream_AddRef(contenu);
  rep->statut = statut;
  /* At most 63 characters of the reason; the zeroed buffer keeps it terminated. */
  wcsncpy(rep->raison, raison ? raison : L"", 63);
  rep->entetes = _wcsdup(entetes ? entetes : L"");
  *r = (ICoreWebView2WebResourceResponse *)rep;
  return S_OK;
}

static VOID CALLBACK environnement_pret(HWND h, UINT m, UINT_PTR minuterie, DWORD t) {
  (void)h, (void)m, (void)t;
  /* Like the controller, the environment is delivered on a later tick. */
  KillTimer(NULL, minuterie);
  ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *r = attente_environnement;
  attente_environnement = NULL;
  r->lpVtbl->Invoke(r, S_OK, moteur.environnement);
  r->lpVtbl->Release(r);
}

/* Every vtable is filled before any object that uses it is created. Unlisted methods remain stubs
   that journal their slot and answer E_NOTIMPL. */
static void preparer_tables(void) {
  preparer(&vt_environnement, sizeof vt_environnement);
  METHODE(vt_environnement, CreateCoreWebView2Controller, environnement_controleur);
  METHODE(vt_environnement, CreateWebResourceResponse, environnement_reponse);

  preparer(&vt_controleur, sizeof vt_controleur);
  METHODE(vt_controleur, get_CoreWebView2, controleur_vue);
  METHODE(vt_controleur, put_IsVisible, controleur_visible);
  METHODE(vt_controleur, put_Bounds, controleur_bornes);
  METHODE(vt_controleur, Close, controleur_fermer);

  preparer(&vt_vue, sizeof vt_vue);
  METHODE(vt_vue, get_Settings, vue_reglages);
  METHODE(vt_vue, AddScriptToExecuteOnDocumentCreated, vue_script_document);
  METHODE(vt_vue, ExecuteScript, vue_executer);
  METHODE(vt_vue, AddWebResourceRequestedFilter, vue_filtre);
  METHODE(vt_vue, Navigate, vue_naviguer);
  METHODE(vt_vue, add_WebMessageReceived, vue_WebMessageReceived);
  METHODE(vt_vue, add_WebResourceRequested, vue_WebResourceRequested);
  METHODE(vt_vue, add_NavigationStarting, vue_NavigationStarting);
  METHODE(vt_vue, add_NavigationCompleted, vue_NavigationCompleted);
  METHODE(vt_vue, add_NewWindowRequested, vue_NewWindowRequested);

  preparer(&vt_reglages, sizeof vt_reglages);
  METHODE(vt_reglages, put_AreDevToolsEnabled, reglage_AreDevToolsEnabled);
  METHODE(vt_reglages, put_AreHostObjectsAllowed, reglage_AreHostObjectsAllowed);
  METHODE(vt_reglages, put_IsStatusBarEnabled, reglage_IsStatusBarEnabled);
  METHODE(vt_reglages, put_IsWebMessageEnabled, reglage_IsWebMessageEnabled);
  METHODE(vt_reglages, put_IsScriptEnabled, reglage_IsScriptEnabled);
  METHODE(vt_reglages, put_AreDefaultContextMenusEnabled, reglage_AreDefaultContextMenusEnabled);
  METHODE(vt_reglages, put_AreDefaultScriptDialogsEnabled, reglage_AreDefaultScriptDialogsEnabled);
  METHODE(vt_reglages, put_IsZoomControlEnabled, reglage_IsZoomControlEnabled);

  preparer(&vt_requete, sizeof vt_requete);
  METHODE(vt_requete, get_Uri, requete_uri);

  preparer(&vt_reponse, sizeof vt_reponse);
  METHODE(vt_reponse, Release, reponse_liberer);

  preparer(&vt_args_ressource, sizeof vt_args_ressource);
  METHODE(vt_args_ressource, get_Request, ressource_requete);
  METHODE(vt_args_ressource, put_Response, ressource_mettre_reponse);
  METHODE(vt_args_ressource, get_ResourceContext, ressource_contexte);

  preparer(&vt_args_message, sizeof vt_args_message);
  METHODE(vt_args_message, TryGetWebMessageAsString, message_texte);
  METHODE(vt_args_message, get_Source, message_source);

  preparer(&vt_args_navigation, sizeof vt_args_navigation);
  METHODE(vt_args_navigation, get_Uri, navigation_uri);
  METHODE(vt_args_navigation, put_Cancel, navigation_annuler);
  METHODE(vt_args_navigation, get_Cancel, navigation_annulee);

  preparer(&vt_args_chargement, sizeof vt_args_chargement);
  METHODE(vt_args_chargement, get_IsSuccess, chargement_reussi);

  preparer(&vt_args_fenetre, sizeof vt_args_fenetre);
  METHODE(vt_args_fenetre, put_Handled, fenetre_traiter);
  METHODE(vt_args_fenetre, get_Uri, fenetre_uri);
}

/* The export that WebView2Loader.dll calls, and the program in its place. */
__declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    BOOL machine, int canal, PCWSTR dossier, IUnknown *options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler *rappel) {
  (void)canal;
  /* Tables come first, so even an early failure leaves every table complete. */
  preparer_tables();
  noter("environnement machine=%d dossier=%s options=%d", machine ? 1 : 0, utf8(dossier), options != NULL);
  /* A missing callback fails after the call has been journaled. */
  if (!rappel) return E_POINTER;
  moteur.environnement = nouvel_objet(sizeof(Objet), &vt_environnement, "environnement", &IID_ICoreWebView2Environment);
  rappel->lpVtbl->AddRef(rappel);
  attente_environnement = rappel;
  /* 20 ms later the waiting callback receives the environment and its reference is released. */
  SetTimer(NULL, 0, 20, environnement_pret);
  return S_OK;
}
