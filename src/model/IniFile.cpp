#include "model/IniFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/Text.h"
#include "model/TextEncoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/AccessControlList.h"
#endif

namespace alertwell {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

unsigned char FoldCase(char c) { return static_cast<unsigned char>(AsciiLower(c)); }

// Names match without regard to ASCII case; the hash folds the same way so
// that no lower-cased copy of a name is ever made.
std::uint64_t NameHash(std::string_view name) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : name) {
    h ^= FoldCase(c);
    h *= 1099511628211ull;
  }
  // The probe uses the low bits; spread the last bytes' influence over them.
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// A line break, or `stop`, in a name.
bool HasBreakOr(std::string_view name, char stop) {
  for (const char c : name) {
    if (c == '\r' || c == '\n' || c == stop) return true;
  }
  return false;
}

bool HasLineBreak(std::string_view text) {
  return std::memchr(text.data(), '\n', text.size()) != nullptr ||
         std::memchr(text.data(), '\r', text.size()) != nullptr;
}

std::string ErrnoText(int err) { return std::strerror(err); }

enum class ReadResult { kOk, kMissing, kFailed };

// What a path that is no regular file is, for the message.
std::string NotARegularFile(std::filesystem::file_type type) {
  switch (type) {
    case std::filesystem::file_type::directory:
      return ErrnoText(EISDIR);
    case std::filesystem::file_type::fifo:
      return "It is a named pipe, not a regular file.";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
      return "It is a device, not a regular file.";
    case std::filesystem::file_type::socket:
      return "It is a socket, not a regular file.";
    default:
      return "It is not a regular file.";
  }
}

std::string TooLarge() {
  return "It is larger than " + std::to_string(kMaxTextFileSize >> 20) + " MB.";
}

