#include "host/FrameCapture.h"

#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

struct Shared {
  engine::RenderTargetIdentifier m_CameraRenderTextureCopyRT;
  engine::RenderTargetIdentifier m_CameraRenderTextureCopyGammeCorrectionRT;
  std::unique_ptr<engine::RenderTexture> m_CameraRenderTextureCopy;
  std::unique_ptr<engine::RenderTexture> m_CameraRenderTextureCopyGammeCorrection;
  std::unique_ptr<engine::Material> BlitGammaCorrection;
};

Shared& shared() {
  static Shared s;
  return s;
}

FrameCapture* g_installed = nullptr;

std::unique_ptr<engine::RenderTexture> MakeTexture(int width, int height) {
  engine::RenderTextureDescriptor d(width, height, engine::RenderTextureFormat::ARGB32, 0);
  d.useMipMap = false;
  d.useDynamicScale = false;
  d.msaaSamples = 1;
  d.sRGB = false;
  auto texture = std::make_unique<engine::RenderTexture>(d);
  texture->Create();
  return texture;
}

}  // namespace

engine::RenderTexture* FrameCapture::CustomRenderPass::CameraRenderTextureCopy() {
  return shared().m_CameraRenderTextureCopy.get();
}
engine::RenderTexture* FrameCapture::CustomRenderPass::CameraRenderTextureCopyGammeCorrection() {
  return shared().m_CameraRenderTextureCopyGammeCorrection.get();
}
const engine::Material* FrameCapture::CustomRenderPass::BlitGammaCorrection() {
  return shared().BlitGammaCorrection.get();
}
void FrameCapture::CustomRenderPass::ReleaseShared() { shared() = Shared{}; }

void FrameCapture::CustomRenderPass::OnCameraSetup(engine::CommandBuffer&, const engine::RenderingData& renderingData) {
  auto& s = shared();
  const int width = renderingData.cameraData.cameraTargetDescriptor.width;
  const int height = renderingData.cameraData.cameraTargetDescriptor.height;
  if (!s.BlitGammaCorrection) {
    s.BlitGammaCorrection = std::make_unique<engine::Material>(engine::Shader::Find("BlitGammaCorrection"));
  }
  if (s.m_CameraRenderTextureCopy && s.m_CameraRenderTextureCopy->width() == width &&
      s.m_CameraRenderTextureCopy->height() == height) {
    return;
  }
  s.m_CameraRenderTextureCopy = MakeTexture(width, height);
  s.m_CameraRenderTextureCopyGammeCorrection = MakeTexture(width, height);
  s.m_CameraRenderTextureCopyRT = engine::RenderTargetIdentifier(s.m_CameraRenderTextureCopy.get());
  s.m_CameraRenderTextureCopyGammeCorrectionRT =
      engine::RenderTargetIdentifier(s.m_CameraRenderTextureCopyGammeCorrection.get());
}

void FrameCapture::CustomRenderPass::Execute(engine::ScriptableRenderContext& context,
                                             const engine::RenderingData& renderingData) {
  auto& s = shared();
  if (!s.m_CameraRenderTextureCopy || !s.BlitGammaCorrection) return;
  engine::CommandBuffer* cmd = engine::CommandBufferPool::Get(k_RenderTag);
  cmd->Blit(source, s.m_CameraRenderTextureCopyRT);
  s.BlitGammaCorrection->SetTexture("_MainTex", s.m_CameraRenderTextureCopy.get());
  cmd->Blit(s.m_CameraRenderTextureCopyRT, s.m_CameraRenderTextureCopyGammeCorrectionRT, s.BlitGammaCorrection.get());
  context.ExecuteCommandBuffer(*cmd);
  const auto& target = renderingData.cameraData.cameraTargetDescriptor;
  try {
    LuAvatarBridgeDelegate::OnMainCameraFrameRender(s.m_CameraRenderTextureCopyGammeCorrection->GetNativeTexturePtr(),
                                                    target.width, target.height);
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
  engine::CommandBufferPool::Release(cmd);
}

void FrameCapture::Create() {
  m_ScriptablePass = std::make_unique<CustomRenderPass>();  // runs after all rendering
}

void FrameCapture::AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData&) {
  if (!NativeBridge::IsFrameCallbackEnable) return;
  renderer.EnqueuePass(m_ScriptablePass.get());
  m_ScriptablePass->Setup(renderer.cameraColorTarget());
}

FrameCapture* FrameCapture::Installed() { return g_installed; }

}  // namespace Lumo

TREVIK_BEFORE_SCENE_LOAD(LumoFrameCaptureInstall, 0) {
  if (Lumo::g_installed) return;
  Lumo::g_installed = static_cast<Lumo::FrameCapture*>(
      &engine::RenderPipeline::AddRendererFeature(std::make_unique<Lumo::FrameCapture>()));
}

TREVIK_ON_QUIT(LumoFrameCaptureRemove, 0) {
  engine::RenderPipeline::RemoveRendererFeature(Lumo::g_installed);
  Lumo::g_installed = nullptr;
  Lumo::FrameCapture::CustomRenderPass::ReleaseShared();
}
