/*
 * Holds an image as RGBA bytes, four per pixel, with rows stored from the bottom up. Writes go
 * through SetPixel and reads through GetPixel32, which do the bounds checks for the bilinear
 * sampler and both ReadPixels. EncodeToPNG works on the bytes directly and turns the rows over,
 * and WriteAllBytes puts such a byte list into a file.
 */
#include "engine/render/Texture2D.h"

#include <cmath>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/render/Camera.h"

namespace engine {

// Negative sides become 0, and the sides are widened to size_t before multiplying so that the
// product does not overflow int.
Texture2D::Texture2D(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> pixels)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::move(pixels)) {
  if (pixels_.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) {
    throw std::invalid_argument("texture pixels do not match its size " + std::to_string(width) + " x " +
                                std::to_string(height));
  }
}

void Texture2D::SetPixel(int x, int y, const glm::vec4& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  for (int k = 0; k < 4; ++k) {
    // Adding 0.5 rounds to the nearest byte, as the cast alone would cut off: 0.5 becomes 128 and
    // 1.0 stays 255.
    pixels_[i + static_cast<size_t>(k)] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
  }
}

glm::u8vec4 Texture2D::GetPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

glm::vec4 Texture2D::GetPixelBilinear(float u, float v) const {
  if (width_ < 1 || height_ < 1) return glm::vec4(0.0f);
  // Clamping repeats the edge pixels outward, so samples near a border do not blend with
  // GetPixel32's transparent black.
  const auto at = [this](int x, int y) {
    return glm::vec4(GetPixel32(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1))) / 255.0f;
  };
  // Pixel centres lie at half steps. With width 4, u = 0.5 gives x = 1.5, an even mix of columns 1
  // and 2; u = 0 gives -0.5, where columns -1 and 0 both clamp to 0.
  const float x = u * static_cast<float>(width_) - 0.5f;
  const float y = v * static_cast<float>(height_) - 0.5f;
  // floor, not a plain cast, keeps the weights within 0 to 1 for negative positions: -0.5 gives
  // column -1 and weight 0.5.
  const float x0 = std::floor(x), y0 = std::floor(y);
  const float fx = x - x0, fy = y - y0;
  const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
  const glm::vec4 bottom = glm::mix(at(ix, iy), at(ix + 1, iy), fx);
  const glm::vec4 top = glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), fx);
  return glm::mix(bottom, top, fy);
}

void Texture2D::ReadPixels(int x, int y, int destX, int destY) {
  // The headless screen shows the main camera's background everywhere it covers.
  Camera* cam = Camera::main();
  glm::vec4 color = cam ? cam->backgroundColor : glm::vec4(0, 0, 0, 1);
  // Without a main camera the screen counts as 0 x 0.
  int sw = cam ? cam->pixelWidth() : 0, sh = cam ? cam->pixelHeight() : 0;
  // The copy runs to this texture's right and top edges. A destination beyond them makes the loops
  // empty, and SetPixel drops pixels at negative positions.
  for (int j = 0; j < height_ - destY; ++j) {
    for (int i = 0; i < width_ - destX; ++i) {
      bool inside = x + i < sw && y + j < sh;
      SetPixel(destX + i, destY + j, inside ? color : glm::vec4(0, 0, 0, 0));
    }
  }
}

void Texture2D::ReadPixels(const RenderTexture& source, int x, int y, int destX, int destY) {
  for (int j = 0; j < height_ - destY; ++j) {
    // Where the source has no pixel or no contents, GetPixel gives transparent black, and that
    // overwrites what was here.
    for (int i = 0; i < width_ - destX; ++i) SetPixel(destX + i, destY + j, source.GetPixel(x + i, y + j));
  }
}

namespace {
// Highest byte first, as PNG stores its integers: 256 is written as 0, 0, 1, 0.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because a PNG chunk's checksum covers the type and the data
  // but not the length, which itself counts the data alone.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<uint32_t>(crc));
}
}  // namespace

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, static_cast<uint32_t>(width_));
  Put32(ihdr, static_cast<uint32_t>(height_));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  Chunk(out, "IHDR", ihdr);
  // PNG rows go top-down; ours are bottom-up.
  std::vector<uint8_t> scan;
  scan.reserve(static_cast<size_t>(height_) * (static_cast<size_t>(width_) * 4 + 1));
  for (int y = height_ - 1; y >= 0; --y) {
    // Each PNG row begins with a filter byte, 0 for none; it is the + 1 in the reserve above.
    scan.push_back(0);
    auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * static_cast<size_t>(width_) * 4);
    scan.insert(scan.end(), row, row + static_cast<std::ptrdiff_t>(width_) * 4);
  }
  // compressBound gives the worst case, so the buffer is large enough; compress2 then sets size to
  // the bytes used, and the buffer is cut to that.
  uLongf size = compressBound(static_cast<uLong>(scan.size()));
  std::vector<uint8_t> idat(size);
  // On failure the result is an empty list, never a partial PNG.
  if (compress2(idat.data(), &size, scan.data(), static_cast<uLong>(scan.size()), Z_BEST_SPEED) != Z_OK) return {};
  idat.resize(size);
  Chunk(out, "IDAT", idat);
  Chunk(out, "IEND", {});
  return out;
}

bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes, bool flushToDisk) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fflush has to come first: fsync only reaches data that has left the stdio buffer.
  if (ok && flushToDisk) ok = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
  // fclose stands first so that the file is closed even when writing failed. Its own result counts
  // too, since buffered bytes may be written only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace engine
