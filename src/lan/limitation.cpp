#include "lan/limitation.hpp"

#include <algorithm>

namespace lumivane::lan {

std::optional<std::uint64_t> LimitationTentatives::attenteRestante(const std::string& cle,
                                                                   std::uint64_t maintenant) const {
    const auto it = entrees_.find(cle);
    if (it == entrees_.end() || it->second.bloqueJusqua <= maintenant) return std::nullopt;
    return it->second.bloqueJusqua - maintenant;
}

void LimitationTentatives::echec(const std::string& cle, std::uint64_t maintenant) {
    auto it = entrees_.find(cle);
    if (it == entrees_.end()) {
        oublierAnciennes(maintenant);
        it = entrees_.emplace(cle, Entree{}).first;
    }
    Entree& e = it->second;
    if (e.echecs < UINT32_MAX) ++e.echecs;
    e.dernierEchec = maintenant;
    if (e.echecs < regles_.echecsLibres) return;
    // 30 s at the last free failure, then 60 s, 120 s… never more than the ceiling. The shift is
    // bounded so that it cannot overflow however many failures pile up.
    const std::uint32_t doublements = std::min<std::uint32_t>(e.echecs - regles_.echecsLibres, 32);
    const std::uint64_t attente = std::min(regles_.attenteMaxMs, regles_.premiereAttenteMs << doublements);
    e.bloqueJusqua = maintenant + attente;
}

void LimitationTentatives::reussite(const std::string& cle) { entrees_.erase(cle); }

void LimitationTentatives::oublierAnciennes(std::uint64_t maintenant) {
    std::erase_if(entrees_, [&](const auto& paire) {
        const Entree& e = paire.second;
        return e.bloqueJusqua <= maintenant && maintenant > e.dernierEchec && maintenant - e.dernierEchec > regles_.oubliMs;
    });
    // Still full: the entry whose last failure is the oldest makes room for the new one.
    while (!entrees_.empty() && entrees_.size() >= regles_.entreesMax) {
        const auto plusAncienne = std::min_element(entrees_.begin(), entrees_.end(), [](const auto& a, const auto& b) {
            return a.second.dernierEchec < b.second.dernierEchec;
        });
        entrees_.erase(plusAncienne);
    }
}

std::string messageTropDeTentatives(std::uint64_t attenteMs) {
    const std::uint64_t secondes = std::max<std::uint64_t>(1, (attenteMs + 999) / 1000);
    const std::string duree =
        secondes < 60 ? std::to_string(secondes) + " s" : std::to_string((secondes + 59) / 60) + " min";
    return "Trop de tentatives. Réessayez dans " + duree + ".";
}

}  // namespace lumivane::lan
