/*
 * Holds the XML property-list reader to the library's reader. A table of small documents covers
 * each element kind and many kinds of damage. The fuzzer's XML seeds and seeded random damage of
 * both must give the same value or the same refusal from the two readers. Other tests pin where
 * the reader's result differs from the library's: dates outside the library's range, keys or
 * strings holding a NUL, and data split by a comment. The file also checks the nesting limit
 * kPropertyListMaxDepth and a dictionary of 50000 keys.
 */
#include "core/xml_plist_reader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/plist_depth.h"
#include "core/plist_io.h"
#include "support/xml_reader_agreement.h"

namespace corvane {
namespace {

// The header that real property-list files carry; inPlist wraps a body in it so each case differs
// from a stored file only in its body.
constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

std::string inPlist(std::string_view body) { return std::string(kHead) + std::string(body) + "\n</plist>\n"; }

// One table entry; what names the case in failure traces, and read is what
// parsePropertyListWithLibrary is expected to give: true for a value, false for absent.
struct Document {
  const char* what;
  std::string xml;
  bool read;  // whether the library reads it
};

// Documents of every kind of element, and of every way to damage one; each
// is read (or refused) by both readers, to the same value.
std::vector<Document> documents() {
  // Each case pins one boundary, for example an entity of eight characters is read but one of nine
  // is refused, and "<true/> " of eight bytes is read while "<true/>" of seven is not.
  return {
      {"store layout",
       inPlist("<dict>\n\t<key>A</key>\n\t<string>b</string>\n\t<key>N</key>\n\t<integer>5</integer>\n</dict>"), true},
      {"no declarations", "<plist><dict><key>a</key><true/></dict></plist>", true},
      {"no plist element", "<dict><key>a</key><false/></dict>", true},
      {"scalar at the top", "<plist><string>only</string></plist>", true},
      {"text after the top value", "<plist><string>x</string></plist> trailing <junk", true},
      {"a second plist after the top value", "<plist><dict/></plist><plist><string>x</string></plist>", true},
      {"empty dict", inPlist("<dict/>"), true},
      {"empty dict with blank", inPlist("<dict />"), true},
      {"empty array open and closed", inPlist("<array></array>"), true},
      {"empty plist", "<plist></plist>", false},
      {"self-closed plist", "<plist/>", false},
      {"only declarations", "<?xml version=\"1.0\"?><!-- nothing -->", false},
      {"empty text", "   \n", false},
      {"entities", inPlist("<string>&lt;a&gt; &amp; &quot;b&quot; &apos;c&apos;</string>"), true},
      {"numeric entities", inPlist("<string>&#65;&#x42;&#X43;&#233;&#x20AC;&#x1F600;</string>"), true},
      {"entity names by prefix", inPlist("<string>&ampere;&ltx;&gtfoo;</string>"), true},
      {"entity with blanks and signs", inPlist("<string>&# 65;&#+66;&#x0x43;</string>"), true},
      {"entity past U+10FFFF", inPlist("<string>&#x110000;</string>"), false},
      {"entity zero", inPlist("<string>&#0;</string>"), false},
      {"entity of eight characters", inPlist("<string>&#0000065;</string>"), true},
      {"entity too long", inPlist("<string>&#00000065;</string>"), false},
      {"entity with trailing text", inPlist("<string>&#65x;</string>"), false},
      {"unknown entity", inPlist("<string>&nbsp;</string>"), false},
      {"empty entity", inPlist("<string>&;</string>"), false},
      {"ampersand without semicolon", inPlist("<string>AT&T</string>"), false},
      {"ampersand last", inPlist("<string>a&</string>"), true},
      {"ampersand last before a comment", inPlist("<string>a&<!-- c -->b</string>"), true},
      {"entity in a key", inPlist("<dict><key>a&amp;b</key><string>v</string></dict>"), true},
      {"CDATA", inPlist("<string>a<![CDATA[<b> & c]]>d</string>"), true},
      {"empty CDATA", inPlist("<string><![CDATA[]]></string>"), true},
      {"unfinished CDATA", inPlist("<string><![CDATA[abc</string>"), false},
      {"other section", inPlist("<string><![FOO[abc]]></string>"), false},
      {"comment in a string", inPlist("<string>a<!-- x -->b</string>"), true},
      {"comment in a key", inPlist("<dict><key>k<!--x-->ey</key><string>v</string></dict>"), true},
      {"comments between elements",
       inPlist("<!-- a --><dict><!-- b --><key>k</key><!-- c --><string>v</string></dict>"), true},
      {"unfinished comment", inPlist("<dict><!-- a </dict>"), false},
      {"declaration in a string", inPlist("<string><!ELEMENT x></string>"), false},
      {"other declaration", "<!ELEMENT plist ANY><plist><true/></plist>", false},
      {"DOCTYPE with subset", "<!DOCTYPE plist [ <!ENTITY x \"y\"> ]><plist><true/></plist>", true},
      {"DOCTYPE with quoted >", "<!DOCTYPE plist \"a>b\"><plist><true/></plist>", true},
      {"unfinished DOCTYPE", "<!DOCTYPE plist [ <!ENTITY x", false},
      {"processing instruction with quoted ?>", "<?xml a=\"?>\"?><plist><true/></plist>", true},
      {"unfinished processing instruction", "<?xml version=\"1.0\"", false},
      {"attributes", inPlist("<dict a=\"1\" b='2'><key x=\">\">k</key><string>v</string></dict>"), true},
      {"blanks in tags", inPlist("<dict\n><key\t>k</key  ><string >v</string\n></dict >"), true},
      {"string keeps blanks", inPlist("<array><string>  a \n</string><string></string><string/></array>"), true},
      {"key keeps blanks", inPlist("<dict><key> k </key><string>v</string></dict>"), true},
      {"empty key", inPlist("<dict><key></key><string>v</string><key><!-- --></key><string>w</string></dict>"), true},
      {"self-closed key is a string", inPlist("<array><key/></array>"), true},
      {"self-closed key as a value", inPlist("<dict><key>a</key><key/></dict>"), true},
      {"self-closed key is no key", inPlist("<dict><key/><string>w</string></dict>"), false},
      {"true and false", inPlist("<array><true/><false/><true></true><false> </false></array>"), true},
      {"text in true", inPlist("<array><true>yes</true></array>"), true},
      {"element in true", inPlist("<array><true><string/></true></array>"), false},
      {"integers",
       inPlist("<array><integer>0</integer><integer>-5</integer><integer>+7</integer>"
               "<integer> 42 </integer><integer>0x1F</integer><integer>010</integer>"
               "<integer>12abc</integer><integer>abc</integer><integer></integer><integer/></array>"),
       true},
      {"integer limits",
       inPlist("<array><integer>9223372036854775807</integer><integer>9223372036854775808</integer>"
               "<integer>18446744073709551615</integer><integer>18446744073709551616</integer>"
               "<integer>-9223372036854775808</integer><integer>-9223372036854775809</integer>"
               "<integer>-99999999999999999999</integer></array>"),
       true},
      {"integer double signs",
       inPlist("<array><integer>--5</integer><integer>+-5</integer><integer>-+5</integer>"
               "<integer>- 5</integer></array>"),
       true},
      {"integer with comment", inPlist("<array><integer>1<!-- x -->2</integer><integer><!-- x --></integer></array>"),
       true},
      {"integer in CDATA", inPlist("<array><integer><![CDATA[77]]></integer></array>"), true},
      {"reals",
       inPlist("<array><real>1.5</real><real>-0.25e3</real><real>1e400</real><real>-inf</real>"
               "<real>nan</real><real>0x1p4</real><real>  3.</real><real>.5x</real><real>x</real>"
               "<real></real><real/></array>"),
       true},
      {"dates",
       inPlist("<array><date>2001-01-01T00:00:00Z</date><date>2010-06-15T12:34:56Z</date>"
               "<date>1970-01-01T00:00:00Z</date><date>2001-01-01T00:00:00</date>"
               "<date>2001-01-01</date><date>2001-01-01T00:00</date><date>garbage text here</date>"
               "<date>2001</date><date></date><date/><date> 2005-02-03T04:05:06Z </date>"
               "<date>2001-13-40T25:61:61Z</date></array>"),
       true},
      {"date far out", inPlist("<array><date>1901-12-14T00:00:00Z</date><date>2069-01-01T00:00:00Z</date></array>"),
       true},
      {"data",
       inPlist("<array><data>AAMTwvHs</data><data>\n\tQUJD\n\tREVG\n</data><data>QQ==</data><data>QUI=</data>"
               "<data>QUJDRA</data><data>Q=Q=</data><data>QQ==QUJD</data><data>QU!JD</data>"
               "<data></data><data/><data>====</data></array>"),
       true},
      {"nested",
       inPlist("<dict><key>a</key><array><dict><key>b</key><array><integer>1</integer></array></dict>"
               "<array/><dict/></array><key>c</key><dict/></dict>"),
       true},
      {"duplicate keys keep the first place",
       inPlist("<dict><key>a</key><string>1</string><key>b</key><string>2</string>"
               "<key>a</key><string>3</string></dict>"),
       true},
      {"duplicate key of a dictionary",
       inPlist("<dict><key>a</key><dict><key>x</key><true/></dict><key>b</key><true/>"
               "<key>a</key><array><false/></array></dict>"),
       true},
      {"key as a value", inPlist("<dict><key>a</key><key>b</key></dict>"), true},
      {"key in an array", inPlist("<array><key>a</key></array>"), true},
      {"key at the top", "<plist><key>k</key></plist>", true},
      {"value without key", inPlist("<dict><string>v</string></dict>"), false},
      {"dangling key", inPlist("<dict><key>a</key></dict>"), true},
      {"key then plist", "<dict><key>a</key><plist><string>v</string></plist></dict>", true},
      {"UID", inPlist("<dict><key>o</key><dict><key>CF$UID</key><integer>3</integer></dict></dict>"), true},
      {"UID at the top", inPlist("<dict><key>CF$UID</key><integer>7</integer></dict>"), true},
      {"UID of a text", inPlist("<dict><key>o</key><dict><key>CF$UID</key><string>3</string></dict></dict>"), true},
      {"not quite UID",
       inPlist("<dict><key>o</key><dict><key>CF$UID</key><integer>3</integer><key>x</key><true/></dict></dict>"), true},
      {"mismatched close", inPlist("<dict></array>"), false},
      {"close without open", inPlist("</dict>"), false},
      {"unclosed dict", "<plist><dict><key>a</key><true/>", false},
      {"unclosed plist after dict", "<plist><dict></dict>", true},
      {"unclosed plist after empty dict", "<plist><dict/>", false},
      {"elements after an empty top dict", "<dict/><key>a</key><true/>", true},
      {"elements after an empty top array", "<array/><string>a</string><array><true/></array>", true},
      {"close after an empty top array", "<array/></array>", false},
      {"unknown element", inPlist("<dict><key>a</key><foo/></dict>"), false},
      {"unknown element at top", "<plist><foo/></plist>", false},
      {"empty tag", inPlist("<></>"), false},
      {"slash tag", inPlist("</>"), false},
      {"text between elements", inPlist("<dict>text<key>a</key><true/></dict>"), false},
      {"text before everything", "x<plist><true/></plist>", false},
      {"missing >", inPlist("<dict<key>a</key><true/></dict>"), false},
      {"unterminated quote", inPlist("<dict a=\"x><key>a</key><true/></dict>"), false},
      {"end tag with blanks and garbage", inPlist("<array><string>a</string x></array>"), false},
      {"end tag of another name", inPlist("<array><string>a</key></array>"), false},
      {"element in a string", inPlist("<array><string>a<b/></string></array>"), false},
      {"string cut short", "<plist><array><string>abc", false},
      {"end tag cut short", "<plist><array><string>abc</str", false},
      {"nested plist in an array", "<array><plist><string>x</string></plist></array>", true},
      {"nested empty plist", "<array><plist></plist></array>", false},
      {"self-closed with slash in name", inPlist("<array><true/ ></array>"), false},
      {"unicode", inPlist("<dict><key>自動</key><string>Ωμέγα — ü</string></dict>"), true},
      {"Latin-1 bytes", inPlist("<dict><key>Caf\xe9</key><string>\xff\xfe</string></dict>"), true},
      {"document of eight bytes", "<true/> ", true},
      {"document of seven bytes", "<true/>", false},
      {"blanks only around", "\n\n  <plist>\n<integer>1</integer>\n</plist>\n\n", true},
      {"byte order mark", "\xef\xbb\xbf<plist><true/></plist>", false},
  };
}

TEST(XmlPlistReader, ReadsWhatTheLibraryReads) {
  for (const Document& doc : documents()) {
    SCOPED_TRACE(std::string(doc.what) + ": " + doc.xml);
    // xmlReadersDisagree returns an empty text when both readers give the same value or both
    // refuse; any other text describes the difference.
    EXPECT_EQ(testing::xmlReadersDisagree(doc.xml), "");
    // Pins the library's own verdict too, so the table cannot drift into cases that both readers
    // refuse for the wrong reason.
    EXPECT_EQ(!parsePropertyListWithLibrary(doc.xml).isAbsent(), doc.read);
  }
}

// The XML property lists among the fuzzer's seeds (real files of every
// release).
std::vector<std::pair<std::string, std::string>> xmlSeeds() {
  std::vector<std::pair<std::string, std::string>> seeds;
  // CORVANE_PLIST_SEEDS is a folder path set at build time; every file in it is read whole as
  // bytes.
  for (const auto& entry : std::filesystem::directory_iterator(CORVANE_PLIST_SEEDS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Files starting with "bplist" are binary property lists, which this reader does not handle,
    // so only the XML ones are kept, named by their file name for traces.
    if (!bytes.str().starts_with("bplist")) seeds.emplace_back(entry.path().filename().string(), bytes.str());
  }
  return seeds;
}

TEST(XmlPlistReader, ReadsTheSeedsAsTheLibraryDoes) {
  const auto seeds = xmlSeeds();
  // A floor on the seed count, so that a wrong or empty seed folder fails instead of passing with
  // nothing compared.
  ASSERT_GE(seeds.size(), 20u);
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testing::xmlReadersDisagree(bytes), "");
  }
}

// Each document and seed damaged at random in the ways that matter to the
// reader (markup characters put in, bytes dropped, the text cut short or
// repeated): both readers still agree. The same damage on every run.
TEST(XmlPlistReader, AgreesWithTheLibraryOnDamagedDocuments) {
  std::vector<std::string> originals;
  for (const Document& doc : documents()) originals.push_back(doc.xml);
  // Seeds of 20000 bytes or more are left out, since every original is damaged 60 times and each
  // copy is read by both readers.
  for (const auto& seed : xmlSeeds())
    if (seed.second.size() < 20000) originals.push_back(seed.second);
  // Damage draws single bytes from this text, for inserting or writing over, so most changes touch
  // markup the reader must handle.
  static constexpr std::string_view kMarkup = "<>/!?-[]&;#x\"= \n\t\0CDATAkeydictarraystringplistinteger";
  std::mt19937 random(20261212);
  size_t read = 0;
  for (const std::string& original : originals) {
    for (int round = 0; round < 60; ++round) {
      std::string doc = original;
      // One to three edits per copy, each at a random place in the text as it stands after the
      // previous edit.
      const int edits = 1 + static_cast<int>(random() % 3);
      // The loop stops once the text is empty, since random() % doc.size() would then divide by
      // zero.
      for (int e = 0; e < edits && !doc.empty(); ++e) {
        const size_t at = random() % doc.size();
        // Five kinds of damage: put in one byte, drop one to four bytes (erase stops at the end),
        // cut the text at `at`, put in a copy of 0 to 15 bytes taken from a random place (substr
        // stops at the end), or write over one byte.
        switch (random() % 5) {
          case 0: doc.insert(at, 1, kMarkup[random() % kMarkup.size()]); break;
          case 1: doc.erase(at, 1 + random() % 4); break;
          case 2: doc.resize(at); break;
          case 3: doc.insert(at, doc.substr(random() % doc.size(), random() % 16)); break;
          default: doc[at] = kMarkup[random() % kMarkup.size()]; break;
        }
      }
      const std::string differs = testing::xmlReadersDisagree(doc);
      // ASSERT stops at the first disagreement and prints the damaged text, which the fixed seed
      // makes repeatable.
      ASSERT_EQ(differs, "") << doc;
      // Counts the damaged copies that the reader still accepts, for the check after the loops.
      read += !readXmlPropertyList(doc).isAbsent();
    }
  }
  // Not every damage refuses the file: the comparison covered values too.
  EXPECT_GT(read, originals.size() * 5);
}

// The differences from the library, each on a fault of the library's.
TEST(XmlPlistReader, KeepsDatesTheLibraryCannotHold) {
  const std::string xml = inPlist("<array><date>2100-01-01T00:00:00Z</date><date>1900-01-01T00:00:00Z</date></array>");
  const Value read = readXmlPropertyList(xml);
  ASSERT_EQ(read.count(), 2u);
  // Seconds are counted from 2001-01-01 UTC: 2100-01-01 is 99 years later with 24 leap days, 36159
  // days × 86400 = 3124137600.
  EXPECT_DOUBLE_EQ(read[0].date()->seconds, 3124137600.0);
  // 1900-01-01 is 101 years earlier with 25 leap days (1900 is not one, 2000 is), 36890 days ×
  // 86400 = 3187296000, so the value is negative.
  EXPECT_DOUBLE_EQ(read[1].date()->seconds, -3187296000.0);
  // What the library makes of them is no date of theirs.
  const Value library = parsePropertyListWithLibrary(xml);
  // Only the later date is compared with the library's value.
  EXPECT_NE(library[0].date()->seconds, 3124137600.0);
}

TEST(XmlPlistReader, RefusesAKeyOrStringWithNul) {
  // Building the string with an explicit length keeps the bytes after the embedded NUL, which a
  // plain literal would cut off.
  const std::string key = inPlist(std::string("<dict><key>a\0b</key><string>v</string></dict>", 46));
  EXPECT_TRUE(readXmlPropertyList(key).isAbsent());
  // The library cuts the key short: another key than the file's.
  EXPECT_TRUE(parsePropertyListWithLibrary(key)["a"].equals("v"));
  const std::string text = inPlist(std::string("<string>a\0b</string>", 20));
  EXPECT_TRUE(readXmlPropertyList(text).isAbsent());
  // For a string value, the reader and the library both refuse.
  EXPECT_TRUE(parsePropertyListWithLibrary(text).isAbsent());
}

TEST(XmlPlistReader, ReadsDataSplitByACommentWhole) {
  // "QUJD" and "REVG" are each four base64 characters; read as one run they give the six bytes
  // "ABCDEF".
  const Value read = readXmlPropertyList(inPlist("<data>QUJD<!-- half -->REVG</data>"));
  ASSERT_NE(read.data(), nullptr);
  EXPECT_EQ(read.data()->bytes, "ABCDEF");
}

// As deep as the library's reading goes, and no deeper.
TEST(XmlPlistReader, RefusesNestingPastTheLimit) {
  // Builds depth nested arrays inside a plist element, with inner at the bottom; nested(3, "")
  // gives <plist><array><array><array></array></array></array></plist>.
  const auto nested = [](int depth, std::string_view inner) {
    std::string xml = "<plist>";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    xml += inner;
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
  };
  // Cases right at the limit, one level past it whether the innermost array is empty or not, a
  // sibling before a nest at the limit, and one far past it; both readers must agree on each.
  for (const std::string& xml : {nested(kPropertyListMaxDepth, "<true/>"), nested(kPropertyListMaxDepth, "<array/>"),
                                 nested(kPropertyListMaxDepth + 1, ""), nested(kPropertyListMaxDepth + 1, "<true/>"),
                                 "<array/>" + nested(kPropertyListMaxDepth, "<true/>"), nested(100000, "")}) {
    SCOPED_TRACE(xml.substr(0, 80));
    EXPECT_EQ(testing::xmlReadersDisagree(xml), "");
  }
  // An element at depth kPropertyListMaxDepth is read, while one more array level is refused.
  EXPECT_FALSE(readXmlPropertyList(nested(kPropertyListMaxDepth, "<true/>")).isAbsent());
  EXPECT_TRUE(readXmlPropertyList(nested(kPropertyListMaxDepth + 1, "")).isAbsent());
}

// A large dictionary keeps every key, in the file's order, each found again.
TEST(XmlPlistReader, ReadsALargeDictionary) {
  // Written in the layout of stored files, one tab-indented key and integer per line.
  std::string xml = std::string(kHead) + "<dict>\n";
  constexpr int kKeys = 50000;
  for (int i = 0; i < kKeys; ++i)
    xml += "\t<key>k" + std::to_string(i) + "</key>\n\t<integer>" + std::to_string(i) + "</integer>\n";
  xml += "</dict>\n</plist>\n";
  const Value read = parsePropertyList(xml);
  ASSERT_EQ(read.count(), static_cast<size_t>(kKeys));
  // The last entry in order has the last key written, so the dictionary keeps the file's order.
  EXPECT_EQ(read.dictionary()->entries()[kKeys - 1].first, "k" + std::to_string(kKeys - 1));
  // A step of 997 looks up 51 of the 50000 keys by name, spread over the whole range.
  for (int i = 0; i < kKeys; i += 997) EXPECT_EQ(read["k" + std::to_string(i)].intValue(), i);
}

}  // namespace
}  // namespace corvane
