#pragma once
// Bookkeeping of the connections being served: which are still reading their request and in what
// order they came, and the body bytes they hold. When every place is taken, the connection that has
// been reading for the longest is cut, so that a client sending slowly cannot keep a newcomer out.
// No socket here: a connection is cut through the function it was admitted with. Thread-safe.
#include <cstddef>
#include <cstdint>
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

}  // namespace lumivane::lan