// Only regular files are opened: opening a named pipe would wait for a
// writer that never comes, and a device may never end. The type is looked
// at first (through links); `why` tells a failure.
ReadResult ReadFileBytes(const std::string& path, std::string& bytes, std::string& why) {
  bytes.clear();
  why.clear();
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return ReadResult::kMissing;
  if (error) {
    why = error.message();
    return ReadResult::kFailed;
  }
  if (!std::filesystem::is_regular_file(status)) {
    why = NotARegularFile(status.type());
    return ReadResult::kFailed;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (!error && size > kMaxTextFileSize) {
    why = TooLarge();
    return ReadResult::kFailed;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return ReadResult::kMissing;
    why = ErrnoText(err);
    return ReadResult::kFailed;
  }
  // Read straight into a buffer of the file's size; the loop only runs on
  // when the file grew meanwhile (or the size is not known).
  if (!error) bytes.resize(static_cast<std::size_t>(size));
  std::size_t have = std::fread(bytes.data(), 1, bytes.size(), f);
  bool tooLarge = false;
  if (have == bytes.size()) {
    char buffer[1 << 16];
    for (;;) {
      const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
      bytes.resize(have);
      bytes.append(buffer, got);
      have += got;
      if (have > kMaxTextFileSize) {
        tooLarge = true;
        break;
      }
      if (got < sizeof buffer) break;
    }
  }
  bytes.resize(have);
  const bool failed = tooLarge || std::ferror(f) != 0;
  if (failed) why = tooLarge ? TooLarge() : ErrnoText(errno != 0 ? errno : EIO);
  std::fclose(f);
  if (failed) {
    bytes = std::string();
    return ReadResult::kFailed;
  }
  return ReadResult::kOk;
}

// One line of a section, viewing text the document holds. Key lines keep
// their text as read so that an untouched file is written back as it was;
// `key` and `value` (blanks trimmed) lie inside `text`.
struct Line {
  std::string_view text;
  std::string_view key;
  std::string_view value;
  bool isKey = false;
};

// The value after the "=" as Windows' profile reader gives it: blanks
// trimmed, cut at a NUL, and one pair of enclosing quotes (double or single)
// removed.
std::string_view ValueAsRead(std::string_view written) {
  std::string_view value = Trimmed(written, kSpacesAndTabs);
  if (const std::size_t nul = value.find('\0'); nul != std::string_view::npos) {
    value = value.substr(0, nul);
  }
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// What WriteString puts after the "=" so that both readers give `value` back:
// a line break becomes a blank and a NUL ends the value (neither can stand in
// a value); a value that would lose its edge blanks or its own enclosing
// quotes is enclosed in double quotes, which the reader removes. A value of
// blanks only stays as it is and reads as empty. Returns the length to write,
// with `quote` telling whether it is enclosed.
std::size_t WrittenValueSize(std::string_view value, bool& quote) {
  if (const std::size_t nul = value.find('\0'); nul != std::string_view::npos) {
    value = value.substr(0, nul);
  }
  const auto loose = [](char c) { return IsBlank(c) || c == '\r' || c == '\n'; };
  const bool edgeBlanks = !value.empty() && (loose(value.front()) || loose(value.back()));
  // Only a value with a loose edge can be blanks only.
  const bool blankOnly = value.empty() || (edgeBlanks && std::all_of(value.begin(), value.end(), loose));
  const bool enclosed = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
  quote = !blankOnly && (edgeBlanks || enclosed);
  return value.size() + (quote ? 2 : 0);
}

// Splits "key = value" into its parts; false for a line that holds no key.
bool ParseKeyLine(Line& line) {
  const std::string_view text = line.text;
  std::size_t b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  if (b == text.size() || text[b] == ';' || text[b] == '[') return false;
  const std::size_t eq = text.find('=', b);
  if (eq == std::string_view::npos) return false;
  std::size_t ke = eq;
  while (ke > b && IsBlank(text[ke - 1])) --ke;
  if (ke == b) return false;
  line.isKey = true;
  line.key = text.substr(b, ke - b);
  line.value = ValueAsRead(text.substr(eq + 1));
  return true;
}

// The name of a "[name]" line; false for any other line.
bool ParseSectionLine(std::string_view text, std::string_view& name) {
  const std::string_view t = Trimmed(text, kSpacesAndTabs);
  if (t.empty() || t.front() != '[') return false;
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = Trimmed(t.substr(1, close - 1), kSpacesAndTabs);
  return true;
}

// Open-addressing map from a name to the index of the first entry of that
// name. The names themselves stay with the entries; `nameAt` fetches them.
class NameTable {
 public:
  static constexpr std::size_t kNone = SIZE_MAX;

  template <class NameAt>
  std::size_t Find(std::string_view name, std::uint64_t hash, const NameAt& nameAt) const {
    if (slots_.empty()) return kNone;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.value == kNone) return kNone;
      if (slot.hash == hash && SameName(nameAt(slot.value), name)) return slot.value;
    }
  }

  // Only for a name that Find() did not find.
  void Insert(std::uint64_t hash, std::size_t value) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
    Place(hash, value);
    ++used_;
  }

  void Clear() {
    slots_ = {};
    used_ = 0;
  }

  // Room for `count` names without growing.
  void Reserve(std::size_t count) {
    if (used_ != 0) return;
    std::size_t size = 16;
    while (count * 4 > size * 3) size *= 2;
    if (size > slots_.size()) slots_.assign(size, Slot{});
  }

  // Empties the table but keeps its room.
  void Reset() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    used_ = 0;
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t value = kNone;
  };

  void Place(std::uint64_t hash, std::size_t value) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (slots_[i].value != kNone) i = (i + 1) & mask;
    slots_[i] = Slot{hash, value};
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
      if (slot.value != kNone) Place(slot.hash, slot.value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace

struct IniFile::Document {
  struct Section {
    bool hasHeader = false;
    std::string_view header;  // the "[name]" line as read or written
    std::string_view name;    // inside `header`
    // Every key lies before keyEnd; the lines from there on are the blank
    // lines and comments after the last key, where a new key must not go.
    std::vector<Line> lines;
    std::size_t keyEnd = 0;
    // Key -> first line of that name, made at the second lookup: a section
    // that is only written back or erased, as the templates are by a save,
    // never needs it, nor one read once (the template count at start-up),
    // which a scan answers for less.
    mutable NameTable keys;
    mutable bool indexed = true;
    mutable bool scanned = false;

    std::size_t FindKey(std::string_view key, std::uint64_t hash) const {
      if (!indexed) {
        if (!scanned) {
          scanned = true;
          for (std::size_t i = 0; i < keyEnd; ++i) {
            if (lines[i].isKey && SameName(lines[i].key, key)) return i;
          }
          return NameTable::kNone;
        }
        Index();
      }
      return keys.Find(key, hash, [this](std::size_t i) { return lines[i].key; });
    }

   private:
    void Index() const {
      indexed = true;
      keys.Reserve(keyEnd);
      for (std::size_t i = 0; i < keyEnd; ++i) {
        if (!lines[i].isKey) continue;
        const std::uint64_t hash = NameHash(lines[i].key);
        if (FindKey(lines[i].key, hash) == NameTable::kNone) keys.Insert(hash, i);
      }
    }
  };

  std::vector<Section> sections;  // sections[0] holds the lines before the first header
  NameTable index;                // name -> first section of that name
  // The section the last write went to: a save writes many keys into one.
  std::size_t lastWritten = NameTable::kNone;
  bool crlf = true;
  bool bom = false;

  // The lines view this text: the file as read, then blocks for what is
  // written later. `held` counts the bytes in use or once in use, `dropped`
  // those no line views any more; when most are dropped the live text is
  // copied together so that repeated saves do not grow the memory.
  static constexpr std::size_t kBlock = 1 << 16;
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };
  std::string source;
  std::vector<Block> blocks;
  char* spare = nullptr;
  std::size_t spareLeft = 0;
  std::size_t held = 0;
  std::size_t dropped = 0;

  // Memory kept from an erased section and the last commit for the next
  // ones: a save erases and rewrites the whole template section, and fresh
  // memory costs more to touch than to reuse.
  std::vector<std::unique_ptr<char[]>> freeBlocks;  // kBlock bytes each
  std::vector<Line> freeLines;
  NameTable freeKeys;
  std::string written;

  Document() { sections.emplace_back(); }

  void Parse(std::string&& bytes) {
    bom = std::string_view(bytes).substr(0, kBom.size()) == kBom;
    const std::size_t start = bom ? kBom.size() : 0;
    std::size_t length = bytes.size() - start;
    // A Ctrl-Z that old editors put at the end is no part of the last value.
    while (length > 0 && bytes[start + length - 1] == '\x1A') --length;
    std::string_view body = std::string_view(bytes).substr(start, length);
    // As DecodeTextFile, without copying text that needs no decoding.
    if (IsValidUtf8(body)) {
      source = std::move(bytes);
      body = std::string_view(source).substr(start, length);
    } else {
      source = DecodeLines(body);
      body = source;
    }
    held = body.size();

    const std::size_t firstEnd = body.find('\n');
    crlf = firstEnd == std::string_view::npos || (firstEnd > 0 && body[firstEnd - 1] == '\r');

    // Lines end in LF, CR LF or a bare CR, as Windows reads them; the CRs
    // before an LF belong to its line end.
    std::size_t pos = 0;
    std::size_t lf = body.find('\n');
    while (pos < body.size()) {
      if (lf != std::string_view::npos && lf < pos) lf = body.find('\n', pos);
      const std::size_t end = lf == std::string_view::npos ? body.size() : lf;
      const void* cr = std::memchr(body.data() + pos, '\r', end - pos);
      const std::size_t stop =
          cr == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(cr) - body.data());
      AddLine(body.substr(pos, stop - pos));
      pos = stop;
      while (pos < end && body[pos] == '\r') ++pos;
      if (pos == end) ++pos;
    }
  }

  void AddLine(std::string_view text) {
    std::string_view name;
    if (ParseSectionLine(text, name)) {
      AddSection(text, name);
      return;
    }
    Section& current = sections.back();
    Line line;
    line.text = text;
    // Keys before the first section cannot be reached; they are kept as text.
    if (current.hasHeader && ParseKeyLine(line)) {
      current.indexed = false;
      current.lines.push_back(line);
      current.keyEnd = current.lines.size();
    } else {
      current.lines.push_back(line);
    }
  }

  // The first section of that name, made at the end when there is none.
  std::size_t SectionForWriting(std::string_view sectionName);
  std::size_t NewSection(std::string_view sectionName);
  // A new key line `spelling=value`, its text written as WriteString says.
  Line KeyLine(std::string_view spelling, std::string_view value);

  Section& AddSection(std::string_view header, std::string_view name) {
    const std::uint64_t hash = NameHash(name);
    if (FindSection(name, hash) == NameTable::kNone) index.Insert(hash, sections.size());
    Section& section = sections.emplace_back();
    section.lines = std::exchange(freeLines, {});
    section.keys = std::exchange(freeKeys, {});
    section.hasHeader = true;
    section.header = header;
    section.name = name;
    return section;
  }

  std::size_t FindSection(std::string_view name, std::uint64_t hash) const {
    return index.Find(name, hash, [this](std::size_t i) { return sections[i].name; });
  }

  const Section* Find(std::string_view name) const {
    const std::string_view trimmed = Trimmed(name, kSpacesAndTabs);
    const std::size_t i = FindSection(trimmed, NameHash(trimmed));
    return i == NameTable::kNone ? nullptr : &sections[i];
  }
  Section* Find(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).Find(name));
  }

  const Line* FindKey(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (s == nullptr) return nullptr;
    const std::string_view trimmed = Trimmed(key, kSpacesAndTabs);
    const std::size_t i = s->FindKey(trimmed, NameHash(trimmed));
    return i == NameTable::kNone ? nullptr : &s->lines[i];
  }

  // Room for `size` bytes of new text.
  char* Allocate(std::size_t size) {
    held += size;
    if (size > spareLeft) {
      // A long line gets a block of its own rather than wasting the rest of one.
      if (size > kBlock / 4) {
        blocks.push_back(Block{std::make_unique_for_overwrite<char[]>(size), size});
        return blocks.back().bytes.get();
      }
      if (freeBlocks.empty()) {
        blocks.push_back(Block{std::make_unique_for_overwrite<char[]>(kBlock), kBlock});
      } else {
        blocks.push_back(Block{std::move(freeBlocks.back()), kBlock});
        freeBlocks.pop_back();
      }
      spare = blocks.back().bytes.get();
      spareLeft = kBlock;
    }
    char* out = spare;
    spare += size;
    spareLeft -= size;
    return out;
  }

  void Drop(Section& s) {
    dropped += s.header.size();
    for (const Line& l : s.lines) dropped += l.text.size();
    if (s.lines.capacity() > freeLines.capacity()) {
      s.lines.clear();
      freeLines = std::move(s.lines);
      freeKeys = std::move(s.keys);
      freeKeys.Reset();
    }
  }

  void RebuildIndex() {
    index.Clear();
    for (std::size_t i = 1; i < sections.size(); ++i) {
      const std::uint64_t hash = NameHash(sections[i].name);
      if (FindSection(sections[i].name, hash) == NameTable::kNone) index.Insert(hash, i);
    }
  }

  void CollectIfMostlyDropped() {
    if (dropped < (1 << 16) || dropped * 2 < held) return;
    std::size_t live = 0;
    for (const Section& s : sections) {
      live += s.header.size();
      for (const Line& l : s.lines) live += l.text.size();
    }
    auto block = std::make_unique_for_overwrite<char[]>(live == 0 ? 1 : live);
    char* to = block.get();
    const auto relocate = [&to](std::string_view& text) {
      if (!text.empty()) std::memcpy(to, text.data(), text.size());
      const std::string_view moved(to, text.size());
      to += text.size();
      return std::exchange(text, moved);
    };
    // The same part of a text after the text has been relocated.
    const auto rebase = [](std::string_view part, std::string_view before,
                           std::string_view after) {
      if (part.empty()) return part;
      return after.substr(static_cast<std::size_t>(part.data() - before.data()), part.size());
    };
    for (Section& s : sections) {
      const std::string_view oldHeader = relocate(s.header);
      s.name = rebase(s.name, oldHeader, s.header);
      for (Line& l : s.lines) {
        const std::string_view oldText = relocate(l.text);
        l.key = rebase(l.key, oldText, l.text);
        l.value = rebase(l.value, oldText, l.text);
      }
    }
    source = std::string();
    // Blocks are kept for the text still to come, as many as held the
    // dropped text.
    for (Block& b : blocks) {
      if (b.size == kBlock && (freeBlocks.size() + 1) * kBlock <= dropped) {
        freeBlocks.push_back(std::move(b.bytes));
      }
    }
    blocks.clear();
    blocks.push_back(Block{std::move(block), live});
    spare = nullptr;
    spareLeft = 0;
    held = live;
    dropped = 0;
  }

  // Into `written`, which keeps its room for the next commit.
  std::string_view Serialize() {
    const std::string_view eol = crlf ? "\r\n" : "\n";
    std::size_t size = kBom.size();
    for (const Section& s : sections) {
      if (s.hasHeader) size += s.header.size() + eol.size();
      for (const Line& l : s.lines) size += l.text.size() + eol.size();
    }
    std::string& out = written;
    out.clear();
    out.reserve(size);
    if (bom) out += kBom;
    for (const Section& s : sections) {
      if (s.hasHeader) {
        out += s.header;
        out += eol;
      }
      for (const Line& l : s.lines) {
        out += l.text;
        out += eol;
      }
    }
    return out;
  }
};

