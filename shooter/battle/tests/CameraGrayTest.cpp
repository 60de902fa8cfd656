// The grey pass on the headless render pipeline: the commands the frame executed are what
// the pass asked of the device.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "shooter/battle/components/CameraGray.h"

namespace XGame {
namespace {

using engine::GraphicsFormat;
using engine::RenderCommand;

// Each test runs on a freshly reset engine and pipeline with one camera, drives frames or calls
// the pass itself, then reads back the recorded commands.
class CameraGrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    // The pipeline is reached through static calls, so it is reset on both sides of a test; a
    // feature left registered would add its commands to the next test's frames.
    engine::RenderPipeline::Reset();
    camera = engine::GameObject::Create("Main")->AddComponent<engine::Camera>();
  }
  void TearDown() override {
    engine::RenderPipeline::Reset();
    engine::World::DestroyAll();
  }

  // The material is set before the move because ownership of the feature passes to the pipeline
  // here. The returned reference is for use within the test and must not be kept past the pipeline
  // reset in TearDown.
  CameraGrayRenderPassFeature& AddFeature(std::shared_ptr<engine::Material> material) {
    auto feature = std::make_unique<CameraGrayRenderPassFeature>();
    feature->settings.mMat = std::move(material);
    return static_cast<CameraGrayRenderPassFeature&>(engine::RenderPipeline::AddRendererFeature(std::move(feature)));
  }

  // Returns the first buffer of that name from the last context, or null when the frame executed
  // none. The pointer leads into the context's own list, so look a buffer up again after running
  // more frames.
  const engine::ExecutedCommandBuffer* Executed(const std::string& name) const {
    for (const auto& buffer : engine::RenderPipeline::lastContext().executed()) {
      if (buffer.name == name) return &buffer;
    }
    return nullptr;
  }

  engine::Camera* camera = nullptr;
  engine::test::LogCapture log;
};

// A null material stops only the queueing of the pass: the pass object exists and carries its tag,
// while the frame executes no buffer at all, not even one for cleanup.
TEST_F(CameraGrayTest, WithoutMaterialWarnsAndAddsNoPass) {
  const auto& feature = AddFeature(nullptr);
  engine::test::RunFrames(2);
  EXPECT_EQ(log.CountContaining("丢失blit材质"), 2u);  // once per camera frame
  EXPECT_TRUE(engine::RenderPipeline::lastContext().executed().empty());
  EXPECT_EQ(feature.m_ScriptablePass->m_ProfilerTag, "CameraGrayPostEffectRender");
}

// The camera target is both source and destination, and a blit cannot read the texture it writes.
// The pass therefore greys into a temporary texture and copies that back, which makes three
// commands: get, blit, blit.
TEST_F(CameraGrayTest, GreysInPlaceThroughATemporaryTextureReleasedAtFrameCleanup) {
  auto material = std::make_shared<engine::Material>(engine::Shader::Find("shader/CameraGray"));
  const auto& feature = AddFeature(material);
  EXPECT_EQ(feature.m_renderTargetHandle.id, engine::Shader::PropertyToID("CameraGrayEffect"));
  EXPECT_EQ(static_cast<int>(feature.m_ScriptablePass->renderPassEvent), 400);
  engine::test::RunFrames(1);

  const auto* pass = Executed("CameraGrayPostEffectRender");
  ASSERT_NE(pass, nullptr);
  // The count is asserted, not just expected, because the indexing below would read past the end
  // of a shorter list.
  ASSERT_EQ(pass->commands.size(), 3u);
  const int temporary = engine::Shader::PropertyToID("temporaryCameraGrayTexture");
  const engine::RenderTargetIdentifier cameraTarget(engine::BuiltinRenderTextureType::CameraTarget, camera);
  const auto& get = pass->commands[0];
  EXPECT_EQ(get.type, RenderCommand::Type::GetTemporaryRT);
  EXPECT_EQ(get.nameId, temporary);
  // The temporary texture only carries colour between two blits, so it asks for no depth buffer.
  EXPECT_EQ(get.descriptor.depthBufferBits, 0);
  EXPECT_EQ(get.descriptor.graphicsFormat, GraphicsFormat::R16G16B16A16_SFloat);
  EXPECT_EQ(get.filterMode, engine::FilterMode::Point);
  const auto& grey = pass->commands[1];
  EXPECT_EQ(grey.source, cameraTarget);
  EXPECT_EQ(grey.destination.nameId(), temporary);
  EXPECT_EQ(grey.material, material.get());
  EXPECT_EQ(grey.pass, 0);
  const auto& back = pass->commands[2];
  EXPECT_EQ(back.source.nameId(), temporary);
  EXPECT_EQ(back.destination, cameraTarget);
  // The way back has no material and so is a plain copy; with the material here the shader would
  // run twice on the same image.
  EXPECT_EQ(back.material, nullptr);

  // The release is recorded in a separate buffer, so the texture is still held while the commands
  // of the pass use it.
  const auto* cleanup = Executed("CleanupCamera");
  ASSERT_NE(cleanup, nullptr);
  ASSERT_EQ(cleanup->commands.size(), 1u);
  EXPECT_EQ(cleanup->commands[0].type, RenderCommand::Type::ReleaseTemporaryRT);
  EXPECT_EQ(cleanup->commands[0].nameId, temporary);
}

