/*
 * Decides whether the firewall admits TCP connections to this program on a given port.
 * portsCouvrent and analyserRegles are pure and run on every platform. On Windows, lireEtatPareFeu
 * reads the policy through COM: the profiles in use, whether the firewall is on or blocks all
 * inbound traffic, and every rule. It then hands the reduced rules and this executable's path to
 * analyserRegles. Ref, Bstr and ComLocal release their object, string or apartment on leaving
 * scope.
 */
#include "platform/pare_feu.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#ifdef _WIN32
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <netfw.h>
#include <oleauto.h>

#include "platform/texte_windows.hpp"
#endif

namespace lumivane::plateforme {

namespace {

// The unsigned char parameter keeps bytes above 127 from reaching std::tolower as negative values.
std::string minuscules(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return r;
}

// Only spaces and tabs are trimmed, as around the items of '80, 47820'.
std::string_view rogner(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The end check refuses trailing text and from_chars refuses a sign or an overflow: ' 47820 '
// gives 47820, while '47820x', '-1' and '' give nothing.
std::optional<unsigned> nombre(std::string_view s) {
    s = rogner(s);
    unsigned v = 0;
    const auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || fin != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

bool portsCouvrent(const std::string& ports, std::uint16_t port) {
    std::string_view reste = rogner(ports);
    if (reste.empty() || reste == "*") return true;
    while (!reste.empty()) {
        // Each pass takes the text up to the next comma: for '80,47000-48000' and port 47820, '80'
        // misses and the inclusive range 47000 to 48000 covers it.
        const auto virgule = reste.find(',');
        const std::string_view element = rogner(reste.substr(0, virgule));
        reste = virgule == std::string_view::npos ? std::string_view() : reste.substr(virgule + 1);
        if (element == "*") return true;
        // An item with either bound unreadable covers nothing, and the loop moves to the next
        // item.
        if (const auto tiret = element.find('-'); tiret != std::string_view::npos) {
            const auto bas = nombre(element.substr(0, tiret));
            const auto haut = nombre(element.substr(tiret + 1));
            if (bas && haut && *bas <= port && port <= *haut) return true;
        } else if (const auto n = nombre(element); n && *n == port) {
            return true;
        }
        // Keywords such as "RPC" or "IPHTTPS" name other services' ports: they never cover ours.
    }
    return false;
}

ReglesPourPort analyserRegles(const std::vector<RegleParefeu>& regles, const std::string& programme, std::uint16_t port,
                              long profilsActifs) {
    ReglesPourPort r;
    const std::string nous = minuscules(programme);
    for (const RegleParefeu& regle : regles) {
        // Only enabled inbound rules for TCP (6) or any protocol (256) matter, and only those
        // naming no program or this one.
        if (!regle.entrante || !regle.active) continue;
        if (regle.protocole != 6 && regle.protocole != 256) continue;
        if (!regle.programme.empty() && minuscules(regle.programme) != nous) continue;
        if (!portsCouvrent(regle.ports, port)) continue;
        // Profiles are bit sets: a rule on Private and Public (6) with Private (2) in use gives 6
        // & 2 = 2.
        const bool surProfilActif = (regle.profils & profilsActifs) != 0;
        // A block rule only on profiles not in use is ignored, since it stops nothing now.
        if (!regle.autorise) {
            if (surProfilActif) r.bloqueProfilActif = true;
        } else if (surProfilActif) {
            r.autoriseProfilActif = true;
        } else {
            r.autoriseAutreProfil = true;
        }
    }
    // An allow rule on the profile in use outweighs one elsewhere: "elsewhere only" is what it means.
    if (r.autoriseProfilActif) r.autoriseAutreProfil = false;
    return r;
}

#ifdef _WIN32

namespace {

// The Defender firewall's policy object (NetFwPolicy2).
constexpr CLSID CLSID_POLITIQUE_PARE_FEU = {0xe2b3c97f, 0x6ae1, 0x41ac, {0x81, 0x7a, 0xf6, 0xf9, 0x21, 0x66, 0xd7, 0xdd}};

// Owns one COM interface and releases it on destruction; copying is deleted so it is never
// released twice.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (p_) p_->Release();
    }
    T** adresse() { return &p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// Frees its BSTR with SysFreeString; utf8() answers empty when the getter left it null.
class Bstr {
public:
    Bstr() = default;
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(b_); }
    BSTR* adresse() { return &b_; }
    std::string utf8() const { return b_ ? versUtf8(b_) : std::string(); }

private:
    BSTR b_ = nullptr;
};

// COM for this thread while the firewall is read; a thread that already has it keeps its own.
class ComLocal {
public:
    // When CoInitializeEx fails, as when the thread already runs another apartment model, the
    // destructor skips CoUninitialize, so only this object's own initialization is undone.
    ComLocal() : h_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ComLocal(const ComLocal&) = delete;
    ComLocal& operator=(const ComLocal&) = delete;
    ~ComLocal() {
        if (SUCCEEDED(h_)) CoUninitialize();
    }

private:
    HRESULT h_;
};

// Any failing core property drops the rule; a missing name or port list stays empty, which
// analyserRegles reads as any program or any port.
std::optional<RegleParefeu> lireRegle(INetFwRule* regle) {
    RegleParefeu r;
    NET_FW_RULE_DIRECTION direction = NET_FW_RULE_DIR_IN;
    NET_FW_ACTION action = NET_FW_ACTION_ALLOW;
    VARIANT_BOOL active = VARIANT_FALSE;
    long profils = 0, protocole = 256;
    if (FAILED(regle->get_Direction(&direction)) || FAILED(regle->get_Action(&action)) ||
        FAILED(regle->get_Enabled(&active)) || FAILED(regle->get_Profiles(&profils)) ||
        FAILED(regle->get_Protocol(&protocole))) {
        return std::nullopt;
    }
    Bstr programme, ports;
    regle->get_ApplicationName(programme.adresse());
    regle->get_LocalPorts(ports.adresse());
    r.entrante = direction == NET_FW_RULE_DIR_IN;
    r.autorise = action == NET_FW_ACTION_ALLOW;
    r.active = active != VARIANT_FALSE;
    r.profils = profils;
    r.protocole = static_cast<int>(protocole);
    r.programme = programme.utf8();
    r.ports = ports.utf8();
    return r;
}

// 32768 wide characters is the longest path Windows allows; the buffer is then cut to the length
// GetModuleFileNameW returns.
std::string cheminProgramme() {
    std::wstring chemin(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, chemin.data(), static_cast<DWORD>(chemin.size()));
    chemin.resize(n);
    return versUtf8(chemin);
}

}  // namespace

EtatPareFeu lireEtatPareFeu(std::uint16_t port) {
    EtatPareFeu e;
    // From here the firewall counts as read: a later failure names itself in erreur and leaves the
    // fields not yet filled empty.
    e.lu = true;
    // Declared before every Ref, com is destroyed after them, so COM outlives each release.
    ComLocal com;
    Ref<INetFwPolicy2> politique;
    if (FAILED(CoCreateInstance(CLSID_POLITIQUE_PARE_FEU, nullptr, CLSCTX_INPROC_SERVER, __uuidof(INetFwPolicy2),
                                reinterpret_cast<void**>(politique.adresse()))) ||
        !politique) {
        e.erreur = "pare-feu Windows illisible";
        return e;
    }
    long profils = 0;
    if (FAILED(politique->get_CurrentProfileTypes(&profils))) {
        e.erreur = "profil réseau illisible";
        return e;
    }
    e.profilsActifs = profils;
    bool actif = false, toutBloque = false, lu = true;
    for (const long p : {PROFIL_DOMAINE, PROFIL_PRIVE, PROFIL_PUBLIC}) {
        if (!(profils & p)) continue;
        VARIANT_BOOL v = VARIANT_FALSE, b = VARIANT_FALSE;
        // One failed read leaves lu false, and actif and toutBloque then stay empty rather than
        // partly known.
        if (FAILED(politique->get_FirewallEnabled(static_cast<NET_FW_PROFILE_TYPE2>(p), &v))) lu = false;
        if (v != VARIANT_FALSE) {
            actif = true;
            if (SUCCEEDED(politique->get_BlockAllInboundTraffic(static_cast<NET_FW_PROFILE_TYPE2>(p), &b)) && b != VARIANT_FALSE) {
                toutBloque = true;
            }
        }
    }
    if (lu) {
        e.actif = actif;
        e.toutBloque = toutBloque;
    }

    Ref<INetFwRules> regles;
    Ref<IUnknown> inconnu;
    Ref<IEnumVARIANT> parcours;
    if (FAILED(politique->get_Rules(regles.adresse())) || !regles || FAILED(regles->get__NewEnum(inconnu.adresse())) ||
        !inconnu || FAILED(inconnu->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void**>(parcours.adresse()))) ||
        !parcours) {
        e.erreur = "règles du pare-feu illisibles";
        return e;
    }
    std::vector<RegleParefeu> lues;
    for (;;) {
        VARIANT v;
        VariantInit(&v);
        ULONG n = 0;
        // Next answers S_FALSE past the last rule; anything but S_OK ends the walk.
        if (parcours->Next(1, &v, &n) != S_OK || n == 0) break;
        if (v.vt == VT_DISPATCH && v.pdispVal) {
            Ref<INetFwRule> regle;
            if (SUCCEEDED(v.pdispVal->QueryInterface(__uuidof(INetFwRule), reinterpret_cast<void**>(regle.adresse()))) && regle) {
                if (auto r = lireRegle(regle.operator->())) lues.push_back(std::move(*r));
            }
        }
        VariantClear(&v);
    }
    e.regles = analyserRegles(lues, cheminProgramme(), port, profils);
    return e;
}

#else

// Elsewhere nothing is read: lu stays false and every optional stays empty.
EtatPareFeu lireEtatPareFeu(std::uint16_t) { return {}; }

#endif

}  // namespace lumivane::plateforme
