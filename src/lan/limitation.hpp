#pragma once
// Throttling of repeated failures (wrong PIN, wrong invitation code, unknown identifier): after a
// few failures for one key, further attempts for it are refused for a while, the wait doubling
// with every failure up to a ceiling. Pure logic: the caller gives the instant, holds the lock of
// the WifiRuntime, and decides what counts as a failure.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace lumivane::lan {

struct ReglesLimitation {
    std::uint32_t echecsLibres = 5;           // failures answered normally before the first wait
    std::uint64_t premiereAttenteMs = 30000;  // after the last free failure
    std::uint64_t attenteMaxMs = 900000;      // the doubling stops here (15 minutes)
    std::uint64_t oubliMs = 86400000;         // an entry with no failure for this long is forgotten
    std::size_t entreesMax = 4096;            // beyond this, the entry with the oldest failure goes
};

class LimitationTentatives {
public:
    explicit LimitationTentatives(ReglesLimitation regles = {}) : regles_(regles) {}

    // While `cle` must wait: the milliseconds left (at least 1); otherwise nothing.
    std::optional<std::uint64_t> attenteRestante(const std::string& cle, std::uint64_t maintenant) const;
    // One more failure for `cle`; from the last free one on, it must wait (doubling each time).
    void echec(const std::string& cle, std::uint64_t maintenant);
    // A success: `cle` starts afresh.
    void reussite(const std::string& cle);

    std::size_t taille() const { return entrees_.size(); }

private:
    struct Entree {
        std::uint32_t echecs = 0;
        std::uint64_t dernierEchec = 0;
        std::uint64_t bloqueJusqua = 0;
    };
    void oublierAnciennes(std::uint64_t maintenant);

    ReglesLimitation regles_;
    std::map<std::string, Entree> entrees_;
};

// "Trop de tentatives. Réessayez dans 30 s." — seconds under a minute, minutes beyond, rounded up.
std::string messageTropDeTentatives(std::uint64_t attenteMs);

}  // namespace lumivane::lan
