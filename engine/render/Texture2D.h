#pragma once
// Textures as plain RGBA8 pixel data (rows bottom-up, as the screen is read), with PNG
// encoding (decoding: Image.h).

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderTexture.h"

namespace engine {

class Texture2D {
 public:
  Texture2D(int width, int height);
  // A texture over RGBA8 pixels, row 0 at the bottom; std::invalid_argument unless there are
  // exactly width x height of them.
  Texture2D(int width, int height, std::vector<uint8_t> pixels);
  int width() const { return width_; }
  int height() const { return height_; }

  void SetPixel(int x, int y, const glm::vec4& color);
  glm::u8vec4 GetPixel32(int x, int y) const;
  // The colour at normalised (u, v), blended from the four nearest pixel centres (pixel i's
  // centre at (i + 0.5) / width); beyond the outer centres the edge pixels hold.
  glm::vec4 GetPixelBilinear(float u, float v) const;
  // Copies the screen's pixels from (x, y), over this texture's size, into it at (destX, destY).
  void ReadPixels(int x, int y, int destX, int destY);
  // The same from a render texture's pixels; what lies outside it reads as transparent black.
  void ReadPixels(const RenderTexture& source, int x, int y, int destX, int destY);
  void Apply() {}

  const std::vector<uint8_t>& raw() const { return pixels_; }
  std::vector<uint8_t> EncodeToPNG() const;

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;  // RGBA8, row 0 at the bottom
};

// Writes bytes to a file, replacing it; false on failure. With `flushToDisk` the bytes are on
// the storage device when it returns true (a file about to be renamed over another one must
// not be found empty after a power loss).
bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes, bool flushToDisk = false);

}  // namespace engine
