/*
 * Fetches pictures over the web, decodes them and shares one texture among those who ask for the
 * same URL. DownloadNTexture starts a coroutine for an unknown URL and queues callbacks on its
 * entry; the coroutine runs FetchPicture and ends in deliver or fail, which empty that queue. An
 * entry is thus waiting (`_task` set), kept (`obj` set) or failed. Only kept entries stand in
 * `_recent` and count in `_cachedBytes`, so eviction never touches a waiting one.
 */
#include "betting_b/common/HttpDownload.h"

#include <cctype>
#include <span>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Image.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Widgets.h"

namespace betting_b {
namespace {

bool IsHttpUrl(const std::string& url) { return engine::ui::Loader::IsWebAddress(url); }

void Refuse(const std::string& why) { engine::Log::Warning("[HttpDownload] picture not taken: " + why); }

}  // namespace

void InstallWebPictures() {
  engine::ui::Loader::SetWebPictureResolver([](const std::string& url, engine::ui::Loader::WebPictureAnswer answer) {
    static engine::Ref<HttpDownload> live;
    HttpDownload::Ins(live).DownloadNTexture(url, [answer = std::move(answer)](const engine::ui::TexturePtr& texture) {
      answer(texture);
    });
  });
}

TREVIK_BEFORE_SCENE_LOAD(InstallWebPictureResolver, 0) { InstallWebPictures(); }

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
    auto cache = std::make_shared<Entry>();
    cache->url = url;
    // An engaged `_task` marks the download as running. Both deliver and fail dereference it, so
    // it has to be set before the coroutine starts.
    cache->_task.emplace();
    cache->_task->push_back(std::move(callback));
    _cacheNTexture.emplace(url, cache);
    StartCoroutine(download(cache));
    return;
  }
  Entry& cache = *found->second;
  if (cache.obj) {
    // Moves the URL to the front by relinking its list node, so `cache.recent` stays valid.
    _recent.splice(_recent.begin(), _recent, cache.recent);
    if (callback) callback(cache.obj);
    return;
  }
  if (cache.failed) {
    if (callback) callback(nullptr);
    return;
  }
  if (cache._task) cache._task->push_back(std::move(callback));
}

void HttpDownload::deliver(const std::shared_ptr<Entry>& cache, engine::ui::TexturePtr texture) {
  cache->obj = texture;
  // Four bytes a pixel: a 4096 x 4096 picture counts 67,108,864 bytes, exactly kMaxCachedBytes,
  // and so fits alone.
  cache->bytes = static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4;
  _recent.push_front(cache->url);
  cache->recent = _recent.begin();
  _cachedBytes += cache->bytes;
  // The newest picture stays: no single one is larger than the limit.
  while (_cachedBytes > kMaxCachedBytes && _recent.back() != cache->url) {
    // The list's last URL is the key to the entry, so it is popped only after the erase. With 40
    // MB (oldest) and 20 MB kept, a new 16 MB picture makes 76; dropping the oldest leaves 36 and
    // ends the loop.
    auto gone = _cacheNTexture.find(_recent.back());
    _cachedBytes -= gone->second->bytes;
    _cacheNTexture.erase(gone);
    _recent.pop_back();
  }
  // Requesters added by a callback are served too: the entry has its texture by then.
  std::vector<TextureCallback> waiting = std::move(*cache->_task);
  // The queue is moved out and closed before the calls, so a callback that requests again cannot
  // change the list being walked.
  cache->_task.reset();
  for (const TextureCallback& callback : waiting)
    if (callback) callback(texture);
}

void HttpDownload::fail(const std::shared_ptr<Entry>& cache) {
  // Set before the callbacks, so a request for this URL from inside one is answered with null
  // right away. The entry stays in the table for later requests, but takes no cached bytes.
  cache->failed = true;
  std::vector<TextureCallback> waiting = std::move(*cache->_task);
  cache->_task.reset();
  for (const TextureCallback& callback : waiting)
    if (callback) callback(nullptr);
}

engine::Routine FetchPicture(std::string url, std::shared_ptr<PictureFetch> out) {
  if (!IsHttpUrl(url)) {
    out->error = "not an http or https address";
    co_return;
  }
  // Shared by the coroutine and the send callback, so a late answer still has a place to be
  // written when the coroutine is gone.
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
  // The kind is checked before the body is copied and decoded, so data of another kind costs
  // neither.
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

// The coroutine holds its own share of the entry, which keeps it valid across the wait.
engine::Routine HttpDownload::download(std::shared_ptr<Entry> cache) {
  auto fetched = std::make_shared<PictureFetch>();
  engine::Routine fetch = FetchPicture(cache->url, fetched);
  co_await std::move(fetch);
  if (!fetched->pixels) {
    Refuse(fetched->error);
    fail(cache);
    co_return;
  }
  std::shared_ptr<const engine::Texture2D> pixels = std::move(fetched->pixels);
  auto texture = std::make_shared<engine::ui::Texture>();
  texture->name = cache->url;
  // The sizes are read before `pixels` is moved into the texture below.
  texture->width = pixels->width();
  texture->height = pixels->height();
  texture->pixels = std::move(pixels);
  deliver(cache, std::move(texture));
}

}  // namespace betting_b
