// Splitting text into lines: at each '\n', every line handed out without
// its '\n' and without the '\r' before it (a CRLF line end, or a '\r' left
// at the end of the text), as views into the text.
//
//   for (std::string_view line : ambervane::TextLines(text)) ...
//
// By default a text ending in a line break has no empty line after it, and
// an empty text has no lines; with `lastEmpty` every piece between breaks
// counts, so "a\n" is "a" and "", and "" is one empty line.
#pragma once

#include <cstddef>
#include <string_view>

namespace ambervane {

struct LineOptions {
  // The piece after the last line break counts even when empty.
  bool lastEmpty = false;
  // A '\r' not followed by '\n' ends a line too (old Mac text); else it stays
  // in its line, save one at the line's end, which goes.
  bool loneCR = false;
  // Every '\r' at a line's end goes, not only the last one.
  bool allCRs = false;
};

// The line with one '\r' at its end removed, or (with `all`) every one.
constexpr std::string_view Line_DropCR(std::string_view line, bool all = false) {
  while (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
    if (!all) break;
  }
  return line;
}

class TextLines {
 public:
  explicit constexpr TextLines(std::string_view text, LineOptions o = {}) : text_(text), o_(o) {}

  // The next line into `line`; false once every line was handed out.
  constexpr bool next(std::string_view& line) {
    if (pos_ == kDone) return false;
    if (pos_ >= text_.size() && !(o_.lastEmpty && pos_ == text_.size())) {
      pos_ = kDone;
      return false;
    }
    size_t end = o_.loneCR ? text_.find_first_of("\r\n", pos_) : text_.find('\n', pos_);
    if (end == std::string_view::npos) {
      line = text_.substr(pos_);
      pos_ = kDone;
    } else {
      line = text_.substr(pos_, end - pos_);
      pos_ = end + 1 + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n');
    }
    line = Line_DropCR(line, o_.allCRs);
    return true;
  }
  // What is left after the lines handed out so far.
  constexpr std::string_view rest() const { return pos_ >= text_.size() ? std::string_view{} : text_.substr(pos_); }

  class iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    constexpr iterator() = default;
    constexpr explicit iterator(TextLines* lines) : lines_(lines) { ++*this; }
    constexpr std::string_view operator*() const { return line_; }
    constexpr iterator& operator++() {
      if (!lines_->next(line_)) lines_ = nullptr;
      return *this;
    }
    constexpr void operator++(int) { ++*this; }
    constexpr bool operator==(const iterator& o) const { return lines_ == o.lines_; }

   private:
    TextLines* lines_ = nullptr;
    std::string_view line_;
  };
  // One pass: begin() goes on from wherever next() left off.
  constexpr iterator begin() { return iterator(this); }
  constexpr iterator end() { return iterator(); }

 private:
  static constexpr size_t kDone = static_cast<size_t>(-1);
  std::string_view text_;
  LineOptions o_;
  size_t pos_ = 0;
};

}  // namespace ambervane
