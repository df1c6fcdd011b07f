// Shaders by name and the engine-wide (global) shader values. Shaders are registered by the host or
// by tests under their names (they stand for assets outside the system) and live in the registry
// until it is cleared. The global values are readable back so that tests can see what was set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Object.h"
#include "host/math/Color.h"
#include "host/math/Rect.h"

namespace liftoff::host {

class Texture2D;

/// A named shader. Created through Register; shared by the materials that use it.
class Shader : public Object {
public:
    explicit Shader(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    /// The registered shader named `name` (exact, case-sensitive), or null.
    static std::shared_ptr<Shader> Find(const std::string& name);
    /// Registers a shader named `name` and returns it; returns the registered one when the name is
    /// already taken.
    static std::shared_ptr<Shader> Register(const std::string& name);
    /// The registered shaders, in registration order.
    static std::vector<std::shared_ptr<Shader>> All();
    /// Empties the registry (tests).
    static void ClearRegistry();

    /// Global values, seen by every shader. Getters give 0 / zero / null for a name never set.
    static void SetGlobalFloat(const std::string& name, float value);
    static float GetGlobalFloat(const std::string& name);
    static void SetGlobalVector(const std::string& name, Vector4 value);
    static Vector4 GetGlobalVector(const std::string& name);
    static void SetGlobalColor(const std::string& name, Color value);
    static Color GetGlobalColor(const std::string& name);
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<Texture2D> value);
    static std::shared_ptr<Texture2D> GetGlobalTexture(const std::string& name);

    /// Global keywords.
    static void EnableKeyword(const std::string& keyword);
    static void DisableKeyword(const std::string& keyword);
    static bool IsKeywordEnabled(const std::string& keyword);

    /// How many times the global value `name` (of any kind) has been set.
    static std::int64_t GlobalWriteCount(const std::string& name);
    /// The sequence number (1, 2, ...) of the last write of any global value or keyword, by name;
    /// 0 when never written. Shows the order in which values were set.
    static std::int64_t LastGlobalWrite(const std::string& name);
    /// Forgets every global value, keyword and counter (tests).
    static void ResetGlobals();

private:
    std::string name_;
};

}  // namespace liftoff::host
