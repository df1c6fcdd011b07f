/*
 * Checks how UI events sent to one listener reach its handler fields. Get attaches the listener in
 * SetUp, each test fills the fields it needs, and Send delivers an event as the event system
 * would. The handlers append to calls, so one comparison covers which of them ran, how often and
 * in what order. Fields left empty are skipped without error.
 */
#include "uiwidgets/UIEventListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/uikit/Toggle.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

class UIEventListenerTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        object = &host::Engine::CreateScene("ui").CreateObject("button");
        listener = &UIEventListener::Get(*object);
    }
    // Adds " wrong object" to the entry when the handler is passed another object, so every
    // comparison of calls also checks the argument.
    UIEventListener::VoidDelegate Record(const std::string& name) {
        return [this, name](host::SceneObject* go) { calls.push_back(name + (go == object ? "" : " wrong object")); };
    }
    host::SceneObject* object = nullptr;
    UIEventListener* listener = nullptr;
    std::vector<std::string> calls;
};

TEST_F(UIEventListenerTest, GetReturnsTheSameListener) {
    EXPECT_EQ(&UIEventListener::Get(*object), listener);
    // The cast selects the overload that takes a component. It has to find the listener already on
    // that component's object and not add a second one.
    EXPECT_EQ(&UIEventListener::Get(*static_cast<host::Component*>(listener)), listener);
}

TEST_F(UIEventListenerTest, PointerDownCallsTheObjectHandlerBeforeTheEventHandler) {
    host::PointerEventData e;
    listener->onPointerDown = [this, &e](host::PointerEventData& got) {
        // Compares addresses, since the handler must get the sender's event itself and not a copy.
        calls.push_back(&got == &e ? "event" : "other");
    };
    listener->Send(host::EventTriggerType::PointerDown, e);
    listener->onDown = Record("down");
    listener->Send(host::EventTriggerType::PointerDown, e);
    // The first entry comes from the first Send, when onDown was still empty; the other two come
    // from the second, with the object handler ahead of the event handler.
    EXPECT_EQ(calls, (std::vector<std::string>{"event", "down", "event"}));
}

TEST_F(UIEventListenerTest, EachEventReachesItsFields) {
    listener->onClick = Record("click");
    listener->onEnter = Record("enter");
    listener->onExit = Record("exit");
    listener->onUp = Record("up");
    listener->onDrag = Record("drag");
    listener->onBeginDrag = Record("begin");
    listener->onEndDrag = Record("end");
    listener->onDraging = [this](host::PointerEventData&) { calls.push_back("draging"); };
    listener->onPointerUp = [this](host::PointerEventData&) { calls.push_back("pointer up"); };
    host::PointerEventData e;
    // Seven events give nine calls, because PointerUp and Drag each have two fields. In both cases
    // the handler that takes the object runs before the one that takes the event.
    for (auto kind : {host::EventTriggerType::PointerClick, host::EventTriggerType::PointerEnter,
                      host::EventTriggerType::PointerExit, host::EventTriggerType::PointerUp,
                      host::EventTriggerType::BeginDrag, host::EventTriggerType::Drag, host::EventTriggerType::EndDrag})
        listener->Send(kind, e);
    EXPECT_EQ(calls, (std::vector<std::string>{"click", "enter", "exit", "up", "pointer up", "begin", "drag", "draging",
                                               "end"}));
}

TEST_F(UIEventListenerTest, ToggleHandlerGetsTheToggleOrNull) {
    std::vector<host::Toggle*> got;
    listener->onSelect = Record("select");
    listener->onToggleChange = [&](host::Toggle* t) { got.push_back(t); };
    host::BaseEventData e;
    listener->Send(host::EventTriggerType::Select, e);
    listener->Send(host::EventTriggerType::UpdateSelected, e);
    auto& toggle = object->AddComponent<host::Toggle>();
    listener->Send(host::EventTriggerType::UpdateSelected, e);
    // Select passes the toggle on as well as calling onSelect, whereas UpdateSelected calls the
    // toggle handler alone. The toggle is added between the second and third event and still
    // arrives, so it is looked up per event and not remembered from the start.
    EXPECT_EQ(got, (std::vector<host::Toggle*>{nullptr, nullptr, &toggle}));
    EXPECT_EQ(calls, std::vector<std::string>{"select"});
}

TEST_F(UIEventListenerTest, HandledEventsIgnoreTheEntryListOthersRunIt) {
    host::EventTrigger::Entry click;
    click.eventID = host::EventTriggerType::PointerClick;
    click.callback.Add([this](host::BaseEventData&) { calls.push_back("entry click"); });
    host::EventTrigger::Entry drop;
    drop.eventID = host::EventTriggerType::Drop;
    drop.callback.Add([this](host::BaseEventData&) { calls.push_back("entry drop"); });
    // The entries are complete before they are added, because push_back stores copies.
    listener->triggers.push_back(click);
    listener->triggers.push_back(drop);
    host::PointerEventData e;
    // No onClick is set, and the click entry still does not run: a handled event ignores the list
    // even when its own field is empty. Drop has no field here and goes to the list.
    listener->Send(host::EventTriggerType::PointerClick, e);
    listener->Send(host::EventTriggerType::Drop, e);
    EXPECT_EQ(calls, std::vector<std::string>{"entry drop"});
}

}  // namespace
}  // namespace liftoff
