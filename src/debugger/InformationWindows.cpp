#include "debugger/InformationWindows.h"

#include "debugger/Utility.h"
#include "host/device/EngineInfo.h"
#include "host/device/QualitySettings.h"
#include "host/device/SystemInfo.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "host/gui/GUI.h"
#include "host/gui/GUILayout.h"
#include "host/input/Input.h"

namespace liftoff {

namespace {

using host::GUILayout;

// Text forms of the row values.
template <typename T>
std::string Text(const T& value) {
    return Utility::Text::Format("{0}", value);
}
std::string Text(host::Vector2 v) { return Utility::Text::Format("({0:F1}, {1:F1})", v.x, v.y); }
std::string Text(host::Vector3 v) { return Utility::Text::Format("({0:F1}, {1:F1}, {2:F1})", v.x, v.y, v.z); }
std::string Text(host::Rect r) {
    return Utility::Text::Format("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})", r.x, r.y, r.width, r.height);
}

template <typename T, typename F>
std::string Join(const std::vector<T>& items, F each) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += "; ";
        out += each(items[i]);
    }
    return out;
}

// The Enable and Disable buttons of a sensor page, side by side.
template <typename Enable, typename Disable>
void DrawEnableDisable(Enable enable, Disable disable) {
    GUILayout::BeginHorizontal();
    if (GUILayout::Button("Enable", {GUILayout::Height(30)})) enable();
    if (GUILayout::Button("Disable", {GUILayout::Height(30)})) disable();
    GUILayout::EndHorizontal();
}

void BeginSection(const std::string& heading) {
    GUILayout::Label(heading);
    GUILayout::BeginVertical("box");
}
void EndSection() { GUILayout::EndVertical(); }

}  // namespace

// ---------------------------------------------------------------- System

std::string DebuggerComponent::SystemInformationWindow::GetBatteryLevelString(float batteryLevel) {
    if (batteryLevel < 0.0f) return "Unavailable";
    return Utility::Text::Format("{0:P0}", batteryLevel);
}

void DebuggerComponent::SystemInformationWindow::OnDrawScrollableWindow() {
    const host::SystemInfoState& s = host::SystemInfo::Get();
    BeginSection("<b>System Information</b>");
    DrawItem("Device Unique ID", s.deviceUniqueIdentifier);
    DrawItem("Device Name", s.deviceName);
    DrawItem("Device Type", Text(s.deviceType));
    DrawItem("Device Model", s.deviceModel);
    DrawItem("Processor Type", s.processorType);
    DrawItem("Processor Count", Text(s.processorCount));
    DrawItem("Processor Frequency", Utility::Text::Format("{0} MHz", s.processorFrequency));
    DrawItem("System Memory Size", Utility::Text::Format("{0} MB", s.systemMemorySize));
    DrawItem("Operating System Family", Text(s.operatingSystemFamily));
    DrawItem("Operating System", s.operatingSystem);
    DrawItem("Battery Status", Text(s.batteryStatus));
    DrawItem("Battery Level", GetBatteryLevelString(s.batteryLevel));
    DrawItem("Supports Audio", Text(s.supportsAudio));
    DrawItem("Supports Location Service", Text(s.supportsLocationService));
    DrawItem("Supports Accelerometer", Text(s.supportsAccelerometer));
    DrawItem("Supports Gyroscope", Text(s.supportsGyroscope));
    DrawItem("Supports Vibration", Text(s.supportsVibration));
    EndSection();
}

// ---------------------------------------------------------------- Screen

std::string DebuggerComponent::ScreenInformationWindow::GetResolutionString(const host::Resolution& resolution) {
    return Utility::Text::Format("{0} x {1} @ {2}Hz", resolution.width, resolution.height, resolution.refreshRate);
}

std::string DebuggerComponent::ScreenInformationWindow::GetResolutionsString(
    const std::vector<host::Resolution>& resolutions) {
    return Join(resolutions, [](const host::Resolution& r) { return GetResolutionString(r); });
}

