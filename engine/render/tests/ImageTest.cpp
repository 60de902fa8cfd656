// The image reader and decoder against pictures written by python3 (PNG, with the RGBA each
// must give) and by cjpeg (JPEG, compared with djpeg's decoding of the same file).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>

#include <jpeglib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/TestSupport.h"
#include "engine/render/Image.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Routine.h"

namespace engine {
namespace {

// Loads fixture pictures as bytes, reads their headers with ReadImageInfo, decodes them to
// Texture2D and compares the pixels with what other programs wrote for the same files. Textures
// hold the bottom row first while the references hold the top row first, so comparisons go through
// TopDown. Refused pictures are matched by their exact error text. The asynchronous tests pump
// frames until a task completes, because results are handed over in a frame on the main thread.
// The fixture directory comes from a macro that the build must define.
const std::filesystem::path kFixtures = TREVIK_IMAGE_FIXTURES;

// A missing file records a failure and yields empty bytes instead of ending the test: gtest's
// ASSERT macros need a function returning void, so EXPECT is used in this helper.
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  // The empty braces make a default istreambuf_iterator, which is the end-of-stream mark, so the
  // whole file is copied.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The texture's pixels top row first, as files hold them.
std::vector<uint8_t> TopDown(const Texture2D& t) {
  std::vector<uint8_t> out;
  // Walks the rows from the last one stored to row 0. For a picture 7 wide and 3 high the rows
  // start at bytes 56, 28 and 0, and each contributes 28 bytes.
  for (int y = t.height() - 1; y >= 0; --y) {
    auto row = t.raw().begin() + static_cast<std::ptrdiff_t>(y) * t.width() * 4;
    out.insert(out.end(), row, row + t.width() * 4);
  }
  return out;
}

// Two lower-case digits a byte with no separator, the form the expected pixels must have in the
// fixture list. The buffer's third char holds the terminating zero of snprintf.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char buf[3];
  for (uint8_t b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

TEST(ImageTest, EveryPngColourTypeAndDepthDecodesToTheExpectedPixels) {
  std::ifstream expected(kFixtures / "expected.txt");
  ASSERT_TRUE(expected);
  std::string name, pixels;
  int width = 0, height = 0, cases = 0;
  // Each entry is four fields separated by white space: name, width, height, pixels. The loop
  // stops at the first entry that does not parse, without a failure of its own, which is why the
  // cases are counted.
  while (expected >> name >> width >> height >> pixels) {
    SCOPED_TRACE(name);
    Bytes bytes = ReadFile(kFixtures / name);
    ImageInfo info = ReadImageInfo(bytes);
    EXPECT_EQ(info.kind, ImageKind::Png);
    EXPECT_EQ(info.width, width);
    EXPECT_EQ(info.height, height);
    std::unique_ptr<Texture2D> texture = DecodeImage(bytes);
    // An ASSERT, since the lines below dereference the texture; likewise the size must match
    // before the pixels are worth comparing.
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->width(), width);
    ASSERT_EQ(texture->height(), height);
    EXPECT_EQ(Hex(TopDown(*texture)), pixels);
    ++cases;
  }
  EXPECT_GE(cases, 20);  // the fixture list was read whole
}

// A binary PNM (P5 grey or P6 colour, maxval 255) as RGBA, top row first.
std::vector<uint8_t> ReadPnm(const std::filesystem::path& path, int& width, int& height) {
  Bytes bytes = ReadFile(path);
  std::string text(bytes.begin(), bytes.end());
  std::istringstream header(text);
  std::string magic;
  int maxval = 0;
  header >> magic >> width >> height >> maxval;
  EXPECT_TRUE((magic == "P5" || magic == "P6") && maxval == 255) << path;
  // After the maxval the stream stands on the one white-space byte that ends the header, and the
  // pixels begin right behind it. With "P5\n37 23\n255\n" the position is 12 and the first pixel
  // byte is at 13. Skipping white space in general would be wrong, as a pixel byte may have such a
  // value.
  size_t at = static_cast<size_t>(header.tellg()) + 1;
  int channels = magic == "P6" ? 3 : 1;
  std::vector<uint8_t> rgba;
  for (size_t p = 0; p < static_cast<size_t>(width) * static_cast<size_t>(height); ++p) {
    // Grey has one byte a pixel, repeated for red, green and blue; colour has three, so pixel 2
    // starts 6 bytes into the data. The checked at() throws if the file holds fewer bytes than its
    // header promises.
    for (int c = 0; c < 3; ++c) rgba.push_back(bytes.at(at + p * static_cast<size_t>(channels) + (channels == 3 ? c : 0)));
    rgba.push_back(255);
  }
  return rgba;
}

// The comparison is byte for byte with no tolerance, so the decoder's choices for the inverse
// transform and chroma upsampling have to agree with those that made the .pnm files.
TEST(ImageTest, JpegsWrittenByCjpegDecodeAsDjpegDecodesThem) {
  for (const char* name : {"baseline", "progressive", "grey", "progressive_grey", "baseline_444"}) {
    SCOPED_TRACE(name);
    Bytes bytes = ReadFile(kFixtures / (std::string(name) + ".jpg"));
    int width = 0, height = 0;
    std::vector<uint8_t> reference = ReadPnm(kFixtures / (std::string(name) + ".pnm"), width, height);
    ImageInfo info = ReadImageInfo(bytes);
    EXPECT_EQ(info.kind, ImageKind::Jpeg);
    // Neither 37 nor 23 is a multiple of 8, so the last blocks of the rows and columns are only
    // partly used and the cropping at the edges is tested too.
    EXPECT_EQ(info.width, 37);
    EXPECT_EQ(info.height, 23);
    std::unique_ptr<Texture2D> texture = DecodeImage(bytes);
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->width(), width);
    ASSERT_EQ(texture->height(), height);
    EXPECT_EQ(TopDown(*texture), reference);
  }
}

// A 4 x 4 CMYK JPEG written through libjpeg itself (cjpeg reads no CMYK source).
Bytes CmykJpeg() {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  // The error manager has to be in place before jpeg_create_compress, which already reports
  // through it. The standard one ends the process on a fatal error, so there is no failure path to
  // handle below.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // Given a null buffer and size 0, libjpeg allocates the output itself and grows it as needed;
  // the caller has to free it.
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = 4;
  cinfo.image_height = 4;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  // The defaults depend on the input colour space, so in_color_space is set before this call.
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // One row is 4 pixels of 4 channels, 16 bytes; the same row is written four times.
  std::vector<uint8_t> row(16, 100);
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The pointer and size are final only after jpeg_finish_compress has flushed the data, so the
  // copy is made after it and before the buffer is freed.
  Bytes bytes(out, out + size);
  jpeg_destroy_compress(&cinfo);
  // jpeg_destroy_compress does not release the memory destination's buffer.
  std::free(out);
  return bytes;
}

// Takes its own copy, so the caller's bytes stay whole for the next case. `keep` must not exceed
// the size, or resize would append zeros instead of cutting.
Bytes Cut(Bytes bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

TEST(ImageTest, BadPicturesAreRefusedWithAReason) {
  Bytes png = ReadFile(kFixtures / "rgba8_interlaced.png");
  Bytes jpeg = ReadFile(kFixtures / "progressive.jpg");
  Bytes baseline = ReadFile(kFixtures / "baseline.jpg");
  std::string text = "<html>not found</html>";
  struct Case {
    const char* what;
    Bytes bytes;
    // Empty limits apply the default cap of 16777216 pixels (4096 x 4096). The callers' caps sit
    // close to the sizes: 11 x 9 is 99 pixels against 98. A picture of 60000 x 10 has only 600000
    // pixels, so it takes the side limit to refuse it.
    ImageLimits limits;
    // The whole message is compared, libjpeg's own wording included, so a library that phrases its
    // messages differently fails these cases.
    std::string error;
  } cases[] = {
      {"PNG header of 100000 x 100000", ReadFile(kFixtures / "huge.png"), {},
       "the picture's size 100000 x 100000 is over the cap of 16777216 pixels"},
      {"JPEG header of 60000 x 50000", ReadFile(kFixtures / "huge.jpg"), {},
       "the picture's size 60000 x 50000 is over the cap of 16777216 pixels"},
      {"PNG over a caller's cap", png, {.maxPixels = 11 * 9 - 1}, "the picture's size 11 x 9 is over the cap of 98 pixels"},
      {"JPEG over a caller's cap", jpeg, {.maxPixels = 100}, "the picture's size 37 x 23 is over the cap of 100 pixels"},
      {"PNG wider than a caller's side", png, {.maxSide = 10},
       "the picture's size 11 x 9 is over the cap of 10 pixels on a side"},
      {"JPEG of 60000 x 10 under the pixel cap", ReadFile(kFixtures / "wide.jpg"), {.maxSide = 4096},
       "the picture's size 60000 x 10 is over the cap of 4096 pixels on a side"},
      {"JPEG with a stray byte between segments", ReadFile(kFixtures / "wide_stray.jpg"), {},
       "the JPEG file is refused: Corrupt JPEG data: 1 extraneous bytes before marker 0xc0"},
      {"progressive JPEG of 201 scans", ReadFile(kFixtures / "scans_201.jpg"), {},
       "the JPEG file is refused: it has more than 200 scans"},
      {"PNG cut in its data", Cut(png, png.size() / 2), {}, "the PNG file is damaged: the file ends early"},
      {"PNG cut before its end chunk", Cut(png, png.size() - 12), {}, "the PNG file is damaged: the file ends early"},
      {"PNG signature only", Cut(png, 8), {}, "the PNG file is damaged: the file ends early"},
      {"progressive JPEG cut", Cut(jpeg, jpeg.size() / 2), {}, "the JPEG file is refused: Premature end of JPEG file"},
      {"baseline JPEG cut", Cut(baseline, baseline.size() - 40), {},
       "the JPEG file is refused: Premature end of JPEG file"},
      {"JPEG signature only", Cut(baseline, 3), {}, "the JPEG file is refused: Premature end of JPEG file"},
      {"CMYK JPEG", CmykJpeg(), {}, "the JPEG file is refused: CMYK pictures are not supported"},
      {"text body", Bytes(text.begin(), text.end()), {}, "the data is not a PNG or JPEG picture"},
      {"nothing", Bytes{}, {}, "the data is not a PNG or JPEG picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      DecodeImage(c.bytes, c.limits);
      // Reached only when nothing was thrown. An exception of another type than ImageError is not
      // caught here and fails the test as well.
      ADD_FAILURE() << "decoded";
    } catch (const ImageError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
  // The header alone still says what the refused ones claim, as libjpeg reads it: past a
  // stray byte too.
  EXPECT_EQ(ReadImageInfo(ReadFile(kFixtures / "huge.png")).width, 100000);
  // The header reader reports a CMYK file's kind and size although DecodeImage refuses it: reading
  // a header does not mean the picture can be decoded.
  EXPECT_EQ(ReadImageInfo(CmykJpeg()).kind, ImageKind::Jpeg);
  EXPECT_EQ(ReadImageInfo(CmykJpeg()).width, 4);
  ImageInfo stray = ReadImageInfo(ReadFile(kFixtures / "wide_stray.jpg"));
  EXPECT_EQ(stray.width, 60000);
  EXPECT_EQ(stray.height, 10);
}

TEST(ImageTest, AProgressiveJpegOfAtMost200ScansDecodes) {
  std::unique_ptr<Texture2D> whole = DecodeImage(ReadFile(kFixtures / "scans_4.jpg"));
  // Exactly 200 scans is the highest count accepted; the file with 201 is refused in the test
  // above.
  std::unique_ptr<Texture2D> repeated = DecodeImage(ReadFile(kFixtures / "scans_200.jpg"));
  ASSERT_TRUE(whole && repeated);
  EXPECT_EQ(repeated->width(), 37);
  EXPECT_EQ(repeated->raw(), whole->raw());  // the repeated scan sends the same coefficients
}

TEST(ImageTest, HeadersCutShortOrInvalidGiveTheKindWithoutASize) {
  Bytes png = ReadFile(kFixtures / "rgb8.png");
  Bytes jpeg = ReadFile(kFixtures / "baseline.jpg");
  Bytes widePng = png;
  // The width is a big-endian number at byte 16, behind the 8-byte signature and the chunk's
  // 4-byte length and 4-byte type. Setting the top byte to 0x80 turns 7 into 2147483655, beyond
  // what a PNG allows.
  widePng[16] = 0x80;  // width past 2^31 - 1
  // Gives the offset of the first match, or the size of the data when there is none.
  auto find = [](const Bytes& bytes, std::initializer_list<std::uint8_t> what) {
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), what.begin(), what.end()) - bytes.begin());
  };
  Bytes badChecksum = png;
  // 16 bytes come before the 13 bytes of IHDR data, so the checksum fills bytes 29 to 32 and the
  // header ends at 33. Flipping all bits of a byte is sure to change it.
  badChecksum[29] ^= 0xFF;  // the IHDR's CRC
  const std::size_t imageData = find(png, {'I', 'D', 'A', 'T'}) + 4;  // the chunk's length and type
  // The cuts sit on both sides of these borders: 29 bytes hold the complete header data and give a
  // size even without a checksum, while 28 lack its last byte and give 0 x 0, although width and
  // height themselves are present. For a JPEG, three bytes are enough to name the kind and two are
  // not.
  struct Case {
    const char* what;
    Bytes bytes;
    ImageKind kind;
    int width, height;
  } cases[] = {
      {"PNG up to its image data", Cut(png, imageData), ImageKind::Png, 7, 3},
      {"PNG up to the end of its header", Cut(png, 33), ImageKind::Png, 7, 3},
      {"PNG header with a bad checksum", badChecksum, ImageKind::Png, 7, 3},
      {"PNG header without its checksum", Cut(png, 29), ImageKind::Png, 7, 3},
      {"PNG cut in its header", Cut(png, 28), ImageKind::Png, 0, 0},
      {"PNG width past 2^31 - 1", widePng, ImageKind::Png, 0, 0},
      {"JPEG up to its frame header", Cut(jpeg, 200), ImageKind::Jpeg, 37, 23},
      {"JPEG before its frame header", Cut(jpeg, 20), ImageKind::Jpeg, 0, 0},
      {"JPEG signature", Cut(jpeg, 3), ImageKind::Jpeg, 0, 0},
      {"two bytes of a JPEG", Cut(jpeg, 2), ImageKind::Unknown, 0, 0},
      {"a GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, ImageKind::Unknown, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageInfo info = ReadImageInfo(c.bytes);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.width, c.width);
    EXPECT_EQ(info.height, c.height);
  }
  EXPECT_STREQ(ImageKindName(ImageKind::Jpeg), "JPEG");
}

TEST(ImageTest, TextureAssetsKnowPngAndJpegSizes) {
  Texture photo = TextureFromFile("photo.jpg", ReadFile(kFixtures / "progressive.jpg"));
  EXPECT_EQ(photo.name, "photo.jpg");
  EXPECT_EQ(photo.width, 37);
  EXPECT_EQ(photo.height, 23);
  // The asset keeps the file's encoded bytes; only the size is taken from the header.
  EXPECT_FALSE(photo.data.empty());
  Texture icon = TextureFromFile("icon.png", ReadFile(kFixtures / "palette2.png"));
  EXPECT_EQ(icon.width, 7);
  EXPECT_EQ(icon.height, 3);
  // Bytes that are no picture are accepted here: the data is kept and the width stays 0.
  Texture other = TextureFromFile("notes.txt", Bytes{'h', 'i'});
  EXPECT_EQ(other.width, 0);
  EXPECT_EQ(other.data.size(), 2u);
}

TEST(ImageTest, BuiltInPicturesAreTexturesOfTheirHeadersSize) {
  test::LogCapture log;
  // The registry is shared by the whole process, so it is emptied first and again at the end; a
  // failed ASSERT returns early and skips the second call.
  BuiltinResources::Clear();
  const Bytes png = ReadFile(kFixtures / "palette2.png");
  const Bytes jpeg = ReadFile(kFixtures / "progressive.jpg");
  // The length is passed explicitly because picture data contains zero bytes, at which a plain C
  // string would end.
  ASSERT_TRUE(BuiltinResources::RegisterFile("card_res/card_bg2.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size())));
  ASSERT_TRUE(BuiltinResources::RegisterFile("card_res/photo.JPG", std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size())));
  // Lookup is by the path without its extension. The upper-case .JPG registered above must be
  // recognised and stripped too.
  const auto bg = BuiltinResources::GetTexture("card_res/card_bg2");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->name, "card_res/card_bg2");
  EXPECT_EQ(bg->width, 7);
  EXPECT_EQ(bg->height, 3);
  EXPECT_EQ(bg->data, png);
  ASSERT_NE(BuiltinResources::GetTexture("card_res/photo"), nullptr);
  EXPECT_EQ(BuiltinResources::GetTexture("card_res/photo")->width, 37);
  // A picture whose header gives no size is refused and left out.
  EXPECT_FALSE(BuiltinResources::RegisterFile("card_res/broken.png", "\x89PNG\r\n"));
  EXPECT_TRUE(log.Contains("BuiltinResources: card_res/broken.png is not a picture whose size can be read"));
  EXPECT_EQ(BuiltinResources::GetTexture("card_res/broken"), nullptr);
  BuiltinResources::Clear();
}

TEST(ImageTest, DecodedPixelsAreReadableAndWritable) {
  std::unique_ptr<Texture2D> t = DecodeImage(ReadFile(kFixtures / "rgba8.png"));
  ASSERT_TRUE(t);
  // Row 0 is the bottom row: the file's last.
  std::vector<uint8_t> top = TopDown(*t);
  // Top-down, the third row of a picture 7 pixels wide starts at byte 2 * 7 * 4 = 56, and that row
  // is row 0 of the texture.
  size_t lastRowFirst = static_cast<size_t>(2 * 7 * 4);
  EXPECT_EQ(t->GetPixel32(0, 0), glm::u8vec4(top[lastRowFirst], top[lastRowFirst + 1], top[lastRowFirst + 2], top[lastRowFirst + 3]));
  t->SetPixel(1, 1, {1, 0, 0, 1});
  EXPECT_EQ(t->GetPixel32(1, 1), glm::u8vec4(255, 0, 0, 255));
  // 2 x 2 pixels need 16 bytes, so 15 is one short.
  EXPECT_THROW(Texture2D(2, 2, std::vector<uint8_t>(15)), std::invalid_argument);
}

// Runs frames until `done` holds, waiting for the picture thread's hand-over between them
// (several large pictures decoded in a sanitizer build).
bool RunFramesUntil(const std::function<bool()>& done) {
  // A frame is run between two checks of the condition because a finished decode reaches its task
  // only in a frame; waiting without running frames would never see it complete.
  return test::WaitUntil(done, [] { test::RunFrames(1); }, test::kManyEventsDeadline);
}

TEST(ImageDecodeThread, PicturesDecodeOffTheMainThreadAndArriveInAFrameInCallOrder) {
  test::ResetEngine();
  const Bytes jpeg = ReadFile(kFixtures / "progressive.jpg");
  // The bytes are kept, since the result is compared below with a synchronous decode of the same
  // data.
  Task<DecodedImage> photo = DecodeImageAsync(jpeg);
  Task<DecodedImage> wide = DecodeImageAsync(ReadFile(kFixtures / "wide.jpg"), {.maxSide = 4096});
  Task<DecodedImage> text = DecodeImageAsync(Bytes{'h', 'i'});
  EXPECT_FALSE(photo.IsCompleted());  // never inside the call
  std::vector<std::string> arrived;
  bool onMainThread = true;
  const std::pair<Task<DecodedImage>*, std::string> tasks[] = {{&photo, "photo"}, {&wide, "wide"}, {&text, "text"}};
  for (const auto& task : tasks) {
    // The name is captured by value because the loop variable is gone when the continuation runs.
    // The two captured by reference are locals that outlive the frames run below.
    task.first->ContinueWith([&arrived, &onMainThread, name = task.second] {
      arrived.push_back(name);
      // Once false the flag stays false, so a single continuation on another thread is enough to
      // fail the check.
      onMainThread = onMainThread && MainThread::IsMainThread();
    });
  }
  // Waiting for the last task suffices if results arrive in call order; the next check confirms
  // that the other two came first.
  ASSERT_TRUE(RunFramesUntil([&] { return text.IsCompleted(); }));
  EXPECT_EQ(arrived, (std::vector<std::string>{"photo", "wide", "text"}));
  EXPECT_TRUE(onMainThread);
  const DecodedImage& decoded = photo.Result();
  ASSERT_TRUE(decoded.picture);
  EXPECT_EQ(decoded.picture->raw(), DecodeImage(jpeg)->raw());
  EXPECT_EQ(decoded.error, "");
  // A refused picture still completes its task: the result has a null picture and the error text,
  // and nothing is thrown at the reader.
  EXPECT_FALSE(wide.Result().picture);
  EXPECT_EQ(wide.Result().error, "the picture's size 60000 x 10 is over the cap of 4096 pixels on a side");
  EXPECT_EQ(text.Result().error, "the data is not a PNG or JPEG picture");
}

// How a routine takes a picture: it waits for the decode and goes on with the result.
Routine DecodeInRoutine(Bytes bytes, std::shared_ptr<DecodedImage> out) {
  // The routine takes its bytes by value, so they live in its own frame and do not depend on the
  // caller's. The result leaves through a shared pointer because both the routine and the test
  // hold on to it.
  Task<DecodedImage> decode = DecodeImageAsync(std::move(bytes));
  *out = co_await decode;
}

TEST(ImageDecodeThread, ARoutineAwaitsItsPictureAndTheThreadStartsAgainAfterQuit) {
  test::ResetEngine();
  auto first = std::make_shared<DecodedImage>();
  RoutineHandle routine = StartRoutine(DecodeInRoutine(ReadFile(kFixtures / "rgba8.png"), first));
  // The wait is for the routine, not the decode, as the result is stored only when the routine
  // resumes.
  ASSERT_TRUE(RunFramesUntil([&] { return routine.IsFinished(); }));
  ASSERT_TRUE(first->picture);
  EXPECT_EQ(first->picture->width(), 7);

  // The Quit hooks run in mid-process, then the engine is reset. The decode that follows must find
  // or start a working thread again, or its task would never complete.
  RuntimeHooks::Run(RuntimeHooks::Phase::Quit);
  test::ResetEngine();
  Task<DecodedImage> again = DecodeImageAsync(ReadFile(kFixtures / "grey8.png"));
  ASSERT_TRUE(RunFramesUntil([&] { return again.IsCompleted(); }));
  ASSERT_TRUE(again.Result().picture);
  EXPECT_EQ(again.Result().picture->height(), 3);
}

}  // namespace
}  // namespace engine
