// Which package files ship inside the application: the list of the "BuildinFileManifest" resource,
// read once on the first query. A missing resource leaves the list empty for the rest of the process.
#pragma once

#include <string>
#include <unordered_set>

#include "host/assets/BundleDecryption.h"

namespace liftoff {

/// Static state; its instances are never used.
class StreamingAssetsHelper {
public:
    /// Fills the list once; later calls do nothing.
    static void Init();
    /// Whether `fileName` is listed exactly (case-sensitive); `packageName` is not used.
    static bool FileExists(const std::string& packageName, const std::string& fileName);

    /// Test use only: forgets the list so that the next query reads the resource again.
    static void ResetForTests();

private:
    static inline bool _isInit = false;
    static std::unordered_set<std::string>& CacheData();
};

/// The service's built-in-file query hook, answered from StreamingAssetsHelper.
class GameQueryServices : public host::IBuiltinFileQuery {
public:
    bool QueryStreamingAssets(const std::string& fileName) override;
};

}  // namespace liftoff
