// The settings file's reader against Windows' own: GetPrivateProfileStringW
// and GetPrivateProfileSectionNamesW (Wine's, under scripts/windows-tests.sh)
// over generated files, and over those files after IniFile wrote into them.
//
// Each file is made of what both readers must read alike, and at most one
// feature from the table below. The test fails on any difference in a file
// without such a feature, and on a difference from a feature not marked as
// known; it prints, per feature, how many of its files read differently.
//
// The differences that remain, and why each is harmless:
//
// | Feature                      | Windows (Wine 8)                  | Here | Why harmless |
// |------------------------------|-----------------------------------|-----------------------------|--------------|
// | UTF-8 text in a file without | decodes it in the ANSI code page  | UTF-8 (a line that is not |
// the program's text is UTF-8 and it writes UTF-8; ASCII, all that | |   a byte order mark |
// (Windows-1252)                  |   UTF-8 as Windows-1252)    |   older copies write in keys and
// numbers, reads the same.        | |                              | | |   A Windows-1252 line this
// program rewrites comes back as UTF-8, | |                              | | |   so the write check
// leaves such files out | | a NUL inside a key's name    | the name ends at the NUL          | the
// NUL is part of the name | no text editor or program writes one; the program's own names | | | |
// |   hold none |
//
// Alike, and checked here: every line end (CR LF, LF, a bare CR, mixed),
// blanks (space, tab, vertical tab, form feed, Ctrl-Z) around headers,
// names and values, quotes, a NUL in a value, comments, lines without "=",
// repeated sections and keys in any case, keys before the first header, odd
// headers ("[a]b]", "[x", "[]"), a 70,000-byte line, Windows-1252 text, the
// UTF-8 mark, UTF-16 in either byte order; and every value IniFile writes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/IniFile.h"
#include "model/Text.h"
#include "model/TextEncoding.h"

namespace alertwell {
namespace {

namespace fs = std::filesystem;

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::string Shown(std::string_view text) {
  std::string out;
  for (const char c : text.substr(0, 60)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  if (text.size() > 60) out += "...(" + std::to_string(text.size()) + ")";
  return out;
}

// The NUL-separated list Windows fills a buffer with.
std::vector<std::string> SplitList(const std::vector<wchar_t>& buffer, DWORD length) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (buffer[i] != L'\0') continue;
    if (i > start) items.push_back(Narrow(std::wstring_view(buffer.data() + start, i - start)));
    start = i + 1;
  }
  return items;
}

constexpr DWORD kRoom = 1 << 20;

struct WindowsReader {
  std::wstring path;
  std::vector<wchar_t> buffer = std::vector<wchar_t>(kRoom);

  std::vector<std::string> Sections() {
    const DWORD n = GetPrivateProfileSectionNamesW(buffer.data(), kRoom, path.c_str());
    return SplitList(buffer, n);
  }
  std::vector<std::string> Keys(const std::string& section) {
    const DWORD n = GetPrivateProfileStringW(Wide(section).c_str(), nullptr, L"", buffer.data(),
                                             kRoom, path.c_str());
    return SplitList(buffer, n);
  }
  // Empty for an absent key, as for an empty value: the program's reads
  // give their default for both.
  std::string Value(const std::string& section, const std::string& key) {
    const DWORD n = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), L"",
                                             buffer.data(), kRoom, path.c_str());
    return Narrow(std::wstring_view(buffer.data(), n));
  }
};

// Names each once, compared without regard to ASCII case, the first spelling kept.
std::vector<std::string> Distinct(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const std::string& name : names) {
    if (seen.insert(AsciiLowerCase(name)).second) out.push_back(name);
  }
  return out;
}

std::set<std::string> Folded(const std::vector<std::string>& names) {
  std::set<std::string> out;
  for (const std::string& name : names) out.insert(AsciiLowerCase(name));
  return out;
}

