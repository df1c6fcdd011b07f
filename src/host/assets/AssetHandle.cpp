#include "host/assets/AssetHandle.h"

namespace liftoff::host {

void AssetHandle::AddCompleted(CompletedCallback callback) {
    if (!callback) return;
    OnCompleted([this, callback = std::move(callback)] { callback(*this); });
}

void AssetHandle::Finish(std::shared_ptr<Asset> asset, std::string error) {
    if (IsDone()) return;
    if (asset && error.empty()) {
        asset_ = std::move(asset);
        status_ = EOperationStatus::Succeed;
    } else {
        status_ = EOperationStatus::Failed;
        error_ = error.empty() ? "The asset could not be loaded." : std::move(error);
    }
    Complete();
}

}  // namespace liftoff::host