std::string DebuggerComponent::ScreenInformationWindow::GetCutoutsString(const std::vector<host::Rect>& cutouts) {
    return Join(cutouts, [](const host::Rect& r) { return Text(r); });
}

std::string DebuggerComponent::ScreenInformationWindow::GetSleepTimeoutDescription(int sleepTimeout) {
    if (sleepTimeout == -1) return "Never Sleep";
    if (sleepTimeout == -2) return "System Setting";
    return Text(sleepTimeout);
}

void DebuggerComponent::ScreenInformationWindow::OnDrawScrollableWindow() {
    const host::ScreenState& s = host::Screen::Get();
    BeginSection("<b>Screen Information</b>");
    DrawItem("Current Resolution", GetResolutionString(s.currentResolution));
    DrawItem("Screen DPI", Utility::Text::Format("{0:F2}", s.dpi));
    DrawItem("Screen Orientation", Text(s.orientation));
    DrawItem("Is Full Screen", Text(s.fullScreen));
    DrawItem("Full Screen Mode", Text(s.fullScreenMode));
    DrawItem("Sleep Timeout", GetSleepTimeoutDescription(s.sleepTimeout));
    DrawItem("Brightness", Utility::Text::Format("{0:F2}", s.brightness));
    DrawItem("Cursor Visible", Text(s.cursorVisible));
    DrawItem("Cursor Lock State", Text(s.cursorLockState));
    DrawItem("Auto Landscape Left", Text(s.autorotateToLandscapeLeft));
    DrawItem("Auto Landscape Right", Text(s.autorotateToLandscapeRight));
    DrawItem("Auto Portrait", Text(s.autorotateToPortrait));
    DrawItem("Auto Portrait Upside Down", Text(s.autorotateToPortraitUpsideDown));
    DrawItem("Safe Area", Text(s.safeArea));
    DrawItem("Cutouts", GetCutoutsString(s.cutouts));
    DrawItem("Support Resolutions", GetResolutionsString(s.resolutions));
    EndSection();
}

// ---------------------------------------------------------------- Graphics

std::string DebuggerComponent::GraphicsInformationWindow::GetShaderLevelString(int shaderLevel) {
    return Utility::Text::Format("Shader Model {0}.{1}", shaderLevel / 10, shaderLevel % 10);
}

void DebuggerComponent::GraphicsInformationWindow::OnDrawScrollableWindow() {
    const host::GraphicsInfoState& g = host::SystemInfo::Graphics();
    BeginSection("<b>Graphics Information</b>");
    DrawItem("Device ID", Text(g.graphicsDeviceID));
    DrawItem("Device Name", g.graphicsDeviceName);
    DrawItem("Device Vendor ID", Text(g.graphicsDeviceVendorID));
    DrawItem("Device Vendor", g.graphicsDeviceVendor);
    DrawItem("Device Type", Text(g.graphicsDeviceType));
    DrawItem("Device Version", g.graphicsDeviceVersion);
    DrawItem("Memory Size", Utility::Text::Format("{0} MB", g.graphicsMemorySize));
    DrawItem("Multi Threaded", Text(g.graphicsMultiThreaded));
    DrawItem("Rendering Threading Mode", Text(g.renderingThreadingMode));
    DrawItem("HRD Display Support Flags", g.hdrDisplaySupportFlags);
    DrawItem("Shader Level", GetShaderLevelString(g.graphicsShaderLevel));
    DrawItem("Global Maximum LOD", Text(g.globalMaximumLOD));
    DrawItem("Global Render Pipeline", g.globalRenderPipeline);
    DrawItem("Min OpenGLES Version", g.minOpenGLESVersion);
    DrawItem("Active Tier", Text(g.activeTier));
    DrawItem("Active Color Gamut", g.activeColorGamut);
    DrawItem("Preserve Frame Buffer Alpha", Text(g.preserveFramebufferAlpha));
    DrawItem("NPOT Support", Text(g.npotSupport));
    DrawItem("Max Texture Size", Text(g.maxTextureSize));
    DrawItem("Supported Render Target Count", Text(g.supportedRenderTargetCount));
    DrawItem("Supported Random Write Target Count", Text(g.supportedRandomWriteTargetCount));
    DrawItem("Copy Texture Support", g.copyTextureSupport);
    DrawItem("Uses Reversed ZBuffer", Text(g.usesReversedZBuffer));
    DrawItem("Max Cubemap Size", Text(g.maxCubemapSize));
    DrawItem("Graphics UV Starts At Top", Text(g.graphicsUVStartsAtTop));
    DrawItem("Constant Buffer Offset Alignment", Text(g.constantBufferOffsetAlignment));
    DrawItem("Has Hidden Surface Removal On GPU", Text(g.hasHiddenSurfaceRemovalOnGPU));
    DrawItem("Has Dynamic Uniform Array Indexing In Fragment Shaders",
             Text(g.hasDynamicUniformArrayIndexingInFragmentShaders));
    DrawItem("Has Mip Max Level", Text(g.hasMipMaxLevel));
    DrawItem("Uses Load Store Actions", Text(g.usesLoadStoreActions));
    DrawItem("Max Compute Buffer Inputs Compute", Text(g.maxComputeBufferInputsCompute));
    DrawItem("Max Compute Buffer Inputs Domain", Text(g.maxComputeBufferInputsDomain));
    DrawItem("Max Compute Buffer Inputs Fragment", Text(g.maxComputeBufferInputsFragment));
    DrawItem("Max Compute Buffer Inputs Geometry", Text(g.maxComputeBufferInputsGeometry));
    DrawItem("Max Compute Buffer Inputs Hull", Text(g.maxComputeBufferInputsHull));
    DrawItem("Max Compute Buffer Inputs Vertex", Text(g.maxComputeBufferInputsVertex));
    DrawItem("Max Compute Work Group Size", Text(g.maxComputeWorkGroupSize));
    DrawItem("Max Compute Work Group Size X", Text(g.maxComputeWorkGroupSizeX));
    DrawItem("Max Compute Work Group Size Y", Text(g.maxComputeWorkGroupSizeY));
    DrawItem("Max Compute Work Group Size Z", Text(g.maxComputeWorkGroupSizeZ));
    DrawItem("Supports Sparse Textures", Text(g.supportsSparseTextures));
    DrawItem("Supports 3D Textures", Text(g.supports3DTextures));
    DrawItem("Supports Shadows", Text(g.supportsShadows));
    DrawItem("Supports Raw Shadow Depth Sampling", Text(g.supportsRawShadowDepthSampling));
    DrawItem("Supports Compute Shader", Text(g.supportsComputeShaders));
    DrawItem("Supports Instancing", Text(g.supportsInstancing));
    DrawItem("Supports 2D Array Textures", Text(g.supports2DArrayTextures));
    DrawItem("Supports Motion Vectors", Text(g.supportsMotionVectors));
    DrawItem("Supports Cubemap Array Textures", Text(g.supportsCubemapArrayTextures));
    DrawItem("Supports 3D Render Textures", Text(g.supports3DRenderTextures));
    DrawItem("Supports Texture Wrap Mirror Once", Text(g.supportsTextureWrapMirrorOnce));
    DrawItem("Supports Graphics Fence", Text(g.supportsGraphicsFence));
    DrawItem("Supports Async Compute", Text(g.supportsAsyncCompute));
    DrawItem("Supports Multi-sampled Textures", Text(g.supportsMultisampledTextures));
    DrawItem("Supports Async GPU Readback", Text(g.supportsAsyncGPUReadback));
    DrawItem("Supports 32bits Index Buffer", Text(g.supports32bitsIndexBuffer));
    DrawItem("Supports Hardware Quad Topology", Text(g.supportsHardwareQuadTopology));
    DrawItem("Supports Mip Streaming", Text(g.supportsMipStreaming));
    DrawItem("Supports Multi-sample Auto Resolve", Text(g.supportsMultisampleAutoResolve));
    DrawItem("Supports Separated Render Targets Blend", Text(g.supportsSeparatedRenderTargetsBlend));
    DrawItem("Supports Set Constant Buffer", Text(g.supportsSetConstantBuffer));
    DrawItem("Supports Geometry Shaders", Text(g.supportsGeometryShaders));
    DrawItem("Supports Ray Tracing", Text(g.supportsRayTracing));
    DrawItem("Supports Tessellation Shaders", Text(g.supportsTessellationShaders));
    DrawItem("Supports Compressed 3D Textures", Text(g.supportsCompressed3DTextures));
    DrawItem("Supports Conservative Raster", Text(g.supportsConservativeRaster));
    DrawItem("Supports GPU Recorder", Text(g.supportsGpuRecorder));
    DrawItem("Supports Multi-sampled 2D Array Textures", Text(g.supportsMultisampled2DArrayTextures));
    DrawItem("Supports Multiview", Text(g.supportsMultiview));
    DrawItem("Supports Render Target Array Index From Vertex Shader",
             Text(g.supportsRenderTargetArrayIndexFromVertexShader));
    EndSection();
}

