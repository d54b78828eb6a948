// The strict UTF-8 decoder of the text calls: well-formed sequences of
// every length decode to their code points; each ill-formed one gives one
// fault for its longest well-formed start, and the bytes after it decode
// as they would alone; nothing past the end of the bytes is read.
#include "renderer/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t X = kInvalidUtf8;

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::vector<std::uint32_t> decoded;
};

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, GivesTheseCodePoints) {
  const Utf8Case& c = GetParam();
  // A copy of exactly the bytes, so that reading one past them is caught
  // by the sanitizers.
  std::vector<unsigned char> bytes(c.bytes.begin(), c.bytes.end());
  std::vector<std::uint32_t> decoded;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t before = pos;
    decoded.push_back(next_code_point(bytes.data(), bytes.size(), pos));
    ASSERT_GT(pos, before);
    ASSERT_LE(pos, bytes.size());
  }
  EXPECT_EQ(decoded, c.decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decoding,
    ::testing::Values(
        Utf8Case{"Ascii", "A~", {0x41, 0x7E}}, Utf8Case{"NulByte", std::string("\0", 1), {0x00}},
        Utf8Case{"TwoBytes", "\xC2\xB0\xDF\xBF", {0xB0, 0x7FF}},
        Utf8Case{"ThreeBytes", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBD", {0x800, 0x20AC, 0xFFFD}},
        Utf8Case{"NextToTheSurrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
        Utf8Case{"FourBytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {0x10000, 0x10FFFF}},
        Utf8Case{"OverlongTwoBytes", "\xC0\x80\xC1\xBF", {X, X, X, X}},
        Utf8Case{"OverlongThreeBytes", "\xE0\x9F\xBF", {X, X, X}},
        Utf8Case{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", {X, X, X, X}},
        Utf8Case{"Surrogate",
                 "\xED\xA0\x80"
                 "A",
                 {X, X, X, 0x41}},
        Utf8Case{"PastTheLastCodePoint", "\xF4\x90\x80\x80", {X, X, X, X}},
        Utf8Case{"LeadBytesThatNeverStart", "\xF5\x80\xFF", {X, X, X}},
        Utf8Case{"StrayContinuationBytes",
                 "A\x80\xBF"
                 "B",
                 {0x41, X, X, 0x42}},
        Utf8Case{"CutShortByAnotherByte",
                 "\xE2\x82"
                 "A\xF0\x9F\x98"
                 "B",
                 {X, 0x41, X, 0x42}},
        Utf8Case{"CutShortByANewLead", "\xC3\xC3\xA9", {X, 0xE9}},
        Utf8Case{"CutShortByTheEnd", "A\xF0\x9F\x98", {0x41, X}},
        Utf8Case{"LoneLeadAtTheEnd", "\xE2", {X}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