// Every way the two readers read `path` differently.
std::vector<std::string> Differences(const fs::path& path) {
  std::vector<std::string> found;
  WindowsReader windows{path.wstring()};
  IniFile ours(path.string());

  const std::vector<std::string> theirSections = Distinct(windows.Sections());
  const std::vector<std::string> ourSections = ours.SectionNames();
  if (Folded(theirSections) != Folded(ourSections)) found.push_back("the sections differ");
  std::vector<std::string> sections = theirSections;
  sections.insert(sections.end(), ourSections.begin(), ourSections.end());
  for (const std::string& section : Distinct(sections)) {
    // The keys that hold a value: Windows lists no line without "=", which
    // both read as an empty value (the lookups below compare those).
    std::vector<std::string> theirKeys;
    for (const std::string& key : Distinct(windows.Keys(section))) {
      if (!windows.Value(section, key).empty()) theirKeys.push_back(key);
    }
    std::vector<std::string> ourKeys;
    ours.VisitKeys(section, [&](std::string_view key, std::string_view) {
      if (!ours.ReadView(section, key).empty()) ourKeys.emplace_back(key);
      return true;
    });
    ourKeys = Distinct(ourKeys);
    if (Folded(theirKeys) != Folded(ourKeys)) {
      std::string both;
      for (const std::string& key : theirKeys) both += " " + Shown(key);
      both += " | here";
      for (const std::string& key : ourKeys) both += " " + Shown(key);
      found.push_back("[" + Shown(section) + "]: the keys differ: Windows" + both);
    }
    std::vector<std::string> keys = theirKeys;
    keys.insert(keys.end(), ourKeys.begin(), ourKeys.end());
    for (const std::string& key : Distinct(keys)) {
      const std::string theirs = windows.Value(section, key);
      const std::string mine(ours.ReadView(section, key));
      if (theirs != mine) {
        found.push_back("[" + Shown(section) + "] " + Shown(key) + ": Windows \"" + Shown(theirs) +
                        "\", here \"" + Shown(mine) + "\"");
      }
    }
  }
  return found;
}

// ---- the generated files ----

enum Feature {
  kPlain,             // only what both must read alike
  kMixedLineEnds,     // CR LF, LF and a bare CR in one file
  kNoEquals,          // a line that is neither a header, a key nor a comment
  kUtf8WithoutMark,   // UTF-8 text in a file without a byte order mark
  kAnsiText,          // Windows-1252 text in a file without a byte order mark
  kOtherBlanks,       // vertical tab and form feed at edges
  kUnicodeSpaces,     // U+00A0 and U+3000 at edges
  kKeysBeforeHeader,  // key lines before the first section
  kOddHeaders,        // "[a]tail", "[a", "[]", "[a]b]"
  kNonAsciiCase,      // names in two cases beyond ASCII
  kNulInName,         // a NUL inside a key's name
  kFeatureCount
};

struct FeatureInfo {
  const char* name;
  bool knownToDiffer;
};
constexpr FeatureInfo kFeatures[kFeatureCount] = {
    {"plain", false},
    {"mixed line ends", false},
    {"line without =", false},
    {"UTF-8 without a mark", true},
    {"Windows-1252 text", false},
    {"vertical tab, form feed", false},
    {"Unicode spaces", false},
    {"keys before a header", false},
    {"odd headers", false},
    {"names in another case beyond ASCII", false},
    {"NUL in a key name", true},
};

enum class Form { kAnsi, kUtf8Mark, kUtf16Le, kUtf16Be };

class FileMaker {
 public:
  explicit FileMaker(unsigned seed) : random_(seed) {}

  // Whether the last file made is UTF-8 or UTF-16 by its mark.
  bool Marked() const { return form_ != Form::kAnsi; }

