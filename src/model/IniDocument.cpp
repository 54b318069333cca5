#include "model/IniDocument.h"

#include <cstring>
#include <memory>

#include "model/TextEncoding.h"

namespace alertwell {

using namespace ini;

void IniFile::Document::Parse(std::string&& bytes) {
  bom = std::string_view(bytes).substr(0, kBom.size()) == kBom;
  const std::size_t start = bom ? kBom.size() : 0;
  std::size_t length = bytes.size() - start;
  // A Ctrl-Z that old editors put at the end is no part of the last value.
  while (length > 0 && bytes[start + length - 1] == '\x1A') --length;
  std::string_view body = std::string_view(bytes).substr(start, length);
  // As DecodeTextFile, without copying text that needs no decoding.
  if (IsValidUtf8(body)) {
    body = arena.Hold(std::move(bytes), start, length);
  } else {
    std::string decoded = DecodeLines(body);
    const std::size_t size = decoded.size();
    body = arena.Hold(std::move(decoded), 0, size);
  }

  // One look at the whole text spares each value its own search for a NUL.
  mayHoldNul = std::memchr(body.data(), '\0', body.size()) != nullptr;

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

void IniFile::Document::AddLine(std::string_view text) {
  std::string_view name;
  if (ParseSectionLine(text, name)) {
    AddSection(text, name);
    return;
  }
  Section& current = sections.back();
  Line line;
  line.text = text;
  // Keys before the first section cannot be reached; they are kept as text.
  if (current.hasHeader && ParseKeyLine(line, mayHoldNul)) {
    current.indexed = false;
    current.lines.push_back(line);
    current.keyEnd = current.lines.size();
  } else {
    current.lines.push_back(line);
  }
}

void IniFile::Document::Drop(Section& s) {
  arena.Drop(s.header.size());
  for (const Line& l : s.lines) arena.Drop(l.text.size());
  if (s.lines.capacity() > freeLines.capacity()) {
    s.lines.clear();
    freeLines = std::move(s.lines);
    freeKeys = std::move(s.keys);
    freeKeys.Reset();
  }
}

void IniFile::Document::RebuildIndex() {
  index.Clear();
  for (std::size_t i = 1; i < sections.size(); ++i) {
    const std::uint64_t hash = NameHash(sections[i].name);
    if (FindSection(sections[i].name, hash) == NameTable::kNone) index.Insert(hash, i);
  }
}

void IniFile::Document::CollectIfMostlyDropped() {
  if (!arena.MostlyDropped()) return;
  std::size_t live = 0;
  for (const Section& s : sections) {
    live += s.header.size();
    for (const Line& l : s.lines) live += l.text.size();
  }
  // The same part of a text after the text has been relocated.
  const auto rebase = [](std::string_view part, std::string_view before,
                         std::string_view after) {
    if (part.empty()) return part;
    return after.substr(static_cast<std::size_t>(part.data() - before.data()), part.size());
  };
  arena.Compact(live, [this, &rebase](const auto& relocate) {
    for (Section& s : sections) {
      const std::string_view oldHeader = relocate(s.header);
      s.name = rebase(s.name, oldHeader, s.header);
      for (Line& l : s.lines) {
        const std::string_view oldText = relocate(l.text);
        l.key = rebase(l.key, oldText, l.text);
        l.value = rebase(l.value, oldText, l.text);
      }
    }
  });
}

std::string_view IniFile::Document::Serialize() {
  const std::string_view eol = crlf ? "\r\n" : "\n";
  std::size_t size = kBom.size();
  for (const Section& s : sections) {
    if (s.hasHeader) size += s.header.size() + eol.size();
    for (const Line& l : s.lines) size += l.text.size() + eol.size();
  }
  if (size > writtenRoom) {
    written = std::make_unique_for_overwrite<char[]>(size);
    writtenRoom = size;
  }
  char* out = written.get();
  const auto put = [&out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  if (bom) put(kBom);
  for (const Section& s : sections) {
    if (s.hasHeader) {
      put(s.header);
      put(eol);
    }
    for (const Line& l : s.lines) {
      if (!l.text.empty()) put(l.text);
      put(eol);
    }
  }
  return std::string_view(written.get(), static_cast<std::size_t>(out - written.get()));
}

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
  char* header = arena.Allocate(size);
  header[0] = '[';
  if (!sectionName.empty()) std::memcpy(header + 1, sectionName.data(), sectionName.size());
  header[size - 1] = ']';
  const std::string_view text(header, size);
  AddSection(text, text.substr(1, sectionName.size()));
  return sections.size() - 1;
}

ini::Line IniFile::Document::KeyLine(std::string_view spelling, std::string_view value) {
  // Saving writes thousands of values, nearly all without a NUL or a line
  // break: one quick look spares them the searches for either.
  const bool plain = !MayHoldControl(value);
  if (!plain) value = value.substr(0, value.find('\0'));
  bool quote = false;
  bool blankOnly = false;
  const std::size_t valueSize = WrittenSizeWithoutNul(value, quote, blankOnly);
  const std::size_t size = spelling.size() + 1 + valueSize;
  char* text = arena.Allocate(size);
  std::memcpy(text, spelling.data(), spelling.size());
  text[spelling.size()] = '=';
  char* valueText = text + spelling.size() + 1;
  if (quote) {
    *valueText++ = '"';
    text[size - 1] = '"';
  }
  const std::size_t copied = valueSize - (quote ? 2 : 0);
  if (copied > 0) std::memcpy(valueText, value.data(), copied);
  if (!plain && HasLineBreak(value.substr(0, copied))) {
    for (char* c = valueText; c != valueText + copied; ++c) {
      if (*c == '\r' || *c == '\n') *c = ' ';
    }
  }
  // The key needs no trimming: both spellings are trimmed already.
  Line line;
  line.isKey = true;
  line.text = std::string_view(text, size);
  line.key = line.text.substr(0, spelling.size());
  // As ValueAsRead would read it back: the text written has no NUL and no
  // edge blanks unless it is blanks only, and its quotes are our own.
  line.value = blankOnly ? std::string_view() : std::string_view(valueText, copied);
  return line;
}

}  // namespace alertwell