IniFile::IniFile(std::string path) : path_(std::move(path)), doc_(std::make_unique<Document>()) {
  std::string bytes;
  std::string why;
  switch (ReadFileBytes(path_, bytes, why)) {
    case ReadResult::kMissing:
      return;
    case ReadResult::kFailed:
      // Reading such a file as empty would let the next save wipe it.
      throw SettingsError(why);
    case ReadResult::kOk:
      doc_->Parse(std::move(bytes));
      return;
  }
}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  const Line* line = doc_->FindKey(section, key);
  if (line == nullptr || line->value.empty()) return std::string(fallback);
  return std::string(line->value);
}

std::string_view IniFile::ReadView(std::string_view section, std::string_view key) const {
  const Line* line = doc_->FindKey(section, key);
  return line == nullptr ? std::string_view() : line->value;
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
  const Line* line = doc_->FindKey(section, key);
  if (line == nullptr || line->value.empty()) return fallback;
  const std::string_view v = line->value;
  std::size_t i = 0;
  const bool negative = v[0] == '-';
  if (negative) ++i;
  std::int64_t magnitude = 0;
  constexpr std::int64_t kLimit = static_cast<std::int64_t>(INT32_MAX) + 1;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
    if (magnitude < kLimit) magnitude = magnitude * 10 + (v[i] - '0');
  }
  if (negative) {
    magnitude = -magnitude;
    return magnitude < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(magnitude);
  }
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(magnitude);
}

