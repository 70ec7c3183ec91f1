#pragma once

#include "backup/backup_format.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

// One record of a plain backup stream, as the writer lays it out.
inline std::string Record(std::string_view path, std::string_view content) {
  std::string record(path);
  record += kNameSeparator;
  record += content;
  record += kRecordSeparator;
  return record;
}

inline std::string ToStd(const QByteArray& bytes) { return bytes.toStdString(); }
inline std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }
