/*
 * Translation sends one blocking GET request and keeps what follows "result=" in the answer.
 * Translate percent-encodes the text, builds the address and browser-like headers, converts the
 * answer's charset and cuts out the result. StartTranslation runs Translate on a LatestWork worker
 * and hands back a closure that formats the result with TranslationOutput.
 */
#include "extras/translation.h"

#include "extras/online_services.h"
#include "http/request_com.h"
#include "text/qt_codecs.h"
#include "text/text_helpers.h"
#include "objects/name_value_list.h"
#include "platform/latest_work.h"

#include <QCoreApplication>
#include <utility>

RuntimeText TranslationAddress(const RuntimeText& encodedText) {
  return TranslateServiceBase() + "//translate?i=" + encodedText +
         "&type=AUTO&doctype=text&xmlVersion=1.1&keyfrom=360se";
}

RuntimeText TranslationHeaders() {
  NameValueList headers;
  headers.Add("Connection", " keep-alive");
  headers.Add("Referer", " " + TranslateServiceBase() + "/translate");
  headers.Add("User-Agent",
              " Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
              "Chrome/55.0.2883.87 Safari/537.36");
  headers.Add("Accept-Language", " zh-CN,zh;q=0.8");
  return headers.ToHeaders();
}

RuntimeText Translate(const RuntimeText& text) {
  HttpComRequest request;
  // asUtf8 makes the service receive the text's UTF-8 form, though Translate is given a GBK text.
  request.url = TranslationAddress(UrlEncode(text, /*keepUnreserved=*/false, /*asUtf8=*/true));
  request.method = 0;
  request.extraHeaders = TranslationHeaders();
  const RuntimeBytes answer = ConvertCharset(HttpRequestCom(request).body);
  const RuntimeText answerText(answer.c_str());  // up to the first zero byte
  return TextRightOf(answerText, "result=");
}

QString TranslationOutput(const RuntimeText& translation) {
  return QCoreApplication::translate("Translation", "翻译后的文本： \r\n") + GbkToQString(translation);
}

void StartTranslation(const RuntimeText& text, LatestWork& work, std::function<void(const QString&)> show) {
  // The worker returns the GUI-side step instead of calling show itself, so show is never run from
  // the worker thread.
  work.Start([text, show = std::move(show)]() -> std::function<void()> {
    const RuntimeText translation = Translate(text);
    return [translation, show] {
      // An empty show function is allowed; the translation is then dropped.
      if (show) show(TranslationOutput(translation));
    };
  });
}
