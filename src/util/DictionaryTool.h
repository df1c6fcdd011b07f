// A map lookup that answers the value type's default for a missing key.
#pragma once

#include <type_traits>

namespace liftoff {

/// Static map helpers.
class DictionaryTool {
public:
    DictionaryTool() = delete;

    /// The value stored under `key` in `dict`, or Tvalue{} (null, zero, false) when the key is absent.
    /// The map is not changed. Works with std::map, std::unordered_map and the pooled maps.
    template <typename Tkey, typename Tvalue, template <typename...> class Map, typename... Rest>
    static Tvalue TryGet(const Map<Tkey, Tvalue, Rest...>& dict, const std::type_identity_t<Tkey>& key) {
        const auto it = dict.find(key);
        return it == dict.end() ? Tvalue{} : it->second;
    }
};

}  // namespace liftoff
