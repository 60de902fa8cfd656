// Camera projection against glm's matrices, rays, screen pixels, and rendering into a target
// that a texture reads back (checked as a PNG by python3's zlib and struct).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/TestSupport.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngine();
    Settings::screen().width = 1200;
    Settings::screen().height = 800;
    GameObject* go = GameObject::Create("Eye");
    go->transform().SetPosition({3, -2, 5});
    go->transform().SetEulerAngles({25, -40, 10});
    camera = go->AddComponent<Camera>();
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 200;
  }
  void TearDown() override { World::DestroyAll(); }

  // glm's view of the camera. The world is left-handed (forward +Z, right +X, up +Y), so glm's
  // left-handed look-at and projection map it straight to the viewport; the device matrices
  // are the right-handed ones, whose view looks down -Z.
  glm::mat4 GlmViewLH() const {
    const Transform& t = camera->transform();
    return glm::lookAtLH(t.position(), t.position() + t.forward(), t.up());
  }
  glm::mat4 GlmProjection(bool leftHanded) const {
    const float a = 1200.0f / 800.0f, s = camera->orthographicSize, n = camera->nearClipPlane,
                f = camera->farClipPlane;
    if (camera->orthographic) return leftHanded ? glm::orthoLH(-s * a, s * a, -s, s, n, f) : glm::ortho(-s * a, s * a, -s, s, n, f);
    const float fov = glm::radians(camera->fieldOfView);
    return leftHanded ? glm::perspectiveLH(fov, a, n, f) : glm::perspective(fov, a, n, f);
  }
  glm::mat4 GlmView() const { return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * GlmViewLH(); }
  // Where glm's matrices put the point in the viewport, with its depth along the view.
  glm::vec3 GlmViewport(const glm::vec3& p) const {
    const glm::vec4 view = GlmViewLH() * glm::vec4(p, 1);
    const glm::vec4 clip = GlmProjection(true) * view;
    return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, view.z};
  }
  glm::vec3 Ahead(float distance, float right, float up) const {
    const Transform& t = camera->transform();
    return t.position() + t.forward() * distance + t.right() * right + t.up() * up;
  }

  Camera* camera = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, ProjectionMatchesGlmForPerspectiveAndOrthographicCameras) {
  const glm::vec3 points[] = {Ahead(7, 1, -2), Ahead(0.6f, 0.1f, 0.2f), Ahead(150, -60, 30), Ahead(3, 9, 9)};
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    camera->orthographic = ortho;
    camera->orthographicSize = 4;
    const glm::mat4 view = camera->worldToCameraMatrix(), proj = camera->projectionMatrix();
    const glm::mat4 gview = GlmView(), gproj = GlmProjection(false);
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        EXPECT_NEAR(view[c][r], gview[c][r], 1e-5) << c << "," << r;
        EXPECT_NEAR(proj[c][r], gproj[c][r], 1e-5) << c << "," << r;
      }
    }
    for (const glm::vec3& p : points) {
      const glm::vec3 v = camera->WorldToViewportPoint(p);
      ExpectNear(v, GlmViewport(p), 1e-5f);
      // Back along the ray through it, and through the viewport-to-world mapping.
      ExpectNear(camera->ViewportToWorldPoint(v), p, 1e-3f);
      const Ray ray = camera->ViewportPointToRay({v.x, v.y});
      const glm::vec3 back = camera->WorldToViewportPoint(ray.GetPoint(10));
      EXPECT_NEAR(back.x, v.x, 1e-5);
      EXPECT_NEAR(back.y, v.y, 1e-5);
      EXPECT_NEAR(glm::length(ray.direction), 1, 1e-6);
    }
  }
}

