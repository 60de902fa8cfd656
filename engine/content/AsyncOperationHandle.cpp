/*
 * Runs the life cycle of a content operation, from reference counting to completion and teardown.
 * Release at count zero and Discard both lead to Destroy, which changes the version that handles
 * compare against. Fail and FinishSucceeded set the status before calling Finish, so that whoever
 * is woken can read the outcome.
 */
#include "engine/content/AsyncOperationHandle.h"

#include "engine/content/ContentException.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/routine/Unhandled.h"

namespace engine::detail {

void ContentOperation::Release() {
  if (destroyed_) return;
  if (--refCount_ > 0) return;
  Destroy();
}

void ContentOperation::Discard() {
  if (!destroyed_) Destroy();
}

void ContentOperation::Destroy() {
  // Releasing held operations or running the hook may drop the last outside pointer to this
  // object, so it keeps itself alive until the end.
  auto keep = shared_from_this();
  destroyed_ = true;
  ++version_;
  DropResult();
  auto held = std::move(held_);
  held_.clear();
  transfers_.clear();
  for (auto& op : held) op->Release();
  if (onDestroy) {
    auto hook = std::move(onDestroy);
    onDestroy = nullptr;
    hook();
  }
  if (!isDone()) {
    // Whoever still waits goes on; the handles are invalid by now.
    status_ = AsyncOperationStatus::Failed;
    exception_ = std::make_exception_ptr(ContentException(name_ + ": released before it completed"));
    Finish("released before it completed");
  }
}

void ContentOperation::Abandon() {
  destroyed_ = true;
  ++version_;
  DropResult();
  held_.clear();
  transfers_.clear();
  onDestroy = nullptr;
}

void ContentOperation::Hold(std::shared_ptr<ContentOperation> op) {
  if (!op) return;
  if (destroyed_) {
    // The caller handed over one reference; with nobody left to release it later, it is given back
    // now.
    op->Release();
    return;
  }
  held_.push_back(std::move(op));
}

void ContentOperation::AddTransfer(std::shared_ptr<const TransferProgress> transfer) {
  if (transfer && !destroyed_) transfers_.push_back(std::move(transfer));
}

DownloadStatus ContentOperation::downloadStatus() const {
  DownloadStatus s;
  for (const auto& t : transfers_) {
    // The expected sizes are the catalog's claims: the sums saturate rather than wrap.
    s.totalBytes = SaturatingAdd(s.totalBytes, t->expected);
    // Capped per transfer: 120 bytes received of 100 expected count as 100.
    s.downloadedBytes = SaturatingAdd(s.downloadedBytes, std::min(t->received.load(), t->expected));
  }
  s.isDone = isDone();
  return s;
}

float ContentOperation::percentComplete() const {
  if (isDone()) return 1.0f;
  // Downloading fills only the first 0.9, so half the bytes give 0.45 and 1 is kept for
  // completion.
  return 0.9f * downloadStatus().percent();
}

void ContentOperation::Fail(std::exception_ptr error) {
  if (isDone() || destroyed_) return;
  status_ = AsyncOperationStatus::Failed;
  exception_ = error;
  std::string text = DescribeException(error);
  Log::Error(name_ + " failed: " + text);
  Finish(text.empty() ? "failed" : text);
  AfterFinish();
}

void ContentOperation::FinishSucceeded() {
  status_ = AsyncOperationStatus::Succeeded;
  Finish();
  AfterFinish();
}

void ContentOperation::AfterFinish() {
  if (autoRelease) Release();
}

}  // namespace engine::detail
