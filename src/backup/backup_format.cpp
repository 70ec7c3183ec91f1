#include "backup/backup_format.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QString BackupTimeText(const QDateTime& time) {
  QDate date = time.date();
  QTime clock = time.time();
  QString text = QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
  if (clock.second() != 0)
    text += QStringLiteral("%1时%2分%3秒").arg(clock.hour()).arg(clock.minute()).arg(clock.second());
  else if (clock.minute() != 0)
    text += QStringLiteral("%1时%2分").arg(clock.hour()).arg(clock.minute());
  else if (clock.hour() != 0)
    text += QStringLiteral("%1时").arg(clock.hour());
  return text;
}

namespace {

// True when `bytes` (shorter than a record separator) could be the start of either separator.
bool CouldStartSeparator(std::string_view bytes) {
  return kRecordSeparator.starts_with(bytes) || kNameSeparator.starts_with(bytes);
}

// The first place at or after `from` where a separator may begin: "&1", with which both begin, or a
// '&' as the last byte. `size` when there is none. Random content holds a '&' every 256 bytes but an
// "&1" only every 65,536, so looking for the pair sixteen places at a time passes over a content in
// a fraction of the time that stopping at every '&' takes.
std::size_t NextSeparatorCandidate(const char* data, std::size_t size, std::size_t from) {
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i ampersand = _mm_set1_epi8('&');
  const __m128i one = _mm_set1_epi8('1');
  auto pairs = [&](std::size_t offset) {
    __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset));
    __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset + 1));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, ampersand), _mm_cmpeq_epi8(second, one))));
  };
  // Four blocks per round, checked together: a hit is rare.
  for (; at + 65 <= size; at += 64) {
    std::uint64_t mask = pairs(at) | std::uint64_t{pairs(at + 16)} << 16 | std::uint64_t{pairs(at + 32)} << 32 |
                         std::uint64_t{pairs(at + 48)} << 48;
    if (mask) return at + static_cast<std::size_t>(std::countr_zero(mask));
  }
  for (; at + 17 <= size; at += 16) {
    if (std::uint32_t mask = pairs(at)) return at + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  while (at < size) {
    const void* hit = std::memchr(data + at, '&', size - at);
    if (!hit) return size;
    at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
    if (at + 1 == size || data[at + 1] == '1') return at;
    ++at;
  }
  return size;
}

}  // namespace

// Neither separator overlaps itself or the other (each holds one '&', at its start), so a plain left
// to right scan that restarts after each match finds exactly the cuts of splitting at the record
// separator first and then each piece at the name separator.
std::size_t BackupStreamTokenizer::Scan(std::string_view bytes, bool final) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  std::size_t pending = 0;  // first byte not yet handed on
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t at = NextSeparatorCandidate(data, size, pos);
    if (at == size) break;
    std::string_view rest = bytes.substr(at);
    std::size_t matched = 0;
    if (rest.starts_with(kRecordSeparator))
      matched = kRecordSeparator.size();
    else if (rest.starts_with(kNameSeparator))
      matched = kNameSeparator.size();
    if (matched) {
      if (at > pending) listener_.OnData(bytes.substr(pending, at - pending));
      if (matched == kRecordSeparator.size())
        listener_.OnRecordSeparator();
      else
        listener_.OnNameSeparator();
      pos = pending = at + matched;
      continue;
    }
    if (!final && rest.size() < kRecordSeparator.size() && CouldStartSeparator(rest)) {
      if (at > pending) listener_.OnData(bytes.substr(pending, at - pending));
      return rest.size();
    }
    pos = at + 1;
  }
  if (size > pending) listener_.OnData(bytes.substr(pending));
  return 0;
}

void BackupStreamTokenizer::Feed(std::string_view bytes) {
  if (heldSize_ > 0) {
    // Decide the held bytes first: join them with just enough new bytes to finish any separator that
    // starts among them.
    char joined[sizeof(held_) * 2];
    std::size_t take = std::min(bytes.size(), sizeof(held_));
    std::memcpy(joined, held_, heldSize_);
    std::memcpy(joined + heldSize_, bytes.data(), take);
    std::size_t joinedSize = heldSize_ + take;
    std::size_t oldHeld = heldSize_;
    heldSize_ = 0;
    std::size_t tail = Scan(std::string_view(joined, joinedSize), false);
    std::size_t consumed = joinedSize - tail;
    if (consumed < oldHeld || take == bytes.size()) {
      // Still undecided (the new bytes were too few), or everything new was already looked at.
      std::memcpy(held_, joined + consumed, tail);
      heldSize_ = tail;
      return;
    }
    bytes.remove_prefix(consumed - oldHeld);
  }
  std::size_t tail = Scan(bytes, false);
  std::memcpy(held_, bytes.data() + bytes.size() - tail, tail);
  heldSize_ = tail;
}

void BackupStreamTokenizer::Finish() {
  if (heldSize_ > 0) listener_.OnData(std::string_view(held_, heldSize_));
  heldSize_ = 0;
}
