/*
 * Pairs a hash set, which answers membership, with a vector, which keeps the order; every change
 * must update both.
 */
#include "uiwidgets/OrderedStringSet.h"

#include <algorithm>

namespace liftoff {

OrderedStringSet::OrderedStringSet(std::initializer_list<std::string> items) {
    for (const auto& item : items) Add(item);
}

bool OrderedStringSet::Add(const std::string& item) {
    // The set's insert doubles as the duplicate check, so the vector never holds a string twice.
    if (!members_.insert(item).second) return false;
    items_.push_back(item);
    return true;
}

bool OrderedStringSet::Remove(const std::string& item) {
    if (members_.erase(item) == 0) return false;
    // Linear in the member count; later items shift down and keep their order.
    items_.erase(std::find(items_.begin(), items_.end(), item));
    return true;
}

bool OrderedStringSet::Contains(std::string_view item) const { return members_.count(std::string(item)) != 0; }

void OrderedStringSet::Clear() {
    items_.clear();
    members_.clear();
}

}  // namespace liftoff
