#pragma once
// What team devices changed in the accounts and invitations (a first access, an invitation
// reserved, expired or used) until the owner's snapshots show it. The owner's snapshot is always
// taken over; only these few fields are laid over it. Every function here expects the caller to
// hold the lock of the WifiRuntime.
#include <string>
#include <string_view>

#include "lan/wifi_runtime.hpp"

namespace lumivane::lan {

// A first access just changed this account's credentials (the account in `comptes` already
// carries them): remembered until the owner's snapshot shows the new salt.
void noterPremierAcces(WifiRuntime& rt, const Json& compte);
// The server just set `statut` on the invitations with this code.
void noterStatutInvitation(WifiRuntime& rt, const std::string& code, const std::string& statut);

// After the owner's accounts were taken over: each remembered first access is laid over the
// owner's copy (salt, PIN and password hashes, `premier_acces` false), or forgotten once that
// copy shows it or the account is gone. Every other field stays as the owner sent it.
void poserPremiersAcces(WifiRuntime& rt);
// After the owner's invitations were taken over: each remembered status is laid over the
// invitation with its code while the owner's status is behind it, and forgotten once the owner's
// status has caught up, the owner cancelled it, or the invitation is gone.
void poserStatutsInvitation(WifiRuntime& rt);

// "active" (or anything else) < "reservee" < "expiree" < "consommee": the order in which the
// server moves an invitation. A status never goes back.
int rangStatutInvitation(std::string_view statut);

// For the pull: the server's copies of the accounts and invitations with a remembered change,
// or null when there is none.
Json comptesEnAttente(const WifiRuntime& rt);
Json invitationsEnAttente(const WifiRuntime& rt);

}  // namespace lumivane::lan
