/*
 * Builds the page addresses under the site by printf-style formatting. A list becomes a '|'-joined
 * field. A display name becomes Base64 of its UTF-8 text. Muted gives vol=0, otherwise vol=1.
 */
#include "terminal/PageAddresses.h"

#include "tools/Base64.h"
#include "tools/Format.h"
#include "tools/TextCodec.h"

namespace terminal {
namespace {

template <typename Item, typename Field>
std::string Joined(const std::vector<Item>& items, Field field) {
  std::string joined;
  // The separator goes before every item but the first: paths a, b and c give "a|b|c", and an
  // empty list gives empty text.
  for (size_t i = 0; i < items.size(); ++i) joined += (i ? "|" : "") + field(items[i]);
  return joined;
}

}  // namespace

std::string EncodedName(const std::string& localName) {
  std::string encoded;
  tools::EncodeBase64(tools::LocalToUtf8(localName), encoded);
  return encoded;
}

std::string ContentAddress(const std::string& site, const std::vector<payloads::PlayItem>& items,
                           const std::vector<std::string>& musics, int imageSpeed, int textSpeed, bool muted) {
  const std::string files = Joined(items, [](const payloads::PlayItem& item) { return item.path; });
  const std::string names = Joined(items, [](const payloads::PlayItem& item) { return EncodedName(item.name); });
  // Music entries are joined as they stand, with no Base64, unlike the names.
  const std::string bgsound = Joined(musics, [](const std::string& music) { return music; });
  // The site is used twice: as the prefix of the page's own address and again as the base
  // parameter.
  return tools::FormatText("%sWebResource/content.html?base=%s&bgsound=%s&files=%s&names=%s&switch=%d&text=%d&vol=%d",
                           site.c_str(), site.c_str(), bgsound.c_str(), files.c_str(), names.c_str(), imageSpeed,
                           textSpeed, muted ? 0 : 1);
}

std::string VideoPlayerAddress(const std::string& site, const std::string& source, bool muted) {
  return tools::FormatText("%sWebResource/video_player.html?source=%s&type=rtmp/mp4&vol=%d", site.c_str(),
                           source.c_str(), muted ? 0 : 1);
}

std::string AudioPlayerAddress(const std::string& site, const std::string& webPath, const std::string& fileName,
                               bool muted) {
  // The audio parameter is a whole address, the site followed by webPath, while ContentAddress
  // passes file paths as given.
  const std::string audio = site + webPath;
  return tools::FormatText("%sWebResource/audio_player.html?audio=%s&name=%s&auto=1&vol=%d", site.c_str(),
                           audio.c_str(), EncodedName(fileName).c_str(), muted ? 0 : 1);
}

std::string ClockAddress(const std::string& site) { return site + "/editor/clock.html"; }

}  // namespace terminal
