/*
 * Puts the rendered picture through a material, either as a single blit on a camera component or
 * as a pass queued into the render pipeline. On the pipeline path Create builds the pass,
 * AddRenderPasses hands it the camera's colour target and queues it, Execute records and submits
 * the blits, and FrameCleanup gives the temporary texture back. Setup has to come before Execute,
 * because Execute and FrameCleanup both branch on the destination it stores.
 */
#include "shooter/battle/components/CameraGray.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace XGame {

void CameraGray::Awake() { mat = std::make_shared<engine::Material>(engine::Shader::Find(kShader)); }

void CameraGray::OnRenderImage(const engine::RenderTargetIdentifier& source,
                               const engine::RenderTargetIdentifier& destination, engine::CommandBuffer& cmd) const {
  cmd.Blit(source, destination, mat.get());
}

CameraGrayRenderPass::CameraGrayRenderPass(std::string passname, engine::RenderPassEvent event,
                                           std::shared_ptr<engine::Material> material)
    : mMat(std::move(material)), m_ProfilerTag(std::move(passname)) {
  renderPassEvent = event;
  m_temporaryColorTexture.Init(kTemporaryTexture);
}

void CameraGrayRenderPass::Setup(const engine::RenderTargetIdentifier& src, const engine::RenderTargetHandle& dest) {
  source = src;
  destination = dest;
}

engine::GraphicsFormat CameraGrayRenderPass::ChooseFormat() {
  using engine::GraphicsFormat;
  if (engine::SystemInfo::IsFormatSupported(GraphicsFormat::R16G16B16A16_SFloat, kFlags)) {
    return GraphicsFormat::R16G16B16A16_SFloat;
  }
  if (engine::SystemInfo::IsFormatSupported(GraphicsFormat::B10G11R11_UFloatPack32, kFlags)) {
    return GraphicsFormat::B10G11R11_UFloatPack32;
  }
  // The last resort is returned without asking the device about it.
  return GraphicsFormat::R8G8B8A8_UNorm;
}

void CameraGrayRenderPass::Execute(engine::ScriptableRenderContext& context,
                                   const engine::RenderingData& renderingData) {
  engine::CommandBuffer* cmd = engine::CommandBufferPool::Get(m_ProfilerTag);
  engine::RenderTextureDescriptor descriptor = renderingData.cameraData.cameraTargetDescriptor;
  // The copy holds colour only, so it needs no depth buffer.
  descriptor.depthBufferBits = 0;
  descriptor.graphicsFormat = ChooseFormat();
  // For the camera target the result must end up in source itself. A blit cannot read and write
  // one texture, so the picture goes through the material into the temporary texture and is then
  // copied back plainly.
  if (destination == engine::RenderTargetHandle::CameraTarget) {
    cmd->GetTemporaryRT(m_temporaryColorTexture.id, descriptor, filterMode);
    cmd->Blit(source, m_temporaryColorTexture.Identifier(), mMat.get(), 0);
    cmd->Blit(m_temporaryColorTexture.Identifier(), source);
  } else {
    cmd->Blit(source, destination.Identifier(), mMat.get());
  }
  context.ExecuteCommandBuffer(*cmd);
  engine::CommandBufferPool::Release(cmd);
}

void CameraGrayRenderPass::FrameCleanup(engine::CommandBuffer& cmd) {
  // The same test as in Execute, so the texture is released only when that branch took it.
  if (destination == engine::RenderTargetHandle::CameraTarget) cmd.ReleaseTemporaryRT(m_temporaryColorTexture.id);
}

void CameraGrayRenderPassFeature::Create() {
  // The pass takes its own copies of the event and the material; later changes to settings reach
  // it only through another Create.
  m_ScriptablePass = std::make_unique<CameraGrayRenderPass>(kPassName, settings.renderPassEvent, settings.mMat);
  m_renderTargetHandle.Init(settings.textureId);
}

void CameraGrayRenderPassFeature::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) {
  const engine::RenderTargetIdentifier src = renderer.cameraColorTarget();
  const engine::RenderTargetHandle dest = engine::RenderTargetHandle::CameraTarget;
  if (!settings.mMat) {
    engine::Log::Warning(kMissingMaterial);
    return;
  }
  m_ScriptablePass->Setup(src, dest);
  renderer.EnqueuePass(m_ScriptablePass.get());
}

TREVIK_REGISTER_COMPONENT(CameraGray, "XGame.CameraGray");

}  // namespace XGame