TEST_F(CameraTest, TheViewportSpansTheFrustumAndFollowsTheFieldOfViewAndSizeAtOnce) {
  const float t = std::tan(glm::radians(30.0f)), a = 1.5f;
  ExpectNear(camera->WorldToViewportPoint(Ahead(8, 0, 0)), {0.5f, 0.5f, 8}, 1e-5f);
  ExpectNear(camera->WorldToViewportPoint(Ahead(8, 8 * t * a, 8 * t)), {1, 1, 8}, 1e-5f);
  ExpectNear(camera->WorldToViewportPoint(Ahead(8, -8 * t * a, -8 * t)), {0, 0, 8}, 1e-5f);
  // The ray through the centre is the forward, from the near plane.
  const Ray centre = camera->ViewportPointToRay({0.5f, 0.5f});
  ExpectNear(centre.direction, camera->transform().forward(), 1e-6f);
  ExpectNear(centre.origin, Ahead(0.5f, 0, 0), 1e-5f);

  const glm::vec3 p = Ahead(8, 2, 1);
  const glm::vec3 before = camera->WorldToViewportPoint(p);
  camera->fieldOfView = 30;
  const glm::vec3 narrower = camera->WorldToViewportPoint(p);
  EXPECT_GT(narrower.x, before.x);
  EXPECT_NEAR(narrower.x - 0.5f, (before.x - 0.5f) * t / std::tan(glm::radians(15.0f)), 1e-5);

  camera->orthographic = true;
  camera->orthographicSize = 2;
  ExpectNear(camera->WorldToViewportPoint(Ahead(40, 3, 2)), {1, 1, 40}, 1e-5f);
  ExpectNear(camera->WorldToViewportPoint(Ahead(1, -3, -2)), {0, 0, 1}, 1e-5f);
  camera->orthographicSize = 4;
  ExpectNear(camera->WorldToViewportPoint(Ahead(40, 3, 2)), {0.75f, 0.75f, 40}, 1e-5f);
  // An orthographic ray is the forward from the point on the near plane.
  const Ray r = camera->ViewportPointToRay({1, 0});
  ExpectNear(r.direction, camera->transform().forward(), 1e-6f);
  ExpectNear(r.origin, Ahead(0.5f, 6, -4), 1e-5f);
}

TEST_F(CameraTest, ScreenPointsArePixelsOfTheScreenOrOfTheTarget) {
  const glm::vec3 p = Ahead(5, 1, 1);
  const glm::vec3 v = camera->WorldToViewportPoint(p);
  ExpectNear(camera->WorldToScreenPoint(p), {v.x * 1200, v.y * 800, v.z}, 1e-3f);
  ExpectNear(camera->ScreenToViewportPoint({600, 200, 3}), {0.5f, 0.25f, 3}, 1e-6f);
  const Ray r = camera->ScreenPointToRay({600, 200});
  ExpectNear(r.direction, camera->ViewportPointToRay({0.5f, 0.25f}).direction, 1e-6f);

  RenderTexture target(64, 32);
  camera->targetTexture = &target;
  EXPECT_EQ(camera->pixelWidth(), 64);
  EXPECT_FLOAT_EQ(camera->aspect(), 2);
  ExpectNear(camera->ViewportToScreenPoint({0.5f, 0.5f, 1}), {32, 16, 1}, 1e-6f);
  EXPECT_TRUE(camera->ShowsLayer(31));
  camera->cullingMask = ~(1u << 5);
  EXPECT_FALSE(camera->ShowsLayer(5));
  EXPECT_TRUE(camera->ShowsLayer(4));
  EXPECT_FALSE(camera->ShowsLayer(32));
}

