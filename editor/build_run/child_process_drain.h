// The line splitting and the bounded drain of a child's output (templates
// for the line callback, so draining costs no call through a pointer).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace ambervane_editor {

template <class F>
size_t LineBuffer_Feed(LineBuffer& buf, std::string_view& bytes, const DrainLimits& limits, size_t most, F&& line) {
  size_t handed = 0;
  while (!bytes.empty() && handed < most) {
    size_t nl = bytes.find('\n');
    std::string_view part = bytes.substr(0, nl);
    // A whole line inside the bytes read goes out without a copy.
    if (nl != std::string_view::npos && buf.pending.empty() && !buf.cut && part.size() <= limits.maxLine) {
      line(part);
      ++handed;
      bytes.remove_prefix(nl + 1);
      continue;
    }
    if (!buf.cut) {
      size_t room = limits.maxLine - std::min(limits.maxLine, buf.pending.size());
      if (part.size() > room) {
        buf.pending.append(part.substr(0, room));
        buf.cut = true;
      } else {
        buf.pending.append(part);
      }
    }
    if (nl == std::string_view::npos) {
      bytes = {};
      return handed;
    }
    line(std::string_view(buf.pending));
    ++handed;
    buf.pending.clear();
    buf.cut = false;
    bytes.remove_prefix(nl + 1);
  }
  return handed;
}

template <class F>
bool Child_Drain(int fd, LineBuffer& buf, bool final, const DrainLimits& limits, F&& line) {
  bool more = false;
  size_t lines = 0;
  // What the last call read past its line bound goes out first.
  if (buf.unreadAt < buf.unread.size()) {
    std::string_view rest = std::string_view(buf.unread).substr(buf.unreadAt);
    const size_t had = rest.size();
    lines += LineBuffer_Feed(buf, rest, limits, limits.maxLines, line);
    buf.unreadAt += had - rest.size();
    if (!rest.empty()) more = true;
  }
  if (buf.unreadAt >= buf.unread.size()) {
    buf.unread.clear();
    buf.unreadAt = 0;
  }
  if (fd >= 0) {
    size_t total = 0;
    // Reads of 64 KiB keep the system calls few when a child writes much.
    char scratch[64 * 1024];
    while (!more) {
      if (total >= limits.maxBytes || lines >= limits.maxLines) {
        more = true;
        break;
      }
      // The descriptor does not block: a read with nothing waiting
      // answers EAGAIN at once, so the call never waits for the child.
      ssize_t n = ::read(fd, scratch, std::min(sizeof scratch, limits.maxBytes - total));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      total += size_t(n);
      std::string_view bytes(scratch, size_t(n));
      lines += LineBuffer_Feed(buf, bytes, limits, limits.maxLines - lines, line);
      if (!bytes.empty()) {
        buf.unread.assign(bytes);
        buf.unreadAt = 0;
        more = true;
      }
    }
  }
  if (final && !more && !buf.pending.empty()) {
    line(std::string_view(buf.pending));
    buf.pending.clear();
    buf.cut = false;
  }
  return more;
}

}  // namespace ambervane_editor
