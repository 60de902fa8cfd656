#pragma once
// Calling into the host app's own bridge libraries. A host library "X" is the shared library
// "libX.so" (already loaded by the host, or found by the dynamic loader's search path). An
// export is resolved at its first call and cached; a failed resolution throws
// HostExportError naming the library and the export, caches nothing, and is tried again at
// the next call.
//
//   static engine::HostFunction<void(const char*)> print{"GameCenterBridge", "DebugLog"};
//   print("hello");
//
// Across the boundary: text is zero-terminated UTF-8, booleans are 32-bit integers, byte
// buffers are allocated with the C allocator (HostAlloc/HostFree).

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class HostExportError : public std::runtime_error {
 public:
  HostExportError(std::string library, std::string exportName, std::string reason);
  const std::string& library() const { return library_; }
  const std::string& exportName() const { return export_; }

 private:
  std::string library_;
  std::string export_;
};

// Throws HostExportError.
void* ResolveHostExport(std::string_view library, std::string_view exportName);

template <class Sig>
class HostFunction;

template <class R, class... A>
class HostFunction<R(A...)> {
 public:
  using Pointer = R (*)(A...);
  HostFunction(const char* library, const char* exportName) : library_(library), export_(exportName) {}

  R operator()(A... args) const { return Resolve()(args...); }

  // The function pointer, resolving it if needed (throws HostExportError).
  Pointer Resolve() const {
    Pointer f = fn_.load(std::memory_order_acquire);
    if (!f) {
      f = reinterpret_cast<Pointer>(ResolveHostExport(library_, export_));
      fn_.store(f, std::memory_order_release);
    }
    return f;
  }
  bool IsResolved() const { return fn_.load(std::memory_order_acquire) != nullptr; }
  const char* library() const { return library_; }
  const char* exportName() const { return export_; }

 private:
  const char* library_;
  const char* export_;
  mutable std::atomic<Pointer> fn_{nullptr};
};

// The C allocator boundary for buffers exchanged with the host.
void* HostAlloc(size_t size);
void HostFree(void* buffer);
// A C-allocated, zero-terminated copy of `text` (the receiver frees it with HostFree).
char* HostStrdup(std::string_view text);

}  // namespace engine
