// The game's levels, as its asset Assets/Config/levels.json gives them: read by the game logic and by
// the content check that runs before packing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/JsonReader.h"

namespace own_game {

struct Level {
    std::string name;
    std::int32_t stars = 0;
    void FromJson(const liftoff::host::JsonValue& json) {
        liftoff::JsonReader::Field(json, "name", name);
        liftoff::JsonReader::Field(json, "stars", stars);
    }
};

struct Levels {
    std::vector<Level> levels;
    void FromJson(const liftoff::host::JsonValue& json) { liftoff::JsonReader::Field(json, "levels", levels); }
};

}  // namespace own_game
