#include "tools/TextCodec.h"

#include <gtest/gtest.h>

#include <boost/locale/encoding.hpp>

namespace {

TEST(TextCodec, BrokenSequencesAreLeftOutOfReceivedText) {
  EXPECT_EQ(tools::Utf8ToLocal("ab\xff\xfe" "cd"), "abcd");
  EXPECT_EQ(tools::Utf8ToLocal("设备\xe8\xae" "名称"), "设备名称");
  EXPECT_EQ(tools::Utf8ToLocal("{\"Name\":\"一号楼\"}"), "{\"Name\":\"一号楼\"}");
  EXPECT_EQ(tools::LocalToUtf8("终端\x80"), "终端");
}

// The conversion pair gives what the general converter gives, byte for byte.
TEST(TextCodec, ThePairMatchesTheGeneralConverter) {
  const std::string cases[] = {
      "",
      "plain ASCII {\"ID\":7}",
      "设备名称 教学楼A-301 \xF0\x9F\x94\x94",
      "ab\xff\xfe" "cd",
      "设备\xe8\xae" "名称",         // a character cut short, then whole ones
      "a\xc3" "b",                  // the same with two-byte characters
      "\xc0\xaf" "y",               // an overlong slash
      "\xed\xa0\x80" "x",           // a surrogate
      "\xe0\x80\x80\xf0\x80\x80\x80z", // overlong three- and four-byte forms
      "end cut short \xe5\x90",
      "\x80\xbf lone continuations",
      // Around runs of eight ASCII bytes, which are passed whole.
      "{\"Name\":\"\xff\"}{\"Name\":\"\xfe\"}",
      "01234567\xff" "89abcdef\xe5\x90" "01234567" "教学楼" "x\xc0",
  };
  for (const std::string& text : cases) {
    const std::string general = boost::locale::conv::between(text, "UTF-8", "UTF-8", boost::locale::conv::skip);
    EXPECT_EQ(tools::Utf8ToLocal(text), general) << text;
    EXPECT_EQ(tools::LocalToUtf8(text), general) << text;
  }
}

TEST(TextCodec, NothingPastTheLastCodePointIsKept) {
  EXPECT_EQ(tools::Utf8ToLocal("\xf4\x90\x80\x80z\xf4\x8f\xbf\xbf"), "z\xf4\x8f\xbf\xbf");
}

TEST(TextCodec, WideAndLocalRoundTrip) {
  std::wstring wide;
  EXPECT_TRUE(tools::ToWideText("教学楼A-301 \xF0\x9F\x94\x94", wide));
  EXPECT_EQ(wide, L"教学楼A-301 \U0001F514");
  std::string local;
  EXPECT_TRUE(tools::ToLocalText(wide, local));
  EXPECT_EQ(local, "教学楼A-301 \xF0\x9F\x94\x94");

  EXPECT_TRUE(tools::ToWideText("a\xc3" "b", wide));
  EXPECT_EQ(wide, L"ab");
}

TEST(TextCodec, ZeroTerminatedFormNeedsText) {
  std::string local = "stale";
  EXPECT_TRUE(tools::ToLocalText(L"楼层", local));
  EXPECT_EQ(local, "楼层");
  EXPECT_FALSE(tools::ToLocalText(static_cast<const wchar_t*>(nullptr), local));
  EXPECT_EQ(local, "");
}

}  // namespace
