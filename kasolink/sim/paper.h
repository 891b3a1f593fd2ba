// The paper roll of the simulated printer: builds the lines of a printed document at a fixed width
// (40 columns unless setPRNcolumns changed it). Texts are Windows-1250, one byte per column, so
// widths are byte counts. Longer texts wrap; a left/right pair that does not fit puts the right
// part on a line of its own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kasolink::sim {

class Paper {
 public:
  explicit Paper(size_t width) : width(width < 16 ? 16 : width) {}

  Paper& line(const std::string& text);                            // left-aligned, wrapped
  Paper& center(const std::string& text);                          // centred, wrapped
  Paper& pair(const std::string& left, const std::string& right);  // right part flush right
  // Rows of a picture drawn as text, one paper line each, never wrapped (a picture wider than
  // the paper sticks out on the right); centred when narrower than the paper.
  Paper& picture(const std::vector<std::string>& rows);
  Paper& rule(char c = '-');
  Paper& blank();

  size_t columns() const { return width; }
  const std::string& text() const { return out; }

 private:
  void emit(const std::string& text);
  size_t width;
  std::string out;
};

// Windows-1250 text to UTF-8 (for the terminal and the log).
std::string cp1250ToUtf8(const std::string& text);
// Link text conversion of the serial link: Windows-1250 <-> code page 852, byte by byte.
std::string cp1250ToCp852(const std::string& text);
std::string cp852ToCp1250(const std::string& text);

}  // namespace kasolink::sim
