// Message formatting of the engine's errors.
#include "lmzip/engine/archive/errors.h"

namespace lmzip::engine {

std::string formatIndexMessage(const char* format, long index) {
  std::string text(format);
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(index));
  return text;
}

}  // namespace lmzip::engine