void IniFile::VisitKeys(
    std::string_view section,
    const std::function<bool(std::string_view key, std::string_view value)>& visit) const {
  const Document::Section* s = doc_->Find(section);
  if (s == nullptr) return;
  for (std::size_t i = 0; i < s->keyEnd; ++i) {
    const Line& line = s->lines[i];
    if (line.isKey && !visit(line.key, line.value)) return;
  }
}

std::size_t IniFile::LineCount(std::string_view section) const {
  const Document::Section* s = doc_->Find(section);
  return s == nullptr ? 0 : s->lines.size();
}

namespace {

// Names that the reader would split differently are refused rather than
// written into a file that then reads back wrong.
bool IsWritableKey(std::string_view keyName) {
  return !keyName.empty() && !HasBreakOr(keyName, '=') && keyName.front() != ';' &&
         keyName.front() != '[';
}

}  // namespace

std::size_t IniFile::Document::SectionForWriting(std::string_view sectionName) {
  std::size_t sectionAt = lastWritten;
  if (sectionAt == NameTable::kNone || !SameName(sections[sectionAt].name, sectionName)) {
    sectionAt = FindSection(sectionName, NameHash(sectionName));
  }
  if (sectionAt == NameTable::kNone) sectionAt = NewSection(sectionName);
  lastWritten = sectionAt;
  return sectionAt;
}