// ---------------------------------------------------------------- Input

void DebuggerComponent::InputSummaryInformationWindow::OnDrawScrollableWindow() {
    const host::SensorState& s = host::Sensors::Get();
    BeginSection("<b>Input Summary Information</b>");
    DrawItem("Back Button Leaves App", Text(s.backButtonLeavesApp));
    DrawItem("Device Orientation", Text(s.deviceOrientation));
    DrawItem("Mouse Present", Text(s.mousePresent));
    DrawItem("Mouse Position", Text(s.mousePosition));
    DrawItem("Mouse Scroll Delta", Text(s.mouseScrollDelta));
    DrawItem("Any Key", Text(host::Input::AnyKey()));
    DrawItem("Any Key Down", Text(host::Input::AnyKeyDown()));
    DrawItem("Input String", s.inputString);
    DrawItem("IME Is Selected", Text(s.imeIsSelected));
    DrawItem("IME Composition Mode", Text(s.imeCompositionMode));
    DrawItem("Compensate Sensors", Text(s.compensateSensors));
    DrawItem("Composition Cursor Position", Text(s.compositionCursorPos));
    DrawItem("Composition String", s.compositionString);
    EndSection();
}

std::string DebuggerComponent::InputTouchInformationWindow::GetTouchString(const host::Touch& touch) {
    return Utility::Text::Format("{0}, {1}, {2}, {3}, {4}", Text(touch.position), Text(touch.deltaPosition),
                                 Text(touch.rawPosition), touch.pressure, touch.phase);
}

std::string DebuggerComponent::InputTouchInformationWindow::GetTouchesString(const std::vector<host::Touch>& touches) {
    return Join(touches, [](const host::Touch& t) { return GetTouchString(t); });
}

void DebuggerComponent::InputTouchInformationWindow::OnDrawScrollableWindow() {
    const host::SensorState& s = host::Sensors::Get();
    BeginSection("<b>Input Touch Information</b>");
    DrawItem("Touch Supported", Text(s.touchSupported));
    DrawItem("Touch Pressure Supported", Text(s.touchPressureSupported));
    DrawItem("Stylus Touch Supported", Text(s.stylusTouchSupported));
    DrawItem("Simulate Mouse With Touches", Text(s.simulateMouseWithTouches));
    DrawItem("Multi Touch Enabled", Text(s.multiTouchEnabled));
    DrawItem("Touch Count", Text(static_cast<int>(s.touches.size())));
    DrawItem("Touches", GetTouchesString(s.touches));
    EndSection();
}

void DebuggerComponent::InputLocationInformationWindow::OnDrawScrollableWindow() {
    BeginSection("<b>Input Location Information</b>");
    DrawEnableDisable(&host::Sensors::StartLocationService, &host::Sensors::StopLocationService);
    const host::SensorState& s = host::Sensors::Get();
    DrawItem("Is Enabled By User", Text(s.locationEnabledByUser));
    DrawItem("Status", Text(s.locationStatus));
    if (s.locationStatus == host::LocationServiceStatus::Running) {
        DrawItem("Horizontal Accuracy", Text(s.lastLocation.horizontalAccuracy));
        DrawItem("Vertical Accuracy", Text(s.lastLocation.verticalAccuracy));
        DrawItem("Longitude", Text(s.lastLocation.longitude));
        DrawItem("Latitude", Text(s.lastLocation.latitude));
        DrawItem("Altitude", Text(s.lastLocation.altitude));
        DrawItem("Timestamp", Text(s.lastLocation.timestamp));
    }
    EndSection();
}

std::string DebuggerComponent::InputAccelerationInformationWindow::GetAccelerationEventString(
    const host::AccelerationEvent& accelerationEvent) {
    return Utility::Text::Format("{0}, {1}", Text(accelerationEvent.acceleration), accelerationEvent.deltaTime);
}

std::string DebuggerComponent::InputAccelerationInformationWindow::GetAccelerationEventsString(
    const std::vector<host::AccelerationEvent>& accelerationEvents) {
    return Join(accelerationEvents, [](const host::AccelerationEvent& e) { return GetAccelerationEventString(e); });
}

void DebuggerComponent::InputAccelerationInformationWindow::OnDrawScrollableWindow() {
    const host::SensorState& s = host::Sensors::Get();
    BeginSection("<b>Input Acceleration Information</b>");
    DrawItem("Acceleration", Text(s.acceleration));
    DrawItem("Acceleration Event Count", Text(static_cast<int>(s.accelerationEvents.size())));
    DrawItem("Acceleration Events", GetAccelerationEventsString(s.accelerationEvents));
    EndSection();
}

void DebuggerComponent::InputGyroscopeInformationWindow::OnDrawScrollableWindow() {
    BeginSection("<b>Input Gyroscope Information</b>");
    DrawEnableDisable([] { host::Sensors::Get().gyroEnabled = true; },
                      [] { host::Sensors::Get().gyroEnabled = false; });
    const host::SensorState& s = host::Sensors::Get();
    DrawItem("Enabled", Text(s.gyroEnabled));
    if (s.gyroEnabled) {
        DrawItem("Update Interval", Text(s.gyroUpdateInterval));
        DrawItem("Attitude", Text(s.gyroAttitudeEuler));
        DrawItem("Gravity", Text(s.gyroGravity));
        DrawItem("Rotation Rate", Text(s.gyroRotationRate));
        DrawItem("Rotation Rate Unbiased", Text(s.gyroRotationRateUnbiased));
        DrawItem("User Acceleration", Text(s.gyroUserAcceleration));
    }
    EndSection();
}

void DebuggerComponent::InputCompassInformationWindow::OnDrawScrollableWindow() {
    BeginSection("<b>Input Compass Information</b>");
    DrawEnableDisable([] { host::Sensors::Get().compassEnabled = true; },
                      [] { host::Sensors::Get().compassEnabled = false; });
    const host::SensorState& s = host::Sensors::Get();
    DrawItem("Enabled", Text(s.compassEnabled));
    if (s.compassEnabled) {
        DrawItem("Heading Accuracy", Text(s.compassHeadingAccuracy));
        DrawItem("Magnetic Heading", Text(s.compassMagneticHeading));
        DrawItem("Raw Vector", Text(s.compassRawVector));
        DrawItem("Timestamp", Text(s.compassTimestamp));
        DrawItem("True Heading", Text(s.compassTrueHeading));
    }
    EndSection();
}

// ---------------------------------------------------------------- Other

