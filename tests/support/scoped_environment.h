#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <string>

// Sets an environment variable (or removes it, for a null value) and puts the old value back when it
// goes out of scope. The program reads its service addresses, CA file and switches from the
// environment, so tests point them at their own servers this way.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value) {
      qputenv(name, value);
    } else {
      qunsetenv(name);
    }
  }
  ScopedEnvironment(const char* name, const std::string& value) : ScopedEnvironment(name, value.c_str()) {}
  ScopedEnvironment(const char* name, const QByteArray& value) : ScopedEnvironment(name, value.constData()) {}
  ~ScopedEnvironment() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};
