#include "boot/FsmManager.h"

#include "host/core/Errors.h"
#include "host/core/Log.h"

namespace liftoff {

namespace {
struct State {
    std::vector<std::shared_ptr<IFsmNode>> _nodes;
    IFsmNode* _curNode = nullptr;
    IFsmNode* _preNode = nullptr;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

IFsmNode* FsmManager::GetNode(std::string_view nodeName) {
    for (const auto& node : S()._nodes)
        if (node->Name() == nodeName) return node.get();
    return nullptr;
}

void FsmManager::AddNode(std::shared_ptr<IFsmNode> node) {
    if (!node) throw host::ArgumentNullException();
    for (const auto& n : S()._nodes) {
        if (n == node) {
            host::Log::Warning("Node " + node->Name() + " already existed");
            return;
        }
    }
    S()._nodes.push_back(std::move(node));
}

void FsmManager::Run(std::string_view entryNode) {
    State& s = S();
    IFsmNode* node = GetNode(entryNode);
    s._curNode = node;
    s._preNode = node;
    if (node != nullptr) node->OnEnter();
    else host::Log::Error("Not found entry node : " + std::string(entryNode));
}

void FsmManager::Transition(std::string_view nodeName) {
    if (nodeName.empty()) throw host::ArgumentNullException();
    State& s = S();
    IFsmNode* node = GetNode(nodeName);
    if (node == nullptr) {
        host::Log::Error("Can not found node " + std::string(nodeName));
        return;
    }
    if (s._curNode == nullptr) throw host::InvalidOperationException("The state machine has no current node.");
    host::Log::Info("FSM change " + s._curNode->Name() + " to " + node->Name());
    s._preNode = s._curNode;
    s._curNode->OnExit();
    s._curNode = node;
    node->OnEnter();
}

void FsmManager::Update() {
    if (IFsmNode* node = S()._curNode) node->OnUpdate();
}

void FsmManager::RevertToPreviousNode() { Transition(PreviousNodeName()); }

std::string FsmManager::CurrentNodeName() { return S()._curNode != nullptr ? S()._curNode->Name() : std::string(); }

std::string FsmManager::PreviousNodeName() { return S()._preNode != nullptr ? S()._preNode->Name() : std::string(); }

void FsmManager::ResetForTests() { S() = State{}; }

}  // namespace liftoff
