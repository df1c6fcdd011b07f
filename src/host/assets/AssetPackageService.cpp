#include "host/assets/AssetPackageService.h"

#include <map>
#include <vector>

#include "host/core/Errors.h"
#include "host/core/Log.h"
#include "host/runtime/Engine.h"
#include "host/net/HttpClient.h"

namespace liftoff::host {

namespace {

struct State {
    bool initialized = false;
    bool inStep = false;
    std::map<std::string, std::unique_ptr<ResourcePackage>> packages;
    ResourcePackage* defaultPackage = nullptr;
    std::vector<std::function<void()>> posted;
    std::vector<std::shared_ptr<PackageDownloader>> downloaders;
    std::shared_ptr<char> alive = std::make_shared<char>(0);
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void AssetPackageService::Initialize() {
    State& s = S();
    if (!s.initialized) Log::Info("AssetPackageService initialised.");
    s.initialized = true;
    EnsureFrameService();
}

bool AssetPackageService::IsInitialized() { return S().initialized; }

void AssetPackageService::EnsureFrameService() {
    if (S().inStep) return;
    const Engine::FrameService step = Engine::FrameService::Bind<&AssetPackageService::Step>();
    Engine::RemoveFrameService(step);
    Engine::AddFrameService(step);
}

ResourcePackage* AssetPackageService::TryGetPackage(const std::string& name) {
    auto& p = S().packages;
    auto it = p.find(name);
    return it == p.end() ? nullptr : it->second.get();
}

ResourcePackage& AssetPackageService::CreatePackage(const std::string& name) {
    State& s = S();
    if (!s.initialized) throw InvalidOperationException("The asset-package service is not initialised.");
    if (!PackageManifest::IsSafeFileName(name)) throw ArgumentException("The package name is not usable: " + name);
    if (s.packages.count(name) != 0) throw InvalidOperationException("The package " + name + " already exists.");
    auto& slot = s.packages[name];
    slot = std::make_unique<ResourcePackage>(name);
    return *slot;
}

ResourcePackage& AssetPackageService::GetPackage(const std::string& name) {
    ResourcePackage* p = TryGetPackage(name);
    if (p == nullptr) throw InvalidOperationException("There is no package " + name + ".");
    return *p;
}

void AssetPackageService::SetDefaultPackage(ResourcePackage& package) { S().defaultPackage = &package; }

ResourcePackage* AssetPackageService::DefaultPackage() { return S().defaultPackage; }

std::shared_ptr<PackageDownloader> AssetPackageService::CreateResourceDownloader(int downloadingMaxNumber,
                                                                                 int failedTryAgain, int timeout) {
    ResourcePackage* p = S().defaultPackage;
    if (p == nullptr) throw InvalidOperationException("There is no default package.");
    return p->CreateResourceDownloader(downloadingMaxNumber, failedTryAgain, timeout);
}

std::shared_ptr<AssetHandle> AssetPackageService::LoadAssetAsync(const std::string& location, const Type& type) {
    ResourcePackage* p = S().defaultPackage;
    if (p == nullptr) throw InvalidOperationException("There is no default package.");
    return p->LoadAssetAsync(location, type);
}

void AssetPackageService::Post(std::function<void()> work) { S().posted.push_back(std::move(work)); }

void AssetPackageService::TrackDownloader(std::shared_ptr<PackageDownloader> downloader) {
    S().downloaders.push_back(std::move(downloader));
}

std::weak_ptr<void> AssetPackageService::AliveToken() { return S().alive; }

void AssetPackageService::Step() {
    State& s = S();
    const bool outer = s.inStep;
    s.inStep = true;
    struct Restore {
        State& s;
        bool v;
        ~Restore() { s.inStep = v; }
    } restore{s, outer};
    auto posted = std::move(s.posted);
    s.posted.clear();
    for (auto& work : posted) {
        try {
            work();
        } catch (...) {
            Log::CurrentException();
        }
    }
    std::vector<ResourcePackage*> packages;
    for (auto& [name, p] : s.packages) packages.push_back(p.get());
    for (ResourcePackage* p : packages) {
        try {
            p->Step();
        } catch (...) {
            Log::CurrentException();
        }
    }
    auto downloaders = s.downloaders;
    for (auto& d : downloaders) {
        try {
            d->Step();
        } catch (...) {
            Log::CurrentException();
        }
    }
    std::erase_if(s.downloaders, [](const std::shared_ptr<PackageDownloader>& d) { return d->IsDone(); });
}

void AssetPackageService::ResetForTests() {
    State& s = S();
    HttpClient::Shutdown();
    s.downloaders.clear();
    s.posted.clear();
    s.defaultPackage = nullptr;
    s.packages.clear();
    s.alive = std::make_shared<char>(0);
    s.initialized = false;
    Engine::RemoveFrameService(Engine::FrameService::Bind<&AssetPackageService::Step>());
}

}  // namespace liftoff::host
