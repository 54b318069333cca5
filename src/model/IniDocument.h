#pragma once
// The settings file held in memory: its sections and lines, viewing text in
// a TextArena, with name tables for the lookups. Only IniFile uses it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/IniFile.h"
#include "model/IniSyntax.h"
#include "model/NameTable.h"
#include "model/TextArena.h"

namespace alertwell {

// A 64-bit digest of a stream of bytes, whatever pieces they come in: 32
// bytes a step, in four lanes that do not wait for each other.
class ByteDigest {
 public:
  void Add(std::string_view bytes);
  std::uint64_t Value() const;

 private:
  static constexpr std::size_t kBlock = 32;
  void MixBlock(const char* block);
  std::uint64_t lanes_[4] = {1, 2, 3, 4};
  char carry_[kBlock] = {};  // the bytes of a block not complete yet
  std::size_t carried_ = 0;
  std::uint64_t total_ = 0;
};

struct IniFile::Document {
  using Line = ini::Line;
  using NameTable = ini::NameTable;

  struct Section {
    bool hasHeader = false;
    std::string_view header;  // the "[name]" line as read or written
    std::string_view name;    // inside `header`
    // Every key lies before keyEnd; the lines from there on are the blank
    // lines and comments after the last key, where a new key must not go.
    // Made from `unmade` when first needed, hence mutable.
    mutable std::vector<Line> lines;
    mutable std::size_t keyEnd = 0;
    // The section's text whose lines are not made yet: whole lines with
    // their line ends, in pieces. Reading a file only finds the headers, and
    // a section that is only written back or erased, as the templates are by
    // every save, never needs its lines. Never held beside `lines`.
    mutable std::vector<std::string_view> unmade;
    // The pieces are the very text a commit writes: lines a SectionWriter
    // added, each ending in the file's line end. Else they are the file's
    // bytes as read, decoded when their lines are made.
    bool unmadeAsWritten = false;
    // Where decoded text goes.
    TextArena* arena = nullptr;
    // Key -> first line of that name, made at the second lookup: a section
    // that is only written back or erased, as the templates are by a save,
    // never needs it, nor one read once (the template count at start-up),
    // which a scan answers for less.
    mutable NameTable keys;
    mutable bool indexed = true;
    mutable bool scanned = false;

    // Turns `unmade` into lines, as reading the file would have made them.
    void MakeLines() const {
      if (!unmade.empty()) MakeUnmadeLines();
    }

    // While no line is made: calls `each` with every key line `unmade`
    // holds, as MakeLines would make it, until it returns false, keeping
    // no lines. A section read once, as the templates are at start-up,
    // then never holds a line table beside what is made of it.
    // With `key`, only the lines of that name come (a lookup).
    bool VisitUnmadeKeys(const std::function<bool(const Line&)>& each,
                         std::string_view key = std::string_view()) const;
    std::size_t UnmadeLineCount() const;  // IniFile::LineCount
    bool OnlyUnmade() const { return lines.empty() && !unmade.empty(); }
    // The first lookup of an unmade section finds its line so; the next
    // ones make the lines.
    mutable Line foundUnmade;
    mutable bool lookedUp = false;
    // The unmade text is UTF-8 throughout: decoded where it was not.
    mutable bool unmadeDecoded = false;

    std::size_t FindKey(std::string_view key, std::uint64_t hash) const {
      MakeLines();
      if (!indexed) {
        if (!scanned) {
          scanned = true;
          for (std::size_t i = 0; i < keyEnd; ++i) {
            if (lines[i].isKey && ini::SameName(lines[i].key, key)) return i;
          }
          return NameTable::kNone;
        }
        Index();
      }
      return keys.Find(key, hash, [this](std::size_t i) { return lines[i].key; });
    }

    // Feeds the section's text, as read or as a commit would write its
    // lines (each ending in `eol`), to `digest` (IniFile::SectionDigest);
    // makes no lines.
    void Digest(ByteDigest& digest, std::string_view eol) const;

    // `bytes` decoded into the arena, the bytes themselves no longer viewed.
    std::string_view Decoded(std::string_view bytes) const;

