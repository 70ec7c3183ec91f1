#include "objects/script/script_engine.h"

#include "platform/program_ending.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// How often a running script looks whether the program has begun to end.
constexpr auto kEndingCheck = std::chrono::milliseconds(50);

// Interrupts the engine when the time runs out before Stop is called, or sooner when the program
// begins to end (a script on a worker would otherwise hold the end of the program for the rest of
// its time). The engine's interrupt flag is the one thing another thread may touch.
class InterruptTimer {
 public:
  InterruptTimer(QJSEngine& engine, int timeoutMs) : engine_(engine) {
    if (timeoutMs <= 0) return;
    thread_ = std::thread([this, timeoutMs] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
      std::unique_lock<std::mutex> lock(mutex_);
      while (!stopped_) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || ProgramEnding()) {
          fired_ = true;
          engine_.setInterrupted(true);
          return;
        }
        wake_.wait_until(lock, std::min(deadline, now + kEndingCheck), [this] { return stopped_; });
      }
    });
  }
  InterruptTimer(const InterruptTimer&) = delete;
  InterruptTimer& operator=(const InterruptTimer&) = delete;
  ~InterruptTimer() { Stop(); }

  // True when the engine was interrupted; the engine is usable again afterwards.
  bool Stop() {
    if (thread_.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
      }
      wake_.notify_one();
      thread_.join();
      if (fired_) engine_.setInterrupted(false);
    }
    return fired_;
  }

 private:
  QJSEngine& engine_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
  bool fired_ = false;
};

QString TimeoutMessage(int timeoutMs) {
  return QStringLiteral("The script ran past its time limit of %1 ms and was stopped.").arg(timeoutMs);
}

}  // namespace

ScriptEngineHandle MakeScriptEngine() {
  if (!QCoreApplication::instance()) return nullptr;
  return std::make_shared<QJSEngine>();
}

QString NoScriptEngineMessage() {
  return QStringLiteral("The script engine is not available (it needs an application object).");
}

ScriptOutcome EvaluateScript(QJSEngine& engine, const QString& code, int timeoutMs) {
  ScriptOutcome outcome;
  QStringList stackTrace;
  bool interrupted = false;
  {
    InterruptTimer timer(engine, timeoutMs);
    outcome.value = engine.evaluate(code, QString(), 1, &stackTrace);
    interrupted = timer.Stop();
  }
  // The engine hands back a thrown value like a result; only the stack trace tells them apart
  // (a returned Error object has none), except for an interruption, which has no trace either.
  if (interrupted && outcome.value.isError()) {
    outcome.error = TimeoutMessage(timeoutMs);
  } else if (!stackTrace.isEmpty() || outcome.value.errorType() == QJSValue::SyntaxError) {
    outcome.error = DescribeScriptError(outcome.value);
  } else {
    outcome.ok = true;
  }
  return outcome;
}

ScriptOutcome CallGlobalFunction(QJSEngine& engine, const QString& name, const QStringList& arguments, int timeoutMs) {
  ScriptOutcome outcome;
  // A thrown value comes back from QJSValue::call like a result, so the call runs inside a catch.
  QJSValue caller = engine.evaluate(QStringLiteral(
      "(function (global, name, args) {"
      "  var fn = global[name];"
      "  if (typeof fn !== 'function') return { ok: false, error: new TypeError(name + ' is not a function') };"
      "  try { return { ok: true, value: fn.apply(global, args) }; }"
      "  catch (e) { return { ok: false, error: e }; }"
      "})"));
  QJSValue args = engine.newArray(static_cast<uint>(arguments.size()));
  for (int i = 0; i < arguments.size(); ++i) args.setProperty(static_cast<quint32>(i), arguments[i]);
  QJSValue record;
  bool interrupted = false;
  {
    InterruptTimer timer(engine, timeoutMs);
    record = caller.call({engine.globalObject(), name, args});
    interrupted = timer.Stop();
  }
  if (interrupted && !record.property(QStringLiteral("ok")).toBool()) {
    outcome.error = TimeoutMessage(timeoutMs);
  } else if (!record.isObject()) {
    outcome.error = DescribeScriptError(record);
  } else if (record.property(QStringLiteral("ok")).toBool()) {
    outcome.ok = true;
    outcome.value = record.property(QStringLiteral("value"));
  } else {
    outcome.value = record.property(QStringLiteral("error"));
    outcome.error = DescribeScriptError(outcome.value);
  }
  return outcome;
}

QString ScriptValueToText(const QJSValue& value) {
  if (value.isUndefined() || value.isNull()) return {};
  return value.toString();
}

QString DescribeScriptError(const QJSValue& thrown) {
  QString text = thrown.toString();
  if (thrown.isError()) {
    const int line = thrown.property(QStringLiteral("lineNumber")).toInt();
    if (line > 0) text += QStringLiteral(" (line %1)").arg(line);
  } else {
    text = QStringLiteral("Uncaught exception: ") + text;
  }
  return text;
}