std::size_t IniFile::Document::NewSection(std::string_view sectionName) {
  const std::size_t size = sectionName.size() + 2;
  char* header = Allocate(size);
  header[0] = '[';
  if (!sectionName.empty()) std::memcpy(header + 1, sectionName.data(), sectionName.size());
  header[size - 1] = ']';
  const std::string_view text(header, size);
  AddSection(text, text.substr(1, sectionName.size()));
  return sections.size() - 1;
}

Line IniFile::Document::KeyLine(std::string_view spelling, std::string_view value) {
  bool quote = false;
  const std::size_t valueSize = WrittenValueSize(value, quote);
  const std::size_t size = spelling.size() + 1 + valueSize;
  char* text = Allocate(size);
  std::memcpy(text, spelling.data(), spelling.size());
  text[spelling.size()] = '=';
  char* valueText = text + spelling.size() + 1;
  if (quote) {
    *valueText++ = '"';
    text[size - 1] = '"';
  }
  const std::size_t copied = valueSize - (quote ? 2 : 0);
  if (copied > 0) std::memcpy(valueText, value.data(), copied);
  if (HasLineBreak(value.substr(0, copied))) {
    for (char* c = valueText; c != valueText + copied; ++c) {
      if (*c == '\r' || *c == '\n') *c = ' ';
    }
  }
  // The key needs no trimming: both spellings are trimmed already.
  Line line;
  line.isKey = true;
  line.text = std::string_view(text, size);
  line.key = line.text.substr(0, spelling.size());
  line.value = ValueAsRead(line.text.substr(spelling.size() + 1));
  return line;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view sectionName = Trimmed(section, kSpacesAndTabs);
  const std::string_view keyName = Trimmed(key, kSpacesAndTabs);
  if (HasBreakOr(sectionName, ']') || !IsWritableKey(keyName)) return false;

  Document& doc = *doc_;
  Document::Section& s = doc.sections[doc.SectionForWriting(sectionName)];
  const std::uint64_t keyHash = NameHash(keyName);
  const std::size_t existing = s.FindKey(keyName, keyHash);
  // An existing key keeps the spelling the file gave it.
  const Line line =
      doc.KeyLine(existing != NameTable::kNone ? s.lines[existing].key : keyName, value);
  if (existing != NameTable::kNone) {
    doc.dropped += s.lines[existing].text.size();
    s.lines[existing] = line;
    doc.CollectIfMostlyDropped();
  } else {
    s.keys.Insert(keyHash, s.keyEnd);
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(s.keyEnd), line);
    ++s.keyEnd;
  }
  return true;
}

