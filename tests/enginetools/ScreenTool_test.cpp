/*
 * Tests the ways ScreenTool turns pixels into a PNG file: a whole-screen shot done within the
 * call, routines that wait for the end of the frame, and a camera render into an off-screen
 * target. The fixture paints the frame buffer in known colours, so a decoded file shows which
 * region was read and which way up it is. A successful capture writes its file, then logs one
 * line; the routines can call back after that. Routines need a component to run on and a Frame()
 * to finish, whereas the camera capture returns its texture directly and throws on failure. Frame
 * buffer, active render target and ScreenTool instance are shared static state.
 */
#include "enginetools/ScreenTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "host/core/Errors.h"
#include "host/runtime/SceneObject.h"
#include "host/render/Camera.h"
#include "host/render/RenderTexture.h"
#include "host/render/Texture2D.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace liftoff {
namespace {

using host::Color32;

// A component to run capture routines on.
class Runner : public host::Component {};

// Base for the screen and camera tests: a painted 200 by 100 screen, a temporary folder for
// output, and a component to start routines on.
class ScreenToolTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        host::FrameBuffer::Reset();
        // The size must be set before painting, as the loops take their bounds from the surface.
        host::FrameBuffer::SetSize(200, 100);
        // Left half red, right half blue; the bottom row green.
        auto& screen = host::FrameBuffer::Surface();
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x)
                screen.Set(x, y,
                           y == 0    ? Color32(0, 255, 0, 255)
                           : x < 100 ? Color32(255, 0, 0, 255)
                                     : Color32(0, 0, 255, 255));
        // Keeps whatever is stored under the persistent data path inside the temporary folder.
        host::Application::SetPersistentDataPath(temp.Path());
        runner = &host::Engine::CreateScene("S").CreateObject("runner").AddComponent<Runner>();
    }
    void TearDown() override {
        host::FrameBuffer::Reset();
        EngineFixture::TearDown();
    }
    // Decodes the PNG file at `path`; null when it is not a readable image.
    static std::shared_ptr<host::Texture2D> Decode(const std::string& path) {
        // Opening a missing file does not throw; it yields no bytes, so that case also ends at the
        // LoadImage check.
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them C++ would read
        // the line as a function declaration.
        std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto t = std::make_shared<host::Texture2D>(0, 0);
        if (!t->LoadImage(data)) return nullptr;
        return t;
    }
    // Takes ordinary log lines alone, so an error logged by a failed capture does not count as a
    // success message.
    std::vector<std::string> InfoLines() const { return log.Messages(host::LogType::Log); }

    testing::TempFolder temp;
    Runner* runner = nullptr;
};

// Compares addresses: both calls must return the same object, not merely an equal one.
TEST_F(ScreenToolTest, InstanceIsCreatedOnceAndShared) { EXPECT_EQ(&ScreenTool::Instance(), &ScreenTool::Instance()); }

TEST_F(ScreenToolTest, ScreenShotFileLogsWithinTheCallAfterTheScreenshotIsWritten) {
    const std::string file = temp / "shot.png";
    // No Frame() follows, so the file and the log line must both be there when the call returns.
    ScreenTool::Instance().ScreenShotFile(file);
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"截取了一张图片: " + file});
    auto image = Decode(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 200);
    EXPECT_EQ(image->Height(), 100);
}

TEST_F(ScreenToolTest, ScreenShotTexWaitsForTheEndOfTheFrameThenWritesLogsAndCallsBack) {
    const std::string file = temp / "full.png";
    std::vector<std::string> order;
    host::Routine routine = ScreenTool::Instance().ScreenShotTex(file, [&] {
        // Copies the log as it stands when the callback runs. The capture's line therefore has to
        // be logged before the callback, not just at some point in the frame.
        order = InfoLines();
        order.push_back("callback");
    });
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing happens before the routine is started";
    // Starting runs the routine up to its first wait; Frame() below then carries it to the end of
    // the frame, where the pixels are read.
    runner->StartCoroutine(std::move(routine));
    EXPECT_FALSE(std::filesystem::exists(file)) << "the first step only waits";
    Frame();
    ASSERT_EQ(order, (std::vector<std::string>{"截取了一张图片: " + file, "callback"}));
    auto image = Decode(file);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixel32(10, 50), Color32(255, 0, 0, 255));
    EXPECT_EQ(image->GetPixel32(150, 50), Color32(0, 0, 255, 255));
    EXPECT_EQ(image->GetPixel32(150, 0), Color32(0, 255, 0, 255)) << "row 0 stays the bottom row";
    // Further frames must not resume the finished routine, which would add a second log line.
    Frames(3);
    EXPECT_EQ(InfoLines().size(), 1u) << "runs once";
}

