#pragma once
// The render pipeline, headless. Once it has a renderer feature or a listener of its
// begin-of-rendering notice, it renders every frame after the late updates (the
// AfterLateUpdate stage):
//   1. beginFrameRendering is raised with the frame's render context and its cameras (the
//      active and enabled cameras, by ascending depth);
//   2. for each camera, each active feature may enqueue passes on the renderer
//      (AddRenderPasses); the passes run in the order of their event (stable):
//      every pass's OnCameraSetup, then every pass's Execute, then every OnCameraCleanup;
//      the command buffers handed to setup and clean-up are executed when they hold commands;
//   3. the context is submitted.
// No pixels are drawn. A command buffer records its commands (copies, render targets,
// clears and full-screen draws, each with the values of its arguments when recorded); the context keeps a copy of
// every buffer it executed, with the camera being rendered, until the next frame begins, so
// what the passes asked for is state a test can read.
//
//   class Tint : public ScriptableRendererFeature { ... };   // Create, AddRenderPasses
//   RenderPipeline::AddRendererFeature(std::make_unique<Tint>());

#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"

namespace engine {

class Camera;

// Where a pass runs in a camera's rendering; passes are ordered by the value.
enum class RenderPassEvent : int {
  BeforeRendering = 0,
  AfterRenderingOpaques = 300,
  AfterRenderingSkybox = 400,
  AfterRendering = 1000
};

enum class BuiltinRenderTextureType { None, CameraTarget };

// A render target: a render texture, or the colour target of a camera without a texture.
class RenderTargetIdentifier {
 public:
  RenderTargetIdentifier() = default;
  // Implicit, as a texture is a target wherever one is asked for.
  RenderTargetIdentifier(const RenderTexture* texture) : texture_(texture) {}
  RenderTargetIdentifier(BuiltinRenderTextureType type, const Camera* camera = nullptr)
      : type_(type), camera_(camera) {}
  // The temporary texture of that name id (CommandBuffer::GetTemporaryRT).
  static RenderTargetIdentifier Temporary(int nameId) {
    RenderTargetIdentifier id;
    id.nameId_ = nameId;
    return id;
  }

  const RenderTexture* texture() const { return texture_; }
  // The name id of a temporary texture; 0 for other targets.
  int nameId() const { return nameId_; }
  BuiltinRenderTextureType builtin() const { return type_; }
  const Camera* camera() const { return camera_; }
  bool operator==(const RenderTargetIdentifier&) const = default;

 private:
  const RenderTexture* texture_ = nullptr;
  BuiltinRenderTextureType type_ = BuiltinRenderTextureType::None;
  const Camera* camera_ = nullptr;
  int nameId_ = 0;
};

// A named render target of a pass: the camera target, or a temporary texture by name.
struct RenderTargetHandle {
  // Shader::PropertyToID of the name; -1 is the camera target.
  int id = -1;
  void Init(const std::string& name);
  RenderTargetIdentifier Identifier() const;
  bool operator==(const RenderTargetHandle&) const = default;
  static const RenderTargetHandle CameraTarget;
};

struct RenderCommand {
  enum class Type { Blit, SetRenderTarget, ClearRenderTarget, DrawFullScreen, GetTemporaryRT, ReleaseTemporaryRT };
  Type type = Type::Blit;
  RenderTargetIdentifier source;
  // Blit: where it copies to. SetRenderTarget: the target the later draws go to.
  RenderTargetIdentifier destination;
  // Blit and DrawFullScreen: a full-screen pass through this material (a Blit without one
  // is a plain copy), and its pass (-1: all).
  const Material* material = nullptr;
  int pass = -1;
  // ClearRenderTarget: what is cleared, and to which colour.
  bool clearColor = false;
  bool clearDepth = false;
  glm::vec4 color{0.0f};
  // DrawFullScreen: the property values it was recorded with.
  PropertySet properties;
  // GetTemporaryRT and ReleaseTemporaryRT: the texture's name id; GetTemporaryRT: its
  // description and filtering.
  int nameId = 0;
  RenderTextureDescriptor descriptor;
  FilterMode filterMode = FilterMode::Point;
};
class CommandBuffer {
 public:
  std::string name;
  void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination);
  void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination, const Material* material,
            int pass = -1);
  // The target of the draws that follow (no clearing).
  void SetRenderTarget(const RenderTargetIdentifier& target);
  void ClearRenderTarget(bool clearDepth, bool clearColor, const glm::vec4& color);
  // A full-screen pass of the material over the current target, with these values over the
  // material's own; the values are recorded as they are now.
  void DrawFullScreen(const Material* material, int pass, const PropertySet& properties);
  // A temporary texture known by its name id until it is released (or the frame ends);
  // RenderTargetIdentifier::Temporary(nameId) names it as a target.
  void GetTemporaryRT(int nameId, const RenderTextureDescriptor& descriptor, FilterMode filter);
  void ReleaseTemporaryRT(int nameId);
  void Clear() { commands_.clear(); }
  const std::vector<RenderCommand>& commands() const { return commands_; }

 private:
  std::vector<RenderCommand> commands_;
};

