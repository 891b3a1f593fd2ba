// Paper line layout and the character set conversions of the simulated printer.
#include "sim/paper.h"

#include "sim/codepage_tables.h"

namespace kasolink::sim {

namespace {
// Printers show control bytes as blanks; a line never breaks inside the output.
std::string printable(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // The cast matters where char is signed: a Windows-1250 letter from 0x80 up would be negative
    // there, count as below 0x20 and be blanked.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return out;
}
}  // namespace

void Paper::emit(const std::string& text) {
  out += text;
  out += '\n';
}

// Cuts at exact column counts, not at word ends: 90 characters on 40 columns give lines of 40, 40
// and 10. Empty text still takes up one line.
Paper& Paper::line(const std::string& text) {
  const std::string t = printable(text);
  if (t.empty()) return blank();
  for (size_t pos = 0; pos < t.size(); pos += width) emit(t.substr(pos, width));
  return *this;
}

// Wraps like line() and centres each piece by itself. An odd spare column falls on the right: 5
// characters on 40 columns get 17 blanks in front, and no blanks are added behind.
Paper& Paper::center(const std::string& text) {
  const std::string t = printable(text);
  if (t.empty()) return blank();
  for (size_t pos = 0; pos < t.size(); pos += width) {
    std::string piece = t.substr(pos, width);
    emit(std::string((width - piece.size()) / 2, ' ') + piece);
  }
  return *this;
}

Paper& Paper::pair(const std::string& left, const std::string& right) {
  const std::string l = printable(left), r = printable(right);
  // The extra 1 demands at least one blank between the parts: on 40 columns 20 + 19 characters
  // share a line, while 20 + 20 are split.
  if (l.size() + r.size() + 1 > width) {
    line(l);
    // A right part that fills the line has no room for padding, and for a longer one the unsigned
    // subtraction below would wrap around.
    if (r.size() >= width) return line(r);
    emit(std::string(width - r.size(), ' ') + r);
    return *this;
  }
  emit(l + std::string(width - l.size() - r.size(), ' ') + r);
  return *this;
}

Paper& Paper::picture(const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    // The comparison comes first because width - row.size() is unsigned and would wrap for a row
    // wider than the paper.
    emit(row.size() < width ? std::string((width - row.size()) / 2, ' ') + row : row);
  }
  return *this;
}

Paper& Paper::rule(char c) {
  emit(std::string(width, c));
  return *this;
}

Paper& Paper::blank() {
  emit("");
  return *this;
}

std::string cp1250ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // The table covers only the upper half, so byte 0x80 is entry 0. An entry may be several
      // bytes long, so the result no longer has one byte per column.
      out += kCp1250HighToUtf8[b - 0x80];
    }
  }
  return out;
}

namespace {
std::string mapBytes(const std::string& text, const uint8_t (&table)[256]) {
  std::string out = text;
  // Going through unsigned char keeps the index within 0 to 255 where char is signed.
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return out;
}
}  // namespace

std::string cp1250ToCp852(const std::string& text) { return mapBytes(text, kCp1250ToCp852); }
std::string cp852ToCp1250(const std::string& text) { return mapBytes(text, kCp852ToCp1250); }

}  // namespace kasolink::sim
