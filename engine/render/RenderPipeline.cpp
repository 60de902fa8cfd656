/*
 * Runs renderer features and their passes for each camera and records what they ask for instead of
 * drawing it. Adding a feature or asking for the begin event hooks Render into the player loop;
 * each frame then collects cameras, lets features enqueue passes, and runs those in three rounds
 * of setup, execution and clean-up. Recorded commands travel from pooled command buffers into the
 * frame's context, which is kept as the last one. Features, listeners and pool live in
 * function-local statics without locks, so calls have to come from one thread at a time.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>

#include "engine/core/PlayerLoop.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

struct State {
  std::vector<std::unique_ptr<ScriptableRendererFeature>> features;
  ScriptableRenderContext last;
  int frames = 0;
  bool driven = false;
};

State& s() {
  static State st;
  return st;
}

Event<ScriptableRenderContext&, const std::vector<Camera*>&>& beginEvent() {
  static Event<ScriptableRenderContext&, const std::vector<Camera*>&> e;
  return e;
}

// The pool owns its buffers through all; free only points at the idle ones. Each buffer is
// allocated separately, so pointers handed out stay valid while the lists grow.
struct Pool {
  std::vector<std::unique_ptr<CommandBuffer>> all;
  std::vector<CommandBuffer*> free;
};

Pool& pool() {
  static Pool p;
  return p;
}

void EnsureDriven() {
  if (s().driven) return;
  // Reset leaves this flag set, as the hook stays connected; a second connection would render each
  // frame twice.
  s().driven = true;
  PlayerLoop::stage(PlayerLoop::Stage::AfterLateUpdate).Connect([] { RenderPipeline::Render(); }).Release();
}

// The base cameras by depth, each followed by the overlay cameras of its stack.
std::vector<Camera*> Cameras() {
  std::vector<Camera*> bases;
  for (Camera* c : World::FindObjectsOfType<Camera>()) {
    if (c->isActiveAndEnabled() && c->renderType == Camera::RenderType::Base) bases.push_back(c);
  }
  // Equal depths keep the order in which the cameras were found. With base A at depth 5 carrying
  // overlay O, and base B at depth 0, the result is B, A, O.
  std::stable_sort(bases.begin(), bases.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  std::vector<Camera*> out;
  for (Camera* base : bases) {
    out.push_back(base);
    // An overlay follows its base whatever its own depth. One that is in no stack is not rendered,
    // and one in two stacks is rendered twice.
    for (const Ref<Camera>& overlay : base->cameraStack) {
      if (overlay && overlay->isActiveAndEnabled() && overlay->renderType == Camera::RenderType::Overlay) {
        out.push_back(overlay.get());
      }
    }
  }
  return out;
}

}  // namespace

// ---- command buffers -----------------------------------------------------------------------

void CommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination) {
  Blit(source, destination, nullptr, -1);
}

void CommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                         const Material* material, int pass) {
  RenderCommand& c = commands_.emplace_back();
  c.type = RenderCommand::Type::Blit;
  c.source = source;
  c.destination = destination;
  // Only the address is recorded, so whoever reads the material from a kept context needs it to be
  // still alive.
  c.material = material;
  c.pass = pass;
}

void CommandBuffer::SetRenderTarget(const RenderTargetIdentifier& target) {
  RenderCommand& c = commands_.emplace_back();
  c.type = RenderCommand::Type::SetRenderTarget;
  c.destination = target;
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, const glm::vec4& color) {
  RenderCommand& c = commands_.emplace_back();
  c.type = RenderCommand::Type::ClearRenderTarget;
  c.clearDepth = clearDepth;
  c.clearColor = clearColor;
  c.color = color;
}

void CommandBuffer::DrawFullScreen(const Material* material, int pass, const PropertySet& properties) {
  RenderCommand& c = commands_.emplace_back();
  c.type = RenderCommand::Type::DrawFullScreen;
  c.material = material;
  c.pass = pass;
  c.properties = properties;
}

CommandBuffer* CommandBufferPool::Get(const std::string& name) {
  auto& p = pool();
  CommandBuffer* buffer;
  if (p.free.empty()) {
    p.all.push_back(std::make_unique<CommandBuffer>());
    buffer = p.all.back().get();
  } else {
    buffer = p.free.back();
    p.free.pop_back();
  }
  // Emptied here and not on release, so a released buffer still holds its old commands until it is
  // handed out again.
  buffer->Clear();
  buffer->name = name;
  return buffer;
}

void CommandBufferPool::Release(CommandBuffer* buffer) {
  auto& p = pool();
  // A buffer released twice would sit in the free list twice and be handed to two users at once.
  if (!buffer || std::find(p.free.begin(), p.free.end(), buffer) != p.free.end()) return;
  bool ours = std::any_of(p.all.begin(), p.all.end(), [&](const auto& b) { return b.get() == buffer; });
  // Buffers made elsewhere are ignored: their owner may destroy them, which would leave a dangling
  // pointer in the free list.
  if (ours) p.free.push_back(buffer);
}

size_t CommandBufferPool::Allocated() { return pool().all.size(); }

void ScriptableRenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
  executed_.push_back({buffer.name, camera_, buffer.commands()});
}

// ---- passes and renderer ---------------------------------------------------------------------

void ScriptableRenderPass::OnCameraSetup(CommandBuffer&, const RenderingData&) {}
void ScriptableRenderPass::OnCameraCleanup(CommandBuffer&) {}
void ScriptableRenderPass::FrameCleanup(CommandBuffer&) {}

const RenderTargetHandle RenderTargetHandle::CameraTarget{};

void RenderTargetHandle::Init(const std::string& name) { id = Shader::PropertyToID(name); }

RenderTargetIdentifier RenderTargetHandle::Identifier() const {
  // This identifier names no camera, while cameraColorTarget adds the one being rendered, so the
  // two do not compare equal during a camera's rendering.
  if (id == -1) return RenderTargetIdentifier(BuiltinRenderTextureType::CameraTarget);
  return RenderTargetIdentifier::Temporary(id);
}

void CommandBuffer::GetTemporaryRT(int nameId, const RenderTextureDescriptor& descriptor, FilterMode filter) {
  RenderCommand c;
  c.type = RenderCommand::Type::GetTemporaryRT;
  c.nameId = nameId;
  c.descriptor = descriptor;
  c.filterMode = filter;
  commands_.push_back(std::move(c));
}

void CommandBuffer::ReleaseTemporaryRT(int nameId) {
  RenderCommand c;
  c.type = RenderCommand::Type::ReleaseTemporaryRT;
  c.nameId = nameId;
  commands_.push_back(std::move(c));
}

void ScriptableRenderer::EnqueuePass(ScriptableRenderPass* pass) {
  // The pass is not owned and has to live until the camera's clean-up is over. Enqueued twice, it
  // runs twice.
  if (pass) passes_.push_back(pass);
}

RenderTargetIdentifier ScriptableRenderer::cameraColorTarget() const {
  if (camera_ && camera_->targetTexture) return RenderTargetIdentifier(camera_->targetTexture);
  return RenderTargetIdentifier(BuiltinRenderTextureType::CameraTarget, camera_);
}

// ---- the pipeline ---------------------------------------------------------------------------

ScriptableRendererFeature& RenderPipeline::AddRendererFeature(std::unique_ptr<ScriptableRendererFeature> feature) {
  EnsureDriven();
  // Create runs before the feature joins the list, so if it throws, the list is unchanged.
  feature->Create();
  s().features.push_back(std::move(feature));
  return *s().features.back();
}

bool RenderPipeline::RemoveRendererFeature(const ScriptableRendererFeature* feature) {
  auto& f = s().features;
  auto it = std::find_if(f.begin(), f.end(), [&](const auto& p) { return p.get() == feature; });
  if (it == f.end()) return false;
  // Destroys the feature. Render works on plain pointers to features and passes, which is why this
  // must not happen while it runs.
  f.erase(it);
  return true;
}

const std::vector<std::unique_ptr<ScriptableRendererFeature>>& RenderPipeline::rendererFeatures() {
  return s().features;
}

Event<ScriptableRenderContext&, const std::vector<Camera*>&>& RenderPipeline::beginFrameRendering() {
  // Asking for the event is enough to start rendering every frame, even if no listener is then
  // connected.
  EnsureDriven();
  return beginEvent();
}

void RenderPipeline::Render() {
  ScriptableRenderContext context;
  std::vector<Camera*> cameras = Cameras();
  beginEvent().Raise(context, cameras);

  ScriptableRenderer renderer;
  for (Camera* camera : cameras) {
    // A listener or an earlier camera's pass may have destroyed it.
    if (!camera->isActiveAndEnabled()) continue;
    context.camera_ = camera;
    renderer.camera_ = camera;
    // One renderer serves all cameras; without this the passes of the previous camera would run
    // again.
    renderer.passes_.clear();
    RenderingData data;
    data.cameraData.camera = camera;
    data.cameraData.renderer = &renderer;
    data.cameraData.cameraTargetDescriptor =
        camera->targetTexture ? camera->targetTexture->descriptor()
                              : RenderTextureDescriptor(camera->pixelWidth(), camera->pixelHeight());
    // A pass may add a feature; it takes part from the next camera on.
    std::vector<ScriptableRendererFeature*> features;
    // Plain pointers are collected because a feature added during the loop can reallocate the
    // list.
    for (auto& f : s().features) features.push_back(f.get());
    for (ScriptableRendererFeature* f : features) {
      if (f->isActive) f->AddRenderPasses(renderer, data);
    }
    // Sorted as a copy, so a pass that enqueues another while running does not disturb the loops
    // below. Such a late pass does not run, as the list is cleared for the next camera.
    std::vector<ScriptableRenderPass*> passes = renderer.passes_;
    // Passes A at 1000, B at 300 and C at 300, enqueued in that order, run as B, C, A.
    std::stable_sort(passes.begin(), passes.end(), [](const ScriptableRenderPass* a, const ScriptableRenderPass* b) {
      return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
    });
    CommandBuffer* setup = CommandBufferPool::Get("SetupCamera");
    for (ScriptableRenderPass* pass : passes) pass->OnCameraSetup(*setup, data);
    // Executed before the first pass runs, so the setup commands precede those of the passes in
    // the context.
    if (!setup->commands().empty()) context.ExecuteCommandBuffer(*setup);
    CommandBufferPool::Release(setup);
    for (ScriptableRenderPass* pass : passes) pass->Execute(context, data);
    CommandBuffer* cleanup = CommandBufferPool::Get("CleanupCamera");
    for (ScriptableRenderPass* pass : passes) pass->OnCameraCleanup(*cleanup);
    // A separate loop, so each pass has finished OnCameraCleanup before the first FrameCleanup
    // adds its commands.
    for (ScriptableRenderPass* pass : passes) pass->FrameCleanup(*cleanup);
    if (!cleanup->commands().empty()) context.ExecuteCommandBuffer(*cleanup);
    CommandBufferPool::Release(cleanup);
  }
  context.camera_ = nullptr;
  context.Submit();
  // Replaced only at the end: listeners and passes that ask for lastContext during a frame still
  // get the previous one.
  s().last = std::move(context);
  ++s().frames;
}

// The reference is to one object that each frame overwrites, so a caller that wants to compare two
// frames has to copy the first.
const ScriptableRenderContext& RenderPipeline::lastContext() { return s().last; }
int RenderPipeline::renderedFrames() { return s().frames; }

// The hook into the player loop and the command buffer pool both survive this: once hooked, frames
// go on being rendered and counted from 0, and Allocated keeps its value. It destroys the
// features, so it must not run during Render.
void RenderPipeline::Reset() {
  s().features.clear();
  s().last = ScriptableRenderContext{};
  s().frames = 0;
  beginEvent().Clear();
  SystemInfo::ResetFormatSupport();
}

}  // namespace engine
