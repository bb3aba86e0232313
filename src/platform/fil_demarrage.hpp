#pragma once
// Runs one piece of work on a new thread with a stack of a chosen size and waits for it. The
// start-up builds the shell context this way: the main thread's stack size is the system's choice,
// this one is ours.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace lumivane::plateforme {

// Nothing once `travail` has run to its end; the system's error text when no thread with that
// stack could be created (then `travail` never ran). `travail` must not throw.
std::optional<std::string> executerSurFilAvecPile(std::size_t octetsPile, const std::function<void()>& travail);

}  // namespace lumivane::plateforme