// Command buffers for reuse: Get hands out an empty buffer with that name, Release takes it
// back.
class CommandBufferPool {
 public:
  static CommandBuffer* Get(const std::string& name);
  static void Release(CommandBuffer* buffer);
  // Buffers the pool has made so far.
  static size_t Allocated();
};

struct ExecutedCommandBuffer {
  std::string name;
  const Camera* camera = nullptr;
  std::vector<RenderCommand> commands;
};

class ScriptableRenderContext {
 public:
  // The commands as they are now go to the device; later changes to the buffer do not.
  void ExecuteCommandBuffer(const CommandBuffer& buffer);
  void Submit() { ++submitted_; }

  const std::vector<ExecutedCommandBuffer>& executed() const { return executed_; }
  int submitCount() const { return submitted_; }
  // The camera being rendered (nullptr outside a camera).
  const Camera* camera() const { return camera_; }

 private:
  friend class RenderPipeline;
  std::vector<ExecutedCommandBuffer> executed_;
  int submitted_ = 0;
  const Camera* camera_ = nullptr;
};

class ScriptableRenderer;

struct CameraData {
  Camera* camera = nullptr;
  RenderTextureDescriptor cameraTargetDescriptor;
  ScriptableRenderer* renderer = nullptr;
};

struct RenderingData {
  CameraData cameraData;
};

class ScriptableRenderPass {
 public:
  virtual ~ScriptableRenderPass() = default;
  RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;

  // Before the camera renders.
  virtual void OnCameraSetup(CommandBuffer& cmd, const RenderingData& renderingData);
  virtual void Execute(ScriptableRenderContext& context, const RenderingData& renderingData) = 0;
  // After the camera rendered.
  virtual void OnCameraCleanup(CommandBuffer& cmd);
  // At the end of the camera's frame, after OnCameraCleanup (into the same buffer).
  virtual void FrameCleanup(CommandBuffer& cmd);
};

class ScriptableRenderer {
 public:
  void EnqueuePass(ScriptableRenderPass* pass);
  // The colour target of the camera being rendered: its target texture, or its own target.
  RenderTargetIdentifier cameraColorTarget() const;
  const std::vector<ScriptableRenderPass*>& activePasses() const { return passes_; }

 private:
  friend class RenderPipeline;
  const Camera* camera_ = nullptr;
  std::vector<ScriptableRenderPass*> passes_;
};

class ScriptableRendererFeature {
 public:
  virtual ~ScriptableRendererFeature() = default;
  bool isActive = true;
  // When the feature is added to the pipeline.
  virtual void Create() = 0;
  // Once per camera and frame.
  virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) = 0;
};

class RenderPipeline {
 public:
  // Takes the feature and calls its Create.
  static ScriptableRendererFeature& AddRendererFeature(std::unique_ptr<ScriptableRendererFeature> feature);
  // Not while rendering.
  static bool RemoveRendererFeature(const ScriptableRendererFeature* feature);
  static const std::vector<std::unique_ptr<ScriptableRendererFeature>>& rendererFeatures();

  // Raised at the start of each frame's rendering.
  static Event<ScriptableRenderContext&, const std::vector<Camera*>&>& beginFrameRendering();

  // Renders one frame now (the player loop calls it after the late updates).
  static void Render();
  // The context of the last frame rendered.
  static const ScriptableRenderContext& lastContext();
  static int renderedFrames();

  // Drops the features, the listeners and the last frame (tests).
  static void Reset();
};

}  // namespace engine
