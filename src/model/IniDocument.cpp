#include "model/IniDocument.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "model/TextEncoding.h"

namespace alertwell {

using namespace ini;

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Calls `each` with every line of `text`, until it returns false. Lines end
// in LF, CR LF or a bare CR, as Windows reads them; the CRs before an LF
// belong to its line end.
template <class Each>
bool ForEachLine(std::string_view text, const Each& each) {
  std::size_t pos = 0;
  std::size_t lf = text.find('\n');
  while (pos < text.size()) {
    if (lf != std::string_view::npos && lf < pos) lf = text.find('\n', pos);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
    const void* cr = std::memchr(text.data() + pos, '\r', end - pos);
    const std::size_t stop =
        cr == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
    if (!each(text.substr(pos, stop - pos))) return false;
    pos = stop;
    while (pos < end && text[pos] == '\r') ++pos;
    if (pos == end) ++pos;
  }
  return true;
}

}  // namespace

void IniFile::Document::Parse(std::string&& bytes) {
  // Windows reads a file that starts with a UTF-16 byte order mark as
  // UTF-16 (Notepad's "Unicode"); the rest works on its UTF-8 form.
  if (bytes.size() >= 2 && (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))) {
    form = bytes[0] == '\xFE' ? Form::kUtf16Be : Form::kUtf16Le;
    bytes = Utf16ToUtf8(std::string_view(bytes).substr(2), form == Form::kUtf16Be);
  }
  bom = std::string_view(bytes).substr(0, kBom.size()) == kBom;
  const std::size_t start = bom ? kBom.size() : 0;
  std::size_t length = bytes.size() - start;
  // A Ctrl-Z that old editors put at the end is no part of the last value.
  while (length > 0 && bytes[start + length - 1] == '\x1A') --length;
  // The bytes are decoded as DecodeTextFile would, a line that is not valid
  // UTF-8 read as Windows-1252, but only where they are needed: the headers
  // here, a section's lines when they are made. Decoding leaves the bytes
  // that shape the file (line ends, blanks, brackets) as they are.
  const std::string_view body = arena.Hold(std::move(bytes), start, length);

  const std::size_t firstEnd = body.find('\n');
  crlf = firstEnd == std::string_view::npos || (firstEnd > 0 && body[firstEnd - 1] == '\r');

  // Only the headers are found here: a "[" with nothing but blanks between
  // it and the start of its line. The lines between them are made when
  // first needed.
  std::size_t linesFrom = 0;  // where the last section's lines begin
  std::size_t from = 0;
  while (from < body.size()) {
    const void* found = std::memchr(body.data() + from, '[', body.size() - from);
    if (found == nullptr) break;
    const std::size_t open = static_cast<std::size_t>(static_cast<const char*>(found) - body.data());
    std::size_t lineStart = open;
    while (lineStart > 0 && IsBlank(body[lineStart - 1])) --lineStart;
    from = open + 1;
    if (lineStart > 0 && !IsLineEnd(body[lineStart - 1])) continue;
    std::size_t stop = open;
    while (stop < body.size() && !IsLineEnd(body[stop])) ++stop;
    from = stop;
    std::string_view text = body.substr(lineStart, stop - lineStart);
    std::string_view name;
    if (!ParseSectionLine(text, name)) continue;
    if (!IsValidUtf8(text)) {
      text = sections.front().Decoded(text);
      ParseSectionLine(text, name);
    }
    GiveLines(body, linesFrom, lineStart);
    AddSection(text, name);
    while (from < body.size() && body[from] == '\r') ++from;
    if (from < body.size() && body[from] == '\n') ++from;
    linesFrom = from;
  }
  GiveLines(body, linesFrom, body.size());
}

void IniFile::Document::GiveLines(std::string_view body, std::size_t from, std::size_t to) {
  if (from >= to) return;
  Section& s = sections.back();
  s.unmade.push_back(body.substr(from, to - from));
  s.unmadeAsWritten = false;
}

std::string_view IniFile::Document::Section::Decoded(std::string_view bytes) const {
  const std::string decoded = DecodeLines(bytes);
  char* text = arena->Allocate(decoded.size());
  if (!decoded.empty()) std::memcpy(text, decoded.data(), decoded.size());
  arena->Drop(bytes.size());
  return std::string_view(text, decoded.size());
}

void ByteDigest::MixBlock(const char* block) {
  for (std::size_t lane = 0; lane < 4; ++lane) {
    std::uint64_t word;
    std::memcpy(&word, block + 8 * lane, sizeof word);
    std::uint64_t& h = lanes_[lane];
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
  }
}

void ByteDigest::Add(std::string_view bytes) {
  total_ += bytes.size();
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  if (carried_ != 0) {
    const std::size_t taken = std::min(left, kBlock - carried_);
    std::memcpy(carry_ + carried_, p, taken);
    carried_ += taken;
    p += taken;
    left -= taken;
    if (carried_ < kBlock) return;
    MixBlock(carry_);
    carried_ = 0;
  }
  for (; left >= kBlock; p += kBlock, left -= kBlock) MixBlock(p);
  if (left > 0) std::memcpy(carry_, p, left);
  carried_ = left;
}

