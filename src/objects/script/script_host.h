#pragma once

#include "text/runtime_text.h"

#include <memory>
#include <optional>

class QJSEngine;

// A handle on a script engine. Whoever holds one keeps the engine alive; an engine belongs to the
// thread that made it and must only be used there.
using ScriptEngineHandle = std::shared_ptr<QJSEngine>;

// One ECMAScript engine that callers feed with code and ask for values, all as GBK texts.
//
// Copies share the engine (and its settings and last error); the engine keeps every function and
// global any copy added until `Reset` or until the last copy is gone. Nothing here throws: a failed
// call returns false, empty text or 0 and leaves the reason in `GetError`. The engine needs a
// QCoreApplication; made without one, every operation fails that way. Not thread-safe: use a host
// only on the thread that made it.
class ScriptHost {
 public:
  ScriptHost();
  ~ScriptHost();
  ScriptHost(const ScriptHost& other);
  ScriptHost& operator=(const ScriptHost& other);

  // Runs the text as global code (function definitions and `var`s stay defined). True without error.
  bool ExecuteStatement(const RuntimeText& statement);
  // Evaluates the expression in the global scope; its value as text (numbers in the engine's own
  // notation, undefined and null as empty text). Empty text on error.
  RuntimeText Eval(const RuntimeText& expression);
  // Discards every function and global that was added. Settings (language, time limit) stay. Handles
  // taken with GetEngine before keep the old engine.
  void Reset();
  // What made the last operation fail; empty when it succeeded.
  RuntimeText GetError() const;
  // The engine itself, for callers that drive it directly (null when it could not be made).
  ScriptEngineHandle GetEngine() const;
  // Calls the global function `procedure` with text arguments, taken from the first up to the first
  // one left out (so a gap ends the list); the result as text, empty on error.
  RuntimeText Run(const RuntimeText& procedure, const std::optional<RuntimeText>& arg1 = {},
                  const std::optional<RuntimeText>& arg2 = {}, const std::optional<RuntimeText>& arg3 = {},
                  const std::optional<RuntimeText>& arg4 = {}, const std::optional<RuntimeText>& arg5 = {},
                  const std::optional<RuntimeText>& arg6 = {});
  // 0 or left out asks for "JScript" (the ECMAScript engine), 1 for "vbs", which this engine does not
  // offer (the request fails, see GetError); other values change nothing. Returns the language in force.
  RuntimeText Language(std::optional<int> language = 0);
  // Sets the run-time limit in milliseconds (left out: -1, no limit) and returns the value in force.
  // Code that runs past the limit is interrupted and the operation fails. A new host allows 10000 ms.
  int Timeout(std::optional<int> milliseconds = -1);
  // 0 (initialised) or 1 (connected); sets it only when given; returns the state in force.
  int State(std::optional<int> state = std::nullopt);
  // Whether scripts may show user interface (this engine has none to show); set only when given.
  bool AllowUI(std::optional<bool> allow = std::nullopt);
  // The window that owns script user interface; set only when given; returns the value in force.
  int SitehWnd(std::optional<int> window = std::nullopt);
  // Adds the text (function definitions, global statements) to the engine's global code.
  void AddCode(const RuntimeText& code);

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};
