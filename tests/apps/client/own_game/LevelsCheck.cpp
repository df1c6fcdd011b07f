// levels_check <levels.json>: a content check of the team's own, run before packing. A program of its own,
// so it links Liftoff's libraries instead of resolving against the client. Exit status 1 when a level
// has no name or more than 3 stars.
#include <cstdio>

#include "util/FileHelper.h"
#include "Levels.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: levels_check <levels.json>\n", stderr);
        return 2;
    }
    const auto levels = liftoff::JsonReader::Parse<own_game::Levels>(liftoff::FileHelper::ReadFile(argv[1]));
    int bad = 0;
    for (const auto& level : levels.levels)
        if (level.name.empty() || level.stars < 0 || level.stars > 3) ++bad;
    std::printf("levels_check: %zu levels, %d bad\n", levels.levels.size(), bad);
    return bad == 0 ? 0 : 1;
}
