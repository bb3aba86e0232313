#pragma once
// The application's identity and the values the host decides once (the front end keeps the same
// values in frontend/commun/constantes.ts).
#include <array>
#include <string_view>

#include "identite/version.hpp"

namespace lumivane::identite {

inline constexpr std::string_view NOM_PRODUIT = "ZERPAL Lumivane Pro";
inline constexpr std::string_view VERSION = VERSION_TEXTE;
inline constexpr std::string_view IDENTIFIANT_APPLICATION = "com.zerpal.lumivane";
inline constexpr std::string_view NOM_PAQUET = "zerpal-lumivane";
inline constexpr std::string_view DESCRIPTION = "ZERPAL Lumivane Pro — Application hors ligne Windows";
inline constexpr std::string_view AUTEUR = "ZERPAL";

// Links the host may open: WhatsApp's click-to-chat address and the maker's shop and web site.
// Compared exactly, byte for byte, case included.
inline constexpr std::string_view PREFIXE_WHATSAPP = "https://wa.me/";
inline constexpr std::string_view PREFIXE_BOUTIQUE = "https://boutique.zerpal.example/";
inline constexpr std::string_view PREFIXE_SITE = "https://zerpal.example/";
inline constexpr std::array<std::string_view, 3> PREFIXES_LIENS_AUTORISES = {PREFIXE_WHATSAPP, PREFIXE_BOUTIQUE,
                                                                           PREFIXE_SITE};

// The window's own origin. The web view's storage (IndexedDB, local storage) is keyed by it:
// changing it would leave every user's data behind.
inline constexpr std::string_view SCHEMA_APPLICATION = "lumivane";
inline constexpr std::string_view ORIGINE_APPLICATION = "lumivane://app";
// The same for the Windows window: WebView2 serves no custom scheme as a secure origin, so its
// pages live on an https address that only the window itself answers.
inline constexpr std::string_view ORIGINE_WEBVIEW2 = "https://lumivane.localhost";

}  // namespace lumivane::identite
