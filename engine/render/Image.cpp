#include "engine/render/Image.h"

// libjpeg's header needs size_t and FILE declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Numbers.h"

namespace engine {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

std::uint32_t Be32(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         std::uint32_t{b[at + 3]};
}
int Be16(std::span<const std::uint8_t> b, std::size_t at) { return (int{b[at]} << 8) | int{b[at + 1]}; }

ImageKind KindOf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, bytes.begin())) return ImageKind::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageKind::Jpeg;
  return ImageKind::Unknown;
}

// The size in a JPEG's first frame header (SOF0..SOF15 but DHT, JPG and DAC), walking the
// marker segments from the start.
void ReadJpegSize(std::span<const std::uint8_t> b, ImageInfo& info) {
  std::size_t at = 2;
  while (at + 1 < b.size()) {
    if (b[at] != 0xFF) return;  // not a marker where one must be
    std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no segment follows
    if (marker == 0xD9 || marker == 0xDA) return;                         // image data before any frame
    if (at + 2 > b.size()) return;
    int length = Be16(b, at);
    if (length < 2) return;
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || at + 7 > b.size()) return;
      info.height = Be16(b, at + 3);
      info.width = Be16(b, at + 5);
      if (info.width == 0 || info.height == 0) info.width = info.height = 0;  // height given later (DNL)
      return;
    }
    at += static_cast<std::size_t>(length);
  }
}

void CheckCap(int width, int height, std::int64_t maxPixels) {
  if (width <= 0 || height <= 0) throw ImageError("the picture's header gives no valid size");
  if (std::int64_t{width} * height > maxPixels) {
    throw ImageError("the picture's size " + std::to_string(width) + " x " + std::to_string(height) +
                     " is over the cap of " + std::to_string(maxPixels) + " pixels");
  }
}

// ---------------------------------------------------------------------------------------
// PNG. libpng reports errors by longjmp to the setjmp in ReadPng: between the two only C
// frames lie, and ReadPng's own frame holds nothing with a destructor. What it makes lives
// in the PngJob of its caller, which releases libpng's structures however it ends.

struct PngJob {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  std::int64_t maxPixels = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  int width = 0, height = 0;
  bool overCap = false;
  std::vector<std::uint8_t> pixels;
  std::vector<png_bytep> rows;
  char message[200] = {};

  ~PngJob() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

void PngFail(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}
void PngWarn(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (length > job->bytes.size() - job->at) png_error(png, "the file ends early");
  std::memcpy(out, job->bytes.data() + job->at, length);
  job->at += length;
}

// Allocates the rows once the size has passed the cap; throws std::bad_alloc only.
void PreparePngRows(PngJob& job) {
  std::size_t stride = static_cast<std::size_t>(job.width) * 4;
  job.pixels.assign(stride * static_cast<std::size_t>(job.height), 0);
  job.rows.resize(static_cast<std::size_t>(job.height));
  for (int r = 0; r < job.height; ++r) {  // the file's first row is the texture's top row
    job.rows[static_cast<std::size_t>(r)] = job.pixels.data() + stride * static_cast<std::size_t>(job.height - 1 - r);
  }
}

bool ReadPng(PngJob& job) {
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngFail, PngWarn);
  if (!job.png) {
    std::snprintf(job.message, sizeof job.message, "out of memory");
    return false;
  }
  job.info = png_create_info_struct(job.png);
  if (!job.info) {
    std::snprintf(job.message, sizeof job.message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(job.png))) return false;
  png_set_read_fn(job.png, &job, PngRead);
  png_set_user_limits(job.png, 0x7fffffff, 0x7fffffff);
  png_read_info(job.png, job.info);
  job.width = static_cast<int>(png_get_image_width(job.png, job.info));
  job.height = static_cast<int>(png_get_image_height(job.png, job.info));
  if (job.width <= 0 || job.height <= 0 || std::int64_t{job.width} * job.height > job.maxPixels) {
    job.overCap = true;
    return false;
  }
  int depth = png_get_bit_depth(job.png, job.info);
  int colour = png_get_color_type(job.png, job.info);
  png_set_expand(job.png);  // palette to RGB, grey below 8 bits to 8, transparency to alpha
  if (depth == 16) png_set_scale_16(job.png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(job.png);
  if (!(colour & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(job.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(job.png);
  png_read_update_info(job.png, job.info);
  if (png_get_rowbytes(job.png, job.info) != static_cast<std::size_t>(job.width) * 4) {
    png_error(job.png, "unexpected row layout");
  }
  PreparePngRows(job);
  png_read_image(job.png, job.rows.data());
  png_read_end(job.png, nullptr);
  return true;
}

std::unique_ptr<Texture2D> DecodePng(std::span<const std::uint8_t> bytes, std::int64_t maxPixels) {
  PngJob job;
  job.bytes = bytes;
  job.maxPixels = maxPixels;
  if (!ReadPng(job)) {
    if (job.overCap) CheckCap(job.width, job.height, maxPixels);
    throw ImageError(std::string("the PNG file is damaged: ") + job.message);
  }
  return std::make_unique<Texture2D>(job.width, job.height, std::move(job.pixels));
}

// ---------------------------------------------------------------------------------------
// JPEG. libjpeg's error exit, and its warning that the data ends early, longjmp to the
// setjmp in ReadJpeg, across libjpeg's C frames only; JpegJob is as PngJob above.

struct JpegJob {
  jpeg_decompress_struct cinfo{};
  struct Errors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
  } errors{};
  std::span<const std::uint8_t> bytes;
  std::int64_t maxPixels = 0;
  int width = 0, height = 0;
  bool overCap = false;
  std::vector<std::uint8_t> pixels;
  char message[JMSG_LENGTH_MAX + 32] = {};

  ~JpegJob() { jpeg_destroy_decompress(&cinfo); }
};

void JpegFail(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegJob::Errors*>(cinfo->err);
  auto* job = reinterpret_cast<JpegJob*>(reinterpret_cast<char*>(errors) - offsetof(JpegJob, errors));
  (*cinfo->err->format_message)(cinfo, job->message);
  std::longjmp(errors->jump, 1);
}

void JpegMessage(j_common_ptr cinfo, int level) {
  // A file cut short would otherwise decode with grey filling the missing part.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JpegFail(cinfo);
}

void PrepareJpegPixels(JpegJob& job) {
  job.pixels.assign(static_cast<std::size_t>(job.width) * 4 * static_cast<std::size_t>(job.height), 0);
}

bool ReadJpeg(JpegJob& job) {
  job.cinfo.err = jpeg_std_error(&job.errors.mgr);
  job.errors.mgr.error_exit = JpegFail;
  job.errors.mgr.emit_message = JpegMessage;
  if (setjmp(job.errors.jump)) return false;
  jpeg_create_decompress(&job.cinfo);
  jpeg_mem_src(&job.cinfo, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
  if (jpeg_read_header(&job.cinfo, TRUE) != JPEG_HEADER_OK) {
    std::snprintf(job.message, sizeof job.message, "it holds no image");
    return false;
  }
  job.width = static_cast<int>(job.cinfo.image_width);
  job.height = static_cast<int>(job.cinfo.image_height);
  if (job.width <= 0 || job.height <= 0 || std::int64_t{job.width} * job.height > job.maxPixels) {
    job.overCap = true;
    return false;
  }
  if (job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK) {
    std::snprintf(job.message, sizeof job.message, "CMYK pictures are not supported");
    return false;
  }
  job.cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&job.cinfo);
  if (job.cinfo.output_components != 4 || static_cast<int>(job.cinfo.output_width) != job.width ||
      static_cast<int>(job.cinfo.output_height) != job.height) {
    std::snprintf(job.message, sizeof job.message, "unexpected output layout");
    return false;
  }
  PrepareJpegPixels(job);
  std::size_t stride = static_cast<std::size_t>(job.width) * 4;
  while (job.cinfo.output_scanline < job.cinfo.output_height) {
    // The file's first row is the texture's top row.
    JSAMPROW row = job.pixels.data() + stride * (static_cast<std::size_t>(job.height) - 1 - job.cinfo.output_scanline);
    jpeg_read_scanlines(&job.cinfo, &row, 1);
  }
  jpeg_finish_decompress(&job.cinfo);
  return true;
}

std::unique_ptr<Texture2D> DecodeJpeg(std::span<const std::uint8_t> bytes, std::int64_t maxPixels) {
  JpegJob job;
  job.bytes = bytes;
  job.maxPixels = maxPixels;
  if (!ReadJpeg(job)) {
    if (job.overCap) CheckCap(job.width, job.height, maxPixels);
    throw ImageError(std::string("the JPEG file is refused: ") + job.message);
  }
  return std::make_unique<Texture2D>(job.width, job.height, std::move(job.pixels));
}

}  // namespace

const char* ImageKindName(ImageKind kind) {
  switch (kind) {
    case ImageKind::Png:
      return "PNG";
    case ImageKind::Jpeg:
      return "JPEG";
    case ImageKind::Unknown:
      break;
  }
  return "unknown";
}

ImageInfo ReadImageInfo(std::span<const std::uint8_t> bytes) {
  ImageInfo info;
  info.kind = KindOf(bytes);
  if (info.kind == ImageKind::Png) {
    static const std::uint8_t kIhdr[4] = {'I', 'H', 'D', 'R'};
    if (bytes.size() >= 24 && std::equal(kIhdr, kIhdr + 4, bytes.begin() + 12)) {
      // Past 2^31 - 1 no PNG size is valid.
      auto width = CheckedCast<int>(Be32(bytes, 16)), height = CheckedCast<int>(Be32(bytes, 20));
      if (width && height && *width > 0 && *height > 0) {
        info.width = *width;
        info.height = *height;
      }
    }
  } else if (info.kind == ImageKind::Jpeg) {
    ReadJpegSize(bytes, info);
  }
  return info;
}

std::unique_ptr<Texture2D> DecodeImage(std::span<const std::uint8_t> bytes, std::int64_t maxPixels) {
  switch (KindOf(bytes)) {
    case ImageKind::Png:
      return DecodePng(bytes, maxPixels);
    case ImageKind::Jpeg:
      return DecodeJpeg(bytes, maxPixels);
    case ImageKind::Unknown:
      break;
  }
  throw ImageError("the data is not a PNG or JPEG picture");
}

Texture TextureFromFile(std::string name, Bytes bytes) {
  Texture texture;
  texture.name = std::move(name);
  ImageInfo info = ReadImageInfo(bytes);
  texture.width = info.width;
  texture.height = info.height;
  texture.data = std::move(bytes);
  return texture;
}

// Texture assets are images: from their file's bytes only.
[[maybe_unused]] static const bool kTextureKind = (Assets::RegisterKind<const Texture>(
                                                       "texture",
                                                       [](const std::string& key, const Bytes& bytes) {
                                                         return std::make_shared<const Texture>(
                                                             TextureFromFile(key, bytes));
                                                       },
                                                       [](const nlohmann::json&) -> std::shared_ptr<const Texture> {
                                                         throw std::invalid_argument(
                                                             "a texture is an image file, named by its key");
                                                       }),
                                                   true);

}  // namespace engine
