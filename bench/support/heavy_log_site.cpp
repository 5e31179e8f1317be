#include "heavy_log_site.h"

#include <string>

#include "video_page.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <fstream>
#endif

namespace quorvane::bench {
namespace {

testsite::Response Answer(std::string body, const char* contentType) {
  testsite::Response response;
  response.contentType = contentType;
  response.body = std::move(body);
  return response;
}

// One durl node per segment, as the interface lists a long video.
std::string PlayAnswer(int segments) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<video>\n";
  // About 90 bytes a node, so the string seldom grows again while the loop appends.
  xml.reserve(static_cast<size_t>(segments) * 90);
  for (int i = 1; i <= segments; ++i) {
    // The ampersand is escaped as &amp; so the answer stays well-formed XML.
    xml += "<durl><order>" + std::to_string(i) + "</order><url>http://cdn.example/seg/" +
           std::to_string(i) + ".flv?key=abcdef&amp;ts=1234567890</url></durl>\n";
  }
  return xml + "</video>\n";
}

// Mixed Chinese and ASCII, with nowhere to break a line but between the Chinese characters.
std::string LongTitle(size_t characters) {
  const std::string unit = "标题title";  // 7 characters
  std::string title;
  // Only whole units are added, so the count rounds up to a multiple of 7: asking for 2,000 gives
  // 286 units, 2,002 characters.
  for (size_t made = 0; made < characters; made += 7)
    title += unit;
  return title;
}

}  // namespace

void ServeHeavyLogVideos(testsite::StandInSite& site, const HeavyLogCounts& counts) {
  query_test::PageFields many;
  many.title = "很多段的视频";
  many.cid = "123";
  site.Route("GET", std::string("/video/av") + kManySegmentsAv,
             Answer(query_test::VideoPageHtml(many), "text/html; charset=utf-8"));
  site.Route("GET", "/playurl", Answer(PlayAnswer(counts.segments), "text/xml"));

  query_test::PageFields longTitle;
  longTitle.title = LongTitle(counts.titleCharacters);
  // Cleared, so the page built from these fields carries neither a cid nor an aid.
  longTitle.cid.reset();
  longTitle.aid.reset();
  site.Route("GET", std::string("/video/av") + kLongTitleAv,
             Answer(query_test::VideoPageHtml(longTitle), "text/html; charset=utf-8"));
}

size_t PeakMemoryBytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) == FALSE) return 0;
  return counters.PeakWorkingSetSize;
#else
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // A line like "VmHWM:   5120 kB": stoull skips the spaces and stops before "kB", and the KiB
    // become bytes. If there is no such line or no file, the result is 0.
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
#endif
}

}  // namespace quorvane::bench
