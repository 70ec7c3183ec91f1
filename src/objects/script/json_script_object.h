#pragma once

#include "text/runtime_text.h"
#include "objects/script/script_host.h"

#include <memory>
#include <vector>

// Where a parse failed, taken from the engine's error.
struct ScriptErrorInfo {
  // 0 no error, 1 syntax, 2 reference, 3 type, 4 range, 5 URI, 6 eval error, 7 any other Error,
  // 8 a thrown value that is not an Error.
  int number = 0;
  RuntimeText source;
  RuntimeText description;
  RuntimeText helpFile;
  int helpContext = 0;
  RuntimeText text;  // the line of script the error points at, when known
  int line = 0;
  int column = 0;
};

// A JSON document kept as the global variable "da" inside a private script engine; every operation
// builds a short script fragment from the caller's path and values and has the engine run it.
//
// Paths are member accesses below the root: `a.b[0].c`, `[2].name`, `data['x'][0]`; an empty path is
// the root. A path that begins with the root name and names an existing node is used as it is.
// Text values stored with SetValue keep each backslash as U+2400, and every read that returns text
// turns U+2400 back into a backslash after encoding, so ready-made JSON escapes pass through raw.
// JSON output follows the json2 rules (see json_encoder.h).
//
// Copies share the engine and have their own root name; GetObject and GetElementObject give
// independent documents. Texts in and out are GBK. Nothing throws: failures give false, empty
// text, 0 or -1. Use an object only on the thread that made it.
class JsonScriptObject {
 public:
  JsonScriptObject();
  ~JsonScriptObject();
  JsonScriptObject(const JsonScriptObject& other);
  JsonScriptObject& operator=(const JsonScriptObject& other);

  // A fresh engine holding the support functions and an empty root object.
  void Init();
  // Replaces the document with the value of `text`: evaluated through eval (default; a text that is
  // itself a quoted string is evaluated a second time) or pasted as a literal. True when the root is
  // not null afterwards. Always starts from a fresh engine; evaluation stops after 10 seconds.
  bool Parse(const RuntimeText& text, bool literal = false, ScriptErrorInfo* error = nullptr);
  // The root becomes an empty object.
  bool Clear();
  // The whole document as compact JSON.
  RuntimeText ToText();
  // Text mode: stores `value` as a text (quotes and line breaks kept, backslashes as U+2400).
  // Script mode: `value` is an expression (empty means {}); an existing object node is merged with
  // it: members that are objects on both sides merge in turn (an array takes the other's elements
  // at its end), any other member is replaced.
  bool SetValue(const RuntimeText& path, const RuntimeText& value, bool script = false);
  // The node becomes the value of the expression.
  bool SetScript(const RuntimeText& path, const RuntimeText& expression);
  // Rewrites `path` into a member access on the root and tells whether that node exists.
  bool ResolvePath(RuntimeText& path);
  bool Exists(const RuntimeText& path = {});
  // 0 null or absent, 1 bool, 2 number, 4 object, 5 array, 6 text, -1 anything else or a failed path.
  int TypeOf(const RuntimeText& path = {});
  // Text mode: the node's toString(); JSON mode: the node as compact JSON.
  RuntimeText GetText(const RuntimeText& path = {}, bool json = false);
  // Names of an object's non-function members in enumeration order; returns their count.
  int KeyNames(std::vector<RuntimeText>& names, const RuntimeText& path = {});
  // Length of an array node, else 0.
  int ArrayCount(const RuntimeText& path = {});
  // An independent document holding a copy of the node.
  JsonScriptObject GetObject(const RuntimeText& path = {});
  // Appends (or puts in front) `value`: a text in text mode (wrapped in single quotes, not escaped),
  // an expression in script mode. A node that is not an array becomes an empty array first.
  bool ArrayAdd(const RuntimeText& value, const RuntimeText& path = {}, bool script = false, bool atFront = false);
  JsonScriptObject GetElementObject(int index, const RuntimeText& path = {});
  // Text mode gives the element only when it is a text.
  RuntimeText GetElementText(int index, const RuntimeText& path = {}, bool json = false);
  bool SetElement(int index, const RuntimeText& path, const RuntimeText& value, bool script = false);
  bool RemoveElement(int index, const RuntimeText& path = {});
  bool Delete(const RuntimeText& path);
  bool SetNumber(const RuntimeText& path, double number);
  double GetNumber(const RuntimeText& path = {});
  RuntimeText GetJson(const RuntimeText& path = {});
  ScriptEngineHandle GetEngine() const;
  // Texts, numbers and bools among the node's members (and, recursive, of the objects and arrays
  // below it), in enumeration order; returns their count.
  int AllValues(std::vector<RuntimeText>& values, const RuntimeText& path = {}, bool recursive = false);

  const RuntimeText& RootName() const { return root_; }

 private:
  RuntimeText root_;
  ScriptEngineHandle engine_;
};
