#pragma once
// Hands each rendered camera frame to the host while the host has frame callbacks on: a pass
// after all rendering of each camera copies the camera's colour target, converts the copy
// through the gamma-correction material into a second texture and gives that texture's
// native handle, with its size, to the avatar bridge (OnMainCameraFrameRender).
//
// The two textures and the material are shared by every camera; they are made on the first
// frame with callbacks on and made anew whenever the camera size changes. The feature is part
// of the render pipeline from start-up to quit.

#include <memory>

#include "engine/render/RenderPipeline.h"

namespace Lumo {

class FrameCapture : public engine::ScriptableRendererFeature {
 public:
  class CustomRenderPass : public engine::ScriptableRenderPass {
   public:
    static constexpr const char* k_RenderTag = "FrameCapture";

    CustomRenderPass() { renderPassEvent = engine::RenderPassEvent::AfterRendering; }
    void Setup(const engine::RenderTargetIdentifier& colorTarget) { source = colorTarget; }
    void OnCameraSetup(engine::CommandBuffer& cmd, const engine::RenderingData& renderingData) override;
    void Execute(engine::ScriptableRenderContext& context, const engine::RenderingData& renderingData) override;
    void OnCameraCleanup(engine::CommandBuffer&) override {}

    // The shared state (nullptr before the first capture).
    static engine::RenderTexture* CameraRenderTextureCopy();
    static engine::RenderTexture* CameraRenderTextureCopyGammeCorrection();
    static const engine::Material* BlitGammaCorrection();
    // Lets go of the shared textures and material (module quit).
    static void ReleaseShared();

   private:
    engine::RenderTargetIdentifier source;
  };

  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& renderingData) override;

  // The feature the module put into the render pipeline (nullptr outside a run).
  static FrameCapture* Installed();

 private:
  std::unique_ptr<CustomRenderPass> m_ScriptablePass;
};

}  // namespace Lumo
