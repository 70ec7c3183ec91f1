#include "http/curl_library.h"

#include <QLibrary>
#include <QString>
#include <memory>

namespace http_detail {

namespace {

template <typename Function>
bool Find(QLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.resolve(name));
  return function != nullptr;
}

std::unique_ptr<CurlFunctions> Load() {
  // The library's major version is its interface version; a loaded library stays loaded.
  QLibrary library(QStringLiteral("curl"), 4);
  if (!library.load()) {
    qWarning("requests: libcurl could not be loaded: %s", qUtf8Printable(library.errorString()));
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
    qWarning("requests: libcurl lacks a function: %s", qUtf8Printable(library.errorString()));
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
