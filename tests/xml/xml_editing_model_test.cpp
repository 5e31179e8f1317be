// Random sequences of edits, writes, exports, imports, loads and clears, checked step by step
// against a plain model of the table: children lists erased in place, the free list searched
// from the front, the writer recursive. The document's lazy deletion marks, position cache and
// reused writer marks must never show through.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "xml_test_support.h"

namespace quorvane {
namespace {

using xml_test::B;

// Plain model of the document's node table, with no lazy marks or caches. Children lists are
// erased in place, released numbers queue in release order, and writing recurses. Each operation
// here states what the document must return and leave behind, so ExpectSame can compare the two
// entry by entry.
struct Model {
  std::vector<XmlNode> nodes;  // entry k - 1 is number k
  // Release order; Add takes from the front. After an import it may hold repeats and numbers
  // outside the table.
  std::deque<int32_t> freeNumbers;
  int32_t root = 0;

  int32_t Count() const { return static_cast<int32_t>(nodes.size()); }
  XmlNode& At(int32_t k) { return nodes[static_cast<size_t>(k - 1)]; }
  const XmlNode& At(int32_t k) const { return nodes[static_cast<size_t>(k - 1)]; }

  // Returns -1 for a number outside 1..Count() or one in the free list, 0 for the root, and 1 for
  // any other live number. With root 0 (empty or cleared), Check(0) is -1 because 0 < 1.
  int32_t Check(int32_t n) const {
    if (n < 1 || n > Count()) return -1;
    if (std::find(freeNumbers.begin(), freeNumbers.end(), n) != freeNumbers.end()) return -1;
    return n == root ? 0 : 1;
  }
  // Maps 0 to the root and any unusable number to 0, so 0 means "no node". For example, Live(0)
  // with root 6 is 6, and Live(n) for a released n is 0.
  int32_t Live(int32_t n) const {
    if (n == 0) n = root;
    return Check(n) < 0 ? 0 : n;
  }

  // Parent 0 means the root; a dead or out-of-range parent gives -1 with nothing changed. Leading
  // free numbers outside the table are dropped first, so a foreign imported number is never handed
  // out. A reused entry keeps its number but loses its name, text, attributes and children. The
  // new number is appended to the parent's list even if that list still holds it from a release.
  int32_t Add(int32_t parent) {
    if (parent == 0) parent = root;
    if (Check(parent) < 0) return -1;
    while (!freeNumbers.empty() && (freeNumbers.front() < 1 || freeNumbers.front() > Count()))
      freeNumbers.pop_front();
    int32_t k;
    if (!freeNumbers.empty()) {
      k = freeNumbers.front();
      freeNumbers.pop_front();
      XmlNode& node = At(k);
      node.name = Text();
      node.text = Text();
      node.attributes.Clear();
      node.children.Clear();
      node.parent = parent;
    } else {
      k = Count() + 1;
      XmlNode node;
      node.parent = parent;
      node.number = k;
      nodes.push_back(node);
    }
    At(parent).children.Append(k);
    return k;
  }

  // Pushes n, then its children depth first, giving pre-order. A number already in the free list
  // fails Check, so repeated or cyclic children lists stop. The parent's list is left untouched.
  void Release(int32_t n) {
    if (Check(n) < 0) return;
    freeNumbers.push_back(n);
    const Array<int32_t> children = At(n).children;
    for (int32_t c : children)
      Release(c);
  }

  // The root returns 0 and a dead number -1, both without change. Only the first occurrence of n
  // in its parent's list is erased, and only when the parent number lies inside the table; parents
  // 0 or -1 from an import are skipped before releasing.
  int32_t Delete(int32_t n) {
    const int32_t s = Check(n);
    if (s <= 0) return s;
    const int32_t p = At(n).parent;
    if (p >= 1 && p <= Count()) {
      Array<int32_t>& siblings = At(p).children;
      for (int32_t i = 1; i <= siblings.Count(); ++i) {
        if (siblings[i] == n) {
          siblings.RemoveAt(i);
          break;
        }
      }
    }
    Release(n);
    return 1;
  }

