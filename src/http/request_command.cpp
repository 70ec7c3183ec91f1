#include "http/request_command.h"

#include "http/tool_request.h"
#include "text/codecs.h"

#include <cstdio>
#include <string>

namespace {

const char kUsage[] = "usage: kavelin request URL [-X METHOD] [-d BODY] [-b COOKIE] [-H 'Name: value']... [-i]\n";

void Write(std::FILE* stream, const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stream); }

int Usage(const QString& complaint) {
  Write(stderr, "kavelin request: " + complaint.toStdString() + "\n" + kUsage);
  return 2;
}

// A verb of the table (any case) or its index; -1 when it is neither.
int MethodIndex(const QString& word) {
  bool number = false;
  int index = word.toInt(&number);
  if (number) return index >= 0 && index <= 7 ? index : -1;
  for (int i = 0; i <= 7; ++i)
    if (word.compare(QLatin1String(HttpVerb(i)), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace

// kavelin request URL [-X METHOD] [-d BODY] [-b COOKIE] [-H 'Name: value']... [-i]
// Sends one request the way the web request tool does and prints the answer text as UTF-8.
int RunRequestCommand(const QStringList& arguments) {
  QString url;
  int method = 0;
  RuntimeText body, cookie, headerBox;
  bool showHeaders = false;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& word = arguments[i];
    const bool takesValue = word == QLatin1String("-X") || word == QLatin1String("-d") ||
                            word == QLatin1String("-b") || word == QLatin1String("-H");
    if (takesValue && i + 1 >= arguments.size()) return Usage(word + QStringLiteral(" needs a value"));
    if (word == QLatin1String("-X")) {
      method = MethodIndex(arguments[++i]);
      if (method < 0) return Usage(QStringLiteral("unknown method '%1'").arg(arguments[i]));
    } else if (word == QLatin1String("-d")) {
      body = QStringToGbk(arguments[++i]);
    } else if (word == QLatin1String("-b")) {
      cookie = QStringToGbk(arguments[++i]);
    } else if (word == QLatin1String("-H")) {
      // Each -H is one line: a CR or LF in it would start a header of its own.
      if (arguments[i + 1].contains(QLatin1Char('\r')) || arguments[i + 1].contains(QLatin1Char('\n')))
        return Usage(QStringLiteral("a header holds a line break (CR or LF)"));
      if (!headerBox.empty()) headerBox += "\r\n";
      headerBox += QStringToGbk(arguments[++i]);
    } else if (word == QLatin1String("-i")) {
      showHeaders = true;
    } else if (word.startsWith(QLatin1Char('-')) || !url.isEmpty()) {
      return Usage(QStringLiteral("unexpected '%1'").arg(word));
    } else {
      url = word;
    }
  }
  if (url.isEmpty()) return Usage(QStringLiteral("no URL"));
  if (FindToolHeaderFault(cookie, {}) != ToolHeaderFault::kNone)
    return Usage(QStringLiteral("the cookie holds a line break (CR or LF)"));

  HttpApiResult result = SendToolRequest(QStringToGbk(url), method, body, cookie, headerBox);
  if (result.responseHeaders.empty()) {
    Write(stderr, GbkToUtf8(result.status) + "\n");
    return 1;
  }
  if (showHeaders) Write(stdout, GbkToUtf8(result.responseHeaders));
  Write(stdout, GbkToUtf8(result.text));
  std::fflush(stdout);
  return 0;
}
