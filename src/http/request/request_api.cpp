/*
 * Maps verb numbers and message codes to their texts, beside a request routine that makes no
 * request. Every call to that routine reports the no-service message as its status, and the header
 * block it builds is always empty.
 */
#include "http/request/request_api.h"

#include "http/text/codecs.h"

const char* HttpVerb(int method) {
  static const char* const kVerbs[] = {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
  // Numbers outside 0 to 7 fall back to GET, so method 9 gives "GET".
  return method >= 0 && method <= 7 ? kVerbs[method] : kVerbs[0];
}

RuntimeText HttpMessageText(HttpMessage message) {
  const char* utf8 = "";
  switch (message) {
    case HttpMessage::kNoService: utf8 = "700 当前系统不支持WinHttp服务!"; break;
    case HttpMessage::kBadUrl: utf8 = "701 解析URL地址失败!"; break;
    case HttpMessage::kNoSession: utf8 = "702 创建WinHttp会话失败!"; break;
    case HttpMessage::kNoConnection: utf8 = "703 创建WinHttp连接失败!"; break;
    case HttpMessage::kNoRequest: utf8 = "704 创建WinHttp请求失败!"; break;
    case HttpMessage::kTimeouts: utf8 = "705 设置超时时间失败!"; break;
    case HttpMessage::kCredentials: utf8 = "707 设置代理凭证失败!"; break;
    case HttpMessage::kCookies: utf8 = "708 禁止自动设置Cookies失败!"; break;
    case HttpMessage::kRedirect: utf8 = "709 重定向设置失败!"; break;
    case HttpMessage::kHeaders: utf8 = "710 设置协议头失败!"; break;
    case HttpMessage::kSend: utf8 = "711 发送请求失败!"; break;
    case HttpMessage::kNoAnswer: utf8 = "712 服务器未响应!"; break;
    case HttpMessage::kRead: utf8 = "713 读取数据失败!"; break;
    case HttpMessage::kCertificate: utf8 = "忽略错误/证书错误  失败！"; break;
  }
  // Each text is written in UTF-8 and returned in GBK. A value the switch does not name converts
  // the empty string.
  return Utf8ToGbk(utf8);
}

RuntimeText BuildApiHeaderBlock(const HttpApiRequest&) { return {}; }

HttpApiResult HttpRequestApi(const HttpApiRequest&) {
  HttpApiResult result;
  result.status = HttpMessageText(HttpMessage::kNoService);
  return result;
}
