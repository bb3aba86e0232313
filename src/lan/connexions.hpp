#pragma once
// Bookkeeping of the connections being served: which are still reading their request and in what
// order they came, and the body bytes they hold. When every place is taken, the connection that has
// been reading for the longest is cut, so that a client sending slowly cannot keep a newcomer out.
// No socket here: a connection is cut through the function it was admitted with. Thread-safe.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace lumivane::lan {

class RegistreConnexions {
public:
    using Coupure = std::function<void()>;

    RegistreConnexions(std::size_t places, std::size_t budgetCorps) : places_(places), budgetCorps_(budgetCorps) {}

    // A new connection: its number, or nothing when every place is held by a connection already
    // past its reading. When full, the oldest connection still reading is cut (`couper` is called,
    // under the registry's lock, before this returns) and gives up its place and its body bytes.
    std::optional<std::uint64_t> admettre(Coupure couper);
    // Body bytes for connection `n`; false when they would take the bodies being read past the budget.
    bool reserverCorps(std::uint64_t n, std::size_t octets);
    // The request is read whole: the connection is answered and can no longer be cut. False when it
    // was cut meanwhile (it must then not be answered).
    bool passerAReponse(std::uint64_t n);
    // The connection ends: its place and its bytes are free. Must happen before its socket closes,
    // so that a cut never reaches a descriptor reused by someone else.
    void retirer(std::uint64_t n);

    std::size_t occupees() const;
    std::size_t octetsReserves() const;

private:
    struct Place {
        bool enLecture = true;
        std::size_t octets = 0;
        Coupure couper;
    };
    mutable std::mutex verrou_;
    const std::size_t places_;
    const std::size_t budgetCorps_;
    std::size_t reserves_ = 0;
    std::uint64_t suivant_ = 1;
    std::map<std::uint64_t, Place> occupees_;  // by number, so oldest first
};

// The threads that serve connections. A thread that has served one waits a short while for the
// next instead of ending, so a new connection costs a hand-over rather than a thread's creation
// (the largest cost of a short request). There are never more threads than connections being
// served plus the idle ones; at most `libresMax` threads wait (after a burst the others end at
// once), and an idle thread ends after `attente` without work. Thread-safe.
class ReserveFils {
public:
    ReserveFils(std::chrono::milliseconds attente, std::size_t libresMax) : attente_(attente), libresMax_(libresMax) {}
    ReserveFils(const ReserveFils&) = delete;
    ReserveFils& operator=(const ReserveFils&) = delete;
    // Idle threads end at once; waits for every thread to have left (their work must be done).
    ~ReserveFils();

    // Runs `travail` on an idle thread, or on a new one when none waits. False when the system
    // refuses a new thread (`travail` then never runs).
    bool lancer(std::function<void()> travail);

    std::size_t filsVivants() const;
    std::size_t filsLibres() const;

private:
    void boucle(std::function<void()> travail);

    const std::chrono::milliseconds attente_;
    const std::size_t libresMax_;
    mutable std::mutex verrou_;
    std::condition_variable travailArrive_;
    std::condition_variable filsPartis_;
    std::deque<std::function<void()>> travaux_;  // handed over, not yet taken
    std::size_t libres_ = 0;                     // idle threads not yet promised a work
    std::size_t vivants_ = 0;
    bool arret_ = false;
};

}  // namespace lumivane::lan
