/*
 * Routes JSON formatting through the native strict path first and falls back to the script engine,
 * converting between UTF-8, GBK and QString as each caller needs.
 */
#include "objects/json_formatter.h"

#include "text/qt_codecs.h"
#include "objects/script_engine_service.h"

std::optional<QString> FormatJsonByEngine(const QString& text, int indent, QString* error) {
  return FormatJsonInScriptEngineModule(text, indent, error);
}

std::optional<std::string> FormatJsonUtf8(std::string_view utf8, int indent, QString* error) {
  if (std::optional<std::string> native = FormatStrictJson(utf8, indent)) return native;
  std::optional<QString> formatted =
      FormatJsonByEngine(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), indent, error);
  if (!formatted) return std::nullopt;
  return formatted->toStdString();
}

std::optional<RuntimeText> FormatJsonForDisplay(const RuntimeText& gbk) {
  const RuntimeBytes utf8 = GbkToUtf8(gbk);
  // Strict JSON is checked on the UTF-8 form of the GBK text, while the engine gets the text
  // decoded straight from GBK; either result is turned back into GBK.
  if (std::optional<std::string> native = FormatStrictJson(utf8, 4)) return Utf8ToGbk(*native);
  std::optional<QString> formatted = FormatJsonByEngine(GbkToQString(gbk), 4);
  if (!formatted) return std::nullopt;
  return QStringToGbk(*formatted);
}

std::optional<QString> FormatEditorTextAsJson(const QString& editorText) {
  std::optional<RuntimeText> formatted = FormatJsonForDisplay(QStringToGbk(editorText));
  if (!formatted) return std::nullopt;
  return GbkToQString(*formatted);
}
