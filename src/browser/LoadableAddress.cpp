/*
 * Accepts the blank page exactly, or an address whose scheme, compared case-insensitively, is http
 * or https and is followed by "://".
 */
#include "browser/LoadableAddress.h"

#include <cctype>

namespace browser {

bool IsLoadableAddress(const std::string& address) {
  if (address == kBlankPage) return true;
  const auto colon = address.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = address.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (scheme == "http" || scheme == "https") && address.compare(colon, 3, "://") == 0;
}

}  // namespace browser