std::uint64_t ByteDigest::Value() const {
  ByteDigest last = *this;
  std::memset(last.carry_ + carried_, 0, kBlock - carried_);
  last.MixBlock(last.carry_);
  std::uint64_t h = total_;
  for (const std::uint64_t lane : last.lanes_) h = (h ^ lane) * 0x9E3779B97F4A7C15ull ^ (h >> 29);
  return h;
}

void IniFile::Document::Section::Digest(ByteDigest& digest, std::string_view eol) const {
  for (const Line& line : lines) {
    digest.Add(line.text);
    digest.Add(eol);
  }
  for (const std::string_view piece : unmade) digest.Add(piece);
}

bool IniFile::Document::Section::VisitUnmadeKeys(const std::function<bool(const Line&)>& each,
                                                 std::string_view key) const {
  if (!hasHeader) return true;
  if (!unmadeAsWritten && !std::exchange(unmadeDecoded, true)) {
    // Decoded once: the lines made later view the same text.
    for (std::string_view& piece : unmade) {
      if (!IsValidUtf8(piece)) piece = Decoded(piece);
    }
  }
  for (const std::string_view piece : unmade) {
    const bool mayHoldNul =
        !unmadeAsWritten && std::memchr(piece.data(), '\0', piece.size()) != nullptr;
    const bool goOn = ForEachLine(piece, [&](std::string_view text) {
      // A lookup passes over a line whose start cannot be its key, before
      // the whole line is read.
      if (!key.empty()) {
        std::size_t b = 0;
        while (b < text.size() && IsBlank(text[b])) ++b;
        if (text.size() - b < key.size() || !SameName(text.substr(b, key.size()), key)) return true;
      }
      Line line;
      line.text = text;
      if (!ParseKeyLine(line, mayHoldNul)) return true;
      return (!key.empty() && !SameName(line.key, key)) || each(line);
    });
    if (!goOn) return false;
  }
  return true;
}

namespace {

// The CRs and LFs in `text`, eight bytes at a time: a byte is one exactly
// when the word ^ that byte in every lane has a zero byte there.
std::size_t CountLineEnds(std::string_view text) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const auto zeroBytes = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    const std::uint64_t ends =
        (zeroBytes(word ^ 0x0A0A0A0A0A0A0A0Aull) | zeroBytes(word ^ 0x0D0D0D0D0D0D0D0Dull)) >> 7;
    // A 1 in each byte that is one; the product sums them in its top byte.
    count += static_cast<std::size_t>((ends * 0x0101010101010101ull) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == '\n' || text[i] == '\r';
  return count;
}

}  // namespace

std::size_t IniFile::Document::Section::UnmadeLineCount() const {
  // Each CR and each LF, and a last line without either: never fewer than
  // the lines, without a walk through them.
  std::size_t count = 0;
  for (const std::string_view piece : unmade) count += CountLineEnds(piece) + 1;
  return count;
}

void IniFile::Document::Section::MakeUnmadeLines() const {
  for (std::string_view piece : unmade) {
    bool mayHoldNul = false;
    if (!unmadeAsWritten) {
      if (!unmadeDecoded && !IsValidUtf8(piece)) piece = Decoded(piece);
      // One look at the whole piece spares each value its own search.
      mayHoldNul = std::memchr(piece.data(), '\0', piece.size()) != nullptr;
    }
    ForEachLine(piece, [this, mayHoldNul](std::string_view text) {
      Line line;
      line.text = text;
      // Keys before the first section cannot be reached; they are kept as text.
      if (hasHeader && ParseKeyLine(line, mayHoldNul)) {
        lines.push_back(line);
        keyEnd = lines.size();
      } else {
        lines.push_back(line);
      }
      return true;
    });
  }
  unmade.clear();
  indexed = false;
  scanned = false;
}

void IniFile::Document::Drop(Section& s) {
  arena.Drop(s.header.size());
  for (const Line& l : s.lines) arena.Drop(l.text.size());
  for (const std::string_view piece : s.unmade) arena.Drop(piece.size());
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
    for (const std::string_view piece : s.unmade) live += piece.size();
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
      for (std::string_view& piece : s.unmade) relocate(piece);
    }
  });
}

