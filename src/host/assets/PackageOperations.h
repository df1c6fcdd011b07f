// The waitable operations of a package: initialisation, the version request and the manifest update.
#pragma once

#include <string>

#include "host/assets/OperationStatus.h"
#include "host/tasks/AsyncOperation.h"

namespace liftoff::host {

/// Base of a package operation: a status and an error text once ended. Ends on the main thread.
class PackageOperation : public AsyncOperation {
public:
    EOperationStatus Status() const { return status_; }
    /// The error text when it failed (empty otherwise).
    const std::string& Error() const { return error_; }

    /// Service side: ends the operation (main thread).
    void Succeed() { End(EOperationStatus::Succeed, {}); }
    void Fail(std::string error) { End(EOperationStatus::Failed, std::move(error)); }

private:
    void End(EOperationStatus status, std::string error) {
        if (IsDone()) return;
        status_ = status;
        error_ = std::move(error);
        Complete();
    }
    EOperationStatus status_ = EOperationStatus::None;
    std::string error_;
};

/// The package's initialisation.
class InitializationOperation : public PackageOperation {};

/// The request of the version on the content server.
class UpdatePackageVersionOperation : public PackageOperation {
public:
    /// The version found, on success.
    const std::string& PackageVersion() const { return version_; }
    void SetPackageVersion(std::string version) { version_ = std::move(version); }

private:
    std::string version_;
};

/// The update of the manifest in force to one version.
class UpdatePackageManifestOperation : public PackageOperation {
public:
    /// Whether, on failure, a server answered the version with a manifest whose signature holds but which
    /// would roll the package back (a lower release than one it has accepted, or the same release with
    /// other content): the server offers nothing newer, and the manifest in force stays.
    bool IsRollbackRefused() const { return rollbackRefused_; }
    /// Service side: notes such an answer.
    void NoteRollbackRefused() { rollbackRefused_ = true; }

private:
    bool rollbackRefused_ = false;
};

}  // namespace liftoff::host
