#include "boot/StreamingAssetsHelper.h"

#include "boot/BuildinFileManifest.h"

namespace liftoff {

std::unordered_set<std::string>& StreamingAssetsHelper::CacheData() {
    static std::unordered_set<std::string> data;
    return data;
}

void StreamingAssetsHelper::Init() {
    if (_isInit) return;
    _isInit = true;
    if (auto manifest = BuildinFileManifest::Load())
        for (const auto& name : manifest->BuildinFiles) CacheData().insert(name);
}

bool StreamingAssetsHelper::FileExists(const std::string& packageName, const std::string& fileName) {
    (void)packageName;
    if (!_isInit) Init();
    return CacheData().count(fileName) != 0;
}

void StreamingAssetsHelper::ResetForTests() {
    _isInit = false;
    CacheData().clear();
}

bool GameQueryServices::QueryStreamingAssets(const std::string& fileName) {
    return StreamingAssetsHelper::FileExists("DefaultPackage", fileName);
}

}  // namespace liftoff
