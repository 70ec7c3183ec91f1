#pragma once

#include "text/runtime_text.h"
#include "objects/script/script_host.h"

#include <QString>
#include <memory>
#include <vector>

// A JSON document kept as the global variable "MyJson" inside a private script engine that holds
// an encoder following the json2 output rules (json_encoder.h).
//
// Paths address nodes below the root: empty is the root, a path that begins with "[" is appended
// to the root name directly, any other after a dot. Values are script source: a text needs its own
// quotes, an object or array is a literal. The engine is made only by Init; until then (and after
// Close) every operation fails. Copies share the engine. Texts in and out are GBK. Nothing throws:
// failures give false, empty text or 0. Use an object only on the thread that made it.
class JsonObject {
 public:
  JsonObject();
  ~JsonObject();
  JsonObject(const JsonObject& other);
  JsonObject& operator=(const JsonObject& other);

  bool Init();
  void Close();
  // Forgets the document and everything else added to the engine.
  void Reset();
  // The root becomes the value of `text` evaluated as a script expression ({ } for empty text).
  bool SetRoot(const RuntimeText& text);
  // The root becomes JSON.parse of `text` (an empty text parses as { }).
  bool ParseJson(const RuntimeText& text);
  // Count of the node's enumerable member names (array indices for an array); fills `names` when given.
  int KeyNames(const RuntimeText& path = {}, std::vector<RuntimeText>* names = nullptr);
  // The node as JSON; `indent` is script ("4": four spaces per level, a quoted text: that text),
  // empty for compact output.
  RuntimeText ToJson(const RuntimeText& path = {}, const RuntimeText& indent = {});
  // A text node without quotes, any other node as compact JSON, empty for a missing node.
  RuntimeText GetText(const RuntimeText& path = {});
  double GetNumber(const RuntimeText& path = {});
  bool GetBool(const RuntimeText& path = {});
  // With an empty path the value must be an object or array literal. True when the node is set
  // (for the value null: when it is null afterwards).
  bool SetValue(const RuntimeText& path, const RuntimeText& value);
  // "Null", "String", "Number", "Object", "Array", "Boolean", or the type tag for anything else.
  RuntimeText TypeName(const RuntimeText& path = {});
  int Length(const RuntimeText& path = {});
  int Size(const RuntimeText& path = {});
  // Array changes; the three that return int give the length afterwards, Shift and Pop the removed
  // element as JSON.
  int Unshift(const RuntimeText& path, const RuntimeText& value);
  int Push(const RuntimeText& path, const RuntimeText& value);
  RuntimeText Shift(const RuntimeText& path = {});
  RuntimeText Pop(const RuntimeText& path = {});
  // Removes `count` elements at `start` and inserts `items` (script: one value or a comma-separated
  // list). Empty items remove nothing.
  int Splice(const RuntimeText& path, int start, int count, const RuntimeText& items);

  // The same as SetRoot and ToJson on Unicode texts, for callers that must not lose characters GBK
  // cannot hold. SetRootUnicode also tells why it failed, and a positive `timeoutMs` stops an
  // evaluation that runs longer.
  bool SetRootUnicode(const QString& text, QString* error = nullptr, int timeoutMs = -1);
  QString ToJsonUnicode(const QString& path = {}, const QString& indent = {});

  // The engine (null before Init and after Close).
  ScriptEngineHandle GetEngine() const;

 private:
  struct EngineSlot;
  QString PathExpression(const QString& path) const;
  QJSEngine* Engine() const;

  QString root_;
  std::shared_ptr<EngineSlot> slot_;  // shared by copies, so a Reset reaches all of them
};
