#include "engine/VelmoFileDebug.h"

#include <span>

#include "host/core/DateTime.h"
#include "host/engine/Application.h"
#include "host/io/FileStream.h"
#include "util/FileHelper.h"

namespace liftoff::VelmoFileDebug {

namespace {

constexpr char kLineBreak[] = "\n";

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// UTF-16 code units of the UTF-8 text `s`.
std::size_t Utf16Units(std::string_view s) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

// Byte offset just past the first character of `s` from byte `from` (never inside a sequence).
std::size_t SkipCharacter(std::string_view s, std::size_t from) {
    if (from >= s.size()) return s.size();
    return std::min(s.size(), from + SequenceLength(static_cast<unsigned char>(s[from])));
}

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
    fileWriter = std::make_unique<host::FileStream>(filePathFull, host::FileMode::Create, host::FileAccess::Write,
                                                    host::FileShare::Read);
    if (!subscribed_) {
        host::Log::MessageReceived().Add(Hook());
        subscribed_ = true;
    }
}

void VelmoFileDebug::OnDisable() {
    if (!host::Application::IsPlaying()) return;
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
        std::size_t bracket = logString.find(']');
        if (bracket != std::string::npos && Utf16Units(std::string_view(logString).substr(0, bracket)) >= 2) {
            std::size_t tagStart = SkipCharacter(logString, 0);
            entry.t = tagStart < bracket ? logString.substr(tagStart, bracket - tagStart) : std::string();
            // The bracket and the character after it are dropped.
            text = logString.substr(SkipCharacter(logString, bracket + 1));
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
    fileWriter->Write(bytes, 0, static_cast<int>(bytes.size()));
    fileWriter->Flush();
}

}  // namespace liftoff::VelmoFileDebug
