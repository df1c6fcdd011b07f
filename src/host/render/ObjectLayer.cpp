#include "host/render/ObjectLayer.h"

#include <memory>
#include <unordered_map>

#include "host/runtime/SceneObject.h"

namespace liftoff::host {

namespace {

struct Entry {
    std::weak_ptr<void> life;  // tells a destroyed object from a new one at the same address
    std::int32_t layer = 0;
};

std::unordered_map<const SceneObject*, Entry>& Table() {
    static std::unordered_map<const SceneObject*, Entry> table;
    return table;
}

bool Same(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.expired() && !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

std::int32_t ObjectLayer::Get(const SceneObject& object) {
    auto& table = Table();
    auto it = table.find(&object);
    if (it == table.end() || !Same(it->second.life, object.LifeToken())) return 0;
    return it->second.layer;
}

void ObjectLayer::Set(const SceneObject& object, std::int32_t layer) {
    auto& table = Table();
    if (table.size() >= 1024 && table.size() % 1024 == 0)
        std::erase_if(table, [](const auto& kv) { return kv.second.life.expired(); });
    table[&object] = Entry{object.LifeToken(), layer};
}

void ObjectLayer::Clear() { Table().clear(); }

}  // namespace liftoff::host