std::span<const std::string_view> IniFile::Document::Serialize() {
  const std::string_view eol = crlf ? "\r\n" : "\n";
  std::size_t size = kBom.size();
  for (const Section& s : sections) {
    // Text as the file had it is written line by line, in the file's line end.
    if (!s.unmadeAsWritten) s.MakeLines();
    if (s.hasHeader) size += s.header.size() + eol.size();
    for (const Line& l : s.lines) size += l.text.size() + eol.size();
  }
  if (size > writtenRoom) {
    written = std::make_unique_for_overwrite<char[]>(size);
    writtenRoom = size;
  }
  writtenPieces.clear();
  char* copied = written.get();  // the start of the copied text not in a piece yet
  char* out = copied;
  const auto put = [&out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  const auto endPiece = [&] {
    if (out != copied) writtenPieces.emplace_back(copied, static_cast<std::size_t>(out - copied));
    copied = out;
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
    if (!s.unmade.empty()) {
      endPiece();
      writtenPieces.insert(writtenPieces.end(), s.unmade.begin(), s.unmade.end());
    }
  }
  endPiece();
  if (form == Form::kBytes) return writtenPieces;
  const bool bigEndian = form == Form::kUtf16Be;
  utf16Text.clear();
  utf16Text.reserve(2 * size + 2);
  utf16Text += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const std::string_view piece : writtenPieces) AppendAsUtf16(utf16Text, piece, bigEndian);
  writtenPieces.assign(1, utf16Text);
  return writtenPieces;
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
  Line line;
  WriteKeyLine(spelling, value, 0, line);
  return line;
}

void IniFile::Document::AppendUnmade(Section& s, std::string_view spelling,
                                     std::span<const std::string_view> valueParts) {
  const std::string_view eol = crlf ? "\r\n" : "\n";
  Line line;
  char* end = nullptr;
  if (valueParts.size() == 1) {
    end = WriteKeyLine(spelling, valueParts.front(), eol.size(), line);
  } else {
    end = WriteKeyLine(spelling, valueParts, eol.size(), line);
  }
  std::memcpy(end, eol.data(), eol.size());
  const std::size_t size = line.text.size() + eol.size();
  // Lines allotted one after the other in the arena make one piece.
  if (!s.unmade.empty() && s.unmade.back().data() + s.unmade.back().size() == line.text.data()) {
    s.unmade.back() = std::string_view(s.unmade.back().data(), s.unmade.back().size() + size);
  } else {
    s.unmade.emplace_back(line.text.data(), size);
  }
  s.unmadeAsWritten = true;
}

char* IniFile::Document::WriteKeyLine(std::string_view spelling,
                                      std::span<const std::string_view> valueParts,
                                      std::size_t room, Line& line) {
  std::size_t size = 0;
  bool plain = true;
  const std::string_view* first = nullptr;
  const std::string_view* last = nullptr;
  for (const std::string_view& part : valueParts) {
    size += part.size();
    plain = plain && !MayHoldControl(part);
    if (part.empty()) continue;
    if (first == nullptr) first = &part;
    last = &part;
  }
  // Written as it is unless it holds a NUL or a line break or has a blank
  // at an edge: then it goes as one text, the rules taking it whole.
  const bool edgeBlank = first != nullptr && (IsBlank(first->front()) || IsBlank(last->back()));
  if (!plain || edgeBlank || size < 2) {
    std::string value;
    value.reserve(size);
    for (const std::string_view part : valueParts) value += part;
    return WriteKeyLine(spelling, value, room, line);
  }
  const char front = first->front();
  const bool quote = (front == '"' || front == '\'') && last->back() == front;
  const std::size_t lineSize = spelling.size() + 1 + size + (quote ? 2 : 0);
  char* text = arena.Allocate(lineSize + room);
  char* out = text;
  const auto put = [&out](std::string_view part) {
    std::memcpy(out, part.data(), part.size());
    out += part.size();
  };
  put(spelling);
  *out++ = '=';
  if (quote) *out++ = '"';
  char* valueText = out;
  for (const std::string_view& part : valueParts) {
    if (!part.empty()) put(part);
  }
  if (quote) *out++ = '"';
  line.isKey = true;
  line.text = std::string_view(text, lineSize);
  line.key = line.text.substr(0, spelling.size());
  line.value = std::string_view(valueText, size);
  return out;
}

char* IniFile::Document::WriteKeyLine(std::string_view spelling, std::string_view value,
                                      std::size_t room, Line& line) {
  // Saving writes thousands of values, nearly all without a NUL or a line
  // break: one quick look spares them the searches for either.
  const bool plain = !MayHoldControl(value);
  if (!plain) value = value.substr(0, value.find('\0'));
  bool quote = false;
  bool blankOnly = false;
  const std::size_t valueSize = WrittenSizeWithoutNul(value, quote, blankOnly);
  const std::size_t size = spelling.size() + 1 + valueSize;
  char* text = arena.Allocate(size + room);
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
  line.isKey = true;
  line.text = std::string_view(text, size);
  line.key = line.text.substr(0, spelling.size());
  // As ValueAsRead would read it back: the text written has no NUL and no
  // edge blanks unless it is blanks only, and its quotes are our own.
  line.value = blankOnly ? std::string_view() : std::string_view(valueText, copied);
  return text + size;
}

}  // namespace alertwell
