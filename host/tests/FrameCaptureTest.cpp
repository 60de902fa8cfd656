// The frame capture pass on the headless render pipeline: what each camera's pass asks the
// device for, and what the host is handed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "host/FrameCapture.h"
#include "host/fakehost/FakeHost.h"
#include "module/trevik.h"

using namespace engine;
using Pass = Lumo::FrameCapture::CustomRenderPass;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> FrameCalls() {
  std::vector<std::string> out;
  char buf[512];
  for (int i = 0; i < FakeHost_LogSize(); ++i) {
    FakeHost_LogAt(i, buf, sizeof buf);
    std::string e(buf);
    if (e.rfind("OnMainCameraFrameRender(", 0) == 0) out.push_back(e);
  }
  return out;
}

std::string Call(RenderTexture* texture, int w, int h) {
  return "OnMainCameraFrameRender(" + std::to_string(reinterpret_cast<uintptr_t>(texture->GetNativeTexturePtr())) +
         "|" + std::to_string(w) + "|" + std::to_string(h) + ")";
}

std::vector<const ExecutedCommandBuffer*> Captures() {
  std::vector<const ExecutedCommandBuffer*> out;
  for (const auto& b : RenderPipeline::lastContext().executed()) {
    if (b.name == "FrameCapture") out.push_back(&b);
  }
  return out;
}

class FrameCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("framecapture-" + std::to_string(::getpid()));
    fs::create_directories(root / "data");
    fs::create_directories(root / "cache");
    FakeHost_Reset();
    ASSERT_EQ(trevik_start((root / "data").c_str(), (root / "cache").c_str()), 0);
    screen = Settings::screen();
    Settings::screen().width = 640;
    Settings::screen().height = 360;
  }
  void TearDown() override {
    trevik_quit();
    Settings::screen() = screen;
    fs::remove_all(root);
  }
  Camera* MakeCamera(const std::string& name, float depth) {
    auto* cam = GameObject::Create(name)->AddComponent<Camera>();
    cam->depth = depth;
    return cam;
  }
  void Callbacks(const char* on) {
    trevik_send_message("NativeBridge", "SetFrameCallbackEnable", on);
    trevik_frame(1.0 / 30);  // the message is handled, then the frame renders
  }

  fs::path root;
  ScreenSettings screen;
  test::LogCapture log;
};

TEST_F(FrameCaptureTest, EachCameraFrameIsCopiedGammaCorrectedAndHandedToTheHost) {
  Camera* main = MakeCamera("Main Camera", 0);
  trevik_frame(1.0 / 30);
  EXPECT_TRUE(FrameCalls().empty());
  EXPECT_TRUE(Captures().empty());
  EXPECT_EQ(Pass::CameraRenderTextureCopy(), nullptr);

  Callbacks("true");
  RenderTexture* copy = Pass::CameraRenderTextureCopy();
  RenderTexture* corrected = Pass::CameraRenderTextureCopyGammeCorrection();
  const Material* material = Pass::BlitGammaCorrection();
  ASSERT_TRUE(copy && corrected && material);
  for (RenderTexture* t : {copy, corrected}) {
    RenderTextureDescriptor want(640, 360, RenderTextureFormat::ARGB32, 0);
    want.useMipMap = false;
    want.useDynamicScale = false;
    want.msaaSamples = 1;
    want.sRGB = false;
    EXPECT_EQ(t->descriptor(), want);
    EXPECT_TRUE(t->IsCreated());
  }
  EXPECT_EQ(material->shader()->name(), "BlitGammaCorrection");
  EXPECT_EQ(material->GetTexture("_MainTex"), copy);

  auto captures = Captures();
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_EQ(captures[0]->camera, main);
  ASSERT_EQ(captures[0]->commands.size(), 2u);
  const RenderCommand& plain = captures[0]->commands[0];
  EXPECT_EQ(plain.source, RenderTargetIdentifier(BuiltinRenderTextureType::CameraTarget, main));
  EXPECT_EQ(plain.destination, RenderTargetIdentifier(copy));
  EXPECT_EQ(plain.material, nullptr);
  const RenderCommand& gamma = captures[0]->commands[1];
  EXPECT_EQ(gamma.source, RenderTargetIdentifier(copy));
  EXPECT_EQ(gamma.destination, RenderTargetIdentifier(corrected));
  EXPECT_EQ(gamma.material, material);
  EXPECT_EQ(FrameCalls(), std::vector<std::string>({Call(corrected, 640, 360)}));

  // Same size: the same textures and handle, nothing new made.
  int textures = RenderTexture::CreatedCount();
  size_t buffers = CommandBufferPool::Allocated();
  trevik_frame(1.0 / 30);
  EXPECT_EQ(Pass::CameraRenderTextureCopyGammeCorrection(), corrected);
  EXPECT_EQ(RenderTexture::CreatedCount(), textures);
  EXPECT_EQ(CommandBufferPool::Allocated(), buffers);
  EXPECT_EQ(FrameCalls(), std::vector<std::string>(2, Call(corrected, 640, 360)));

  // A new size: new textures, a new handle with the new size, the old ones gone.
  void* oldHandle = corrected->GetNativeTexturePtr();
  Settings::screen().width = 320;
  Settings::screen().height = 200;
  trevik_frame(1.0 / 30);
  RenderTexture* resized = Pass::CameraRenderTextureCopyGammeCorrection();
  ASSERT_NE(resized, nullptr);
  EXPECT_NE(resized->GetNativeTexturePtr(), oldHandle);
  EXPECT_EQ(resized->width(), 320);
  EXPECT_EQ(Pass::CameraRenderTextureCopy()->height(), 200);
  EXPECT_EQ(RenderTexture::CreatedCount(), textures);
  EXPECT_EQ(FrameCalls().back(), Call(resized, 320, 200));

  Callbacks("false");
  size_t calls = FrameCalls().size();
  trevik_frame(1.0 / 30);
  EXPECT_EQ(FrameCalls().size(), calls);
  EXPECT_TRUE(Captures().empty());
}

TEST_F(FrameCaptureTest, TwoCamerasShareTheTexturesAndTheHostHearsBoth) {
  Camera* first = MakeCamera("Main Camera", 0);
  Camera* second = MakeCamera("Overlay Camera", 1);
  Callbacks("true");
  auto captures = Captures();
  ASSERT_EQ(captures.size(), 2u);
  EXPECT_EQ(captures[0]->camera, first);
  EXPECT_EQ(captures[1]->camera, second);
  EXPECT_EQ(captures[1]->commands[0].source, RenderTargetIdentifier(BuiltinRenderTextureType::CameraTarget, second));
  RenderTexture* corrected = Pass::CameraRenderTextureCopyGammeCorrection();
  for (const auto* c : captures) EXPECT_EQ(c->commands[1].destination, RenderTargetIdentifier(corrected));
  EXPECT_EQ(FrameCalls(), std::vector<std::string>(2, Call(corrected, 640, 360)));

  // A camera that renders into a texture hands over the texture's size and reads from it.
  RenderTexture target(128, 64);
  second->targetTexture = &target;
  FakeHost_Reset();
  trevik_frame(1.0 / 30);
  captures = Captures();
  ASSERT_EQ(captures.size(), 2u);
  EXPECT_EQ(captures[1]->commands[0].source, RenderTargetIdentifier(&target));
  auto calls = FrameCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], Call(Pass::CameraRenderTextureCopyGammeCorrection(), 128, 64));
  second->targetTexture = nullptr;
}

}  // namespace