IniFile::SectionWriter IniFile::ReplaceSection(std::string_view section) {
  const std::string_view name = Trimmed(section, kSpacesAndTabs);
  if (HasBreakOr(name, ']')) return SectionWriter(nullptr, 0);
  EraseSection(name);
  return SectionWriter(doc_.get(), doc_->SectionForWriting(name));
}

bool IniFile::SectionWriter::Add(std::string_view key, std::string_view value) {
  const std::string_view keyName = Trimmed(key, kSpacesAndTabs);
  if (doc_ == nullptr || !IsWritableKey(keyName)) return false;
  // No lookup: the keys are new, and the index is made when first needed.
  Document::Section& s = doc_->sections[section_];
  s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(s.keyEnd),
                 doc_->KeyLine(keyName, value));
  ++s.keyEnd;
  s.indexed = false;
  return true;
}

bool IniFile::EraseSection(std::string_view section) {
  const std::string_view name = Trimmed(section, kSpacesAndTabs);
  Document& doc = *doc_;
  if (doc.FindSection(name, NameHash(name)) == NameTable::kNone) return true;
  // Every section of that name goes, so that no older copy resurfaces.
  auto& sections = doc.sections;
  std::size_t kept = 1;
  for (std::size_t i = 1; i < sections.size(); ++i) {
    if (SameName(sections[i].name, name)) {
      doc.Drop(sections[i]);
    } else {
      if (kept != i) sections[kept] = std::move(sections[i]);
      ++kept;
    }
  }
  sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(kept), sections.end());
  doc.lastWritten = NameTable::kNone;
  doc.RebuildIndex();
  doc.CollectIfMostlyDropped();
  return true;
}

bool IniFile::Commit(std::string* error) {
  return ReplaceFileAtomically(path_, doc_->Serialize(), error);
}

bool IniFile::CommitKeepingOld(const std::string& backupPath, std::string* error) {
  return ReplaceFileKeepingOld(path_, doc_->Serialize(), backupPath, error);
}

std::int16_t ToInt16(std::int32_t value, std::string_view key) {
  if (value < INT16_MIN || value > INT16_MAX) {
    throw SettingsError("The value " + std::to_string(value) + " of " + std::string(key) +
                        " is outside the range -32768 to 32767.");
  }
  return static_cast<std::int16_t>(value);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::string why;
  return ReadFileBytes(path, bytes, why) == ReadResult::kOk;
}

namespace {

// Writes `content` over `path` atomically. The new file gets the mode, owner
// and access list of `permissionsFrom` when given, else those of the file it
// replaces.
bool WriteReplacing(const std::string& path, std::string_view content,
                    const std::string& permissionsFrom, std::string* error,
                    const std::string& backupPath = std::string());

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view content, std::string* error) {
  return WriteReplacing(path, content, std::string(), error);
}

