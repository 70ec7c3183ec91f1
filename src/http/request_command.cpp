#include "http/request_command.h"

#include "http/tool_request.h"
#include "text/codecs.h"
#include "text/utf8_repair.h"

#include <charconv>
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

int Usage(const std::string& complaint) {
  Write(stderr, "kavelin request: " + complaint + "\n" + kUsage);
  return 2;
}

// A word of the command line as text: every byte that is not valid UTF-8 becomes U+FFFD, and a byte
// order mark in front is no part of it.
std::string Word(std::string_view bytes) {
  if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  std::string text;
  AppendRepairedUtf8(bytes, true, &text);
  return text;
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A whole number in decimal, with ASCII blanks around it and an optional sign allowed; false when the
// word is anything else or out of the range of int.
bool ParseWhole(std::string_view word, int* value) {
  while (!word.empty() && IsAsciiSpace(word.front())) word.remove_prefix(1);
  while (!word.empty() && IsAsciiSpace(word.back())) word.remove_suffix(1);
  if (word.size() > 1 && word.front() == '+' && word[1] != '-') word.remove_prefix(1);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), *value);
  return !word.empty() && error == std::errc() && end == word.data() + word.size();
}

// `word` names `verb` (upper-case ASCII) in any case; the long s (U+017F) folds to "s".
bool NamesVerb(std::string_view word, std::string_view verb) {
  for (char v : verb) {
    if (!word.empty() && (word.front() == v || word.front() == v - 'A' + 'a')) {
      word.remove_prefix(1);
    } else if (v == 'S' && word.substr(0, 2) == "\xC5\xBF") {
      word.remove_prefix(2);
    } else {
      return false;
    }
  }
  return word.empty();
}

// A verb of the table (any case) or its index; -1 when it is neither.
int MethodIndex(std::string_view word) {
  int index = 0;
  if (ParseWhole(word, &index)) return index >= 0 && index <= 7 ? index : -1;
  for (int i = 0; i <= 7; ++i)
    if (NamesVerb(word, HttpVerb(i))) return i;
  return -1;
}

// Why an exchange failed, in the command line's English; the routine's numbered messages are Chinese.
std::string FailureInEnglish(const RuntimeText& status) {
  if (const std::optional<HttpMessage> message = FindHttpMessage(status)) return HttpMessageInEnglish(*message);
  return GbkToUtf8(status);
}

}  // namespace

// Sends one request the way the web request tool does and prints the answer text as UTF-8 as it
// arrives, so an answer of any size takes little memory.
int RunRequestCommand(const std::vector<std::string_view>& words) {
  std::vector<std::string> arguments;
  arguments.reserve(words.size());
  for (std::string_view word : words) arguments.push_back(Word(word));
  std::string url;
  int method = 0;
  RuntimeText body, cookie, headerBox;
  bool showHeaders = false;
  int maxTime = 0;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    const bool takesValue = word == "-X" || word == "-d" || word == "-b" || word == "-H" || word == "--max-time";
    if (takesValue && i + 1 >= arguments.size()) return Usage(word + " needs a value");
    if (word == "-X") {
      method = MethodIndex(arguments[++i]);
      if (method < 0) return Usage("unknown method '" + arguments[i] + "'");
    } else if (word == "-d") {
      body = Utf8ToGbk(arguments[++i]);
    } else if (word == "-b") {
      cookie = Utf8ToGbk(arguments[++i]);
    } else if (word == "-H") {
      // Each -H is one line: a CR or LF in it would start a header of its own.
      if (arguments[i + 1].find_first_of("\r\n") != std::string::npos)
        return Usage("a header holds a line break (CR or LF)");
      if (!headerBox.empty()) headerBox += "\r\n";
      headerBox += Utf8ToGbk(arguments[++i]);
    } else if (word == "--max-time") {
      if (!ParseWhole(arguments[++i], &maxTime) || maxTime <= 0)
        return Usage("--max-time needs a whole number of seconds above 0");
    } else if (word == "-i") {
      showHeaders = true;
    } else if (word.starts_with('-') || !url.empty()) {
      return Usage("unexpected '" + word + "'");
    } else {
      url = word;
    }
  }
  if (url.empty()) return Usage("no URL");
  if (FindToolHeaderFault(cookie, {}) != ToolHeaderFault::kNone)
    return Usage("the cookie holds a line break (CR or LF)");

  Output out;
  const auto headers = [&](std::string_view raw) { return !showHeaders || out.Write(GbkToUtf8(raw)); };
  const auto text = [&](std::string_view utf8) { return out.Write(utf8); };
  HttpApiResult result = StreamToolRequest(Utf8ToGbk(url), method, body, cookie, headerBox, maxTime, headers, text);
  const bool flushed = std::fflush(stdout) == 0;
  if (result.responseHeaders.empty()) {
    Write(stderr, "kavelin request: " + FailureInEnglish(result.status) + "\n");
    return 1;
  }
  if (!out.ok() || !flushed) {
    Write(stderr, "kavelin request: cannot write the output\n");
    return 1;
  }
  // The body broke off or ran past --max-time: what arrived was printed, but it is not the answer.
  if (result.bodyCut) {
    Write(stderr, std::string("kavelin request: ") + HttpMessageInEnglish(HttpMessage::kRead) + "\n");
    return 1;
  }
  return 0;
}
