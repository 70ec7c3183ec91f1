#include "http/request_command.h"

#include "http/tool_request.h"
#include "text/codecs.h"

#include <cstdio>
#include <string>

namespace {

const char kUsage[] =
    "usage: kavelin request URL [-X METHOD] [-d BODY] [-b COOKIE] [-H 'Name: value']... [-i] [--max-time SECONDS]\n";

void Write(std::FILE* stream, const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stream); }

// Standard output that remembers a failed write (a closed pipe, a full disk), which stops the transfer.
class Output {
 public:
  bool Write(std::string_view bytes) {
    if (ok_ && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) ok_ = false;
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  bool ok_ = true;
};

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

// kavelin request URL [-X METHOD] [-d BODY] [-b COOKIE] [-H 'Name: value']... [-i] [--max-time SECONDS]
// Sends one request the way the web request tool does and prints the answer text as UTF-8 as it
// arrives, so an answer of any size takes little memory.
int RunRequestCommand(const QStringList& arguments) {
  QString url;
  int method = 0;
  RuntimeText body, cookie, headerBox;
  bool showHeaders = false;
  int maxTime = 0;
  for (int i = 0; i < arguments.size(); ++i) {
    const QString& word = arguments[i];
    const bool takesValue = word == QLatin1String("-X") || word == QLatin1String("-d") || word == QLatin1String("-b") ||
                            word == QLatin1String("-H") || word == QLatin1String("--max-time");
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
    } else if (word == QLatin1String("--max-time")) {
      bool number = false;
      maxTime = arguments[++i].toInt(&number);
      if (!number || maxTime <= 0) return Usage(QStringLiteral("--max-time needs a whole number of seconds above 0"));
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

  Output out;
  const auto headers = [&](std::string_view raw) { return !showHeaders || out.Write(GbkToUtf8(raw)); };
  const auto text = [&](std::string_view utf8) { return out.Write(utf8); };
  HttpApiResult result = StreamToolRequest(QStringToGbk(url), method, body, cookie, headerBox, maxTime, headers, text);
  const bool flushed = std::fflush(stdout) == 0;
  if (result.responseHeaders.empty()) {
    Write(stderr, GbkToUtf8(result.status) + "\n");
    return 1;
  }
  if (!out.ok() || !flushed) {
    Write(stderr, "kavelin request: cannot write the output\n");
    return 1;
  }
  // The body broke off or ran past --max-time: what arrived was printed, but it is not the answer.
  if (result.bodyCut) {
    Write(stderr, GbkToUtf8(HttpMessageText(HttpMessage::kRead)) + "\n");
    return 1;
  }
  return 0;
}
