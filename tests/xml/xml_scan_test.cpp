// The loader's byte scans read the first stretch a word at a time and cut names without a copy
// where they can. Each is checked here against the plain definition over every placement of
// the bytes that matter around the word and window edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "fenced_page.h"
#include "xml/xml_pieces.h"
#include "xml/xml_survey.h"
#include "xml/xml_tag_tokens.h"
#include "xml_test_support.h"

namespace quorvane {
namespace {

// Every sought byte against fillers that differ from it by the high bit, by one, or are zero,
// every length around the 8-byte words and the 64-byte window, every start, and one or two
// matches anywhere: the first match at or after the start, as std::string_view::find says.
TEST(XmlScan, FindByteAgreesWithFind) {
  const char sought[] = {'<', '\0', '\x80', '\xFF', '\x7F', '\x01', '>'};
  for (const char c : sought) {
    const char fillers[] = {static_cast<char>(c ^ 0x80), static_cast<char>(c ^ 1), '\0', '\xFF'};
    for (const char filler : fillers) {
      if (filler == c) continue;
      for (size_t n = 0; n <= 140; ++n) {
        for (size_t at = 0; at <= n; ++at) {
          std::string data(n, filler);
          if (at < n) data[at] = c;
          // A second match further on must not win over the first.
          if (at + 9 < n) data[at + 9] = c;
          const std::string_view view(data);
          for (size_t from = 0; from <= n + 1; ++from) {
            ASSERT_EQ(xml_detail::FindByte(view, c, from), view.find(c, from))
                << "byte " << int(static_cast<unsigned char>(c)) << " filler "
                << int(static_cast<unsigned char>(filler)) << " n " << n << " at " << at << " from "
                << from;
          }
        }
      }
    }
  }
}

// The last match, from the piece's end backwards: every length around the 16-byte blocks and
// the 64-byte window, one or two matches anywhere, as std::string_view::rfind says.
TEST(XmlScan, FindLastByteAgreesWithRfind) {
  const char sought[] = {'>', '\0', '\x80', '\xFF', '\x7F'};
  for (const char c : sought) {
    const char fillers[] = {static_cast<char>(c ^ 0x80), static_cast<char>(c ^ 1), '\0'};
    for (const char filler : fillers) {
      if (filler == c) continue;
      for (size_t n = 0; n <= 150; ++n) {
        for (size_t at = 0; at <= n; ++at) {
          std::string data(n, filler);
          if (at < n) data[at] = c;
          // An earlier match must not win over the last one.
          if (at >= 9) data[at - 9] = c;
          const std::string_view view(data);
          ASSERT_EQ(xml_detail::FindLastByte(view, c), view.rfind(c))
              << "byte " << int(static_cast<unsigned char>(c)) << " filler "
              << int(static_cast<unsigned char>(filler)) << " n " << n << " at " << at;
        }
      }
    }
  }
}

// Closing names: the piece without whitespace, "/" and ">", cut at a zero byte, for every
// piece of up to six bytes over those bytes, two name letters and a zero.
TEST(XmlScan, ClosingNameKeepsExactlyTheOtherBytes) {
  const char alphabet[] = {'a', 'b', ' ', '\t', '/', '>', '\0', '\n'};
  std::string scratch;
  for (size_t length = 0; length <= 6; ++length) {
    size_t total = 1;
    for (size_t i = 0; i < length; ++i)
      total *= std::size(alphabet);
    for (size_t code = 0; code < total; ++code) {
      std::string piece;
      for (size_t rest = code, i = 0; i < length; ++i, rest /= std::size(alphabet))
        piece.push_back(alphabet[rest % std::size(alphabet)]);
      std::string expected;
      for (char c : piece)
        if (!xml_detail::IsXmlSpace(c) && c != '/' && c != '>') expected.push_back(c);
      const std::string_view got = xml_detail::ClosingName(piece, scratch);
      ASSERT_EQ(std::string(got), expected) << "piece " << testing::PrintToString(piece);
      Text name;
      XmlDocument::GetClosingName(Bytes(piece), name);
      ASSERT_EQ(name.str(), expected.substr(0, expected.find('\0')));
    }
  }
}

// The scans read 16 or 8 bytes at a time. Data in a std::string has spare capacity behind it,
// where a read past the end goes unnoticed even by the address sanitizer, so here the data
// sits flush against pages that cannot be read, on either side: a scan that reads one byte
// too far, forwards or backwards, stops the test.
TEST(XmlScan, ScansStayInsideTheData) {
  const test_support::FencedPage page;
  ASSERT_TRUE(page.valid());

  struct Scan {
    const char* name;
    std::function<void(std::string_view)> run;
  };
  const Scan scans[] = {
      {"FindByte",
       [](std::string_view v) {
         for (size_t from = 0; from <= v.size(); ++from)
           static_cast<void>(xml_detail::FindByte(v, '<', from));
       }},
      {"FindLastByte",
       [](std::string_view v) { static_cast<void>(xml_detail::FindLastByte(v, '>')); }},
      {"UpToZero", [](std::string_view v) { static_cast<void>(xml_detail::UpToZero(v)); }},
      {"StripsToNothing",
       [](std::string_view v) { static_cast<void>(xml_detail::StripsToNothing(v)); }},
      {"ClosingName",
       [](std::string_view v) {
         std::string scratch;
         static_cast<void>(xml_detail::ClosingName(v, scratch));
       }},
      {"PlainSplit",
       [](std::string_view v) {
         xml_detail::ForEachPiece(v, '<', false, [](std::string_view) { return true; });
       }},
      {"QuoteAwareSplit",
       [](std::string_view v) {
         xml_detail::ForEachPiece(v, '<', true, [](std::string_view) { return true; });
       }},
      {"CopyAndSurvey",
       [](std::string_view v) {
         std::string copy;
         static_cast<void>(xml_detail::CopyAndSurvey(v, copy));
       }},
  };
  // Fillers without a match make every scan run to the far end, and so does a "<" only in the
  // last byte for the forward search and a ">" only in the first for the backward one.
  const char fillers[] = {'a', ' ', '\0', '\x80', '@'};
  for (const Scan& scan : scans) {
    SCOPED_TRACE(scan.name);
    for (size_t n = 0; n <= 200; ++n) {
      for (const char filler : fillers) {
        for (char* start : {page.end() - n, page.begin()}) {
          std::fill(start, start + n, filler);
          if (n > 0) {
            start[0] = '>';
            start[n - 1] = '<';
          }
          scan.run(std::string_view(start, n));
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorvane
