/*
 * Keeps the bookkeeping of served connections and the threads that serve them. RegistreConnexions
 * numbers each admitted connection in arrival order, records whether it is still reading, and
 * counts its reserved body bytes against one shared budget. A connection is admitted with
 * admettre, grows its reservation with reserverCorps, is marked answering with passerAReponse, and
 * is freed with retirer. ReserveFils runs works on idle threads or new ones. Each method of both
 * classes holds its object's single mutex throughout.
 */
#include "lan/connexions.hpp"

#include <system_error>
#include <thread>

namespace lumivane::lan {

std::optional<std::uint64_t> RegistreConnexions::admettre(Coupure couper) {
    std::lock_guard<std::mutex> g(verrou_);
    // Numbers only grow, so the map's first entries are the oldest. Entries already answering are
    // skipped because they are never cut.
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
    // Comparing against the remaining budget, instead of adding first, cannot overflow. Example:
    // with a 64 MiB budget and 60 MiB held, a 5 MiB request is refused because 5 > 4. A number
    // that was cut or removed also gets false.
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

ReserveFils::~ReserveFils() {
    std::unique_lock<std::mutex> g(verrou_);
    arret_ = true;
    travailArrive_.notify_all();
    filsPartis_.wait(g, [this] { return vivants_ == 0; });
}

bool ReserveFils::lancer(std::function<void()> travail) {
    {
        std::lock_guard<std::mutex> g(verrou_);
        // An idle thread is claimed by lowering the count under the lock, so two calls never
        // promise the same thread a work.
        if (libres_ > 0) {
            --libres_;
            travaux_.push_back(std::move(travail));
            travailArrive_.notify_one();
            return true;
        }
        // Counted before the thread exists so the destructor waits for it. The catch below undoes
        // this when creation fails.
        ++vivants_;
    }
    try {
        std::thread(&ReserveFils::boucle, this, std::move(travail)).detach();
        return true;
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> g(verrou_);
        --vivants_;
        filsPartis_.notify_all();
        return false;
    }
}

void ReserveFils::boucle(std::function<void()> travail) {
    for (;;) {
        travail();
        travail = nullptr;  // what the work held is released before the wait
        std::unique_lock<std::mutex> g(verrou_);
        // With libresMax threads already idle, this one ends instead of waiting.
        if (libres_ >= libresMax_) {
            --vivants_;
            filsPartis_.notify_all();  // under the lock: the reserve may be destroyed right after
            return;
        }
        ++libres_;
        // Any idle thread may take a work handed over: the count of idle ones was lowered for it.
        if (!travailArrive_.wait_for(g, attente_, [this] { return arret_ || !travaux_.empty(); }) || travaux_.empty()) {
            --libres_;
            --vivants_;
            filsPartis_.notify_all();  // under the lock: the reserve may be destroyed right after
            return;
        }
        travail = std::move(travaux_.front());
        travaux_.pop_front();
    }
}

std::size_t ReserveFils::filsVivants() const {
    std::lock_guard<std::mutex> g(verrou_);
    return vivants_;
}

std::size_t ReserveFils::filsLibres() const {
    std::lock_guard<std::mutex> g(verrou_);
    return libres_;
}

}  // namespace lumivane::lan
