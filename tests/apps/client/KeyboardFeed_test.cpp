#include "KeyboardFeed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/input/Input.h"
#include "support/EngineFixture.h"

namespace liftoff::client {
namespace {

using host::Input;
using host::KeyCode;

class KeyboardFeedTest : public liftoff::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::ResetForTests();
    }
    void TearDown() override {
        Input::ResetForTests();
        EngineFixture::TearDown();
    }
    KeyboardFeed feed;
};

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<KeyCode> keys;
};

TEST_F(KeyboardFeedTest, DecodesPlainBytesAndEscapeSequences) {
    const DecodeCase cases[] = {
        {"letters of either case", "aZ", {KeyCode::A, KeyCode::Z}},
        {"digits, blank, tab, backspace",
         "7 \t\x7f",
         {KeyCode::Alpha7, KeyCode::Space, KeyCode::Tab, KeyCode::Backspace}},
        {"CR, LF and CR LF are one Enter each", "\r\n\n\r", {KeyCode::Return, KeyCode::Return, KeyCode::Return}},
        {"arrows",
         "\x1b[A\x1b[B\x1b[C\x1b[D",
         {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::RightArrow, KeyCode::LeftArrow}},
        {"arrows in application mode", "\x1bOA\x1bOD", {KeyCode::UpArrow, KeyCode::LeftArrow}},
        {"page keys", "\x1b[5~\x1b[6~", {KeyCode::PageUp, KeyCode::PageDown}},
        {"other sequences are skipped", "\x1b[1;5Cq\x1b[Zw", {KeyCode::Q, KeyCode::W}},
        {"escape before another key", "\x1bx", {KeyCode::Escape, KeyCode::X}},
        {"controls and non-ASCII bytes are no keys", "\x01\xc3\xa9!", {}},
        {"a sequence too long for a key's is Escape, then its bytes",
         "\x1b[" + std::string(20, ';') + "A",
         {KeyCode::Escape, KeyCode::A}},
    };
    for (const DecodeCase& c : cases) {
        KeyboardFeed fresh;
        EXPECT_EQ(fresh.Feed(c.bytes, 0.0), c.keys) << c.name;
    }
}

TEST_F(KeyboardFeedTest, ASequenceCutBetweenReadsIsCompletedOrElseIsEscape) {
    EXPECT_TRUE(feed.Feed("\x1b[", 0.0).empty());
    EXPECT_EQ(feed.Feed("C", 0.0), std::vector<KeyCode>{KeyCode::RightArrow});
    EXPECT_TRUE(feed.Feed("\x1b", 0.0).empty());
    EXPECT_EQ(feed.Feed("", 0.0), std::vector<KeyCode>{KeyCode::Escape});
    EXPECT_TRUE(feed.Feed("", 0.0).empty());
}

TEST_F(KeyboardFeedTest, AKeyIsHeldUntilTheHoldTimeAfterItsLastPress) {
    feed.Feed("o", 0.0);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::O));
    feed.Feed("o", 0.5);  // the terminal's repeat while the key is held down
    feed.Release(1.0);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::O));
    EXPECT_TRUE(Input::GetKey(KeyCode::O));
    feed.Release(0.5 + KeyboardFeed::kHoldSeconds);  // exactly the hold time after the last press
    EXPECT_TRUE(feed.Held(KeyCode::O));
    feed.Release(0.5 + KeyboardFeed::kHoldSeconds + 0.01);
    EXPECT_FALSE(feed.Held(KeyCode::O));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::O));
    EXPECT_FALSE(Input::GetKey(KeyCode::O));
    feed.Feed("o", 2.0);  // pressed anew
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::O));
}

}  // namespace
}  // namespace liftoff::client
