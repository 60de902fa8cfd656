#include "engine/render/RenderTexture.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uintptr_t> g_nextNativeId{1};
std::atomic<int> g_created{0};
}  // namespace

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : descriptor_(descriptor) {}

RenderTexture::RenderTexture(int width, int height, int depthBufferBits, RenderTextureFormat format)
    : descriptor_(width, height, format, depthBufferBits) {}

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::Create() {
  if (IsCreated()) return true;
  if (descriptor_.width <= 0 || descriptor_.height <= 0) return false;
  nativeId_ = g_nextNativeId++;
  ++g_created;
  return true;
}

void RenderTexture::Release() {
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
