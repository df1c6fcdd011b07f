#include "util/JsonReader.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Errors.h"
#include "support/TempFolder.h"

namespace liftoff {

enum class Mode : int { Easy = 0, Hard = 1 };

}  // namespace liftoff

LIFTOFF_ENUM_NAMES(liftoff::Mode, {liftoff::Mode::Easy, "Easy"}, {liftoff::Mode::Hard, "Hard"});

namespace liftoff {
namespace {

struct Item {
    std::string id;
    int count = 0;
    void FromJson(const host::JsonValue& j) {
        JsonReader::Field(j, "id", id);
        JsonReader::Field(j, "count", count);
    }
};

struct Config {
    std::string name = "default";
    int level = 1;
    float speed = 0;
    bool music = false;
    Mode mode = Mode::Easy;
    std::optional<std::string> note = "unset";
    std::vector<Item> items;
    std::map<std::string, int> scores;
};

void FromJson(const host::JsonValue& j, Config& c) {
    JsonReader::Field(j, "name", c.name);
    JsonReader::Field(j, "level", c.level);
    JsonReader::Field(j, "speed", c.speed);
    JsonReader::Field(j, "music", c.music);
    JsonReader::Field(j, "mode", c.mode);
    JsonReader::Field(j, "note", c.note);
    JsonReader::Field(j, "items", c.items);
    JsonReader::Field(j, "scores", c.scores);
}

TEST(JsonReader, LoadsAFileIntoTheCallersType) {
    testing::TempFolder t;
    t.Write("c.json",
            "\xEF\xBB\xBF"
            R"({"name":"hero","level":3,"speed":1.5,"music":true,"mode":"Hard",
        "note":null,"items":[{"id":"sword","count":2},{"id":"key"}],"scores":{"a":1,"b":2},"extra":[1,2]})");
    const Config c = JsonReader::LoadJsonFromFile<Config>(t / "c.json");
    EXPECT_EQ(c.name, "hero");
    EXPECT_EQ(c.level, 3);
    EXPECT_EQ(c.speed, 1.5f);
    EXPECT_TRUE(c.music);
    EXPECT_EQ(c.mode, Mode::Hard);
    EXPECT_EQ(c.note, std::nullopt);
    ASSERT_EQ(c.items.size(), 2u);
    EXPECT_EQ(c.items[0].id, "sword");
    EXPECT_EQ(c.items[0].count, 2);
    EXPECT_EQ(c.items[1].count, 0);
    EXPECT_EQ(c.scores, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
}

TEST(JsonReader, AbsentMembersKeepTheirDefaults) {
    const Config c = JsonReader::Parse<Config>(R"({"level": 4})");
    EXPECT_EQ(c.name, "default");
    EXPECT_EQ(c.level, 4);
    EXPECT_EQ(c.note, "unset");
}

TEST(JsonReader, PlainTypesMapDirectly) {
    EXPECT_EQ(JsonReader::Parse<std::vector<int>>("[1, 2, 3]"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(JsonReader::Parse<double>("2.5e3"), 2500.0);
    EXPECT_EQ(JsonReader::Parse<std::string>(R"("\u00e9\ud83d\ude00")"), "é\U0001F600");
    EXPECT_EQ(JsonReader::Parse<Mode>("1"), Mode::Hard);
    EXPECT_EQ(JsonReader::Parse<std::int64_t>("4.0"), 4);
    // The ends of a member's range still fit.
    EXPECT_EQ(JsonReader::Parse<std::int32_t>("2147483647"), 2147483647);
    EXPECT_EQ(JsonReader::Parse<std::int32_t>("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(JsonReader::Parse<float>("3.4028234663852886e38"), std::numeric_limits<float>::max());
}

TEST(JsonReader, MissingFileRaisesFileNotFound) {
    testing::TempFolder t;
    EXPECT_THROW(JsonReader::LoadJsonFromFile<Config>(t / "none.json"), host::FileNotFoundException);
}

TEST(JsonReader, MalformedOrMismatchedJsonRaisesAFormatError) {
    testing::TempFolder t;
    t.Write("bad.json", R"({"name": "x",})");
    EXPECT_THROW(JsonReader::LoadJsonFromFile<Config>(t / "bad.json"), host::JsonException);
    const char* mismatched[] = {
        R"({"level": "three"})",
        R"({"level": 1.5})",
        R"({"level": 3000000000})",
        R"({"level": 2147483648})",             // one past the largest 32-bit integer
        R"({"level": -2147483649})",            // one below the smallest
        R"({"speed": 3.4028235677973366e38})",  // past the largest float
        R"({"mode": "hard"})",
        R"({"items": [{"count": true}]})",
        R"({"speed": 1e300})",
        R"([1])",
        R"({"music": 1})",
    };
    for (const char* json : mismatched) EXPECT_THROW(JsonReader::Parse<Config>(json), host::FormatException) << json;
    try {
        JsonReader::Parse<Config>(R"({"items": [{}, {"count": "x"}]})");
        ADD_FAILURE();
    } catch (const host::JsonException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("items: [1]: count: ", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace liftoff
