// The common shape of a patch step: a node named after its class whose OnUpdate and OnExit do nothing.
#pragma once

#include <string>

#include "boot/IFsmNode.h"

namespace liftoff {

/// Base of the patch steps; `name` is the step's class name.
class PatchStep : public IFsmNode {
public:
    const std::string& Name() const override { return Name_; }
    void OnUpdate() override {}
    void OnExit() override {}

protected:
    explicit PatchStep(std::string name) : Name_(std::move(name)) {}

private:
    std::string Name_;
};

/// The component the patch steps run their routines on; throws NullReferenceException when there is none.
class BootScene;
BootScene& PatchRoutineRunner();

}  // namespace liftoff
