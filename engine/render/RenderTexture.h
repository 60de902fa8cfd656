#pragma once
// Render textures, headless: a texture has its description and, once created, a native
// handle that the host can be given. What the frame's passes wrote where is told by the
// commands the render context executed (RenderPipeline.h); a camera that renders into the
// texture (Camera::Render) fills it with its background colour, which is what it then holds
// at every pixel and what a Texture2D reads back.

#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec4.hpp>

namespace engine {

enum class RenderTextureFormat { ARGB32, Default };

// Colour formats of device textures.
enum class GraphicsFormat { None, R8G8B8A8_UNorm, B10G11R11_UFloatPack32, R16G16B16A16_SFloat };
// What a format is asked to be used for; the values are the device's usage numbers.
enum class FormatUsage : int { Sample = 0, Linear = 1, Render = 3, Blend = 5 };

// How a texture is filtered when sampled.
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

// What the device supports. Headless, every format supports every usage until a test says
// otherwise.
class SystemInfo {
 public:
  static bool IsFormatSupported(GraphicsFormat format, FormatUsage usage);
  static void SetFormatSupported(GraphicsFormat format, FormatUsage usage, bool supported);
  // Every format supported again (tests).
  static void ResetFormatSupport();
};

struct RenderTextureDescriptor {
  RenderTextureDescriptor() = default;
  RenderTextureDescriptor(int w, int h, RenderTextureFormat format = RenderTextureFormat::ARGB32, int depthBits = 0)
      : width(w), height(h), colorFormat(format), depthBufferBits(depthBits) {}

  int width = 0;
  int height = 0;
  RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
  int depthBufferBits = 0;
  bool useMipMap = false;
  bool useDynamicScale = false;
  int msaaSamples = 1;
  bool sRGB = false;
  GraphicsFormat graphicsFormat = GraphicsFormat::R8G8B8A8_UNorm;

  bool operator==(const RenderTextureDescriptor&) const = default;
};

class RenderTexture {
 public:
  explicit RenderTexture(const RenderTextureDescriptor& descriptor);
  RenderTexture(int width, int height, int depthBufferBits = 0,
                RenderTextureFormat format = RenderTextureFormat::ARGB32);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return descriptor_.width; }
  int height() const { return descriptor_.height; }
  const RenderTextureDescriptor& descriptor() const { return descriptor_; }
  std::string name;

  // The texture on the device: made by Create (or by the first use), dropped by Release and
  // by the destructor.
  bool Create();
  bool IsCreated() const { return nativeId_ != 0; }
  void Release();
  // The device texture's handle (creating it when needed). Every creation gives a handle no
  // other texture has had.
  void* GetNativeTexturePtr();

  // Device textures that exist now.
  static int CreatedCount();

  // Fills every pixel with the colour (creating the texture when needed).
  void Fill(const glm::vec4& color);
  // The pixel at (x, y), row 0 at the bottom: transparent black outside the texture, before
  // anything was rendered into it and after Release.
  glm::vec4 GetPixel(int x, int y) const;

 private:
  RenderTextureDescriptor descriptor_;
  uintptr_t nativeId_ = 0;
  std::optional<glm::vec4> contents_;  // headless, the texture is one colour throughout
};

}  // namespace engine