  // Attribute values are written as stored, quotes included. Text containing '<' is wrapped in
  // CDATA.
  void Write(int32_t index, std::vector<int32_t>& path, std::string& out) const {
    const XmlNode& node = At(index);
    out += "<" + node.name.str();
    for (const XmlAttribute& a : node.attributes)
      out += " " + a.name.str() + "=" + a.value.str();
    out += ">";
    const std::string text = node.text.str();
    out += text.find('<') != std::string::npos ? "<![CDATA[" + text + "]]>" : text;
    path.push_back(index);
    // path holds the current ancestors. A child already on it closes a cycle and is skipped, but a
    // child listed twice under one parent is written twice.
    for (int32_t c : node.children) {
      // Skipped explicitly because Live would turn 0 into the root.
      if (c == 0) continue;
      const int32_t ci = Live(c);
      if (ci == 0 || std::find(path.begin(), path.end(), ci) != path.end()) continue;
      Write(ci, path, out);
    }
    path.pop_back();
    out += "</" + node.name.str() + ">";
  }
  // Starts from the same "prefix" the test puts in its Text, since WriteNodeXml appends. For
  // number 0 the declaration replaces the prefix, unless the root is missing or unnamed, in which
  // case the prefix comes back alone. A dead number also returns just the prefix.
  std::string WriteNode(int32_t number) const {
    std::string out = "prefix";
    if (number == 0) {
      const int32_t r = Live(0);
      if (r == 0 || At(r).name.empty()) return out;
      out = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>";
    }
    const int32_t index = Live(number);
    if (index == 0) return out;
    std::vector<int32_t> path;
    Write(index, path, out);
    return out;
  }