bool ReplaceFileKeepingOld(const std::string& path, std::string_view content,
                           const std::string& backupPath, std::string* error) {
  return WriteReplacing(path, content, std::string(), error, backupPath);
}

bool CopyFileAtomically(const std::string& from, const std::string& to) {
  std::string bytes;
  if (!ReadWholeFile(from, bytes)) return false;
  // The copy may be read by whoever may read the original, and no one else.
  return WriteReplacing(to, bytes, from, nullptr);
}

namespace {

std::string ParentFolder(const std::string& path) {
#ifdef _WIN32
  const std::size_t cut = path.find_last_of("\\/:");
#else
  const std::size_t cut = path.find_last_of('/');
#endif
  if (cut == std::string::npos) return ".";
  if (cut == 0) return path.substr(0, 1);
#ifdef _WIN32
  if (path[cut] == ':') return path.substr(0, cut + 1);
#endif
  return path.substr(0, cut);
}

std::string BaseName(const std::string& path) {
#ifdef _WIN32
  const std::size_t cut = path.find_last_of("\\/:");
#else
  const std::size_t cut = path.find_last_of('/');
#endif
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
  return false;
}

}  // namespace

#ifdef _WIN32

namespace {

std::string LastErrorText(DWORD code) {
  char buffer[256] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 code, 0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == '.')) {
    text.pop_back();
  }
  return text.empty() ? "Windows error " + std::to_string(code) : text;
}

}  // namespace

namespace {

bool WriteReplacing(const std::string& path, std::string_view content, const std::string&,
                    std::string* error, const std::string& backupPath) {
  if (error != nullptr) error->clear();
  const DWORD attrs = GetFileAttributesA(path.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES) {
    if ((attrs & FILE_ATTRIBUTE_DIRECTORY) != 0) return Fail(error, "Is a directory");
    if ((attrs & FILE_ATTRIBUTE_READONLY) != 0) return false;  // refused, nothing to explain
  }
  const std::string folder = ParentFolder(path);
  const std::string prefix =
      folder + (folder.back() == '\\' || folder.back() == '/' || folder.back() == ':' ? "" : "\\") +
      "." + BaseName(path) + ".";
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string temp;
  for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = prefix + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount() + attempt);
    file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return Fail(error, LastErrorText(GetLastError()));

  bool ok = true;
  DWORD code = 0;
  std::size_t done = 0;
  while (ok && done < content.size()) {
    const std::size_t chunk = std::min<std::size_t>(content.size() - done, 1u << 20);
    DWORD written = 0;
    if (!WriteFile(file, content.data() + done, static_cast<DWORD>(chunk), &written, nullptr)) {
      ok = false;
      code = GetLastError();
    }
    done += written;
  }
  if (ok && !FlushFileBuffers(file)) {
    ok = false;
    code = GetLastError();
  }
  CloseHandle(file);
  if (ok && !backupPath.empty() && attrs != INVALID_FILE_ATTRIBUTES) {
    CopyFileAtomically(path, backupPath);
  }
  if (ok && !MoveFileExA(temp.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    code = GetLastError();
  }
  if (!ok) {
    DeleteFileA(temp.c_str());
    return Fail(error, LastErrorText(code));
  }
  return true;
}

}  // namespace

void SetSlowSaveForTests(long) {}

#else

namespace {

bool WriteAll(int fd, std::string_view content, int& err) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A save that was killed leaves its temporary copy behind; the next save of
// the same file clears such leftovers (only one copy of the program writes
// its folder, so no other save can be under way).
void RemoveStaleTemporaries(const std::string& folder, const std::string& base) {
  const std::string prefix = "." + base + ".";
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 &&
        it->is_regular_file(error)) {
      std::filesystem::remove(it->path(), error);
    }
  }
}

std::atomic<long> g_slowSaveMs{0};

long TestSlowSaveMs() { return g_slowSaveMs.load(); }

