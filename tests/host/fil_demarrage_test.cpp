// The start-up thread: the work runs on another thread with the stack asked for, and a thread
// that cannot be created is reported without running the work.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>

#ifdef __linux__
#include <pthread.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

#include "platform/fil_demarrage.hpp"

using lumivane::plateforme::executerSurFilAvecPile;

TEST(FilDemarrage, LeTravailTourneSurUnFilAvecLaPileDemandee) {
    constexpr std::size_t huitMio = 8u * 1024u * 1024u;
    bool fait = false;
    std::thread::id fil;
    std::size_t pile = 0;
    const auto erreur = executerSurFilAvecPile(huitMio, [&] {
        fait = true;
        fil = std::this_thread::get_id();
#ifdef __linux__
        pthread_attr_t attributs;
        if (pthread_getattr_np(pthread_self(), &attributs) == 0) {
            pthread_attr_getstacksize(&attributs, &pile);
            pthread_attr_destroy(&attributs);
        }
#elif defined(_WIN32)
        // The whole reserved range of this thread's stack.
        ULONG_PTR bas = 0, haut = 0;
        GetCurrentThreadStackLimits(&bas, &haut);
        pile = static_cast<std::size_t>(haut - bas);
#endif
    });
    EXPECT_EQ(erreur, std::nullopt);
    EXPECT_TRUE(fait);  // joined before the call returns
    EXPECT_NE(fil, std::this_thread::get_id());
    EXPECT_GE(pile, huitMio);
}

TEST(FilDemarrage, UnFilImpossibleEstSignaleSansTravail) {
    bool fait = false;
    const auto erreur = executerSurFilAvecPile(std::numeric_limits<std::size_t>::max() / 2, [&] { fait = true; });
    ASSERT_TRUE(erreur.has_value());
    EXPECT_FALSE(erreur->empty());
    EXPECT_FALSE(fait);
}