void DebuggerComponent::SceneInformationWindow::OnDrawScrollableWindow() {
    const host::EngineInfoState& info = host::EngineInfo::Get();
    const std::vector<host::Scene*> scenes = host::Engine::LoadedScenes();
    BeginSection("<b>Scene Information</b>");
    DrawItem("Scene Count", Text(static_cast<int>(scenes.size())));
    DrawItem("Scene Count In Build Settings", Text(info.sceneCountInBuildSettings));
    // The active scene: the first loaded one (none when nothing is loaded).
    const host::Scene* active = scenes.empty() ? nullptr : scenes.front();
    DrawItem("Active Scene Handle", Text(active != nullptr ? 1 : 0));
    DrawItem("Active Scene Name", active != nullptr ? active->Name() : std::string());
    DrawItem("Active Scene Path", active != nullptr ? "Scenes/" + active->Name() : std::string());
    DrawItem("Active Scene Build Index", Text(active != nullptr ? 0 : -1));
    DrawItem("Active Scene Is Dirty", Text(info.activeSceneIsDirty));
    DrawItem("Active Scene Is Loaded", Text(active != nullptr));
    DrawItem("Active Scene Is Valid", Text(active != nullptr));
    DrawItem("Active Scene Root Count", Text(active != nullptr ? static_cast<int>(active->Roots().size()) : 0));
    DrawItem("Active Scene Is Sub Scene", Text(info.activeSceneIsSubScene));
    EndSection();
}

std::string DebuggerComponent::TimeInformationWindow::GetTimeScaleDescription(float timeScale) {
    if (timeScale <= 0.0f) return "Pause";
    if (timeScale < 1.0f) return "Slower";
    if (timeScale > 1.0f) return "Faster";
    return "Normal";
}

void DebuggerComponent::TimeInformationWindow::OnDrawScrollableWindow() {
    const host::EngineInfoState& info = host::EngineInfo::Get();
    const float gameTime = static_cast<float>(host::Time::GameTime());
    const float realTime = static_cast<float>(host::Time::RealtimeSinceStartup());
    BeginSection("<b>Time Information</b>");
    DrawItem("Time Scale", Utility::Text::Format("{0} [{1}]", host::Time::TimeScale(),
                                                 GetTimeScaleDescription(host::Time::TimeScale())));
    DrawItem("Realtime Since Startup", Text(realTime));
    DrawItem("Time Since Level Load", Text(gameTime));
    DrawItem("Time", Text(gameTime));
    DrawItem("Fixed Time", Text(gameTime));
    DrawItem("Unscaled Time", Text(realTime));
    DrawItem("Fixed Unscaled Time", Text(realTime));
    DrawItem("Delta Time", Text(host::Time::DeltaTime()));
    DrawItem("Fixed Delta Time", Text(info.fixedDeltaTime));
    DrawItem("Unscaled Delta Time", Text(host::Time::UnscaledDeltaTime()));
    DrawItem("Fixed Unscaled Delta Time", Text(info.fixedDeltaTime));
    DrawItem("Smooth Delta Time", Text(host::Time::DeltaTime()));
    DrawItem("Maximum Delta Time", Text(info.maximumDeltaTime));
    DrawItem("Maximum Particle Delta Time", Text(info.maximumParticleDeltaTime));
    DrawItem("Frame Count", Text(host::Time::FrameCount()));
    DrawItem("Rendered Frame Count", Text(host::Time::FrameCount()));
    DrawItem("Capture Framerate", Text(info.captureFramerate));
    DrawItem("Capture Delta Time", Text(info.captureDeltaTime));
    DrawItem("In Fixed Time Step", Text(info.inFixedTimeStep));
    EndSection();
}