TEST_F(ScreenToolTest, TwoRegionCapturesInOneFrameEachWriteTheirFileAndOneLogLine) {
    const std::string a = temp / "a.png", b = temp / "b.png";
    // Sizes are cut down to whole pixels, so 100.9 by 50.2 gives 100 by 50. Starting at x 90, the
    // region spans the colour border at x 100.
    runner->StartCoroutine(ScreenTool::Instance().ScreenCapture(host::Rect(90, 0, 100.9f, 50.2f), a));
    runner->StartCoroutine(ScreenTool::Instance().ScreenCapture(host::Rect(0, 10, 20, 20), b));
    Frame();
    // The lines appear in the order in which the routines were started.
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"截取了一张图片: " + a, "截取了一张图片: " + b}));
    auto ia = Decode(a), ib = Decode(b);
    ASSERT_NE(ia, nullptr);
    ASSERT_NE(ib, nullptr);
    EXPECT_EQ(ia->Width(), 100);
    EXPECT_EQ(ia->Height(), 50);
    // Column 5 of the image is screen column 95, left of the border and red; column 15 is screen
    // column 105 and blue.
    EXPECT_EQ(ia->GetPixel32(5, 10), Color32(255, 0, 0, 255));
    EXPECT_EQ(ia->GetPixel32(15, 10), Color32(0, 0, 255, 255));
    EXPECT_EQ(ia->GetPixel32(15, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(ib->Width(), 20);
    // This region starts at y 10, so its lowest row is above the green one and shows red.
    EXPECT_EQ(ib->GetPixel32(0, 0), Color32(255, 0, 0, 255));
}

TEST_F(ScreenToolTest, ARoutineStoppedBeforeTheEndOfTheFrameWritesNothing) {
    const std::string file = temp / "never.png";
    bool called = false;
    runner->StartCoroutine(
        ScreenTool::Instance().ScreenCapture(host::Rect(0, 0, 10, 10), file, [&] { called = true; }));
    // The routine is still waiting for the end of the frame here, so stopping it drops the read,
    // the write and the callback together.
    runner->StopAllCoroutines();
    Frame();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(called);
    EXPECT_TRUE(InfoLines().empty());
}

TEST_F(ScreenToolTest, AFailedWriteLogsNothingAndDoesNotCallBack) {
    bool called = false;
    // The folder "missing" does not exist, so the write fails inside the routine. Frame() must
    // still return normally, with the error going to the log instead of the caller.
    runner->StartCoroutine(ScreenTool::Instance().ScreenShotTex(temp / "missing/x.png", [&] { called = true; }));
    Frame();
    EXPECT_FALSE(called);
    EXPECT_TRUE(InfoLines().empty());
    EXPECT_FALSE(std::filesystem::exists(temp / "missing")) << "no folder is created";
    // The routine's error reaches the error log.
    EXPECT_FALSE(log.Messages(host::LogType::Exception).empty() && log.Messages(host::LogType::Error).empty());
}

// Adds a camera with a blue background and a hook that runs while it renders. The hook notes the
// render state, since the capture's target no longer exists once the call returns.
class CameraCaptureTest : public ScreenToolTest {
protected:
    void SetUp() override {
        ScreenToolTest::SetUp();
        cameraObject = &host::Engine::CreateScene("C").CreateObject("cam");
        camera = &cameraObject->AddComponent<host::Camera>();
        camera->SetBackgroundColor(host::Color(0, 0, 1, 1));
        camera->SetDrawHook([this](host::Camera& c, host::PixelSurface& s) {
            seenTarget = c.TargetTexture();
            seenActive = host::RenderTexture::Active();
            // Read here and not in the tests because the target must still be alive; 0 stands for
            // no target.
            seenDepth = c.TargetTexture() ? c.TargetTexture()->Depth() : 0;
            // One white pixel at the origin marks the corner, so tests can see whether the image
            // was shifted or flipped.
            s.Set(0, 0, Color32(255, 255, 255, 255));
        });
    }
    host::SceneObject* cameraObject = nullptr;
    host::Camera* camera = nullptr;
    // After a capture this points to a target that has been released: compare it, but do not
    // dereference it.
    host::RenderTexture* seenTarget = nullptr;
    host::RenderTexture* seenActive = nullptr;
    int seenDepth = 0;
};

TEST_F(CameraCaptureTest, RendersIntoATargetOfTheRectSizeAndReturnsTheWrittenImage) {
    const std::string file = temp / "cam.png";
    // As with screen regions, the fractions are dropped and the target becomes 100 by 50.
    auto texture = ScreenTool::Instance().CameraCapture(camera, host::Rect(0, 0, 100.9f, 50.2f), file);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(camera->RenderCount(), 1);
    ASSERT_NE(seenTarget, nullptr);
    EXPECT_EQ(seenActive, nullptr) << "the target becomes current only after rendering";
    EXPECT_EQ(seenDepth, -1);
    EXPECT_EQ(texture->Width(), 100);
    EXPECT_EQ(texture->Height(), 50);
    EXPECT_EQ(texture->Format(), host::TextureFormat::ARGB32);
    EXPECT_FALSE(texture->MipChain());
    EXPECT_EQ(texture->GetPixel32(0, 0), Color32(255, 255, 255, 255));
    EXPECT_EQ(texture->GetPixel32(50, 20), Color32(0, 0, 255, 255));
    auto written = Decode(file);
    ASSERT_NE(written, nullptr);
    // The returned texture and the file must hold the same pixels, so the PNG round trip may not
    // alter colours or row order.
    EXPECT_EQ(written->GetPixels32(), texture->GetPixels32());
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"截取了一张图片: " + file});
    // Target and current target are as they were (none) and the render target is gone.
    EXPECT_EQ(camera->TargetTexture(), nullptr);
    EXPECT_EQ(host::RenderTexture::Active(), nullptr);
    EXPECT_TRUE(host::RenderTexture::LiveTargets().empty());
    // The screen was not drawn on.
    EXPECT_EQ(host::FrameBuffer::Surface().Get(10, 50), Color32(255, 0, 0, 255));
}

