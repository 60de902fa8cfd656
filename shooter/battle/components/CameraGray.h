#pragma once
// The grey picture of the 3D view, in two forms: CameraGray, a camera component that copies
// each rendered image through the grey material, and CameraGrayRenderPassFeature, a feature of
// the render pipeline that adds one full-screen pass (CameraGrayRenderPass) to every camera's
// frame. The greying itself is the material's shader (an asset). Main thread only.
//
//   auto feature = std::make_unique<CameraGrayRenderPassFeature>();
//   feature->settings.mMat = greyMaterial;
//   engine::RenderPipeline::AddRendererFeature(std::move(feature));

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/RenderPipeline.h"

namespace XGame {

class CameraGray : public engine::Component {
 public:
  static constexpr const char* kShader = "shader/CameraGray";

  // Made from kShader when the component is created.
  std::shared_ptr<engine::Material> mat;

  void Awake() override;
  // One rendered image: a full-screen copy of `source` into `destination` through `mat`.
  void OnRenderImage(const engine::RenderTargetIdentifier& source, const engine::RenderTargetIdentifier& destination,
                     engine::CommandBuffer& cmd) const;
};

class CameraGrayRenderPass : public engine::ScriptableRenderPass {
 public:
  static constexpr engine::FormatUsage kFlags = engine::FormatUsage::Blend;
  static constexpr const char* kTemporaryTexture = "temporaryCameraGrayTexture";

  CameraGrayRenderPass(std::string passname, engine::RenderPassEvent event, std::shared_ptr<engine::Material> material);

  void Setup(const engine::RenderTargetIdentifier& src, const engine::RenderTargetHandle& dest);
  void FrameCleanup(engine::CommandBuffer& cmd) override;
  void Execute(engine::ScriptableRenderContext& context, const engine::RenderingData& renderingData) override;

  // The temporary texture's format: the first of 16-bit float RGBA and packed float RGB that
  // the device blends, else 8-bit RGBA.
  static engine::GraphicsFormat ChooseFormat();

  std::shared_ptr<engine::Material> mMat;
  engine::FilterMode filterMode = engine::FilterMode::Point;
  engine::RenderTargetIdentifier source;
  engine::RenderTargetHandle destination;
  engine::RenderTargetHandle m_temporaryColorTexture;
  std::string m_ProfilerTag;
};

class CameraGrayRenderPassFeature : public engine::ScriptableRendererFeature {
 public:
  static constexpr const char* kPassName = "CameraGrayPostEffectRender";
  static constexpr const char* kMissingMaterial = "丢失blit材质";

  struct CameraGraySettings {
    engine::RenderPassEvent renderPassEvent = engine::RenderPassEvent::AfterRenderingSkybox;
    std::shared_ptr<engine::Material> mMat;
    std::string textureId = "CameraGrayEffect";
  };

  CameraGraySettings settings;
  engine::RenderTargetHandle m_renderTargetHandle;
  std::unique_ptr<CameraGrayRenderPass> m_ScriptablePass;

  void Create() override;
  void AddRenderPasses(engine::ScriptableRenderer& renderer, engine::RenderingData& renderingData) override;
};

}  // namespace XGame
