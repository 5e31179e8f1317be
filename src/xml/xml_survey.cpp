// One look at every byte of the data for zero, high and "@" bytes, made while it is copied.
#include "xml/xml_survey.h"

#include <algorithm>

namespace quorvane::xml_detail {
namespace {

// Small enough to stay in the first-level cache between the copy and the survey.
constexpr size_t kBlock = 16 * 1024;

// Marks in `bad` whether bytes holds a byte that is 0 or above 0x7F, and in `at` whether it
// holds an "@". A plain loop over the bytes, which the compiler turns into vector code.
void Survey(std::string_view bytes, bool& bad, bool& at) {
  unsigned char anyBad = 0;
  unsigned char anyAt = 0;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    anyBad |= static_cast<unsigned char>(c == 0 || c > 0x7F);
    anyAt |= static_cast<unsigned char>(c == '@');
  }
  bad = bad || anyBad != 0;
  at = at || anyAt != 0;
}

}  // namespace

DataSurvey CopyAndSurvey(std::string_view in, std::string& out) {
  out.reserve(out.size() + in.size());
  bool bad = false;
  bool at = false;
  for (size_t offset = 0; offset < in.size(); offset += kBlock) {
    const std::string_view block = in.substr(offset, std::min(kBlock, in.size() - offset));
    out.append(block);
    Survey(block, bad, at);
  }
  return DataSurvey{!bad, at};
}

bool IsPlainAscii(std::string_view bytes) {
  bool bad = false;
  bool at = false;
  Survey(bytes, bad, at);
  return !bad;
}

}  // namespace quorvane::xml_detail
