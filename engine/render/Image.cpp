#include "engine/render/Image.h"

// libjpeg's header needs size_t and FILE declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/core/RuntimeHooks.h"
#include "engine/routine/WorkQueue.h"

namespace engine {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

ImageKind KindOf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= 8 && std::equal(kPngSignature, kPngSignature + 8, bytes.begin())) return ImageKind::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageKind::Jpeg;
  return ImageKind::Unknown;
}

void CheckLimits(int width, int height, const ImageLimits& limits) {
  if (width <= 0 || height <= 0) throw ImageError("the picture's header gives no valid size");
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (std::int64_t{width} * height > limits.maxPixels) {
    throw ImageError("the picture's size " + size + " is over the cap of " + std::to_string(limits.maxPixels) +
                     " pixels");
  }
  if (width > limits.maxSide || height > limits.maxSide) {
    throw ImageError("the picture's size " + size + " is over the cap of " + std::to_string(limits.maxSide) +
                     " pixels on a side");
  }
}

bool WithinLimits(int width, int height, const ImageLimits& limits) {
  return width > 0 && height > 0 && std::int64_t{width} * height <= limits.maxPixels && width <= limits.maxSide &&
         height <= limits.maxSide;
}

// ---------------------------------------------------------------------------------------
// PNG. libpng reports errors by longjmp to the setjmp in ReadPng: between the two only C
// frames lie, and ReadPng's own frame holds nothing with a destructor. What it makes lives
// in the PngJob of its caller, which releases libpng's structures however it ends.

struct PngJob {
  std::span<const std::uint8_t> bytes;
  bool headerOnly = false;
  ImageLimits limits;
  std::size_t at = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  int width = 0, height = 0;
  bool overLimits = false;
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

// Allocates the rows once the size is within the limits; throws std::bad_alloc only.
void PreparePngRows(PngJob& job) {
  std::size_t stride = static_cast<std::size_t>(job.width) * 4;
  job.pixels.assign(stride * static_cast<std::size_t>(job.height), 0);
  job.rows.resize(static_cast<std::size_t>(job.height));
  for (int r = 0; r < job.height; ++r) {  // the file's first row is the texture's top row
    job.rows[static_cast<std::size_t>(r)] = job.pixels.data() + stride * static_cast<std::size_t>(job.height - 1 - r);
  }
}

// Reads the headers, and unless the job wants only them, the picture.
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
  if (job.headerOnly) png_set_crc_action(job.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_read_info(job.png, job.info);
  job.width = static_cast<int>(png_get_image_width(job.png, job.info));
  job.height = static_cast<int>(png_get_image_height(job.png, job.info));
  if (!WithinLimits(job.width, job.height, job.limits)) {
    job.overLimits = true;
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

// The size as libpng reads it from the IHDR, which comes first: the read is given nothing
// past it (and ends there), and the chunk's checksum is neither checked nor needed.
void ReadPngSize(std::span<const std::uint8_t> bytes, ImageInfo& info) {
  constexpr std::size_t kHeader = 8 + 8 + 13;  // signature, chunk length and type, IHDR
  std::array<std::uint8_t, kHeader + 4> header{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), header.size()), header.begin());
  PngJob job;
  job.bytes = std::span<const std::uint8_t>(header).first(bytes.size() >= kHeader ? header.size() : bytes.size());
  job.headerOnly = true;
  ReadPng(job);
  if (!job.png || !job.info) return;
  const png_uint_32 width = png_get_image_width(job.png, job.info), height = png_get_image_height(job.png, job.info);
  if (width > 0 && height > 0 && width <= PNG_UINT_31_MAX && height <= PNG_UINT_31_MAX) {
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
  }
}

std::unique_ptr<Texture2D> DecodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  PngJob job;
  job.bytes = bytes;
  job.limits = limits;
  if (!ReadPng(job)) {
    if (job.overLimits) CheckLimits(job.width, job.height, limits);
    throw ImageError(std::string("the PNG file is damaged: ") + job.message);
  }
  return std::make_unique<Texture2D>(job.width, job.height, std::move(job.pixels));
}

// ---------------------------------------------------------------------------------------
// JPEG. libjpeg's error exit, the warnings that say the data is corrupt and the scan count's
// check longjmp to the setjmp in ReadJpeg, across libjpeg's C frames only; JpegJob is as
// PngJob above.

struct JpegJob {
  jpeg_decompress_struct cinfo{};
  struct Errors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
  } errors{};
  jpeg_progress_mgr progress{};
  std::span<const std::uint8_t> bytes;
  bool headerOnly = false;
  ImageLimits limits;
  int width = 0, height = 0;
  bool overLimits = false;
  std::vector<std::uint8_t> pixels;
  char message[JMSG_LENGTH_MAX + 32] = {};

  ~JpegJob() { jpeg_destroy_decompress(&cinfo); }
};

JpegJob& JobOf(j_common_ptr cinfo) { return *static_cast<JpegJob*>(cinfo->client_data); }

[[noreturn]] void JpegRefuse(JpegJob& job) { std::longjmp(job.errors.jump, 1); }

void JpegFail(j_common_ptr cinfo) {
  JpegJob& job = JobOf(cinfo);
  (*cinfo->err->format_message)(cinfo, job.message);
  JpegRefuse(job);
}

