#pragma once

#include <string>
#include <vector>

namespace kestrel::platform {

// One problem found in authored content: which file, where in it (a JSON path such as
// "templates[2].components[0].fields.hp", and the line and column when the source text is at
// hand) and what is wrong.
struct ContentError {
  std::string file;
  std::string jsonPath;
  std::string message;
  // 1-based; 0 when not known (a document built in code, a path the text does not hold).
  size_t line = 0;
  size_t column = 0;

  // "file:line:column: path: message", leaving out what is not known.
  std::string ToString() const;
};

using ContentErrors = std::vector<ContentError>;

}  // namespace kestrel::platform