// Reads the PNG with python3: prints "W H BITDEPTH COLOURTYPE R,G,B,A" when every pixel has
// the same colour, "mixed" otherwise.
std::string CheckPng(const std::filesystem::path& png) {
  const auto script = png.parent_path() / "check_png.py";
  std::ofstream(script) << R"PY(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat, ihdr = 8, b'', None
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    assert struct.unpack('>I', data[pos + 8 + n:pos + 12 + n])[0] == zlib.crc32(kind + body)
    if kind == b'IHDR': ihdr = struct.unpack('>IIBBBBB', body)
    if kind == b'IDAT': idat += body
    pos += 12 + n
w, h, depth, colour = ihdr[:4]
raw, stride, rows, prev = zlib.decompress(idat), w * 4, [], bytearray(w * 4)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 4] if i >= 4 else 0
        b, c = prev[i], prev[i - 4] if i >= 4 else 0
        p = a + b - c
        pr = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else (b if abs(p - b) <= abs(p - c) else c)
        line[i] = (line[i] + [0, a, b, (a + b) // 2, pr][f]) & 255
    rows.append(bytes(line))
    prev = line
pixels = {r[i:i + 4] for r in rows for i in range(0, stride, 4)}
print(w, h, depth, colour, ','.join(map(str, pixels.pop())) if len(pixels) == 1 else 'mixed')
)PY";
  std::string command = "python3 '" + script.string() + "' '" + png.string() + "' 2>&1";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "cannot run python3";
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) out += buf;
  ::pclose(pipe);
  return out;
}

TEST_F(CameraTest, RenderFillsTheTargetWithTheBackgroundAndATextureReadsItBack) {
  const auto dir = std::filesystem::temp_directory_path() / ("camera-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  RenderTexture target(64, 32, 24);
  camera->targetTexture = &target;
  camera->backgroundColor = {1, 0, 0, 1};
  EXPECT_EQ(target.GetPixel(0, 0), glm::vec4(0));  // nothing rendered yet
  camera->Render();
  EXPECT_TRUE(target.IsCreated());

  Texture2D picture(64, 32);
  picture.ReadPixels(target, 0, 0, 0, 0);
  const auto png = dir / "red.png";
  ASSERT_TRUE(WriteAllBytes(png.string(), picture.EncodeToPNG()));
  EXPECT_EQ(CheckPng(png), "64 32 8 6 255,0,0,255\n");

  // A second camera shares the target and renders into it; a wider read sees the edge.
  Camera* other = GameObject::Create("Other")->AddComponent<Camera>();
  other->targetTexture = &target;
  other->backgroundColor = {0, 0.5f, 1, 1};
  other->Render();
  Texture2D wider(80, 32);
  wider.ReadPixels(target, 0, 0, 0, 0);
  EXPECT_EQ(wider.GetPixel32(63, 31), glm::u8vec4(0, 128, 255, 255));
  EXPECT_EQ(wider.GetPixel32(64, 0), glm::u8vec4(0, 0, 0, 0));
  camera->Render();
  picture.ReadPixels(target, 0, 0, 0, 0);
  EXPECT_EQ(picture.GetPixel32(10, 10), glm::u8vec4(255, 0, 0, 255));
  // Released, it holds nothing until it is rendered into again.
  target.Release();
  EXPECT_EQ(target.GetPixel(0, 0), glm::vec4(0));
  std::filesystem::remove_all(dir);
}

TEST(TextureTest, BilinearSamplesBlendTheNearestPixelCentresAndHoldAtTheEdges) {
  // 2 x 2: red, green on the bottom row; blue, white on the top row.
  const Texture2D t(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  const struct {
    float u, v;
    glm::vec4 colour;
  } cases[] = {
      {0.25f, 0.25f, {1, 0, 0, 1}},          // a pixel centre
      {0.0f, 0.0f, {1, 0, 0, 1}},            // beyond the centres the edge holds
      {0.5f, 0.25f, {0.5f, 0.5f, 0, 1}},     // halfway between red and green
      {0.5f, 0.5f, {0.5f, 0.5f, 0.5f, 1}},   // the middle of all four
      {1.0f, 1.0f, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    const glm::vec4 got = t.GetPixelBilinear(c.u, c.v);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.colour[k], 1e-5f) << c.u << "," << c.v << " channel " << k;
  }
}

}  // namespace
