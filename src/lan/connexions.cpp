#include "lan/connexions.hpp"

namespace lumivane::lan {

std::optional<std::uint64_t> RegistreConnexions::admettre(Coupure couper) {
    std::lock_guard<std::mutex> g(verrou_);
    if (occupees_.size() >= places_) {
        auto plusAncienne = occupees_.begin();
        while (plusAncienne != occupees_.end() && !plusAncienne->second.enLecture) ++plusAncienne;
        if (plusAncienne == occupees_.end()) return std::nullopt;
        if (plusAncienne->second.couper) plusAncienne->second.couper();
        reserves_ -= plusAncienne->second.octets;
        occupees_.erase(plusAncienne);
    }
    const std::uint64_t n = suivant_++;
    occupees_.emplace(n, Place{true, 0, std::move(couper)});
    return n;
}

bool RegistreConnexions::reserverCorps(std::uint64_t n, std::size_t octets) {
    std::lock_guard<std::mutex> g(verrou_);
    const auto it = occupees_.find(n);
    if (it == occupees_.end() || octets > budgetCorps_ - reserves_) return false;
    reserves_ += octets;
    it->second.octets += octets;
    return true;
}

bool RegistreConnexions::passerAReponse(std::uint64_t n) {
    std::lock_guard<std::mutex> g(verrou_);
    const auto it = occupees_.find(n);
    if (it == occupees_.end()) return false;
    it->second.enLecture = false;
    return true;
}

void RegistreConnexions::retirer(std::uint64_t n) {
    std::lock_guard<std::mutex> g(verrou_);
    const auto it = occupees_.find(n);
    if (it == occupees_.end()) return;
    reserves_ -= it->second.octets;
    occupees_.erase(it);
}

std::size_t RegistreConnexions::occupees() const {
    std::lock_guard<std::mutex> g(verrou_);
    return occupees_.size();
}

std::size_t RegistreConnexions::octetsReserves() const {
    std::lock_guard<std::mutex> g(verrou_);
    return reserves_;
}

}  // namespace lumivane::lan
