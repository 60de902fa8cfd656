/*
 * Opens the module library and fills a table of function pointers from its exports, giving up at
 * the first one that is not there.
 */
#include "tools/hostsim/ModuleApi.h"

#include <dlfcn.h>

namespace hostsim {
namespace {

template <class F>
bool Resolve(void* library, const char* name, F& out, std::string* error) {
  // Clears any older error, so that the dlerror() after a failed dlsym tells of this lookup.
  dlerror();
  void* symbol = dlsym(library, name);
  if (!symbol) {
    const char* why = dlerror();
    *error = std::string("the module has no export ") + name + (why ? std::string(": ") + why : "");
    return false;
  }
  // Nothing checks the signature here: F comes from the ModuleApi field, so that field must match
  // the export.
  out = reinterpret_cast<F>(symbol);
  return true;
}

}  // namespace

std::optional<ModuleApi> ModuleApi::Load(const std::string& path, std::string* error) {
  std::string ignored;
  // Lets a caller pass null for the error, while the code below writes through the pointer without
  // asking.
  if (!error) error = &ignored;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    *error = "cannot load the module " + path + (why ? std::string(": ") + why : "");
    return std::nullopt;
  }
  ModuleApi api;
  if (!Resolve(library, "trevik_start", api.start, error) || !Resolve(library, "trevik_frame", api.frame, error) ||
      !Resolve(library, "trevik_send_message", api.sendMessage, error) ||
      !Resolve(library, "trevik_set_paused", api.setPaused, error) ||
      !Resolve(library, "trevik_touch", api.touch, error) ||
      !Resolve(library, "trevik_touch_point", api.touchPoint, error) ||
      !Resolve(library, "trevik_set_clipboard", api.setClipboard, error) ||
      !Resolve(library, "trevik_quit", api.quit, error)) {
    return std::nullopt;
  }
  return api;
}

}  // namespace hostsim
