/*
 * Drives a joystick widget through its drag callbacks without a real pointer, and checks the
 * knob's position, the published direction v2, the status callback and the shared instance.
 * MakeJoystick builds the object and hands over the knob; the drag tests then run one Frame(),
 * because the radius is set at start. DragTo sends a begin and a drag but no end, so a test that
 * needs the end sends it itself.
 */
#include "uiwidgets/ScrollCircle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Errors.h"
#include "host/uikit/RectTransform.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

class ScrollCircleTest : public testing::EngineFixture {
protected:
    ScrollCircle& MakeJoystick(const std::string& name) {
        host::SceneObject& o = host::Engine::CreateScene(name).CreateObject(name);
        auto& knob = o.CreateChild("knob").AddComponent<host::RectTransform>();
        knob.sizeDelta = {200, 200};
        auto& circle = o.AddComponent<ScrollCircle>();
        circle.SetContent(&knob);
        return circle;
    }
    void DragTo(ScrollCircle& c, host::Vector2 to) {
        host::PointerEventData e;
        c.OnBeginDrag(e);
        e.position = to;
        c.OnDrag(e);
    }
};

TEST_F(ScrollCircleTest, KnobIsKeptOnTheCircle) {
    ScrollCircle& circle = MakeJoystick("a");
    Frame();  // start: radius 100
    // The pull is 500 long and the radius is 100, so the knob lands at a fifth of it, (60, 80).
    DragTo(circle, {300, 400});
    EXPECT_FLOAT_EQ(circle.content()->anchoredPosition.x, 60);
    EXPECT_FLOAT_EQ(circle.content()->anchoredPosition.y, 80);
    EXPECT_FLOAT_EQ(circle.v2.x, 0.6f);
    EXPECT_FLOAT_EQ(circle.v2.y, 0.8f);

    circle.content()->anchoredPosition = {};
    // This pull is 50 long, inside the radius, so the knob follows it exactly. v2 is still (0.6,
    // 0.8), which shows that it is a unit direction and not a share of the radius.
    DragTo(circle, {30, 40});
    EXPECT_EQ(circle.content()->anchoredPosition, (host::Vector2{30, 40}));
    EXPECT_FLOAT_EQ(circle.v2.x, 0.6f);
    EXPECT_FLOAT_EQ(circle.v2.y, 0.8f);
}

TEST_F(ScrollCircleTest, ListenerHearsBeginAndEndWithTheDirectionClearedFirst) {
    ScrollCircle& circle = MakeJoystick("a");
    Frame();
    std::vector<std::string> heard;
    circle.OnScrollCorcleStatusChange = [&](bool on) {
        // Reads v2 during the call, so a direction cleared after the callback would be recorded as
        // " set".
        heard.push_back(std::string(on ? "true" : "false") + (circle.v2 == host::Vector2{} ? " zero" : " set"));
    };
    DragTo(circle, {0, 50});
    host::PointerEventData e;
    circle.OnEndDrag(e);
    EXPECT_EQ(heard, (std::vector<std::string>{"true zero", "false zero"}));
}

TEST_F(ScrollCircleTest, InstanceIsTheFirstCreatedUntilItIsGone) {
    ScrollCircle& first = MakeJoystick("a");
    MakeJoystick("b");
    EXPECT_EQ(ScrollCircle::Instance(), &first);
    host::Engine::DestroyImmediate(first.GetSceneObject());
    // "b" is still alive here, yet it does not take over; the next joystick created does.
    EXPECT_EQ(ScrollCircle::Instance(), nullptr);
    ScrollCircle& third = MakeJoystick("c");
    EXPECT_EQ(ScrollCircle::Instance(), &third);
}

TEST_F(ScrollCircleTest, WithoutContentStartAndDragFail) {
    host::SceneObject& o = host::Engine::CreateScene("x").CreateObject("x");
    ScrollCircle& circle = o.AddComponent<ScrollCircle>();
    log.Clear();
    // The failure at start ends up in the log and does not leave Frame(), while the direct OnDrag
    // call below throws to its caller.
    Frame();
    EXPECT_FALSE(log.Messages(host::LogType::Exception).empty());
    host::PointerEventData e;
    EXPECT_THROW(circle.OnDrag(e), host::NullReferenceException);
}

}  // namespace
}  // namespace liftoff
