// Writes every message of the engine's log into a text file while enabled: a time-stamped file
// "MyGame.<yyyy.MM.dd.HH.mm.ss>.txt" in the folder "MyLogger" of the per-user data folder per
// enabling (an enabling within the same second goes on appending to that second's file), four lines
// per message ("Type: ", "Time: ", "Log: ", "Stack: "), flushed after each.
#pragma once

#include <memory>
#include <string>

#include "host/core/Log.h"
#include "host/runtime/Component.h"
#include "host/io/FileStream.h"

namespace liftoff::VelmoFileDebug {

/// One log entry as it is written.
struct LogOutput {
    std::string t;   ///< the entry's type
    std::string tm;  ///< local time, "yyyy-MM-dd HH:mm:ss"
    std::string l;   ///< message text
    std::string s;   ///< stack trace
};

/// The log-file component. Owned by its scene object. A folder or file that cannot be created throws
/// out of the callback that tried it. A failed write stops the writing until the next enabling; its
/// error goes to the log's hook-error report, never out of the logging call.
class VelmoFileDebug : public host::Component {
public:
    ~VelmoFileDebug() override;

    /// Sets the log folder (created when missing) and the full name of the next log file from the
    /// local time now. A file already open is not touched.
    void UpdateFilePath();

    /// The log folder and the current log file's full path (empty before the first UpdateFilePath).
    const std::string& FilePath() const { return filePath; }
    const std::string& FilePathFull() const { return filePathFull; }

    /// The entry written for one message (the type split off a leading "[Tag] ").
    static LogOutput MakeEntry(const std::string& logString, const std::string& stackTrace, host::LogType type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleLog(const std::string& logString, const std::string& stackTrace, host::LogType type);
    host::Log::Hook Hook();
    void StopWriting();
    void CloseWriter();

    std::string fileName = "MyGame";
    std::string filePath;
    std::string filePathFull;
    std::unique_ptr<host::FileStream> fileWriter;
    bool subscribed_ = false;
};

}  // namespace liftoff::VelmoFileDebug