   private:
    void MakeUnmadeLines() const;
    void Index() const {
      indexed = true;
      keys.Reserve(keyEnd);
      for (std::size_t i = 0; i < keyEnd; ++i) {
        if (!lines[i].isKey) continue;
        const std::uint64_t hash = ini::NameHash(lines[i].key);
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
  // A file in UTF-16 (it starts with that byte order mark) is held as UTF-8
  // and written back in the form it came in, mark and all.
  enum class Form { kBytes, kUtf16Le, kUtf16Be };
  Form form = Form::kBytes;
  std::string utf16Text;

  // The text the lines view.
  TextArena arena;

  // Memory kept from an erased section and the last commit for the next
  // ones: a save erases and rewrites the whole template section, and fresh
  // memory costs more to touch than to reuse.
  std::vector<Line> freeLines;
  NameTable freeKeys;
  std::unique_ptr<char[]> written;
  std::size_t writtenRoom = 0;
  std::vector<std::string_view> writtenPieces;

  Document() { sections.emplace_back().arena = &arena; }

  // Takes the file's bytes as read.
  void Parse(std::string&& bytes);
  // Gives the lines in [from, to) of `body` to the last section, unmade.
  void GiveLines(std::string_view body, std::size_t from, std::size_t to);

  // The first section of that name, made at the end when there is none.
  std::size_t SectionForWriting(std::string_view sectionName);
  std::size_t NewSection(std::string_view sectionName);
  // A new key line `spelling=value`, its text written as WriteString says.
  Line KeyLine(std::string_view spelling, std::string_view value);
  // The same text with `room` more bytes allotted after it; returns where
  // they start.
  char* WriteKeyLine(std::string_view spelling, std::string_view value, std::size_t room,
                     Line& line);
  // The same for the value its parts make one after another.
  char* WriteKeyLine(std::string_view spelling, std::span<const std::string_view> valueParts,
                     std::size_t room, Line& line);
  // Adds the key line to the end of a section whose lines are not made,
  // as text ready to be written; the value is what its parts make one
  // after another.
  void AppendUnmade(Section& s, std::string_view spelling,
                    std::span<const std::string_view> valueParts);

  Section& AddSection(std::string_view header, std::string_view name) {
    const std::uint64_t hash = ini::NameHash(name);
    if (FindSection(name, hash) == NameTable::kNone) index.Insert(hash, sections.size());
    Section& section = sections.emplace_back();
    section.lines = std::exchange(freeLines, {});
    section.keys = std::exchange(freeKeys, {});
    section.arena = &arena;
    section.hasHeader = true;
    section.header = header;
    section.name = name;
    return section;
  }

  std::size_t FindSection(std::string_view name, std::uint64_t hash) const {
    return index.Find(name, hash, [this](std::size_t i) { return sections[i].name; });
  }

  const Section* Find(std::string_view name) const {
    const std::string_view trimmed = ini::Trim(name);
    const std::size_t i = FindSection(trimmed, ini::NameHash(trimmed));
    return i == NameTable::kNone ? nullptr : &sections[i];
  }
  Section* Find(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).Find(name));
  }

  const Line* FindKey(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (s == nullptr) return nullptr;
    const std::string_view trimmed = ini::Trim(key);
    // No line has an empty key, and to the walk below an empty one means
    // any key at all.
    if (trimmed.empty()) return nullptr;
    if (s->OnlyUnmade() && !std::exchange(s->lookedUp, true)) {
      const Line* found = nullptr;
      s->VisitUnmadeKeys(
          [&](const Line& line) {
            s->foundUnmade = line;
            found = &s->foundUnmade;
            return false;
          },
          trimmed);
      return found;
    }
    const std::size_t i = s->FindKey(trimmed, ini::NameHash(trimmed));
    return i == NameTable::kNone ? nullptr : &s->lines[i];
  }

  // The text of a section that goes, and its memory kept for the next one.
  void Drop(Section& s);
  void RebuildIndex();
  // Copies the live text together when most of it is dropped.
  void CollectIfMostlyDropped();
  // The file's text in pieces: the lines copied into `written`, which keeps
  // its room for the next commit, and between them the text of sections
  // still as written, as it lies.
  std::span<const std::string_view> Serialize();
};

}  // namespace alertwell
