// The sample game-logic library "HotUpdate". The host loads it from the bytes of its asset and calls
// Entry.Start once the patch flow is done. It uses the program's host through its public headers; the
// host's symbols stay undefined here and resolve against the program.
#include <array>
#include <cstdint>
#include <string>

#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/engine/Application.h"
#include "host/loader/LibraryRegistrar.h"

namespace {

// One round of a tiny arena: the player's hits against a wave of foes, scored by what was felled.
struct Round {
    std::int32_t foes;
    std::int32_t foeHealth;
    std::int32_t hits;
    std::int32_t damagePerHit;
};

std::int32_t Felled(const Round& r) {
    const std::int32_t dealt = r.hits * r.damagePerHit;
    const std::int32_t felled = r.foeHealth > 0 ? dealt / r.foeHealth : 0;
    return felled < r.foes ? felled : r.foes;
}

class Entry {
public:
    static void Start() {
        liftoff::host::Log::Info("Entry.Start: game logic running");
        constexpr std::array<Round, 3> rounds = {{{5, 30, 12, 15}, {8, 40, 20, 18}, {3, 120, 10, 25}}};
        std::int32_t score = 0;
        std::int32_t best = 0;
        for (std::size_t i = 0; i < rounds.size(); ++i) {
            const std::int32_t felled = Felled(rounds[i]);
            const std::int32_t points = felled * 100 + (felled == rounds[i].foes ? 250 : 0);
            if (points > best) best = points;
            score += points;
        }
        liftoff::host::Log::Info(liftoff::host::Format("Entry.Start: {0} rounds played, score {1:N0}, best round {2}",
                                                       static_cast<std::int32_t>(rounds.size()), score, best));
        // The sample game is over once its rounds are played.
        liftoff::host::Application::Quit();
    }
};

}  // namespace

LIFTOFF_REGISTER_LIBRARY(registrar) {
    registrar.SetLibraryName("HotUpdate");
    registrar.AddType("Entry");
    registrar.AddStaticOperation("Entry", "Start", &Entry::Start);
}
