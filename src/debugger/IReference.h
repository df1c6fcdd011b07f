// A class whose objects the reference pool reuses.
#pragma once

namespace liftoff {

/// Implemented by pooled classes. The pool calls Clear on every object released to it.
class IReference {
public:
    virtual ~IReference() = default;
    /// Empties the object so that it can be handed out again.
    virtual void Clear() = 0;
};

}  // namespace liftoff