void DebuggerComponent::QualityInformationWindow::OnDrawScrollableWindow() {
    const host::QualityState& q = host::QualitySettings::Get();
    BeginSection("<b>Quality Level</b>");
    {
        const int currentQualityLevel = host::QualitySettings::GetQualityLevel();
        const std::string name =
            currentQualityLevel >= 0 && static_cast<std::size_t>(currentQualityLevel) < q.names.size()
                ? q.names[static_cast<std::size_t>(currentQualityLevel)]
                : std::string();
        DrawItem("Current Quality Level", name);
        m_ApplyExpensiveChanges =
            GUILayout::Toggle(m_ApplyExpensiveChanges, "Apply expensive changes on quality level change.");
        const int newQualityLevel = GUILayout::SelectionGrid(currentQualityLevel, q.names, 3, host::GUI::skin().toggle);
        if (newQualityLevel != currentQualityLevel)
            host::QualitySettings::SetQualityLevel(newQualityLevel, m_ApplyExpensiveChanges);
    }
    EndSection();

    BeginSection("<b>Rendering Information</b>");
    DrawItem("Active Color Space", Text(q.activeColorSpace));
    DrawItem("Desired Color Space", Text(q.desiredColorSpace));
    DrawItem("Max Queued Frames", Text(q.maxQueuedFrames));
    DrawItem("Pixel Light Count", Text(q.pixelLightCount));
    DrawItem("Master Texture Limit", Text(q.masterTextureLimit));
    DrawItem("Anisotropic Filtering", Text(q.anisotropicFiltering));
    DrawItem("Anti Aliasing", Text(q.antiAliasing));
    DrawItem("Soft Particles", Text(q.softParticles));
    DrawItem("Soft Vegetation", Text(q.softVegetation));
    DrawItem("Realtime Reflection Probes", Text(q.realtimeReflectionProbes));
    DrawItem("Billboards Face Camera Position", Text(q.billboardsFaceCameraPosition));
    DrawItem("Resolution Scaling Fixed DPI Factor", Text(q.resolutionScalingFixedDPIFactor));
    DrawItem("Texture Streaming Enabled", Text(q.streamingMipmapsActive));
    DrawItem("Texture Streaming Add All Cameras", Text(q.streamingMipmapsAddAllCameras));
    DrawItem("Texture Streaming Memory Budget", Text(q.streamingMipmapsMemoryBudget));
    DrawItem("Texture Streaming Renderers Per Frame", Text(q.streamingMipmapsRenderersPerFrame));
    DrawItem("Texture Streaming Max Level Reduction", Text(q.streamingMipmapsMaxLevelReduction));
    DrawItem("Texture Streaming Max File IO Requests", Text(q.streamingMipmapsMaxFileIORequests));
    EndSection();

    BeginSection("<b>Shadows Information</b>");
    DrawItem("Shadowmask Mode", Text(q.shadowmaskMode));
    DrawItem("Shadow Quality", Text(q.shadows));
    DrawItem("Shadow Resolution", Text(q.shadowResolution));
    DrawItem("Shadow Projection", Text(q.shadowProjection));
    DrawItem("Shadow Distance", Text(q.shadowDistance));
    DrawItem("Shadow Near Plane Offset", Text(q.shadowNearPlaneOffset));
    DrawItem("Shadow Cascades", Text(q.shadowCascades));
    DrawItem("Shadow Cascade 2 Split", Text(q.shadowCascade2Split));
    DrawItem("Shadow Cascade 4 Split", Text(q.shadowCascade4Split));
    EndSection();

    BeginSection("<b>Other Information</b>");
    DrawItem("Skin Weights", Text(q.skinWeights));
    DrawItem("VSync Count", Text(q.vSyncCount));
    DrawItem("LOD Bias", Text(q.lodBias));
    DrawItem("Maximum LOD Level", Text(q.maximumLODLevel));
    DrawItem("Particle Raycast Budget", Text(q.particleRaycastBudget));
    DrawItem("Async Upload Time Slice", Utility::Text::Format("{0} ms", q.asyncUploadTimeSlice));
    DrawItem("Async Upload Buffer Size", Utility::Text::Format("{0} MB", q.asyncUploadBufferSize));
    DrawItem("Async Upload Persistent Buffer", Text(q.asyncUploadPersistentBuffer));
    EndSection();
}

void DebuggerComponent::WebPlayerInformationWindow::OnDrawScrollableWindow() {
    BeginSection("<b>Web Player Information</b>");
    DrawItem("Absolute URL", host::EngineInfo::Get().absoluteURL);
    EndSection();
}

}  // namespace liftoff