// ChooseFormat goes down a list and takes the first format that supports Blend, ending at
// R8G8B8A8_UNorm. Switching off Render for the second format leaves the choice unchanged;
// switching off its Blend moves on to the last.
TEST_F(CameraGrayTest, TemporaryFormatFallsBackByBlendSupport) {
  using engine::FormatUsage;
  using engine::SystemInfo;
  EXPECT_EQ(CameraGrayRenderPass::ChooseFormat(), GraphicsFormat::R16G16B16A16_SFloat);
  SystemInfo::SetFormatSupported(GraphicsFormat::R16G16B16A16_SFloat, FormatUsage::Blend, false);
  SystemInfo::SetFormatSupported(GraphicsFormat::B10G11R11_UFloatPack32, FormatUsage::Render, false);  // not asked
  EXPECT_EQ(CameraGrayRenderPass::ChooseFormat(), GraphicsFormat::B10G11R11_UFloatPack32);
  SystemInfo::SetFormatSupported(GraphicsFormat::B10G11R11_UFloatPack32, FormatUsage::Blend, false);
  EXPECT_EQ(CameraGrayRenderPass::ChooseFormat(), GraphicsFormat::R8G8B8A8_UNorm);
}

// The pass is driven by hand, without the pipeline: Setup gives it source and destination, then
// Execute records. Here the two differ, so one blit through the material is enough, no temporary
// texture is taken, and FrameCleanup must leave its buffer empty.
TEST_F(CameraGrayTest, TowardAnotherTargetOneCopyAndNothingToRelease) {
  auto material = std::make_shared<engine::Material>();
  CameraGrayRenderPass pass("grey", engine::RenderPassEvent::AfterRenderingSkybox, material);
  engine::RenderTargetHandle other;
  other.Init("CameraGrayEffect");
  pass.Setup(engine::RenderTargetIdentifier(engine::BuiltinRenderTextureType::CameraTarget), other);
  engine::ScriptableRenderContext context;
  engine::RenderingData data;
  pass.Execute(context, data);
  ASSERT_EQ(context.executed().size(), 1u);
  const auto& commands = context.executed()[0].commands;
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].type, RenderCommand::Type::Blit);
  EXPECT_EQ(commands[0].destination, other.Identifier());
  EXPECT_EQ(commands[0].material, material.get());
  engine::CommandBuffer cleanup;
  pass.FrameCleanup(cleanup);
  EXPECT_TRUE(cleanup.commands().empty());
}

// Adding the component is enough to give it a material with the grey shader. OnRenderImage then
// records a single blit into the buffer it is handed, from the first texture to the second.
TEST_F(CameraGrayTest, CameraComponentCopiesEachImageThroughItsMaterial) {
  auto* gray = camera->gameObject()->AddComponent<CameraGray>();
  ASSERT_NE(gray->mat, nullptr);
  EXPECT_EQ(gray->mat->shader()->name(), "shader/CameraGray");
  engine::RenderTexture from(8, 8), to(8, 8);
  engine::CommandBuffer cmd;
  gray->OnRenderImage(&from, &to, cmd);
  ASSERT_EQ(cmd.commands().size(), 1u);
  EXPECT_EQ(cmd.commands()[0].source, engine::RenderTargetIdentifier(&from));
  EXPECT_EQ(cmd.commands()[0].destination, engine::RenderTargetIdentifier(&to));
  EXPECT_EQ(cmd.commands()[0].material, gray->mat.get());
}

}  // namespace
}  // namespace XGame
