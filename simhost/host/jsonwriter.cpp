#include "simhost/host/jsonwriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace simhost {

void JsonWriter::begin(char bracket) {
  beginValue();
  const std::size_t indent = open_.empty() ? 0 : open_.back().indent + 2;
  const std::size_t start = out_.size();
  open_.push_back({start, start + LINE_WIDTH - std::min(indent, LINE_WIDTH), indent,
                   starts_.size(), 0, bracket == '{'});
  out_ += bracket;
  written();
}

void JsonWriter::end() {
  const Open open = open_.back();
  const char bracket = open.object ? '}' : ']';
  if (open_.size() - 1 < oneLine_) {
    out_ += '\n';
    out_.append(open.indent, ' ');
  }
  out_ += bracket;
  starts_.resize(open.firstElement);
  open_.pop_back();
  oneLine_ = std::min(oneLine_, open_.size());
  written();
}

void JsonWriter::key(std::string_view name) {
  beginElement(open_.back());
  quoted(name);
  out_ += ": ";
  written();
}

// A value in a list begins an element; in an object, its key did.
void JsonWriter::beginValue() {
  if (!open_.empty() && !open_.back().object) beginElement(open_.back());
}

void JsonWriter::beginElement(Open &open) {
  const bool laidOut = static_cast<std::size_t>(&open - open_.data()) < oneLine_;
  if (laidOut) {
    if (open.count) out_ += ",\n";
    out_.append(open.indent + 2, ' ');
  } else {
    if (open.count) out_ += ", ";
    starts_.push_back(out_.size());
  }
  ++open.count;
}

void JsonWriter::scalar(std::string_view text) {
  beginValue();
  out_ += text;
  written();
}

// The shortest digits that read back as the same double, laid out as the JSON
// library lays out its own numbers: plain notation with at least one digit
// after the point while the point falls within 15 digits of the first
// ("1.0", "0.0001", "123456789012345.0"), otherwise one digit before the
// point and a signed exponent of at least two digits ("1e-05", "2.5e+16").
void JsonWriter::number(double value) {
  if (!std::isfinite(value)) return null();
  char scientific[32];  // "-d.dddddddddddddddde-308" at most
  const char *end =
      std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific)
          .ptr;
  const char *e = std::find(static_cast<const char *>(scientific), end, 'e');
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);

  char laid[48];
  char *out = laid;
  const char *in = scientific;
  if (*in == '-') *out++ = *in++;
  char digits[20];
  int count = 0;
  for (; in < e; ++in)
    if (*in != '.') digits[count++] = *in;
  // The point stands after `point` digits: value = 0.digits * 10^point.
  const int point = exponent + 1;
  constexpr int MIN_POINT = -3;  // 0.000ddd is the smallest laid out plainly
  constexpr int MAX_POINT = 15;
  const auto put = [&out](const char *from, int n) { out = std::copy(from, from + n, out); };
  if (value == 0) {
    put("0.0", 3);
  } else if (count <= point && point <= MAX_POINT) {
    put(digits, count);
    out = std::fill_n(out, point - count, '0');
    put(".0", 2);
  } else if (0 < point && point <= MAX_POINT) {
    put(digits, point);
    *out++ = '.';
    put(digits + point, count - point);
  } else if (MIN_POINT <= point && point <= 0) {
    put("0.", 2);
    out = std::fill_n(out, -point, '0');
    put(digits, count);
  } else {
    *out++ = digits[0];
    if (count > 1) {
      *out++ = '.';
      put(digits + 1, count - 1);
    }
    const int shown = std::abs(point - 1);
    *out++ = 'e';
    *out++ = point - 1 < 0 ? '-' : '+';
    if (shown < 10) *out++ = '0';
    out = std::to_chars(out, laid + sizeof laid, shown).ptr;
  }
  scalar(std::string_view(laid, static_cast<std::size_t>(out - laid)));
}

void JsonWriter::integer(int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  scalar(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JsonWriter::unsignedInteger(uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  scalar(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JsonWriter::latin1Text(std::string_view latin1) {
  beginValue();
  quoted(latin1);
  written();
}

// As nlohmann writes a text: the two-letter escapes, \u00XX for the other
// control characters, everything else as it is (here: in UTF-8).
void JsonWriter::quoted(std::string_view latin1) {
  static constexpr char HEX[] = "0123456789abcdef";
  out_ += '"';
  std::size_t plain = 0;  // the start of the characters not yet written
  for (std::size_t i = 0; i < latin1.size(); ++i) {
    const auto byte = static_cast<unsigned char>(latin1[i]);
    if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') continue;
    out_.append(latin1, plain, i - plain);
    plain = i + 1;
    switch (byte) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\f': out_ += "\\f"; break;
      case '\n': out_ += "\\n"; break;
      case '\r': out_ += "\\r"; break;
      case '\t': out_ += "\\t"; break;
      default:
        if (byte < 0x20) {
          const char escape[] = {'\\', 'u', '0', '0', HEX[byte >> 4], HEX[byte & 0xF]};
          out_.append(escape, sizeof escape);
        } else {
          const char utf8[] = {static_cast<char>(0xC0 | (byte >> 6)),
                               static_cast<char>(0x80 | (byte & 0x3F))};
          out_.append(utf8, sizeof utf8);
        }
    }
  }
  out_.append(latin1, plain);
  out_ += '"';
}

// After each piece of text: a list or object still on one line whose
// closing bracket can no longer come within its limit is laid out, with
// every one around it (each holds it, so none of them fits either).
void JsonWriter::written() {
  for (std::size_t i = open_.size(); i-- > oneLine_;) {
    if (out_.size() + 1 > open_[i].limit) {
      layOut(i);
      return;
    }
  }
}

// Lays out open_[oneLine_] to open_[last]: each gets a line per element.
// Their text so far is all on one line: ", " between elements, whose starts
// starts_ holds. The lists and objects inside open_[last] stay on one line
// and move with the text.
void JsonWriter::layOut(std::size_t last) {
  const std::size_t base = open_[oneLine_].start;
  std::string &text = moving_;
  text.assign(out_, base);
  out_.resize(base);
  for (std::size_t i = oneLine_; i <= last; ++i) {
    const Open &open = open_[i];
    out_ += text[open.start - base];
    out_ += '\n';
    for (std::size_t e = 0; e < open.count; ++e) {
      if (e) out_ += ",\n";
      out_.append(open.indent + 2, ' ');
      const std::size_t from = starts_[open.firstElement + e] - base;
      const bool lastElement = e + 1 == open.count;
      std::size_t to = text.size();
      if (!lastElement)
        to = starts_[open.firstElement + e + 1] - base - 2;  // without ", "
      else if (i < last)
        to = open_[i + 1].start - base;  // the next one laid out follows
      if (lastElement && i == last) {
        // Whatever is still on one line inside moves by as much as this text.
        const std::size_t moved = out_.size() - (from + base);
        for (std::size_t j = last + 1; j < open_.size(); ++j) {
          open_[j].start += moved;
          open_[j].limit += moved;
        }
        for (std::size_t s = open_[last].firstElement + open.count; s < starts_.size(); ++s)
          starts_[s] += moved;
      }
      out_.append(text, from, to - from);
    }
  }
  oneLine_ = last + 1;
}

}  // namespace simhost