  // The file's bytes.
  std::string Make(Feature feature) {
    feature_ = feature;
    form_ = PickForm();
    const char* ends[] = {"\r\n", "\n", "\r"};
    eol_ = ends[Pick(3)];
    std::string text;
    if (feature_ == kKeysBeforeHeader) text += Key() + "=" + Value() + Eol();
    const int sections = Pick(5);
    for (int s = 0; s < sections; ++s) {
      text += Header() + Eol();
      const int lines = Pick(7);
      for (int l = 0; l < lines; ++l) text += Line() + Eol();
    }
    if (Chance(8)) text += "\x1A";
    return Encoded(text);
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Chance(int oneIn) { return Pick(oneIn) == 0; }
  template <std::size_t N>
  std::string From(const char* const (&pool)[N]) {
    return pool[Pick(static_cast<int>(N))];
  }

  Form PickForm() {
    switch (feature_) {
      case kUtf8WithoutMark:
      case kAnsiText:
      case kNulInName: return Form::kAnsi;
      case kUnicodeSpaces:
      case kNonAsciiCase: return Chance(2) ? Form::kUtf16Le : Form::kUtf8Mark;
      default: return static_cast<Form>(Pick(4));
    }
  }

  std::string Eol() {
    if (feature_ == kMixedLineEnds && Chance(3)) return From({"\r\n", "\n", "\r"});
    return eol_;
  }

  std::string Blanks() { return From({"", "", "", " ", "\t", "  ", " \t", "\x1A"}); }

  std::string Edge() {
    switch (feature_) {
      case kOtherBlanks: return Chance(3) ? From({"\v", "\f"}) : "";
      case kUnicodeSpaces: return Chance(3) ? From({"\u00A0", "\u3000"}) : "";
      default: return "";
    }
  }

  std::string Name(const char* const (&pool)[7]) {
    if (feature_ == kNonAsciiCase && Chance(2))
      return From({"\u00e9", "\u00c9", "x\u00e4", "X\u00c4"});
    return From(pool);
  }

  std::string Header() {
    static const char* const names[] = {"Settings 32", "settings 32", "Templates",     "TEMPLATES",
                                        "a",           "b c",         "Template Flags"};
    std::string inside = Blanks() + Name(names) + Blanks();
    std::string header = Blanks() + "[" + inside + "]" + Blanks();
    if (feature_ == kOddHeaders && Chance(2)) {
      header = From({"[", " [x", "[]", "[a]tail", "[a]b]", "[a] ; c", "x[a]"});
    }
    return header;
  }

  std::string Key() {
    static const char* const names[] = {"k",      "K",      "key",        "Key 2",
                                        "UseVar", "usevar", "Template000"};
    std::string key = Edge() + Name(names) + Edge();
    if (feature_ == kNulInName && Chance(2)) key += std::string("\0x", 2);
    return Blanks() + key + Blanks();
  }

  std::string Text() {
    switch (form_) {
      case Form::kAnsi:
        if (feature_ == kAnsiText) return From({"caf\xE9", "\x80 5", "na\xEFve"});
        if (feature_ == kUtf8WithoutMark) return From({"caf\u00e9", "\u20ac 5"});
        return "text";
      default: return From({"caf\u00e9", "\u20ac 5", "\U0001F600", "text"});
    }
  }

  std::string Value() {
    static const char* const plain[] = {"",
                                        "v",
                                        "1",
                                        "-1",
                                        "\"q\"",
                                        "'s'",
                                        "\"open",
                                        "a=b",
                                        "[x]",
                                        "x;y",
                                        "\"\"",
                                        "'mixed\"",
                                        "\" padded \"",
                                        "a \"b\" c",
                                        "\"",
                                        "Quit||Really quit?|1|4|0|0"};
    std::string value = From(plain);
    switch (Pick(6)) {
      case 0: value = Text(); break;
      case 1:
        if (Chance(20)) value = std::string(70000, 'x');
        break;
      case 2:
        if (form_ == Form::kAnsi || form_ == Form::kUtf8Mark) value += std::string("\0tail", 5);
        break;
      default: break;
    }
    return Blanks() + Edge() + value + Edge() + Blanks();
  }

  std::string Line() {
    switch (Pick(9)) {
      case 0: return From({";comment", "; [NotASection]", ";k=v"});
      case 1: return Blanks();
      case 2:
        if (feature_ == kNoEquals) return Blanks() + From({"word", "two words", "Template000"});
        [[fallthrough]];
      default: return Key() + Blanks() + "=" + Value();
    }
  }

  std::string Encoded(const std::string& text) const {
    switch (form_) {
      case Form::kAnsi: return text;
      case Form::kUtf8Mark: return "\xEF\xBB\xBF" + text;
      case Form::kUtf16Le:
      case Form::kUtf16Be: {
        const bool big = form_ == Form::kUtf16Be;
        std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
        AppendAsUtf16(out, text, big);
        return out;
      }
    }
    return text;
  }

  std::mt19937 random_;
  Feature feature_ = kPlain;
  Form form_ = Form::kAnsi;
  std::string eol_;
};

// Values the program may write, each a way a value could read back wrong;
// text beyond ASCII only into a file marked as Unicode (see the table).
void WriteSome(IniFile& ini, std::mt19937& random, bool marked) {
  static const char* const sections[] = {"Settings 32", "Templates", "New one", "a"};
  static const char* const keys[] = {"k", "UseVar", "Template000", "Fresh"};
  static const std::string values[] = {"plain",
                                       " edge blanks ",
                                       "\"quoted\"",
                                       "'single'",
                                       "two\r\nlines",
                                       "tab\tinside",
                                       std::string("nul\0cut", 7),
                                       "",
                                       "   ",
                                       "\x1A"
                                       "ctrl-z\x1A",
                                       "a=b;c[d]",
                                       "\"",
                                       "caf\u00e9 \u20ac"};
  const int writes = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < writes; ++i) {
    ini.WriteString(sections[random() % 4], keys[random() % 4],
                    values[random() % (marked ? 13 : 12)]);
  }
}