// Pins down a side effect callers must know of: capturing activates the camera's object and does
// not switch it off again.
TEST_F(CameraCaptureTest, LeavesAnInactiveCameraObjectActive) {
    cameraObject->SetActive(false);
    ScreenTool::Instance().CameraCapture(camera, host::Rect(0, 0, 4, 4), temp / "c.png");
    EXPECT_TRUE(cameraObject->ActiveSelf());
}

TEST_F(CameraCaptureTest, ReadsItsWholeTargetWhateverTheRectPosition) {
    // The rect's position of 10, 5 is not applied as an offset into the target; its size alone
    // counts. With an offset, the white corner pixel would not come out at index 0.
    auto texture = ScreenTool::Instance().CameraCapture(camera, host::Rect(10, 5, 20, 10), temp / "c.png");
    ASSERT_EQ(texture->Width(), 20);
    ASSERT_EQ(texture->Height(), 10);
    // 20 by 10 gives 200 pixels, all background blue except the marked corner.
    std::vector<Color32> expected(200, Color32(0, 0, 255, 255));
    expected[0] = Color32(255, 255, 255, 255);  // what the draw hook put at the target's corner
    EXPECT_EQ(texture->GetPixels32(), expected);
}

// Targets the caller had set before the capture.
class CameraCaptureRestoreTest : public CameraCaptureTest {
protected:
    void SetUp() override {
        CameraCaptureTest::SetUp();
        camera->SetTargetTexture(&cameraTarget);
        host::RenderTexture::SetActive(&current);
    }
    // Checks the camera's target, the active target and the list of live ones. The list is
    // compared in order, cameraTarget before current, which is the order the two members are
    // constructed in, so swapping their declarations would upset it.
    void ExpectRestored() {
        EXPECT_EQ(camera->TargetTexture(), &cameraTarget);
        EXPECT_EQ(host::RenderTexture::Active(), &current);
        EXPECT_EQ(host::RenderTexture::LiveTargets(), (std::vector<host::RenderTexture*>{&cameraTarget, &current}))
            << "the capture's own target is released";
    }
    host::RenderTexture cameraTarget{8, 8, 0};
    host::RenderTexture current{4, 4, 0};
};

