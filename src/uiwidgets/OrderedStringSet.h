// A set of strings that enumerates in insertion order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace liftoff {

/// Strings (UTF-8) compared by exact, ordinal equality; enumerates in the order they were added.
/// A value type.
class OrderedStringSet {
public:
    OrderedStringSet() = default;
    OrderedStringSet(std::initializer_list<std::string> items);

    /// Adds `item`; false (nothing changes) when it is already a member.
    bool Add(const std::string& item);
    /// Removes `item`; false when it was no member.
    bool Remove(const std::string& item);
    /// Whether `item` is a member.
    bool Contains(std::string_view item) const;
    std::size_t Count() const { return items_.size(); }
    void Clear();

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::string> items_;
    std::unordered_set<std::string> members_;
};

}  // namespace liftoff
