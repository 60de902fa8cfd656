#include "betting_b/common/HttpDownload.h"

#include <cctype>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/routine/Awaitables.h"

namespace betting_b {
namespace {

bool IsHttpUrl(const std::string& url) {
  const auto starts = [&](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

void Refuse(const std::string& why) { engine::Log::Warning("[HttpDownload] picture not taken: " + why); }

}  // namespace

HttpDownload& HttpDownload::Ins(engine::Ref<HttpDownload>& live) {
  if (!live) live = engine::GameObject::Create("HttpDownload")->AddComponent<HttpDownload>();
  return *live;
}

const HttpCache<engine::ui::TexturePtr>* HttpDownload::entry(const std::string& url) const {
  auto found = _cacheNTexture.find(url);
  return found == _cacheNTexture.end() ? nullptr : found->second.get();
}

void HttpDownload::DownloadNTexture(const std::string& url, TextureCallback callback) {
  auto found = _cacheNTexture.find(url);
  if (found == _cacheNTexture.end()) {
    auto cache = std::make_shared<HttpCache<engine::ui::TexturePtr>>();
    cache->url = url;
    cache->_task.emplace();
    cache->_task->push_back(std::move(callback));
    _cacheNTexture.emplace(url, cache);
    StartCoroutine(download(cache));
    return;
  }
  HttpCache<engine::ui::TexturePtr>& cache = *found->second;
  if (cache.obj) {
    if (callback) callback(cache.obj);
    return;
  }
  if (cache._task) cache._task->push_back(std::move(callback));
}

engine::Routine FetchPicture(std::string url, std::shared_ptr<PictureFetch> out) {
  if (!IsHttpUrl(url)) {
    out->error = "not an http or https address";
    co_return;
  }
  auto response = std::make_shared<std::optional<engine::HttpResponse>>();
  engine::HttpRequest request = engine::HttpRequest::Get(url);
  request.maxBodyBytes = HttpDownload::kMaxBytes;
  engine::HttpClient::Send(std::move(request), [response](const engine::HttpResponse& r) { *response = r; });
  engine::WaitUntil arrived([response] { return response->has_value(); });  // named: see engine/routine
  co_await arrived;
  const engine::HttpResponse& r = **response;
  if (!r.Succeeded()) {
    out->error = r.outcome == engine::HttpOutcome::Completed ? "status " + std::to_string(r.status) : r.error;
    co_return;
  }
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(r.body.data()), r.body.size());
  const engine::ImageInfo info = engine::ReadImageInfo(bytes);
  if (info.kind == engine::ImageKind::Unknown) {
    out->error = "not a PNG or JPEG picture";
    co_return;
  }
  engine::Task<engine::DecodedImage> decode = engine::DecodeImageAsync(
      engine::Bytes(r.body.begin(), r.body.end()),
      {.maxPixels = std::int64_t{HttpDownload::kMaxSide} * HttpDownload::kMaxSide, .maxSide = HttpDownload::kMaxSide});
  engine::DecodedImage decoded = co_await decode;
  out->pixels = std::move(decoded.picture);
  out->error = std::move(decoded.error);
}

engine::Routine HttpDownload::download(std::shared_ptr<HttpCache<engine::ui::TexturePtr>> cache) {
  auto fetched = std::make_shared<PictureFetch>();
  engine::Routine fetch = FetchPicture(cache->url, fetched);
  co_await std::move(fetch);
  if (!fetched->pixels) {
    Refuse(fetched->error);
    co_return;
  }
  std::shared_ptr<const engine::Texture2D> pixels = std::move(fetched->pixels);
  auto texture = std::make_shared<engine::ui::Texture>();
  texture->name = cache->url;
  texture->width = pixels->width();
  texture->height = pixels->height();
  texture->pixels = std::move(pixels);
  cache->obj = texture;
  // Requesters added by a callback are served too: the entry has its texture by then.
  std::vector<TextureCallback> waiting = std::move(*cache->_task);
  cache->_task.reset();
  for (const TextureCallback& callback : waiting)
    if (callback) callback(texture);
}

}  // namespace betting_b