TEST_F(CameraCaptureRestoreTest, PutsBackTheTargetsItFound) {
    ScreenTool::Instance().CameraCapture(camera, host::Rect(0, 0, 4, 4), temp / "c.png");
    ASSERT_NE(seenTarget, nullptr);
    EXPECT_NE(seenTarget, &cameraTarget) << "renders into its own target";
    ExpectRestored();
    // Rendering into this target would have left the blue background at (1, 1) in place of the
    // default colour.
    EXPECT_EQ(cameraTarget.Surface().Get(1, 1), Color32()) << "the caller's target is not drawn on";
}

TEST_F(CameraCaptureRestoreTest, AFailedWriteThrowsAfterRestoringTheTargets) {
    // Unlike the routines, this capture runs in the caller's own call, so the write error reaches
    // the caller, and the clean-up has to happen on the way out.
    EXPECT_THROW(ScreenTool::Instance().CameraCapture(camera, host::Rect(0, 0, 4, 4), temp / "no/c.png"),
                 host::DirectoryNotFoundException);
    ExpectRestored();
    EXPECT_TRUE(InfoLines().empty());
}

TEST_F(CameraCaptureRestoreTest, AFailedRenderThrowsAfterRestoringTheTargets) {
    // Replaces the fixture's hook, so the seen values are not recorded in this test. The throw
    // comes while the capture's own target is set on the camera, the point where skipped clean-up
    // would show.
    camera->SetDrawHook([](host::Camera&, host::PixelSurface&) { throw host::InvalidOperationException("draw"); });
    EXPECT_THROW(ScreenTool::Instance().CameraCapture(camera, host::Rect(0, 0, 4, 4), temp / "c.png"),
                 host::InvalidOperationException);
    ExpectRestored();
    EXPECT_FALSE(std::filesystem::exists(temp / "c.png"));
    EXPECT_TRUE(InfoLines().empty());
}

// Sizes that leave no whole pixel: a fraction in either direction, zero, negative and NaN. NaN
// compares false with any number, so a bare "less than 1" test would let it through; the check has
// to reject whatever is not at least 1.
const host::Rect kSubPixelRects[] = {
    {0, 0, 0.5f, 10}, {0, 0, 10, 0.99f}, {0, 0, 0, 0}, {0, 0, -4, 4}, {0, 0, std::nanf(""), 4},
};

TEST_F(CameraCaptureTest, ARectBelowOnePixelEitherWayIsAnArgumentError) {
    for (const host::Rect& rect : kSubPixelRects) {
        EXPECT_THROW(ScreenTool::Instance().CameraCapture(camera, rect, temp / "c.png"), host::ArgumentException)
            << rect.width << " x " << rect.height;
    }
    // The rect is refused before any work: no render, no file, no log line and no target left
    // alive.
    EXPECT_EQ(camera->RenderCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(temp / "c.png"));
    EXPECT_TRUE(InfoLines().empty());
    EXPECT_TRUE(host::RenderTexture::LiveTargets().empty());
}

TEST_F(CameraCaptureTest, ARectOfOnePixelEitherWayIsTheSmallestCapture) {
    // 1.99 is cut to 1 and not rounded to 2, and exactly 1 is accepted.
    auto texture = ScreenTool::Instance().CameraCapture(camera, host::Rect(0, 0, 1.99f, 1), temp / "c.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 1);
    EXPECT_EQ(texture->Height(), 1);
    EXPECT_TRUE(std::filesystem::exists(temp / "c.png"));
}

TEST_F(ScreenToolTest, ARegionBelowOnePixelEitherWayIsAnArgumentErrorAtTheCall) {
    bool called = false;
    for (const host::Rect& rect : kSubPixelRects) {
        // The exception must come from the call that makes the routine. A routine does nothing
        // until it is started, so a check inside its body would come too late for this test, which
        // never starts one.
        EXPECT_THROW((void)ScreenTool::Instance().ScreenCapture(rect, temp / "r.png", [&] { called = true; }),
                     host::ArgumentException)
            << rect.width << " x " << rect.height;
    }
    Frame();
    EXPECT_FALSE(called);
    EXPECT_FALSE(std::filesystem::exists(temp / "r.png"));
    EXPECT_TRUE(InfoLines().empty());
}

TEST_F(CameraCaptureTest, ANullCameraThrowsNullReference) {
    // The rect is valid here, so the null camera alone accounts for the exception, and its type
    // differs from the one for a bad rect.
    EXPECT_THROW(ScreenTool::Instance().CameraCapture(nullptr, host::Rect(0, 0, 4, 4), temp / "c.png"),
                 host::NullReferenceException);
}

}  // namespace
}  // namespace liftoff
