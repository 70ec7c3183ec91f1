#pragma once

#include <string>

// Text the program handles internally: 8-bit GBK bytes. An empty text and a missing text are the same.
using RuntimeText = std::string;
// A byte buffer with its length; may hold zero bytes.
using RuntimeBytes = std::string;
