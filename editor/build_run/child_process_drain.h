// The line splitting and the bounded drain of a child's output (templates
// for the line callback, so draining costs no call through a pointer).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace ambervane_editor {

template <class F>
size_t LineBuffer_Feed(LineBuffer& buf, std::string_view bytes, const DrainLimits& limits, F&& line) {
  size_t handed = 0;
  while (!bytes.empty()) {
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
    if (nl == std::string_view::npos) return handed;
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
  if (fd >= 0) {
    size_t total = 0, lines = 0;
    char scratch[4096];
    for (;;) {
      if (total >= limits.maxBytes || lines >= limits.maxLines) {
        more = true;
        break;
      }
      // The descriptor does not block: a read with nothing waiting
      // answers EAGAIN at once, so the call never waits for the child.
      ssize_t n = ::read(fd, scratch, sizeof scratch);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      total += size_t(n);
      lines += LineBuffer_Feed(buf, std::string_view(scratch, size_t(n)), limits, line);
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
