// Editing a root with n leaf children, at 10k and 100k: deleting every child, adding as many
// nodes again (they take the released numbers), and writing each node once into one growing
// output. Each should cost time linear in n: read the growth from 10k to 100k (10x is linear).
// Then the memory that replacing texts over and over leaves behind: read peak_growth_MiB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "xml/xml_document.h"

namespace {

using quorvane::Bytes;
using quorvane::Text;
using quorvane::XmlDocument;

// Children 1..n, root n + 1.
XmlDocument RootWithChildren(int64_t n) {
  std::string xml = "<r>";
  for (int64_t i = 0; i < n; ++i)
    xml += "<c x=\"1\">t</c>";
  xml += "</r>";
  XmlDocument doc;
  doc.LoadData(Bytes(std::move(xml)));
  return doc;
}

void BM_DeleteEveryChild(benchmark::State& state) {
  const int64_t n = state.range(0);
  const XmlDocument loaded = RootWithChildren(n);
  for (auto _ : state) {
    state.PauseTiming();
    XmlDocument doc = loaded;
    state.ResumeTiming();
    // First to last: each deletion is of the list's current first child.
    for (int32_t k = 1; k <= n; ++k)
      benchmark::DoNotOptimize(doc.DeleteNode(k));
  }
}

void BM_AddAsManyNodes(benchmark::State& state) {
  const int64_t n = state.range(0);
  XmlDocument emptied = RootWithChildren(n);
  for (int32_t k = 1; k <= n; ++k)
    emptied.DeleteNode(k);
  for (auto _ : state) {
    state.PauseTiming();
    XmlDocument doc = emptied;
    state.ResumeTiming();
    for (int64_t i = 0; i < n; ++i)
      benchmark::DoNotOptimize(doc.AddNode(0));
  }
}

void BM_WriteEachNodeOnce(benchmark::State& state) {
  const int64_t n = state.range(0);
  const XmlDocument doc = RootWithChildren(n);
  for (auto _ : state) {
    Text output;
    for (int32_t k = 1; k <= n + 1; ++k)
      doc.WriteNodeXml(k, output);
    benchmark::DoNotOptimize(output.Length());
  }
}

// 100,000 texts of 4 KiB (400 MiB in all) set one after another on the children of a root
// with 1,000 of them, so that at most 4 MiB of them is live at any time. The peak resident
// size of the process grows by what the document keeps of the replaced texts.
void BM_ReplaceTextsOverAndOver(benchmark::State& state) {
  auto peakKiB = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  XmlDocument doc = RootWithChildren(1000);
  const long before = peakKiB();
  for (auto _ : state) {
    for (int32_t i = 0; i < 100000; ++i) {
      Text text(std::string(4096, static_cast<char>('a' + i % 26)));
      doc.SetNode(1 + i % 1000, std::nullopt, std::move(text));
    }
  }
  state.counters["peak_growth_MiB"] = static_cast<double>(peakKiB() - before) / 1024.0;
}

}  // namespace

// First, so that the peak it reads is its own.
BENCHMARK(BM_ReplaceTextsOverAndOver)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEveryChild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAsManyNodes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteEachNodeOnce)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
