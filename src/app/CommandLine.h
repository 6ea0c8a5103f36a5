#pragma once

#include <cstring>

namespace app {

// Whether `option` stands among the program's arguments.
inline bool HasOption(int argc, const char* const* argv, const char* option) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], option) == 0) return true;
  return false;
}

}  // namespace app
