#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>

// Whole-file access. Every write is atomic: a temporary file in the same folder is written, flushed
// and fsynced, then renamed over the target, so a crash never leaves half a file behind.
// `ownerOnly` makes the file readable and writable by its owner alone (files that hold secrets).
bool WriteFileAtomic(const QString& path, std::string_view bytes, bool ownerOnly = false);
// nullopt when the file cannot be opened; an empty file gives an empty buffer.
std::optional<QByteArray> ReadWholeFile(const QString& path);
