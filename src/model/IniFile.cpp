// The IniFile API over the document in memory; reading, parsing, the name
// tables and the file replacement live in files of their own.
#include "model/IniFile.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "model/FileReplace.h"
#include "model/IniDocument.h"
#include "model/TextFileRead.h"

namespace alertwell {

using namespace ini;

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
  if (s->OnlyUnmade()) {
    s->VisitUnmadeKeys([&visit](const Line& line) { return visit(line.key, line.value); });
    return;
  }
  s->MakeLines();
  for (std::size_t i = 0; i < s->keyEnd; ++i) {
    const Line& line = s->lines[i];
    if (line.isKey && !visit(line.key, line.value)) return;
  }
}

std::vector<std::string> IniFile::SectionNames() const {
  std::vector<std::string> names;
  for (std::size_t i = 1; i < doc_->sections.size(); ++i) {
    const std::string_view name = doc_->sections[i].name;
    if (!name.empty() && doc_->FindSection(name, NameHash(name)) == i) names.emplace_back(name);
  }
  return names;
}

std::size_t IniFile::LineCount(std::string_view section) const {
  const Document::Section* s = doc_->Find(section);
  if (s == nullptr) return 0;
  return s->OnlyUnmade() ? s->UnmadeLineCount() : s->lines.size();
}

std::uint64_t IniFile::SectionDigest(std::string_view section) const {
  const std::string_view name = Trim(section);
  const std::string_view eol = doc_->crlf ? "\r\n" : "\n";
  ByteDigest digest;
  bool found = false;
  for (std::size_t i = 1; i < doc_->sections.size(); ++i) {
    if (!SameName(doc_->sections[i].name, name)) continue;
    digest.Add("[]");  // where one section ends and the next begins
    doc_->sections[i].Digest(digest, eol);
    found = true;
  }
  return found ? digest.Value() : 0;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view sectionName = Trim(section);
  const std::string_view keyName = Trim(key);
  if (HasBreakOr(sectionName, ']') || !IsWritableKey(keyName)) return false;

  Document& doc = *doc_;
  Document::Section& s = doc.sections[doc.SectionForWriting(sectionName)];
  const std::uint64_t keyHash = NameHash(keyName);
  const std::size_t existing = s.FindKey(keyName, keyHash);
  // An existing key keeps the spelling the file gave it.
  const Line line =
      doc.KeyLine(existing != NameTable::kNone ? s.lines[existing].key : keyName, value);
  if (existing != NameTable::kNone) {
    doc.arena.Drop(s.lines[existing].text.size());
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
  const std::string_view name = Trim(section);
  if (HasBreakOr(name, ']')) return SectionWriter(nullptr, 0);
  EraseSection(name);
  return SectionWriter(doc_.get(), doc_->SectionForWriting(name));
}

bool IniFile::SectionWriter::Add(std::string_view key, std::string_view value) {
  return Add(key, std::span<const std::string_view>(&value, 1));
}

bool IniFile::SectionWriter::Add(std::string_view key,
                                 std::span<const std::string_view> valueParts) {
  const std::string_view keyName = Trim(key);
  if (doc_ == nullptr || !IsWritableKey(keyName)) return false;
  // No lookup: the keys are new. Into a section no one has read since it
  // was made they go as text, ready to be written; the lines and the index
  // are made when first needed.
  Document::Section& s = doc_->sections[section_];
  if (s.lines.empty() && (s.unmade.empty() || s.unmadeAsWritten)) {
    doc_->AppendUnmade(s, keyName, valueParts);
    return true;
  }
  s.MakeLines();
  std::string value;
  for (const std::string_view part : valueParts) value += part;
  s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(s.keyEnd),
                 doc_->KeyLine(keyName, value));
  ++s.keyEnd;
  s.indexed = false;
  return true;
}

bool IniFile::EraseSection(std::string_view section) {
  const std::string_view name = Trim(section);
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
  return WriteReplacing(path_, doc_->Serialize(), std::string(), error);
}

bool IniFile::CommitKeepingOld(const std::string& backupPath, std::string* error) {
  return WriteReplacing(path_, doc_->Serialize(), std::string(), error, backupPath);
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

}  // namespace alertwell
