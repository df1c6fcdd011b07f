#include "host/runtime/Application.h"

#include <utility>

namespace liftoff::host {

namespace {
struct State {
    int targetFrameRate = -1;
    bool runInBackground = false;
    RuntimePlatform platform = RuntimePlatform::Desktop;
    std::string dataPath = "Data";
    std::string persistentDataPath = "PersistentData";
    std::string streamingAssetsPath = "Data/StreamingAssets";
    bool isPlaying = false;
    bool quitRequested = false;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

int Application::TargetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
bool Application::RunInBackground() { return S().runInBackground; }
void Application::SetRunInBackground(bool on) { S().runInBackground = on; }
RuntimePlatform Application::Platform() { return S().platform; }
void Application::SetPlatform(RuntimePlatform platform) { S().platform = platform; }
const std::string& Application::DataPath() { return S().dataPath; }
void Application::SetDataPath(std::string path) { S().dataPath = std::move(path); }
const std::string& Application::PersistentDataPath() { return S().persistentDataPath; }
void Application::SetPersistentDataPath(std::string path) { S().persistentDataPath = std::move(path); }
const std::string& Application::StreamingAssetsPath() { return S().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(std::string path) { S().streamingAssetsPath = std::move(path); }
bool Application::IsPlaying() { return S().isPlaying; }
void Application::SetIsPlaying(bool playing) { S().isPlaying = playing; }
void Application::Quit() { S().quitRequested = true; }
bool Application::IsQuitRequested() { return S().quitRequested; }
void Application::ResetForTests() { S() = State{}; }

}  // namespace liftoff::host
