#include "util/JsonReader.h"

#include "util/FileIo.h"

namespace liftoff {

host::JsonValue JsonReader::ReadFile(std::string_view path) {
    return host::JsonValue::Parse(detail::ReadAllText(std::string(path)));
}

}  // namespace liftoff
