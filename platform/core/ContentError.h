#pragma once

#include <string>
#include <vector>

namespace kestrel::platform {

// One problem found in authored content: which file, where in it (a JSON path such as
// "templates[2].components[0].fields.hp") and what is wrong.
struct ContentError {
  std::string file;
  std::string jsonPath;
  std::string message;

  std::string ToString() const;
};

using ContentErrors = std::vector<ContentError>;

}  // namespace kestrel::platform
