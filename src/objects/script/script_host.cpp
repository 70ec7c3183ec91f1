/*
 * Implements ScriptHost over one Shared block that every copy points to, so the engine, last
 * error, time limit and settings are common to all copies. Each operation first checks for an
 * engine and, without one, records NoScriptEngineMessage and returns false, empty text or 0.
 * Operations that run code turn GBK text into QString, pass the shared time limit to
 * EvaluateScript or CallGlobalFunction, and hand the outcome to Note, which stores or clears the
 * error.
 */
#include "objects/script/script_host.h"

#include "text/qt_codecs.h"
#include "objects/script/script_engine.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QJSValue>

namespace {

// The limit each new Shared starts with, until Timeout changes it.
constexpr int kDefaultTimeoutMs = 10000;
const char kLanguageName[] = "JScript";

}  // namespace

struct ScriptHost::Shared {
  // Made once per Shared; null without a QCoreApplication, which is why every method tests it
  // first.
  ScriptEngineHandle engine = MakeScriptEngine();
  QString lastError;
  int timeoutMs = kDefaultTimeoutMs;
  int state = 0;
  bool allowUi = true;
  int siteWindow = 0;

  // Records the outcome of one operation; true when it succeeded.
  bool Note(const ScriptOutcome& outcome) {
    // Success clears an older error, so GetError only ever reports the latest operation.
    lastError = outcome.ok ? QString() : outcome.error;
    return outcome.ok;
  }
  bool NoEngine() {
    lastError = NoScriptEngineMessage();
    return false;
  }
};

ScriptHost::ScriptHost() : shared_(std::make_shared<Shared>()) {
  // Records the reason at once, so GetError explains the failure even before the first call.
  if (!shared_->engine) shared_->lastError = NoScriptEngineMessage();
}

ScriptHost::~ScriptHost() = default;
ScriptHost::ScriptHost(const ScriptHost& other) = default;
ScriptHost& ScriptHost::operator=(const ScriptHost& other) = default;

bool ScriptHost::ExecuteStatement(const RuntimeText& statement) {
  if (!shared_->engine) return shared_->NoEngine();
  return shared_->Note(EvaluateScript(*shared_->engine, GbkToQString(statement), shared_->timeoutMs));
}

RuntimeText ScriptHost::Eval(const RuntimeText& expression) {
  // The comma operator records the missing-engine error, then yields empty text.
  if (!shared_->engine) return shared_->NoEngine(), RuntimeText();
  ScriptOutcome outcome = EvaluateScript(*shared_->engine, GbkToQString(expression), shared_->timeoutMs);
  if (!shared_->Note(outcome)) return {};
  return QStringToGbk(ScriptValueToText(outcome.value));
}

void ScriptHost::Reset() {
  if (!shared_->engine) {
    shared_->NoEngine();
    return;
  }
  // Replaces the engine inside Shared, so every copy sees the fresh one; without an engine, Reset
  // does not try to make one and the host keeps failing.
  shared_->engine = MakeScriptEngine();
  shared_->lastError.clear();
}

RuntimeText ScriptHost::GetError() const { return QStringToGbk(shared_->lastError); }

ScriptEngineHandle ScriptHost::GetEngine() const { return shared_->engine; }

RuntimeText ScriptHost::Run(const RuntimeText& procedure, const std::optional<RuntimeText>& arg1,
                            const std::optional<RuntimeText>& arg2, const std::optional<RuntimeText>& arg3,
                            const std::optional<RuntimeText>& arg4, const std::optional<RuntimeText>& arg5,
                            const std::optional<RuntimeText>& arg6) {
  if (!shared_->engine) return shared_->NoEngine(), RuntimeText();
  QStringList arguments;
  // Arguments are taken in order up to the first absent one: arg1 and arg3 given with arg2 left
  // out passes only arg1.
  for (const std::optional<RuntimeText>* arg : {&arg1, &arg2, &arg3, &arg4, &arg5, &arg6}) {
    if (!arg->has_value()) break;  // a gap ends the list
    arguments << GbkToQString(**arg);
  }
  ScriptOutcome outcome = CallGlobalFunction(*shared_->engine, GbkToQString(procedure), arguments, shared_->timeoutMs);
  if (!shared_->Note(outcome)) return {};
  return QStringToGbk(ScriptValueToText(outcome.value));
}

RuntimeText ScriptHost::Language(std::optional<int> language) {
  if (!shared_->engine) return shared_->NoEngine(), RuntimeText();
  // A left-out value counts as 0; only 1 records an error, and every value returns the same name.
  const int wanted = language.value_or(0);
  if (wanted == 1) {
    shared_->lastError = QStringLiteral("The language \"vbs\" is not available; the engine runs ECMAScript.");
  } else {
    shared_->lastError.clear();
  }
  return kLanguageName;
}

int ScriptHost::Timeout(std::optional<int> milliseconds) {
  if (!shared_->engine) return shared_->NoEngine(), 0;
  // A left-out value stores -1; EvaluateScript only limits positive values, so 0 and -1 both mean
  // no limit.
  shared_->timeoutMs = milliseconds.value_or(-1);
  shared_->lastError.clear();
  return shared_->timeoutMs;
}

int ScriptHost::State(std::optional<int> state) {
  if (!shared_->engine) return shared_->NoEngine(), 0;
  if (state) {
    // An out-of-range value leaves the stored state alone, records the error and returns 0 rather
    // than the state.
    if (*state != 0 && *state != 1) {
      shared_->lastError = QStringLiteral("Invalid state %1: use 0 (initialised) or 1 (connected).").arg(*state);
      return 0;
    }
    shared_->state = *state;
  }
  shared_->lastError.clear();
  return shared_->state;
}

bool ScriptHost::AllowUI(std::optional<bool> allow) {
  if (!shared_->engine) return shared_->NoEngine();
  if (allow) shared_->allowUi = *allow;
  shared_->lastError.clear();
  return shared_->allowUi;
}

int ScriptHost::SitehWnd(std::optional<int> window) {
  if (!shared_->engine) return shared_->NoEngine(), 0;
  if (window) shared_->siteWindow = *window;
  shared_->lastError.clear();
  return shared_->siteWindow;
}

void ScriptHost::AddCode(const RuntimeText& code) {
  if (!shared_->engine) {
    shared_->NoEngine();
    return;
  }
  // Same as ExecuteStatement with the result dropped; success or failure shows only through
  // GetError.
  shared_->Note(EvaluateScript(*shared_->engine, GbkToQString(code), shared_->timeoutMs));
}
