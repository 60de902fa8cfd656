/*
 * Keeps the state of headless render textures. A nonzero nativeId_ is what "created" means: Fill
 * and GetNativeTexturePtr go through Create to get one, and Release, which the destructor also
 * runs, gives it up. Two process-wide atomics hand out the ids and count the textures that exist,
 * while a separate set of exceptions answers the format queries.
 */
#include "engine/render/RenderTexture.h"

#include <atomic>
#include <set>
#include <utility>

namespace engine {
namespace {
std::atomic<uintptr_t> g_nextNativeId{1};
std::atomic<int> g_created{0};
}  // namespace

namespace {
// The (format, usage) pairs a test marked unsupported. Main thread only.
std::set<std::pair<GraphicsFormat, FormatUsage>>& Unsupported() {
  static std::set<std::pair<GraphicsFormat, FormatUsage>> unsupported;
  return unsupported;
}
}  // namespace

bool SystemInfo::IsFormatSupported(GraphicsFormat format, FormatUsage usage) {
  // None is refused even after SetFormatSupported was called for it with true.
  return format != GraphicsFormat::None && !Unsupported().contains({format, usage});
}

void SystemInfo::SetFormatSupported(GraphicsFormat format, FormatUsage usage, bool supported) {
  if (supported) {
    Unsupported().erase({format, usage});
  } else {
    Unsupported().insert({format, usage});
  }
}

void SystemInfo::ResetFormatSupport() { Unsupported().clear(); }

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : descriptor_(descriptor) {}

RenderTexture::RenderTexture(int width, int height, int depthBufferBits, RenderTextureFormat format)
    : descriptor_(width, height, format, depthBufferBits) {}

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::Create() {
  if (IsCreated()) return true;
  if (descriptor_.width <= 0 || descriptor_.height <= 0) return false;
  // Ids start at 1 because 0 marks a texture that is not created. The counter never goes back, so
  // releasing and creating again gives a new id.
  nativeId_ = g_nextNativeId++;
  ++g_created;
  return true;
}

void RenderTexture::Release() {
  // Without this return, the destructor running after an explicit Release would lower g_created
  // twice for one texture.
  if (!IsCreated()) return;
  nativeId_ = 0;
  contents_.reset();
  --g_created;
}

void RenderTexture::Fill(const glm::vec4& color) {
  if (Create()) contents_ = color;
}

glm::vec4 RenderTexture::GetPixel(int x, int y) const {
  if (!contents_ || x < 0 || y < 0 || x >= width() || y >= height()) return glm::vec4(0.0f);
  return *contents_;
}

void* RenderTexture::GetNativeTexturePtr() {
  if (!Create()) return nullptr;
  return reinterpret_cast<void*>(nativeId_);
}

int RenderTexture::CreatedCount() { return g_created; }

}  // namespace engine
