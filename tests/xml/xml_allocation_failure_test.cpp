// Running out of memory in the middle of an edit. Each allocation of each edit is made to fail in
// turn (and every allocation after it, as when memory is really gone), until the edit gets
// through. After every failure the document must be as it was before the edit or as the edit
// leaves it, with nothing in between, and must go on working: the edit tried again, further
// edits and the writer must give what they give on a document that never failed.
//
// The faults this was written for: a node whose new attributes were counted before they were
// stored claimed entries past the attribute pool's end, and the next export read past the
// buffer; a rebuild of the store stopped half-way left records pointing into the old texts, so
// a node showed a text from several edits back; AddNode left its node out of its parent's list,
// and DeleteNode took a node out of its parent's list without releasing it.
//
// This program replaces the global allocation functions, which is why it is a program of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "xml_test_support.h"

namespace {

// While armed, allocation number failAt (counted from 1) and every one after it fails.
struct AllocationFailure {
  bool armed = false;
  long failAt = 0;
  long seen = 0;
};
AllocationFailure failure;

void* Allocate(std::size_t size, std::size_t alignment = 0) {
  if (failure.armed && ++failure.seen >= failure.failAt) throw std::bad_alloc();
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment == 0) {
    p = std::malloc(size);
  } else if (void* raw = std::malloc(size + alignment + sizeof(void*)); raw != nullptr) {
    // Carved out of a larger block whose start is kept just before the aligned address:
    // std::aligned_alloc is not there on every platform.
    const auto start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    const std::uintptr_t aligned = (start + alignment - 1) / alignment * alignment;
    reinterpret_cast<void**>(aligned)[-1] = raw;
    p = reinterpret_cast<void*>(aligned);
  }
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* AllocateOrNull(std::size_t size, std::size_t alignment = 0) noexcept {
  try {
    return Allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Out of line, so that the compiler does not see the pairing of new with free that it would
// warn about once an inlined delete meets an inlined new.
[[gnu::noinline]] void Free(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void FreeAligned(void* p) noexcept {
  if (p != nullptr) std::free(static_cast<void**>(p)[-1]);
}

}  // namespace

// Every form, so that no allocation of the program escapes the count, and so that memory from
// one form is never given back through another's sanitizer bookkeeping.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  FreeAligned(p);
}

namespace quorvane {
namespace {

using xml_test::B;
using xml_test::Describe;
using xml_test::FreeList;
using xml_test::T;

using Edit = std::function<void(XmlDocument&)>;

struct Step {
  std::string name;
  Edit edit;
};

// Everything a caller can read of the document: the table with released entries and free list,
// the sections, marker and raw data, the whole text and each node written on its own.
std::string Dump(const XmlDocument& doc) {
  std::string out = Describe(doc) + "\nfree=" + FreeList(doc) + "\nsections=";
  XmlDocument copy = doc;
  for (const Bytes& section : copy.CdataSections())
    out += "[" + section.str() + "]";
  // The marker is drawn at random by each load, so only whether there is one is compared.
  out += "\nmarker=" + std::to_string(doc.CdataMarker().size()) + "\nraw=" + doc.GetRawData().str();
  out += "\nxml=" + doc.ToXmlText().str();
  for (int32_t k = 1; k <= doc.GetNodeCount(); ++k) {
    Text written;
    doc.WriteNodeXml(k, written);
    out += '\n';
    out += std::to_string(k) + "=" + written.str() + "|" + doc.GetNodeName(k).str();
  }
  return out;
}

// Edits that reach every record, so that a record left pointing at the wrong bytes shows.
void KeepEditing(XmlDocument& doc) {
  const int32_t added = doc.AddNode(0);
  doc.SetNode(added, T("n"), T("t<u"), Array<XmlAttribute>{{T("a"), T("\"b\"")}});
  XmlNode root;
  if (doc.GetNode(0, root) == 1 && root.children.Count() > 1) doc.DeleteNode(root.children[1]);
  for (int32_t k = 1; k <= doc.GetNodeCount(); ++k)
    doc.SetNode(k, std::nullopt, T("again"));
  doc.AddNode(0);
}

// Runs edit with allocation failAt failing; true when no allocation failed.
bool RunFailingAt(long failAt, const Edit& edit, XmlDocument& doc) {
  failure = {true, failAt, 0};
  try {
    edit(doc);
  } catch (const std::bad_alloc&) {
    failure.armed = false;
    return false;
  }
  failure.armed = false;
  return true;
}

struct Sweep {
  // Hands out the sections' array form first, which the document must then keep in step.
  bool holdSections = false;
  // The step starts by clearing the document (a load), and may stop with it cleared.
  bool mayClear = false;
};

// Fails each allocation of the step in turn on copies of start, and returns how many failed.
// A failure leaves what a caller cannot see (the count of replaced bytes, say), and the next
// attempt may trip over it; so an attempt after a failure is itself failed at each allocation,
// `attempts` deep.
long FailEachAllocation(const XmlDocument& start, const Step& step, const Sweep& sweep,
                        int attempts = 2) {
  // What the step and the further edits give from start, and from a cleared document.
  auto outcomes = [&](const XmlDocument& from) {
    XmlDocument edited = from;
    step.edit(edited);
    const std::string dump = Dump(edited);
    KeepEditing(edited);
    return std::pair(dump, Dump(edited));
  };
  const std::string before = Dump(start);
  const std::string cleared = Dump(XmlDocument());
  const auto [after, afterFurther] = outcomes(start);
  const auto [fromCleared, fromClearedFurther] = outcomes(XmlDocument());

  long failures = 0;
  for (long failAt = 1;; ++failAt) {
    SCOPED_TRACE("attempt " + std::to_string(3 - attempts) + ", allocation " +
                 std::to_string(failAt));
    XmlDocument doc = start;
    if (sweep.holdSections) doc.CdataSections();
    const bool done = RunFailingAt(failAt, step.edit, doc);
    const std::string now = Dump(doc);
    bool wasCleared = false;
    if (done) {
      EXPECT_EQ(now, after);
    } else {
      ++failures;
      if (now != after) {
        wasCleared = sweep.mayClear && now == cleared && now != before;
        if (now != before && !wasCleared) {
          ADD_FAILURE() << "left half-done:\n"
                        << now << "\nbefore:\n"
                        << before << "\nafter:\n"
                        << after;
          return failures;
        }
        if (attempts > 1) failures += FailEachAllocation(doc, step, sweep, attempts - 1);
        step.edit(doc);
        EXPECT_EQ(Dump(doc), wasCleared ? fromCleared : after) << "the edit tried again";
      }
    }
    // The array form handed out, or built now, shows the sections the document holds.
    EXPECT_EQ(doc.CdataSections(), XmlDocument(doc).CdataSections());
    KeepEditing(doc);
    EXPECT_EQ(Dump(doc), wasCleared ? fromClearedFurther : afterFurther) << "further edits";
    if (done || ::testing::Test::HasFailure()) return failures;
  }
}

struct Case {
  std::string name;
  std::function<XmlDocument()> fixture;
  std::vector<Step> steps;
  // The steps start by clearing the document (a load).
  bool mayClear = false;
};

// Each case's steps run one after another on its fixture; every step is failed at each of its
// allocations on the document the steps before it left. A step may allocate nothing (a list
// with room to grow), but each operation the case uses must have been failed somewhere, which
// also shows that the replaced allocation functions are the ones called.
void RunCase(const Case& c) {
  std::map<std::string, long> failuresByOperation;
  for (const bool holdSections : {false, true}) {
    SCOPED_TRACE(c.name + (holdSections ? ", sections handed out" : ""));
    XmlDocument doc = c.fixture();
    for (const Step& step : c.steps) {
      const std::string operation = step.name.substr(0, step.name.find('('));
      SCOPED_TRACE(step.name);
      failuresByOperation[operation] +=
          FailEachAllocation(doc, step, Sweep{holdSections, c.mayClear});
      if (::testing::Test::HasFailure()) return;
      step.edit(doc);
    }
  }
  for (const auto& [operation, failures] : failuresByOperation)
    EXPECT_GT(failures, 0) << c.name << ": " << operation;
}

using Attributes = std::vector<std::pair<std::string, std::string>>;

Step Set(int32_t number, std::optional<std::string> name, std::optional<std::string> text,
         std::optional<Attributes> attributes) {
  std::string label = "SetNode(" + std::to_string(number);
  label += name ? ", name" : "";
  label += text ? ", text" : "";
  label += attributes ? ", " + std::to_string(attributes->size()) + " attributes)" : ")";
  return {label, [=](XmlDocument& doc) {
            std::optional<Array<XmlAttribute>> list;
            if (attributes) {
              list.emplace();
              for (const auto& [n, v] : *attributes)
                list->Append(XmlAttribute{T(n), T(v)});
            }
            doc.SetNode(number, name ? std::optional<Text>(T(*name)) : std::nullopt,
                        text ? std::optional<Text>(T(*text)) : std::nullopt, std::move(list));
          }};
}

Step Add(int32_t parent) {
  return {"AddNode(" + std::to_string(parent) + ")",
          [=](XmlDocument& doc) { doc.AddNode(parent); }};
}

Step Delete(int32_t number) {
  return {"DeleteNode(" + std::to_string(number) + ")",
          [=](XmlDocument& doc) { doc.DeleteNode(number); }};
}

Step Release(int32_t number) {
  return {"ReleaseNode(" + std::to_string(number) + ")",
          [=](XmlDocument& doc) { doc.ReleaseNode(number); }};
}

XmlDocument Loaded(std::string_view xml) {
  XmlDocument doc;
  EXPECT_EQ(doc.LoadData(B(xml)), 1) << xml;
  return doc;
}

// p=1, s=2, s=3, u=4, q=5, e=6, r=7.
constexpr std::string_view kNested =
    "<r a=\"1\" b=\"two\"><p k=\"v\" w=\"x\">t<![CDATA[<x>&]]></p>"
    "<q><s x=\"2\"/><s/><u><![CDATA[in]]></u></q><e/></r>";

// Children 1..12 of the root 13.
std::string WideRoot() {
  std::string xml = "<r>";
  for (int i = 1; i <= 12; ++i)
    xml += "<c i=\"" + std::to_string(i) + "\">text</c>";
  return xml + "</r>";
}

// The table of a, b (listed twice under the root, as an import allows), a root and a released
// entry, with a free list that also names numbers outside the table.
XmlDocument Imported() {
  Array<XmlNode> nodes;
  nodes.Append(XmlNode{T("a"), T("x"), {{T("k"), T("1")}}, {2}, 3, 1});
  nodes.Append(XmlNode{T("b"), T("y"), {}, {}, 1, 2});
  nodes.Append(XmlNode{T("r"), T(""), {}, {1, 2, 1}, 0, 3});
  nodes.Append(XmlNode{T("gone"), T("old"), {}, {}, 3, 4});
  XmlDocument doc;
  doc.ImportNodes(nodes, Array<int32_t>{0, 9, 4}, 3);
  return doc;
}

std::string Long(char c, int i) { return std::string(700, c) + std::to_string(i); }

TEST(XmlAllocationFailure, NestedWithAttributesAndSections) {
  RunCase({"nested",
           [] { return Loaded(kNested); },
           {Set(1, "pp", "new <text>", Attributes{{"k", "\"1\""}, {"m", "2"}, {"n", "3"}}),
            Set(0, std::nullopt, std::nullopt, Attributes{{"z", "\"9\""}}),
            Set(2, std::nullopt, std::nullopt, Attributes{}), Set(4, "", "", std::nullopt), Add(0),
            Add(2), Delete(5), Add(0), Add(1), Delete(6), Release(1), Add(0), Add(0)}});
}

// Deleting most of a list compacts it; adding then reuses the released numbers.
TEST(XmlAllocationFailure, WideRootEmptiedAndFilledAgain) {
  RunCase({"wide root",
           [] { return Loaded(WideRoot()); },
           {Delete(1), Delete(2), Delete(3), Delete(4), Delete(5), Delete(6), Delete(7), Delete(8),
            Add(0), Add(0), Add(9), Delete(12), Add(0), Add(0)}});
}

// An imported table is searched rather than trusted, and its free list is cleaned as it is used.
TEST(XmlAllocationFailure, ImportedTable) {
  RunCase(
      {"imported", Imported, {Add(0), Delete(1), Add(0), Add(2), Delete(2), Release(3), Add(1)}});
}

// Replaced texts and attributes are reclaimed by rebuilding the store once they are half of it;
// enough long ones are set that several rebuilds happen, each inside one of the steps.
TEST(XmlAllocationFailure, ReclaimingReplacedTexts) {
  Case texts{"texts", [] { return Loaded("<r><a>x</a><b k=\"1\">y</b><c>z</c></r>"); }, {}};
  for (int i = 0; i < 24; ++i)
    texts.steps.push_back(Set(1 + i % 4, std::nullopt, Long('a' + i % 26, i), std::nullopt));
  RunCase(texts);
}

TEST(XmlAllocationFailure, ReclaimingReplacedAttributes) {
  Case attributes{"attributes", [] { return Loaded(kNested); }, {}};
  for (int i = 0; i < 24; ++i) {
    attributes.steps.push_back(Set(1 + i % 7, std::nullopt, std::nullopt,
                                   Attributes{{"v", Long('A' + i % 26, i)}, {"w", "1"}}));
  }
  RunCase(attributes);
}

// Reusing a released number drops the long text its record still holds, which also makes the
// store rebuild, then inside AddNode.
TEST(XmlAllocationFailure, ReclaimingTextsOfReusedNodes) {
  Case reused{"reused",
              [] {
                XmlDocument doc = Loaded(WideRoot());
                for (int32_t k = 1; k <= 12; ++k)
                  doc.SetNode(k, std::nullopt, T(Long('a' + k, k)));
                return doc;
              },
              {}};
  for (int32_t k = 1; k <= 12; ++k) {
    reused.steps.push_back(Delete(k));
    reused.steps.push_back(Add(0));
  }
  RunCase(reused);
}

// A new document made by moving takes memory of its own (the free list sets itself up before
// taking the other's). Running out of it must reach the caller as std::bad_alloc and leave the
// document moved from as it was, not end the program.
TEST(XmlAllocationFailure, MovingIntoANewDocument) {
  RunCase({"moving into a new document",
           [] { return Loaded(kNested); },
           {Delete(5),
            {"move construction", [](XmlDocument& doc) { XmlDocument moved(std::move(doc)); }}}});
}

TEST(XmlAllocationFailure, ReplacingTheWholeTable) {
  const XmlDocument wide = Loaded(WideRoot());
  Array<XmlNode> table;
  Array<int32_t> freeNumbers;
  int32_t root = 0;
  Imported().ExportNodes(table, freeNumbers, root);
  const Case replacing{
      "replacing the whole table",
      [] { return Loaded(kNested); },
      {{"copy assignment", [&](XmlDocument& doc) { doc = wide; }},
       {"move assignment of a document with sections",
        [](XmlDocument& doc) {
          XmlDocument other = Loaded(kNested);
          doc = std::move(other);
        }},
       {"ImportNodes", [&](XmlDocument& doc) { doc.ImportNodes(table, freeNumbers, root); }},
       {"ExtractCdata",
        [](XmlDocument& doc) {
          Bytes data = B("<a><![CDATA[1]]><b><![CDATA[<2>]]></b></a>");
          doc.ExtractCdata(data);
        }},
       {"writing every node",
        [](XmlDocument& doc) {
          Text out;
          doc.WriteNodeXml(0, out);
        }},
       {"handing out the sections", [](XmlDocument& doc) { doc.CdataSections(); }}}};
  RunCase(replacing);
}

// A load reuses the memory of the document it replaces; running out of memory part-way leaves
// the document cleared, as a load of malformed data does.
TEST(XmlAllocationFailure, LoadingOverADocument) {
  const Case loading{
      "loading over a document",
      [] { return Loaded(kNested); },
      // An edited text makes the load rebuild the store around the sections.
      {Set(1, std::nullopt, Long('e', 0), std::nullopt),
       {"LoadData with sections",
        [](XmlDocument& doc) { doc.LoadData(B("<a><b><![CDATA[<1>]]></b><![CDATA[2]]></a>")); }},
       {"LoadData from UTF-8",
        [](XmlDocument& doc) {
          doc.LoadData(
              B("<?xml version=\"1.0\" encoding=\"utf-8\"?><a k=\"\xE4\xB8\xAD\">"
                "\xE6\x96\x87<b/></a>"));
        }},
       {"ParseXml", [](XmlDocument& doc) { doc.ParseXml(B("<a><b x=\"1\">t</b></a>"), 0); }}},
      true};
  RunCase(loading);
}

}  // namespace
}  // namespace quorvane
