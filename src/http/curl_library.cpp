#include "http/curl_library.h"

#include <cstdio>
#include <dlfcn.h>
#include <memory>

namespace http_detail {

namespace {

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

std::unique_ptr<CurlFunctions> Load() {
  // The library's major version is its interface version. Its functions are bound when first called
  // (most of libcurl and of the libraries under it never are), and it stays loaded for the rest of
  // the process.
  void* library = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "requests: libcurl could not be loaded: %s\n", dlerror());
    return nullptr;
  }
  auto f = std::make_unique<CurlFunctions>();
  const bool complete =
      Find(library, "curl_global_init", f->global_init) && Find(library, "curl_easy_init", f->easy_init) &&
      Find(library, "curl_easy_cleanup", f->easy_cleanup) && Find(library, "curl_easy_reset", f->easy_reset) &&
      Find(library, "curl_easy_perform", f->easy_perform) && Find(library, "curl_easy_setopt", f->easy_setopt) &&
      Find(library, "curl_easy_getinfo", f->easy_getinfo) && Find(library, "curl_slist_append", f->slist_append) &&
      Find(library, "curl_slist_free_all", f->slist_free_all) && Find(library, "curl_url", f->url) &&
      Find(library, "curl_url_cleanup", f->url_cleanup) && Find(library, "curl_url_get", f->url_get) &&
      Find(library, "curl_url_set", f->url_set) && Find(library, "curl_free", f->free);
  if (!complete) {
    std::fprintf(stderr, "requests: libcurl lacks a function: %s\n", dlerror());
    return nullptr;
  }
  return f;
}

}  // namespace

const CurlFunctions* LoadCurl() {
  static const std::unique_ptr<CurlFunctions> functions = Load();
  return functions.get();
}

}  // namespace http_detail
