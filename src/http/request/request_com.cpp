/*
 * A request object that never reports itself valid, and a request routine returning an empty
 * result.
 */
#include "http/request/request_com.h"

struct HttpRequestObject::State {};

HttpRequestObject::HttpRequestObject() : state_(std::make_unique<State>()) {}
HttpRequestObject::~HttpRequestObject() = default;
bool HttpRequestObject::valid() const { return false; }

HttpComResult HttpRequestCom(const HttpComRequest&) { return {}; }
