#pragma once
// What may happen in the window, for a backend whose own pages live under `origine`
// ("lumivane://app" on WebKitGTK; another origin where the web view cannot use a custom scheme).
#include <string_view>

namespace lumivane::shell {

// True for an address of the application's own pages: the origin followed by "/". Only such a
// page may call host commands, so a page of any other origin that ended up in the view can
// neither write files nor open links.
bool pageDeLApplication(std::string_view adresse, std::string_view origine);

// The view never leaves the application: a navigation is allowed to its own pages and to the
// frames the page builds itself (about:blank for printing, blob: and data: addresses), refused
// everywhere else (external links go through the `ouvrir_url_externe` command). New windows are
// always refused.
bool navigationPermise(std::string_view adresse, std::string_view origine);

}  // namespace lumivane::shell
