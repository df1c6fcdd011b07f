// The marker type of every message on the bus. A message's kind is its concrete class alone.
#pragma once

namespace liftoff {

/// Base of every bus message. Messages are shared objects (std::shared_ptr): the sender creates one,
/// listeners may keep it.
class IEventMessage {
public:
    virtual ~IEventMessage() = default;
};

}  // namespace liftoff
