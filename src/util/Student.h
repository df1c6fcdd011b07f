// The record that XMLReader reads from its sample file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace liftoff {

/// A plain record: name, age and gender of one student.
class Student {
public:
    /// None until set.
    std::optional<std::string> name;
    /// 0 until set.
    std::int32_t age = 0;
    /// None until set.
    std::optional<std::string> gender;

    Student() = default;
};

}  // namespace liftoff
