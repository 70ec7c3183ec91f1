#include "platform/service_address.h"

#include <QtGlobal>

QByteArray ServiceAddress(const char* variable, const char* fallback) {
  QByteArray value = qgetenv(variable).trimmed();
  if (value.isEmpty()) value = fallback;
  // Callers append "/path"; a doubled "/" would change the address on some servers.
  while (value.endsWith('/')) value.chop(1);
  return value;
}
