// A step of the named-step state machine.
#pragma once

#include <string>

namespace liftoff {

/// A state of FsmManager, found by its name.
class IFsmNode {
public:
    virtual ~IFsmNode() = default;
    /// The node's name, by which it is found.
    virtual const std::string& Name() const = 0;
    /// Called when the node becomes the current node.
    virtual void OnEnter() = 0;
    /// Called once per frame while the node is current.
    virtual void OnUpdate() = 0;
    /// Called when a transition leaves the node.
    virtual void OnExit() = 0;
};

}  // namespace liftoff