  // Copies the document's own table, free list and root, because the model does not parse.
  void Take(const XmlDocument& doc) {
    Array<XmlNode> table;
    Array<int32_t> freeList;
    doc.ExportNodes(table, freeList, root);
    nodes.assign(table.begin(), table.end());
    freeNumbers.assign(freeList.begin(), freeList.end());
  }
};

// Up to 29 random steps over names a, b and c: open tags with text "t" and an optional attribute,
// empty tags, or a close of the innermost open tag. Each remaining close is added with 3/4 odds,
// so the input is often left unclosed.
std::string RandomXml(std::mt19937& rng) {
  std::string xml;
  std::vector<char> open;
  const int steps = static_cast<int>(rng() % 30);
  for (int i = 0; i < steps; ++i) {
    const char name = static_cast<char>('a' + rng() % 3);
    switch (rng() % 4) {
      case 0:
      case 1:
        xml += std::string("<") + name + (rng() % 2 ? " x=\"1\"" : "") + ">t";
        open.push_back(name);
        break;
      case 2:
        xml += std::string("<") + name + "/>";
        break;
      default:
        if (!open.empty()) {
          xml += std::string("</") + open.back() + ">";
          open.pop_back();
        }
    }
  }
  while (!open.empty() && rng() % 4 != 0) {
    xml += std::string("</") + open.back() + ">";
    open.pop_back();
  }
  return xml;
}

// A table as only ImportNodes can install it: children repeated, pointing back, at 0, outside
// the table or at released numbers, and a free list with repeats and foreign numbers.
void RandomImport(std::mt19937& rng, XmlDocument& doc, Model& model) {
  const int32_t n = 1 + static_cast<int32_t>(rng() % 8);
  Array<XmlNode> table;
  for (int32_t k = 1; k <= n; ++k) {
    XmlNode node;
    node.number = k;
    node.name = Text(std::string(1, static_cast<char>('a' + rng() % 3)));
    // Parent falls in -1..n, so -1, 0 and every in-range number occur.
    node.parent = static_cast<int32_t>(rng() % (n + 2)) - 1;
    const int kids = static_cast<int>(rng() % 3);
    for (int i = 0; i < kids; ++i)
      node.children.Append(static_cast<int32_t>(rng() % (n + 3)) - 1);
    table.Append(node);
  }
  Array<int32_t> freeList;
  const int frees = static_cast<int>(rng() % 3);
  for (int i = 0; i < frees; ++i)
    freeList.Append(static_cast<int32_t>(rng() % (n + 3)) - 1);
  // Root falls in 0..n; 0 leaves the document without a root.
  const int32_t root = static_cast<int32_t>(rng() % (n + 1));
  doc.ImportNodes(table, freeList, root);
  // The model takes the table exactly as given, the same as ImportNodes.
  model.nodes.assign(table.begin(), table.end());
  model.freeNumbers.assign(freeList.begin(), freeList.end());
  model.root = root;
}

void ExpectSame(const XmlDocument& doc, const Model& model, const std::string& trace) {
  Array<XmlNode> table;
  Array<int32_t> freeList;
  // Seeded with -7 so an export that leaves root unset cannot match.
  int32_t root = -7;
  doc.ExportNodes(table, freeList, root);
  ASSERT_EQ(table.Count(), model.Count()) << trace;
  for (int32_t k = 1; k <= table.Count(); ++k) {
    ASSERT_EQ(table[k], model.At(k)) << trace << " entry " << k;
  }
  ASSERT_EQ(std::vector<int32_t>(freeList.begin(), freeList.end()),
            std::vector<int32_t>(model.freeNumbers.begin(), model.freeNumbers.end()))
      << trace;
  ASSERT_EQ(root, model.root) << trace;
  ASSERT_EQ(doc.GetNodeCount(), model.Count()) << trace;
  // Numbers -1 to Count()+1 cover both out-of-range sides, 0 as the root, and every entry.
  for (int32_t k = -1; k <= model.Count() + 1; ++k) {
    ASSERT_EQ(doc.CheckNode(k), model.Check(k)) << trace << " check " << k;
    XmlNode record;
    const int32_t got = doc.GetNode(k, record);
    ASSERT_EQ(got, model.Live(k) != 0 ? 1 : 0) << trace << " get " << k;
    if (got == 1) {
      ASSERT_EQ(record, model.At(model.Live(k))) << trace << " get " << k;
    }
  }
}

// Each round starts from an empty document. trace collects every operation so a failure shows the
// whole sequence.
TEST(XmlEditingModel, RandomInterleavingsMatchThePlainTable) {
  std::mt19937 rng(20261211);
  for (int round = 0; round < 400; ++round) {
    XmlDocument doc;
    Model model;
    std::string trace = "round " + std::to_string(round) + ":";
    for (int step = 0; step < 60; ++step) {
      const int32_t span = model.Count() + 3;
      // Covers -1..Count()+1. For example, with Count() 5 the span is 8 and pick is -1..6.
      const int32_t pick = static_cast<int32_t>(rng() % span) - 1;
      // Odds out of 13: load 1, import 1, add 3, delete 3, write 1, round trip 1, rename 1, and 2
      // shared by release, copy and clear.
      switch (rng() % 13) {
        case 0: {
          const std::string xml = RandomXml(rng);
          trace += " load(" + xml + ")";
          doc.LoadData(B(xml));
          model.Take(doc);
          break;
        }
        case 1:
          trace += " import";
          RandomImport(rng, doc, model);
          break;
        case 2:
        case 3:
        case 4:
          trace += " add(" + std::to_string(pick) + ")";
          ASSERT_EQ(doc.AddNode(pick), model.Add(pick)) << trace;
          break;
        case 5:
        case 6:
        case 7:
          trace += " del(" + std::to_string(pick) + ")";
          ASSERT_EQ(doc.DeleteNode(pick), model.Delete(pick)) << trace;
          break;
        case 8: {
          trace += " write(" + std::to_string(pick) + ")";
          Text out("prefix");
          doc.WriteNodeXml(pick, out);
          ASSERT_EQ(out.str(), model.WriteNode(pick)) << trace;
          break;
        }
        case 9: {
          trace += " roundtrip";
          Array<XmlNode> table;
          Array<int32_t> freeList;
          int32_t root = 0;
          doc.ExportNodes(table, freeList, root);
          // Exporting and importing into the same document must leave every observable result
          // unchanged, so the model is not touched.
          doc.ImportNodes(table, freeList, root);
          break;
        }
        case 10: {
          trace += " set(" + std::to_string(pick) + ")";
          const Text name(std::string(1, static_cast<char>('p' + rng() % 3)));
          doc.SetNode(pick, name);
          if (const int32_t index = model.Live(pick); index != 0) model.At(index).name = name;
          break;
        }
        case 11:
          if (rng() % 2 == 0) {
            // Released but left in its parent's list, so that reusing the number lists it twice.
            trace += " release(" + std::to_string(pick) + ")";
            doc.ReleaseNode(pick);
            model.Release(pick);
            break;
          }
          // The other half of case 11, together with case 12, goes on to clear or copy.
          [[fallthrough]];
        default:
          if (rng() % 4 == 0) {
            trace += " clear";
            doc.Clear();
            // A cleared document matches an empty model: no entries, no free numbers, root 0.
            model = Model();
          } else {
            trace += " copy";
            // Copy-constructing and assigning back must carry hidden state without changing any
            // result.
            XmlDocument copy(doc);
            doc = copy;
          }
      }
      ExpectSame(doc, model, trace);
      // An ASSERT inside ExpectSame returns only from that helper, so the test stops here.
      if (HasFatalFailure()) return;
    }
  }
}

// Deleting most children of a large list compacts it; later adds, deletes and writes must see
// the exact order.
TEST(XmlEditingModel, LongListsCompactInOrder) {
  std::mt19937 rng(7);
  // The 300 children get numbers 1..300 and r gets 301.
  std::string xml = "<r>";
  for (int i = 0; i < 300; ++i)
    xml += "<c/>";
  xml += "</r>";
  XmlDocument doc;
  ASSERT_EQ(doc.LoadData(B(xml)), 1);
  Model model;
  model.Take(doc);
  std::string trace;
  for (int step = 0; step < 3000; ++step) {
    // Ranges over 0..Count()+1, so picks include the root (adds to it, refused deletes) and one
    // number past the table.
    const int32_t pick = static_cast<int32_t>(rng() % (model.Count() + 2));
    // Deletes outnumber adds two to one, so long lists shrink past half and get compacted.
    if (rng() % 3 == 0) {
      trace = "add " + std::to_string(pick);
      ASSERT_EQ(doc.AddNode(pick), model.Add(pick)) << step << trace;
    } else {
      trace = "del " + std::to_string(pick);
      ASSERT_EQ(doc.DeleteNode(pick), model.Delete(pick)) << step << trace;
    }
    if (step % 50 == 0) {
      ExpectSame(doc, model, trace);
      Text out("prefix");
      doc.WriteNodeXml(0, out);
      ASSERT_EQ(out.str(), model.WriteNode(0));
    }
  }
  ExpectSame(doc, model, trace);
}

// Names, texts and attributes replaced many times over leave old bytes behind in the document's
// store, which it reclaims now and then by rebuilding the store. Every rebuild must keep each
// entry's name, text, attributes and list, released entries' stale contents included (they are
// exported as they are), and the CDATA sections with a reference held to them.
TEST(XmlEditingModel, ReclaimingReplacedTextsKeepsEveryEntry) {
  // Document opens with a CDATA section and 200 c elements, each with a child d.
  std::mt19937 rng(2026);
  std::string xml = "<r><![CDATA[kept <section>]]>";
  for (int i = 0; i < 200; ++i)
    xml += "<c a=\"" + std::to_string(i) + "\">text " + std::to_string(i) + "<d/></c>";
  xml += "</r>";
  XmlDocument doc;
  ASSERT_EQ(doc.LoadData(B(xml)), 1);
  // Held across every rebuild below. It must still list the one section and compare equal.
  const Array<Bytes>& sections = doc.CdataSections();
  Model model;
  model.Take(doc);
  std::string trace;
  // Long texts, set again and again on a few nodes, make the waste pass half the store many
  // times over in these steps.
  for (int step = 0; step < 12000; ++step) {
    // Three times in four the pick is a number from 0 to 29, so the same few entries are rewritten
    // over and over.
    const int32_t pick =
        static_cast<int32_t>(rng() % 4 == 0 ? rng() % (model.Count() + 2) : rng() % 30);
    // From 1 to 60 copies of one letter.
    const Text word(std::string(1 + rng() % 60, static_cast<char>('a' + rng() % 26)));
    // Odds out of 6: name, text, attributes, add, then delete twice.
    switch (rng() % 6) {
      case 0:
        trace = "name " + std::to_string(pick);
        doc.SetNode(pick, word);
        if (const int32_t index = model.Live(pick); index != 0) model.At(index).name = word;
        break;
      case 1:
        trace = "text " + std::to_string(pick);
        doc.SetNode(pick, std::nullopt, word);
        if (const int32_t index = model.Live(pick); index != 0) model.At(index).text = word;
        break;
      case 2: {
        trace = "attributes " + std::to_string(pick);
        // The first value carries its own quotes; the second is the bare word.
        const Array<XmlAttribute> attributes{XmlAttribute{word, Text("\"v\"")},
                                             XmlAttribute{Text("b"), word}};
        doc.SetNode(pick, std::nullopt, std::nullopt, attributes);
        if (const int32_t index = model.Live(pick); index != 0) {
          model.At(index).attributes = attributes;
        }
        break;
      }
      case 3:
        trace = "add " + std::to_string(pick);
        ASSERT_EQ(doc.AddNode(pick), model.Add(pick)) << step << " " << trace;
        break;
      default:
        trace = "del " + std::to_string(pick);
        ASSERT_EQ(doc.DeleteNode(pick), model.Delete(pick)) << step << " " << trace;
    }
    if (step % 200 == 0) {
      ExpectSame(doc, model, std::to_string(step) + " " + trace);
      ASSERT_EQ(doc.ToXmlText().str(), model.WriteNode(0));
      ASSERT_EQ(sections, (Array<Bytes>{B("kept <section>")}));
      // The marker followed by ",1." restores the text of the held section.
      ASSERT_EQ(doc.RestoreCdata(B(doc.CdataMarker().str() + ",1.")).str(), "kept <section>");
    }
  }
  ExpectSame(doc, model, trace);
  // A parse of its own after all that: the node table is rebuilt, the section stays.
  ASSERT_EQ(doc.ParseXml(B("<x>" + doc.CdataMarker().str() + ",1.</x>"), 0), 1);
  XmlNode x;
  ASSERT_EQ(doc.GetNode(0, x), 1);
  EXPECT_EQ(x.text.str(), "kept <section>");
  EXPECT_EQ(sections, (Array<Bytes>{B("kept <section>")}));
}

}  // namespace
}  // namespace quorvane