TEST(ProfileReaderTest, ReadsGeneratedFilesAsWindowsDoes) {
  const fs::path dir =
      fs::temp_directory_path() / ("alertwell-profile-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(dir);
  FileMaker maker(20270103);
  std::mt19937 writes(7);
  constexpr int kFilesPerFeature = 150;
  struct Tally {
    int files = 0;
    int differing = 0;
    std::string example;
  };
  Tally read[kFeatureCount];
  Tally written;
  int number = 0;
  for (int f = 0; f < kFeatureCount; ++f) {
    for (int i = 0; i < kFilesPerFeature; ++i) {
      // A new name each time: Windows keeps recent files cached by name and time.
      const fs::path path = dir / ("f" + std::to_string(number++) + ".ini");
      std::ofstream(path, std::ios::binary) << maker.Make(static_cast<Feature>(f));
      Tally& tally = read[f];
      ++tally.files;
      if (const std::vector<std::string> found = Differences(path); !found.empty()) {
        ++tally.differing;
        if (tally.differing <= 3)
          tally.example += "\n      " + path.filename().string() + ": " + found.front();
        continue;
      }
      // What is written into a file both read alike, both read alike again
      // (text beyond ASCII goes back as UTF-8, the row in the table above).
      if (f == kAnsiText) continue;
      const fs::path copy = dir / ("w" + std::to_string(number) + ".ini");
      fs::copy_file(path, copy);
      IniFile ini(copy.string());
      WriteSome(ini, writes, maker.Marked());
      ASSERT_TRUE(ini.Commit());
      ++written.files;
      if (const std::vector<std::string> found = Differences(copy); !found.empty()) {
        ++written.differing;
        if (written.differing <= 3)
          written.example += "\n      " + copy.filename().string() + ": " + found.front();
      }
    }
  }
  std::cout << "Files read differently by Windows and here, per feature:\n";
  for (int f = 0; f < kFeatureCount; ++f) {
    std::cout << "  " << kFeatures[f].name << ": " << read[f].differing << " of " << read[f].files
              << (kFeatures[f].knownToDiffer ? " (known)" : "") << "\n";
    if (!read[f].example.empty()) std::cout << "    e.g." << read[f].example << "\n";
    if (!kFeatures[f].knownToDiffer) {
      EXPECT_EQ(read[f].differing, 0) << kFeatures[f].name << ", e.g. " << read[f].example;
    }
  }
  std::cout << "  after writes here: " << written.differing << " of " << written.files << "\n";
  if (!written.example.empty()) std::cout << "    e.g." << written.example << "\n";
  EXPECT_EQ(written.differing, 0) << written.example;
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace alertwell
