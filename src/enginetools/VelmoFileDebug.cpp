#include "enginetools/VelmoFileDebug.h"

#include <span>

#include "host/core/DateTime.h"
#include "host/core/Text.h"
#include "host/runtime/Application.h"
#include "host/io/FileStream.h"
#include "util/FileHelper.h"

namespace liftoff::VelmoFileDebug {

namespace {

constexpr char kLineBreak[] = "\n";

}  // namespace

VelmoFileDebug::~VelmoFileDebug() {
    // Destroyed without OnDisable (engine reset): never leave the hook pointing at a dead object.
    if (subscribed_) host::Log::MessageReceived().Remove(Hook());
}

host::Log::Hook VelmoFileDebug::Hook() { return host::Log::Hook::Bind<&VelmoFileDebug::HandleLog>(this); }

void VelmoFileDebug::UpdateFilePath() {
    filePath = host::Application::PersistentDataPath() + "/" + "MyLogger";
    FileHelper::CreateDirectory(filePath);
    filePathFull = filePath + "/" + fileName + "." + host::DateTime::Now().ToString("yyyy.MM.dd.HH.mm.ss") + ".txt";
}

void VelmoFileDebug::OnEnable() {
    UpdateFilePath();
    if (!host::Application::IsPlaying()) return;
    CloseWriter();
    fileWriter = std::make_unique<host::FileStream>(filePathFull, host::FileMode::Append, host::FileAccess::Write,
                                                    host::FileShare::Read);
    if (!subscribed_) {
        host::Log::MessageReceived().Add(Hook());
        subscribed_ = true;
    }
}

void VelmoFileDebug::OnDisable() {
    if (!host::Application::IsPlaying()) return;
    StopWriting();
}

void VelmoFileDebug::StopWriting() {
    if (subscribed_) {
        host::Log::MessageReceived().Remove(Hook());
        subscribed_ = false;
    }
    CloseWriter();
}

void VelmoFileDebug::CloseWriter() {
    if (fileWriter) {
        fileWriter->Close();
        fileWriter.reset();
    }
}

LogOutput VelmoFileDebug::MakeEntry(const std::string& logString, const std::string& stackTrace, host::LogType type) {
    LogOutput entry;
    std::string text;
    if (type == host::LogType::Exception) {
        entry.t = "Exception";
        text = logString;
    } else if (type == host::LogType::Assert) {
        entry.t = "Assert";
        text = logString;
    } else {
        const std::size_t bracket = logString.find(']');
        const std::size_t units =
            bracket == std::string::npos ? 0 : host::text::Utf16Length(std::string_view(logString).substr(0, bracket));
        if (units >= 2) {
            // The tag runs from the second character to the bracket; the bracket and the character
            // after it are dropped. A cut never splits a character.
            const std::size_t tagStart = host::text::ByteOffsetOfUnit(logString, 1);
            entry.t = tagStart < bracket ? logString.substr(tagStart, bracket - tagStart) : std::string();
            text = logString.substr(host::text::ByteOffsetOfUnit(logString, units + 2));
        } else {
            entry.t = host::EnumToString(type);
            text = logString;
        }
    }
    entry.tm = host::DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss");
    entry.l = std::move(text);
    entry.s = stackTrace;
    return entry;
}

void VelmoFileDebug::HandleLog(const std::string& logString, const std::string& stackTrace, host::LogType type) {
    if (!fileWriter) return;
    LogOutput entry = MakeEntry(logString, stackTrace, type);
    std::string block;
    block.append("Type: ").append(entry.t).append(kLineBreak);
    block.append("Time: ").append(entry.tm).append(kLineBreak);
    block.append("Log: ").append(entry.l).append(kLineBreak);
    block.append("Stack: ").append(entry.s).append(kLineBreak);
    auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
    try {
        fileWriter->Write(bytes, 0, static_cast<int>(bytes.size()));
        fileWriter->Flush();
    } catch (...) {
        // A file that took part of an entry takes no more: stop writing until the next enabling and
        // let the log report the error once.
        StopWriting();
        throw;
    }
}

}  // namespace liftoff::VelmoFileDebug