void TestSlowSavePause() {
  const long ms = TestSlowSaveMs();
  if (ms <= 0) return;
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

bool WriteContent(int fd, std::string_view content, int& err) {
  if (TestSlowSaveMs() <= 0) return WriteAll(fd, content, err);
  const std::size_t half = content.size() / 2;
  if (!WriteAll(fd, content.substr(0, half), err)) return false;
  TestSlowSavePause();
  return WriteAll(fd, content.substr(half), err);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// The file a chain of links at `path` ends at, which need not exist yet (a
// link that a dotfile manager made before its target): a save writes that
// file and leaves the links as they are.
std::string FollowLinks(const std::string& path, std::error_code& error) {
  namespace fs = std::filesystem;
  fs::path current = path;
  for (int hops = 0;; ++hops) {
    const fs::file_status status = fs::symlink_status(current, error);
    if (status.type() == fs::file_type::not_found) error.clear();
    if (error || !fs::is_symlink(status)) return current.string();
    if (hops == 40) {
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return {};
    }
    fs::path next = fs::read_symlink(current, error);
    if (error) return {};
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
}

// Gives the file at `target` the second name `backupPath`, replacing what
// stood there; false where the file system has no hard links (or the two lie
// on different ones), or the backup's name is a link itself (whose target a
// copy writes).
bool LinkAsBackup(const std::string& target, const std::string& backupPath) {
  struct stat st {};
  if (::lstat(backupPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  const std::string folder = ParentFolder(backupPath);
  const std::string prefix = folder + (folder == "/" ? "" : "/") + "." + BaseName(backupPath) + ".";
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                       static_cast<std::uint64_t>(::time(nullptr));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      name += kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    if (::link(target.c_str(), name.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool renamed = ::rename(name.c_str(), backupPath.c_str()) == 0;
    // Over a name of the same file the rename does nothing and leaves both.
    ::unlink(name.c_str());
    return renamed;
  }
  return false;
}

bool WriteReplacing(const std::string& path, std::string_view content,
                    const std::string& permissionsFrom, std::string* error,
                    const std::string& backupPath) {
  if (error != nullptr) error->clear();
  std::error_code linkError;
  const std::string target = FollowLinks(path, linkError);
  if (linkError) return Fail(error, linkError.message());
  struct stat st {};
  bool exists = false;
  if (::stat(target.c_str(), &st) == 0) {
    exists = true;
  } else if (errno != ENOENT) {
    return Fail(error, ErrnoText(errno));
  }
  if (exists) {
    if (!S_ISREG(st.st_mode)) return Fail(error, ErrnoText(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    // The mode bits count too: root may write a file nobody may write, and a
    // rename would replace it even without write access to the file itself.
    if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return false;
  }
  std::string permissionsPath = exists ? target : std::string();
  struct stat permissions = st;
  if (!permissionsFrom.empty() && ::stat(permissionsFrom.c_str(), &permissions) == 0) {
    permissionsPath = permissionsFrom;
  }

  const std::string folder = ParentFolder(target);
  std::string temp = folder + (folder == "/" ? "" : "/") + "." + BaseName(target) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(error, ErrnoText(errno));

  int err = 0;
  bool ok = WriteContent(fd, content, err);
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  const bool keepsPermissions = !permissionsPath.empty();
  // Best effort, before the mode (which then sets the list's mask): a list
  // that cannot be copied costs no data.
  if (ok && keepsPermissions) CopyAccessControlList(permissionsPath, temp);
  if (ok && ::fchmod(fd, keepsPermissions ? (permissions.st_mode & 07777) : NewFileMode()) != 0) {
    ok = false;
    err = errno;
  }
  if (ok && keepsPermissions &&
      (permissions.st_uid != ::geteuid() || permissions.st_gid != ::getegid())) {
    // Best effort: only root can hand the file back to its owner.
    if (::fchown(fd, permissions.st_uid, permissions.st_gid) != 0) {
    }
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok) TestSlowSavePause();
  // The old file is whole until the rename below replaces it; the backup
  // takes it just before.
  if (ok && exists && !backupPath.empty() && !LinkAsBackup(target, backupPath)) {
    CopyFileAtomically(target, backupPath);
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return Fail(error, ErrnoText(err));
  }
  // Make the rename itself durable.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  RemoveStaleTemporaries(folder, BaseName(target));
  if (!backupPath.empty()) RemoveStaleTemporaries(ParentFolder(backupPath), BaseName(backupPath));
  return true;
}

}  // namespace

void SetSlowSaveForTests(long milliseconds) { g_slowSaveMs = std::max(0L, milliseconds); }

#endif

}  // namespace alertwell
