/*
 * Checks the render pipeline by running whole frames with stub passes and comparing what was
 * recorded with what is expected. Passes, features and listeners append strings to one shared log,
 * g_calls, which gives the order of calls; the context of the last frame gives the command buffers
 * that ran, in order. A feature hands its passes to the renderer for each camera, and the pipeline
 * sorts and drives them through setup, execution and clean-up. Pipeline state, features and format
 * overrides are global, so the fixture resets them around each test.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"

using namespace engine;

namespace {

// Shared by both kinds of pass, the features and a listener, so that calls from different objects
// can be compared in one sequence. SetUp empties it before each test.
std::vector<std::string> g_calls;

// A pass that records its calls and blits the camera target into a texture.
class RecordingPass : public ScriptableRenderPass {
 public:
  RecordingPass(std::string tag, RenderPassEvent when) : tag_(std::move(tag)) { renderPassEvent = when; }
  void OnCameraSetup(CommandBuffer&, const RenderingData& data) override {
    const auto& d = data.cameraData.cameraTargetDescriptor;
    g_calls.push_back(tag_ + ".setup " + data.cameraData.camera->gameObject()->name() + " " + std::to_string(d.width) +
                      "x" + std::to_string(d.height));
  }
  void Execute(ScriptableRenderContext& context, const RenderingData& data) override {
    g_calls.push_back(tag_ + ".execute " + data.cameraData.camera->gameObject()->name());
    // The tag given here comes back as the name of the executed buffer, which is how the tests
    // tell whose commands they are looking at.
    CommandBuffer* cmd = CommandBufferPool::Get(tag_);
    cmd->Blit(source, &copy);
    context.ExecuteCommandBuffer(*cmd);
    // Shows that execution takes a copy of the commands: the test expects exactly one command in
    // the executed buffer, although this second blit is queued on the same object.
    cmd->Blit(&copy, source);  // after execution: not part of what ran
    CommandBufferPool::Release(cmd);
  }
  void OnCameraCleanup(CommandBuffer&) override { g_calls.push_back(tag_ + ".cleanup"); }

  // Set by the feature before the pass runs. The same pass object serves every camera, so the
  // value holds for the current camera only.
  RenderTargetIdentifier source;
  RenderTexture copy{4, 4};

 private:
  std::string tag_;
};

// Owns two passes whose creation and enqueueing order is the reverse of their event order, so a
// correct sequence in the log can only come from sorting by event.
class RecordingFeature : public ScriptableRendererFeature {
 public:
  void Create() override {
    late = std::make_unique<RecordingPass>("late", RenderPassEvent::AfterRendering);
    early = std::make_unique<RecordingPass>("early", RenderPassEvent::BeforeRendering);
    g_calls.push_back("create");
  }
  void AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) override {
    // Read again for each camera: in the two-camera test it is the texture for Back and the
    // built-in camera target for Front.
    late->source = renderer.cameraColorTarget();
    early->source = renderer.cameraColorTarget();
    // The renderer gets a plain pointer while the feature keeps ownership, so the passes must
    // outlive the frame.
    renderer.EnqueuePass(late.get());  // enqueued first, runs last
    renderer.EnqueuePass(early.get());
  }
  std::unique_ptr<RecordingPass> late, early;
};

class RenderPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    RenderPipeline::Reset();
    // Cleared last, so that nothing logged during the resets counts towards the test.
    g_calls.clear();
  }
  void TearDown() override {
    RenderPipeline::Reset();
    World::DestroyAll();
  }
  // The camera belongs to its game object, so the returned pointer holds until that object is
  // destroyed, at the latest by DestroyAll in TearDown.
  Camera* MakeCamera(const std::string& name, float depth) {
    auto* go = GameObject::Create(name);
    auto* cam = go->AddComponent<Camera>();
    cam->depth = depth;
    return cam;
  }
};

TEST_F(RenderPipelineTest, EachFrameRendersTheEnabledCamerasByDepthWithTheirPassesInEventOrder) {
  Settings::screen().width = 320;
  Settings::screen().height = 200;
  Camera* front = MakeCamera("Front", 5);
  Camera* back = MakeCamera("Back", -1);
  // Depth 0 lies between Back (-1) and Front (5), so this camera would show up in the middle of
  // the list if disabled ones were not left out.
  MakeCamera("Off", 0)->SetEnabled(false);
  RenderTexture target(64, 32);
  // Gives Back a 64x32 descriptor, while Front, without a texture, falls back to the 320x200 of
  // the screen. The two sizes in the log tell the cases apart.
  back->targetTexture = &target;

  std::vector<std::string> notices;
  Connection c = RenderPipeline::beginFrameRendering().Connect(
      [&](ScriptableRenderContext& context, const std::vector<Camera*>& cameras) {
        std::string names;
        for (Camera* cam : cameras) names += cam->gameObject()->name() + " ";
        // The number of buffers executed so far; it must be 0, as listeners are called before any
        // pass runs.
        notices.push_back(names + std::to_string(context.executed().size()));
        g_calls.push_back("begin");
      });
  // The pipeline takes ownership and returns the feature it was given, so the cast is valid and
  // the reference lasts as long as the pipeline keeps the feature.
  auto& feature = static_cast<RecordingFeature&>(RenderPipeline::AddRendererFeature(std::make_unique<RecordingFeature>()));
  test::RunFrames(1);

  EXPECT_EQ(notices, std::vector<std::string>({"Back Front 0"}));
  // Within a camera the phases do not interleave: both setups, then both executions, then both
  // clean-ups. Back finishes completely before Front starts, and "create" is logged once, before
  // the first frame.
  EXPECT_EQ(g_calls, std::vector<std::string>({"create", "begin",
                                                "early.setup Back 64x32", "late.setup Back 64x32",
                                                "early.execute Back", "late.execute Back", "early.cleanup", "late.cleanup",
                                                "early.setup Front 320x200", "late.setup Front 320x200",
                                                "early.execute Front", "late.execute Front", "early.cleanup",
                                                "late.cleanup"}));

  const auto& ctx = RenderPipeline::lastContext();
  EXPECT_EQ(ctx.submitCount(), 1);
  // Two cameras times two passes: 0 and 1 are early and late for Back, 2 and 3 the same for Front.
  ASSERT_EQ(ctx.executed().size(), 4u);
  const auto& first = ctx.executed()[0];
  EXPECT_EQ(first.name, "early");
  EXPECT_EQ(first.camera, back);
  ASSERT_EQ(first.commands.size(), 1u);  // the blit queued after execution did not run
  EXPECT_EQ(first.commands[0].source, RenderTargetIdentifier(&target));
  EXPECT_EQ(first.commands[0].destination, RenderTargetIdentifier(&feature.early->copy));
  EXPECT_EQ(first.commands[0].material, nullptr);
  const auto& third = ctx.executed()[2];
  EXPECT_EQ(third.camera, front);
  EXPECT_EQ(third.commands[0].source, RenderTargetIdentifier(BuiltinRenderTextureType::CameraTarget, front));

  // Buffers come back from the pool; an inactive feature adds nothing.
  size_t buffers = CommandBufferPool::Allocated();
  feature.isActive = false;
  test::RunFrames(3);
  EXPECT_EQ(CommandBufferPool::Allocated(), buffers);
  // One frame from before plus the three just run. The listener is still called in each, hence
  // four notices as well.
  EXPECT_EQ(RenderPipeline::renderedFrames(), 4);
  EXPECT_TRUE(RenderPipeline::lastContext().executed().empty());
  EXPECT_EQ(notices.size(), 4u);
}

TEST_F(RenderPipelineTest, OverlayCamerasRenderOnlyThroughTheStackOfABaseCamera) {
  Camera* world = MakeCamera("World", 0);
  Camera* ui = MakeCamera("UI", 9);
  Camera* stray = MakeCamera("Stray", -5);
  Camera* hud = MakeCamera("Hud", -9);
  MakeCamera("Back", -1);
  // Depths are chosen to mislead: sorted by depth, Stray (-5) would come before World and Hud (-9)
  // before UI (9). The expected order follows the stack instead.
  for (Camera* c : {ui, stray, hud}) c->renderType = Camera::RenderType::Overlay;
  world->cameraStack = {ui, hud};

  std::vector<std::string> order;
  Connection c = RenderPipeline::beginFrameRendering().Connect(
      [&](ScriptableRenderContext&, const std::vector<Camera*>& cameras) {
        // Keeps only the latest frame, so the second check below is not mixed with the first.
        order.clear();
        for (Camera* cam : cameras) order.push_back(cam->gameObject()->name());
      });
  test::RunFrames(1);
  // Bases by depth, each followed by its stack in stack order; the overlay in no stack is not drawn.
  EXPECT_EQ(order, std::vector<std::string>({"Back", "World", "UI", "Hud"}));

  World::DestroyImmediate(ui->gameObject());
  // The stack itself is not edited: its entries for the destroyed UI and the disabled Hud have to
  // be skipped when the cameras are gathered.
  hud->SetEnabled(false);
  test::RunFrames(1);
  EXPECT_EQ(order, std::vector<std::string>({"Back", "World"}));
}

TEST_F(RenderPipelineTest, RenderTexturesGetANewHandleForEveryCreation) {
  int before = RenderTexture::CreatedCount();
  void* firstHandle;
  {
    RenderTexture a(RenderTextureDescriptor(8, 4));
    EXPECT_FALSE(a.IsCreated());
    // Constructing the texture creates nothing; asking for the handle does. A second request
    // returns the same handle and the created count goes up by one only.
    firstHandle = a.GetNativeTexturePtr();
    ASSERT_NE(firstHandle, nullptr);
    EXPECT_EQ(a.GetNativeTexturePtr(), firstHandle);
    EXPECT_EQ(RenderTexture::CreatedCount(), before + 1);
    a.Release();
    EXPECT_FALSE(a.IsCreated());
    // Asking after Release creates the texture anew, under a different handle. Leaving the scope
    // then brings the count back to where it began.
    EXPECT_NE(a.GetNativeTexturePtr(), firstHandle);
  }
  EXPECT_EQ(RenderTexture::CreatedCount(), before);
  RenderTexture b(8, 4);
  EXPECT_TRUE(b.Create());
  // Only the pointer value is compared, never dereferenced: a handle is not reused even after its
  // texture is gone.
  EXPECT_NE(b.GetNativeTexturePtr(), firstHandle);
  // With a width of zero creation fails and the handle stays null.
  RenderTexture empty(0, 4);
  EXPECT_FALSE(empty.Create());
  EXPECT_EQ(empty.GetNativeTexturePtr(), nullptr);

  // Materials by shader name.
  EXPECT_EQ(Shader::Find("Blit"), Shader::Find("Blit"));
  EXPECT_EQ(Shader::Find(""), nullptr);
  Material m(Shader::Find("Blit"));
  EXPECT_EQ(m.shader()->name(), "Blit");
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
  m.SetTexture("_MainTex", &b);
  // A second value under the same name replaces the first, and a texture that could not be created
  // is still accepted.
  m.SetTexture("_MainTex", &empty);
  EXPECT_EQ(m.GetTexture("_MainTex"), &empty);
}

TEST_F(RenderPipelineTest, AFullScreenDrawKeepsThePropertyValuesOfTheMomentItWasRecorded) {
  MakeCamera("Main", 0);
  RenderTexture face(16, 16);
  Material compose(Shader::Find("Compose"));
  PropertySet layer;
  layer.SetColor("_BaseColor", {1, 0, 0, 1});
  layer.SetFloat("_BaseColorMultiplier", 1);
  // As a compositing hook does it: at the start of rendering, into its own texture.
  Connection c = RenderPipeline::beginFrameRendering().Connect(
      [&](ScriptableRenderContext& context, const std::vector<Camera*>&) {
        CommandBuffer* cmd = CommandBufferPool::Get("Compose");
        cmd->SetRenderTarget(&face);
        cmd->ClearRenderTarget(true, true, {0, 0, 0, 0});
        cmd->DrawFullScreen(&compose, 0, layer);
        // Each draw keeps its own copy of the properties: the first stays red, the second is blue
        // with multiplier 1, although layer ends at 5.
        layer.SetColor("_BaseColor", {0, 0, 1, 1});  // after recording: not part of the draw
        cmd->DrawFullScreen(&compose, 0, layer);
        context.ExecuteCommandBuffer(*cmd);
        layer.SetFloat("_BaseColorMultiplier", 5);  // after execution: changes nothing run
        CommandBufferPool::Release(cmd);
        context.Submit();
      });
  // Exactly one frame: the listener leaves layer blue with multiplier 5, so a second frame would
  // not record a red first draw.
  test::RunFrames(1);

  const auto& executed = RenderPipeline::lastContext().executed();
  ASSERT_EQ(executed.size(), 1u);
  EXPECT_EQ(executed[0].name, "Compose");
  const auto& commands = executed[0].commands;
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].type, RenderCommand::Type::SetRenderTarget);
  EXPECT_EQ(commands[0].destination, RenderTargetIdentifier(&face));
  EXPECT_EQ(commands[1].type, RenderCommand::Type::ClearRenderTarget);
  EXPECT_TRUE(commands[1].clearColor);
  EXPECT_TRUE(commands[1].clearDepth);
  EXPECT_EQ(commands[1].color, glm::vec4(0));
  EXPECT_EQ(commands[2].type, RenderCommand::Type::DrawFullScreen);
  EXPECT_EQ(commands[2].material, &compose);
  EXPECT_EQ(commands[2].pass, 0);
  EXPECT_EQ(commands[2].properties.GetColor("_BaseColor"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(commands[3].properties.GetColor("_BaseColor"), glm::vec4(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(commands[3].properties.GetFloat("_BaseColorMultiplier"), 1);
  // One submit by the listener and one by the pipeline itself.
  EXPECT_EQ(RenderPipeline::lastContext().submitCount(), 2);
}

}  // namespace

// A pass after the sky that greys into a temporary texture and frees it at frame clean-up.
class TemporaryPass : public ScriptableRenderPass {
 public:
  TemporaryPass() { renderPassEvent = RenderPassEvent::AfterRenderingSkybox; }
  void Execute(ScriptableRenderContext& context, const RenderingData& data) override {
    g_calls.push_back("temporary.execute");
    CommandBuffer* cmd = CommandBufferPool::Get("temporary");
    RenderTextureDescriptor d = data.cameraData.cameraTargetDescriptor;
    // Size and the rest follow the camera target; only the format differs.
    d.graphicsFormat = GraphicsFormat::R16G16B16A16_SFloat;
    cmd->GetTemporaryRT(Shader::PropertyToID("tmp"), d, FilterMode::Bilinear);
    cmd->Blit(RenderTargetHandle::CameraTarget.Identifier(), RenderTargetIdentifier::Temporary(Shader::PropertyToID("tmp")));
    context.ExecuteCommandBuffer(*cmd);
    CommandBufferPool::Release(cmd);
  }
  void OnCameraCleanup(CommandBuffer&) override { g_calls.push_back("temporary.cleanup"); }
  void FrameCleanup(CommandBuffer& cmd) override {
    g_calls.push_back("temporary.frame");
    // Recorded into the buffer passed in, which the test later finds executed last as
    // "CleanupCamera". The id must be the one the texture was requested with.
    cmd.ReleaseTemporaryRT(Shader::PropertyToID("tmp"));
  }
};

class TemporaryFeature : public RecordingFeature {
 public:
  void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) override {
    RecordingFeature::AddRenderPasses(renderer, data);
    // Enqueued after both others, yet its event places it between them.
    renderer.EnqueuePass(&temporary);
  }
  TemporaryPass temporary;
};

TEST_F(RenderPipelineTest, TemporaryTexturesByNameAndThePassAfterTheSky) {
  MakeCamera("Main", 0);
  RenderPipeline::AddRendererFeature(std::make_unique<TemporaryFeature>());
  test::RunFrames(1);
  // Between the passes at 0 and 1000; its frame clean-up after every camera clean-up.
  const std::vector<std::string> order(g_calls.begin() + 1, g_calls.end());
  // Position of a call in the log without its leading "create". A call that is absent gives
  // order.size(), past every real position.
  const auto at = [&](const std::string& call) { return std::find(order.begin(), order.end(), call) - order.begin(); };
  EXPECT_LT(at("early.execute Main"), at("temporary.execute"));
  EXPECT_LT(at("temporary.execute"), at("late.execute Main"));
  EXPECT_LT(at("late.cleanup"), at("temporary.frame"));

  const auto& executed = RenderPipeline::lastContext().executed();
  ASSERT_EQ(executed.size(), 4u);  // early, temporary, late, the clean-up buffer
  const auto& get = executed[1].commands.at(0);
  EXPECT_EQ(get.type, RenderCommand::Type::GetTemporaryRT);
  EXPECT_EQ(get.nameId, Shader::PropertyToID("tmp"));
  EXPECT_EQ(get.descriptor.graphicsFormat, GraphicsFormat::R16G16B16A16_SFloat);
  EXPECT_EQ(get.filterMode, FilterMode::Bilinear);
  EXPECT_EQ(executed[1].commands.at(1).destination.nameId(), Shader::PropertyToID("tmp"));
  EXPECT_EQ(executed[3].name, "CleanupCamera");
  EXPECT_EQ(executed[3].commands.at(0).type, RenderCommand::Type::ReleaseTemporaryRT);
  EXPECT_NE(Shader::PropertyToID("tmp"), Shader::PropertyToID("other"));
}

TEST_F(RenderPipelineTest, FormatSupportByUsage) {
  EXPECT_TRUE(SystemInfo::IsFormatSupported(GraphicsFormat::R16G16B16A16_SFloat, FormatUsage::Blend));
  // The override applies to this one format and usage: Render stays supported, and Reset brings
  // Blend back.
  SystemInfo::SetFormatSupported(GraphicsFormat::R16G16B16A16_SFloat, FormatUsage::Blend, false);
  EXPECT_FALSE(SystemInfo::IsFormatSupported(GraphicsFormat::R16G16B16A16_SFloat, FormatUsage::Blend));
  EXPECT_TRUE(SystemInfo::IsFormatSupported(GraphicsFormat::R16G16B16A16_SFloat, FormatUsage::Render));
  EXPECT_FALSE(SystemInfo::IsFormatSupported(GraphicsFormat::None, FormatUsage::Sample));
  RenderPipeline::Reset();
  EXPECT_TRUE(SystemInfo::IsFormatSupported(GraphicsFormat::R16G16B16A16_SFloat, FormatUsage::Blend));
}
