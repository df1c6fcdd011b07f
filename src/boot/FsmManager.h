// A small process-wide state machine whose states are objects addressed by name. A transition to the
// node that is already current is a full transition (exit, then enter again). A transition requested
// inside OnEnter runs completely before the outer one returns and so decides the final state.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "boot/IFsmNode.h"

namespace liftoff {

/// Static state machine; holds its nodes for the rest of the process.
class FsmManager {
public:
    /// Appends `node`; the very same node object again only logs a warning. Null: ArgumentNullException.
    static void AddNode(std::shared_ptr<IFsmNode> node);
    /// Makes the node of that name current and previous and enters it; logs an error when no node has
    /// the name (then there is no current node).
    static void Run(std::string_view entryNode);
    /// Leaves the current node and enters the named one. Empty name: ArgumentNullException; unknown
    /// name: error log, nothing changes; no current node: InvalidOperationException, nothing changes.
    static void Transition(std::string_view nodeName);
    /// OnUpdate of the current node; nothing while there is none.
    static void Update();
    /// Transition(PreviousNodeName()).
    static void RevertToPreviousNode();
    /// The current node's name, or the empty string.
    static std::string CurrentNodeName();
    /// The previous node's name, or the empty string.
    static std::string PreviousNodeName();

    /// Test use only: forgets every node.
    static void ResetForTests();

private:
    static IFsmNode* GetNode(std::string_view nodeName);
};

}  // namespace liftoff
