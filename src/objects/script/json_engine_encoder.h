#pragma once

class QJSEngine;

// Makes JSON.stringify of `engine` this encoder; JSON.parse stays the engine's. The indent argument
// works as usual (a number of blanks or a text), capped at 100 characters. A cyclic structure raises
// a TypeError in the engine, nesting deeper than the engine's call stack allows a RangeError.
void InstallJsonEncoder(QJSEngine& engine);
