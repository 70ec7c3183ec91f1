#pragma once

// What the program and its script engine module agree on. The script engine needs the QML engine
// library (and through it the network library), a noticeable share of every start for something a
// session uses now and then: it lives in the module "script_engine", loaded when first asked
// (objects/script_engine_service.h). Only Qt and standard types cross this line, and nothing throws
// across it.
#include "text/runtime_text.h"

#include <QString>

namespace script_engine_module {

inline const QString kModuleName = QStringLiteral("script_engine");

// FormatJsonWithScriptEngine: true with `formatted`, or false with `error` saying why.
inline constexpr char kFormatJsonSymbol[] = "kavelin_format_json_with_script_engine";
using FormatJsonFunction = bool (*)(const QString& text, int indent, QString* formatted, QString* error);

// A fresh ScriptHost runs `statements`, then evaluates `expression`: its value as text, empty on failure.
inline constexpr char kEvaluateSymbol[] = "kavelin_evaluate_in_fresh_engine";
using EvaluateFunction = void (*)(const RuntimeText& statements, const RuntimeText& expression, RuntimeText* value);

// JsonScriptObject::Parse of `json`, then GetText of `path`: true with `text`, false when not JSON.
inline constexpr char kJsonTextSymbol[] = "kavelin_json_text_at_path";
using JsonTextFunction = bool (*)(const RuntimeText& json, const RuntimeText& path, RuntimeText* text);

// Makes the module's scripts see the program's end (platform/program_ending.h): a script still
// running when the program ends is interrupted instead of holding the end for its time limit.
inline constexpr char kFollowEndingSymbol[] = "kavelin_script_engine_follow_program_ending";
using FollowEndingFunction = void (*)(bool (*probe)());

}  // namespace script_engine_module