// The warnings that name damaged data: libjpeg decodes around the damage (grey for what is
// missing, garbage for what is bad), and a file cut short or bent to stall the reader gets
// through that way.
bool IsCorruptData(int code) {
  switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
      return true;
    default:
      return false;
  }
}

void JpegMessage(j_common_ptr cinfo, int level) {
  // The header alone is read as libjpeg reads it, warnings and all.
  if (level < 0 && !JobOf(cinfo).headerOnly && IsCorruptData(cinfo->err->msg_code)) JpegFail(cinfo);
}

void JpegProgress(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number <= kMaxJpegScans) return;
  JpegJob& job = JobOf(cinfo);
  std::snprintf(job.message, sizeof job.message, "it has more than %d scans", kMaxJpegScans);
  JpegRefuse(job);
}

void PrepareJpegPixels(JpegJob& job) {
  job.pixels.assign(static_cast<std::size_t>(job.width) * 4 * static_cast<std::size_t>(job.height), 0);
}

// Reads the headers, and unless the job wants only them, the picture.
bool ReadJpeg(JpegJob& job) {
  job.cinfo.err = jpeg_std_error(&job.errors.mgr);
  job.errors.mgr.error_exit = JpegFail;
  job.errors.mgr.emit_message = JpegMessage;
  job.cinfo.client_data = &job;  // kept by jpeg_create_decompress
  if (setjmp(job.errors.jump)) return false;
  jpeg_create_decompress(&job.cinfo);
  job.progress.progress_monitor = JpegProgress;
  job.cinfo.progress = &job.progress;
  jpeg_mem_src(&job.cinfo, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
  if (jpeg_read_header(&job.cinfo, TRUE) != JPEG_HEADER_OK) {
    std::snprintf(job.message, sizeof job.message, "it holds no image");
    return false;
  }
  job.width = static_cast<int>(job.cinfo.image_width);
  job.height = static_cast<int>(job.cinfo.image_height);
  if (job.headerOnly) return true;
  if (!WithinLimits(job.width, job.height, job.limits)) {
    job.overLimits = true;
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

// The size as libjpeg's header read takes it from the frame header, however the read of the
// headers after it ends.
void ReadJpegSize(std::span<const std::uint8_t> bytes, ImageInfo& info) {
  JpegJob job;
  job.bytes = bytes;
  job.headerOnly = true;
  ReadJpeg(job);
  const JDIMENSION width = job.cinfo.image_width, height = job.cinfo.image_height;
  if (width > 0 && height > 0) {  // libjpeg takes at most 65535 a side
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
  }
}

std::unique_ptr<Texture2D> DecodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  JpegJob job;
  job.bytes = bytes;
  job.limits = limits;
  if (!ReadJpeg(job)) {
    if (job.overLimits) CheckLimits(job.width, job.height, limits);
    throw ImageError(std::string("the JPEG file is refused: ") + job.message);
  }
  return std::make_unique<Texture2D>(job.width, job.height, std::move(job.pixels));
}

// The picture thread: made on first use, stopped at quit.
std::unique_ptr<WorkQueue>& PictureThread() {
  static std::unique_ptr<WorkQueue> queue;
  return queue;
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
    ReadPngSize(bytes, info);
  } else if (info.kind == ImageKind::Jpeg) {
    ReadJpegSize(bytes, info);
  }
  return info;
}

std::unique_ptr<Texture2D> DecodeImage(std::span<const std::uint8_t> bytes, ImageLimits limits) {
  switch (KindOf(bytes)) {
    case ImageKind::Png:
      return DecodePng(bytes, limits);
    case ImageKind::Jpeg:
      return DecodeJpeg(bytes, limits);
    case ImageKind::Unknown:
      break;
  }
  throw ImageError("the data is not a PNG or JPEG picture");
}

Task<DecodedImage> DecodeImageAsync(Bytes bytes, ImageLimits limits) {
  std::unique_ptr<WorkQueue>& thread = PictureThread();
  if (!thread) {
    thread = std::make_unique<WorkQueue>(
        [] { return std::make_exception_ptr(ImageError("the picture thread has stopped")); });
  }
  auto decode = thread->Run<DecodedImage>([bytes = std::move(bytes), limits] {
    DecodedImage decoded;
    try {
      decoded.picture = DecodeImage(bytes, limits);
    } catch (const std::exception& e) {  // ImageError, or no memory for the pixels
      decoded.error = e.what();
    }
    return decoded;
  });
  std::shared_ptr<DecodedImage> decoded = co_await decode;
  co_return std::move(*decoded);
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

bool RegisterTextureKind() {
  // Texture assets are images: from their file's bytes only.
  static const bool registered = (Assets::RegisterKind<const Texture>(
                                      "texture",
                                      [](const std::string& key, const Bytes& bytes) {
                                        return std::make_shared<const Texture>(TextureFromFile(key, bytes));
                                      },
                                      [](const nlohmann::json&) -> std::shared_ptr<const Texture> {
                                        throw std::invalid_argument("a texture is an image file, named by its key");
                                      }),
                                  true);
  return registered;
}

[[maybe_unused]] static const bool kTextureKind = RegisterTextureKind();

// The picture being decoded is finished first; the ones waiting are dropped.
TREVIK_ON_QUIT(StopPictureThread, 1000) { PictureThread().reset(); }

}  // namespace engine
