#pragma once

#include "text/runtime_text.h"

#include <QString>
#include <functional>

class LatestWork;

// Translation of a text through the translation service (language pair detected by the service).
// One blocking GET; the answer is plain text holding a line "result=" followed by the translation.

// The request address for an already encoded text: base + "//translate?i=" + encoded + the fixed
// query. (The path really begins with two slashes.)
RuntimeText TranslationAddress(const RuntimeText& encodedText);
// The four request header lines, in order, each value with its leading space.
RuntimeText TranslationHeaders();
// The translation of a GBK text: what follows the last "result=" of the answer (a line break that
// ends the answer stays part of it); empty when the request fails or the marker is missing.
RuntimeText Translate(const RuntimeText& text);
// What the translation window shows for a translation: "翻译后的文本： " and a line break, then it.
QString TranslationOutput(const RuntimeText& translation);

// "翻译选中" without a frozen window: Translate runs through `work` (off the GUI thread) and `show`
// receives the window's text (TranslationOutput) on the GUI thread, unless a later start of `work`
// came meanwhile. Call on the GUI thread.
void StartTranslation(const RuntimeText& text, LatestWork& work, std::function<void(const QString&)> show);
