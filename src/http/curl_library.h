#pragma once

// libcurl, loaded the first time a request is made rather than when the program starts: libcurl
// brings some thirty libraries of its own (TLS, Kerberos, LDAP, SSH, ...) whose loading would
// otherwise be paid by every start, also by one that never makes a request.
// Not for use outside this folder.

#include <curl/curl.h>

namespace http_detail {

// The libcurl functions the request routines use.
struct CurlFunctions {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL* handle);
  void (*easy_reset)(CURL* handle);
  CURLcode (*easy_perform)(CURL* handle);
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  curl_slist* (*slist_append)(curl_slist* list, const char* line);
  void (*slist_free_all)(curl_slist* list);
  CURLU* (*url)();
  void (*url_cleanup)(CURLU* url);
  CURLUcode (*url_get)(const CURLU* url, CURLUPart part, char** value, unsigned int flags);
  CURLUcode (*url_set)(CURLU* url, CURLUPart part, const char* value, unsigned int flags);
  void (*free)(void* pointer);
};

// Loads libcurl once for the process (thread-safe) and finds its functions; nullptr when the library
// or one of the functions is missing.
const CurlFunctions* LoadCurl();

// The loaded functions. Only after LoadCurl() (or CurlReady()) succeeded.
inline const CurlFunctions& Curl() { return *LoadCurl(); }

}  // namespace http_detail
