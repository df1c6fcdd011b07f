// The statistics of one reference-pool collection, as an immutable value.
#pragma once

#include <cstdint>

#include "host/core/Type.h"

namespace liftoff {

/// One class's pool statistics at the time it was taken. The type descriptor lives for the process.
class ReferencePoolInfo {
public:
    ReferencePoolInfo(const host::Type* type, std::int32_t unusedReferenceCount, std::int32_t usingReferenceCount,
                      std::int32_t acquireReferenceCount, std::int32_t releaseReferenceCount,
                      std::int32_t addReferenceCount, std::int32_t removeReferenceCount)
        : m_Type(type),
          m_UnusedReferenceCount(unusedReferenceCount),
          m_UsingReferenceCount(usingReferenceCount),
          m_AcquireReferenceCount(acquireReferenceCount),
          m_ReleaseReferenceCount(releaseReferenceCount),
          m_AddReferenceCount(addReferenceCount),
          m_RemoveReferenceCount(removeReferenceCount) {}

    /// The pooled class.
    const host::Type* Type() const { return m_Type; }
    /// Objects waiting in the pool.
    std::int32_t UnusedReferenceCount() const { return m_UnusedReferenceCount; }
    /// Objects handed out and not yet released.
    std::int32_t UsingReferenceCount() const { return m_UsingReferenceCount; }
    std::int32_t AcquireReferenceCount() const { return m_AcquireReferenceCount; }
    std::int32_t ReleaseReferenceCount() const { return m_ReleaseReferenceCount; }
    std::int32_t AddReferenceCount() const { return m_AddReferenceCount; }
    std::int32_t RemoveReferenceCount() const { return m_RemoveReferenceCount; }

private:
    const host::Type* m_Type;
    std::int32_t m_UnusedReferenceCount;
    std::int32_t m_UsingReferenceCount;
    std::int32_t m_AcquireReferenceCount;
    std::int32_t m_ReleaseReferenceCount;
    std::int32_t m_AddReferenceCount;
    std::int32_t m_RemoveReferenceCount;
};

}  // namespace liftoff
