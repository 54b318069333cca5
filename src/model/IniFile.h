#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace alertwell {

// A settings file could not be read (it exists but is unreadable) or holds
// a value that cannot be converted. The message is a short description fit
// to stand after "Error description: ".
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest text file read (settings, header): some 32,767 templates at a
// few hundred bytes each fit many times over. A larger file (or a link to a
// device that never ends) is refused instead of exhausting the memory.
inline constexpr std::size_t kMaxTextFileSize = std::size_t{64} << 20;

// The private-profile operations over one INI file, held in memory.
//
// The file is read once when the object is made; reads and writes work on the
// copy in memory, and Commit() replaces the file on disk as a whole (a
// temporary file in the same folder, flushed, renamed over it). Comments,
// unknown sections and keys survive a rewrite. Section and key names match
// without regard to case; values are UTF-8 (a line that is not valid UTF-8 is
// read as Windows-1252). The file reads as Windows reads it: LF, CR LF and a
// bare CR end a line; a value loses its edge blanks and one pair of
// enclosing quotes, and ends at a NUL; a Ctrl-Z at the end of the file is
// dropped.
class IniFile {
  struct Document;

 public:
  // Reads `path`. A missing file reads as an empty one; a file that exists but
  // cannot be read, is no regular file or is larger than kMaxTextFileSize
  // throws SettingsError.
  explicit IniFile(std::string path);
  ~IniFile();
  IniFile(IniFile&&) noexcept;
  IniFile& operator=(IniFile&&) noexcept;

  const std::string& path() const { return path_; }

  // The whole value; `fallback` when the key is absent or its value empty.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // The same value as a view into the text held in memory, valid until the
  // next write; empty when the key is absent or its value empty. For reading
  // many values without copying each.
  std::string_view ReadView(std::string_view section, std::string_view key) const;
  // The decimal number at the start of the value (optional leading minus);
  // 0 when the value does not begin with one; `fallback` when the key is
  // absent or empty. Values beyond 32 bits saturate.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t fallback) const;
  // Calls `visit` with each key line of the section (the first of that
  // name, as the reads take it) in file order, key and value as ReadView
  // gives them, until it returns false. A key written twice comes twice:
  // a read takes the first.
  void VisitKeys(std::string_view section,
                 const std::function<bool(std::string_view key, std::string_view value)>& visit)
      const;
  // The names of the sections in file order, each name once (as its first
  // section spells it), without the empty one: the sections reads reach.
  std::vector<std::string> SectionNames() const;
  // At least the lines of the section (0 when absent): no more keys than
  // that can be read from it. A section whose lines are not made yet counts
  // its line ends, CR and LF each, rather than make them.
  std::size_t LineCount(std::string_view section) const;
  // A digest of the text of every section of that name (0 when there is
  // none): the bytes as read, or as a commit would write them. Two reads of
  // one file give the same; so do a document before its commit and the
  // file read back. Tells whether someone else changed a section.
  std::uint64_t SectionDigest(std::string_view section) const;
  // Creates the section and the key as needed. Line breaks in the value are
  // turned into blanks so that the file keeps its structure, and a NUL ends
  // it; a value with edge blanks or enclosing quotes of its own is written
  // enclosed in double quotes, so that it reads back whole here and on
  // Windows.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool EraseSection(std::string_view section);

  // Adds keys to a section that ReplaceSection made, in order. Valid until
  // the next other change of the file.
  class SectionWriter {
   public:
    // As WriteString for a key that the section does not hold yet; a key
    // added twice reads as its first. False for a name WriteString refuses.
    bool Add(std::string_view key, std::string_view value);
    // The same for the value that `valueParts` make one after another,
    // without joining them first: a save adds every template so.
    bool Add(std::string_view key, std::span<const std::string_view> valueParts);

   private:
    friend class IniFile;
    SectionWriter(IniFile::Document* doc, std::size_t section) : doc_(doc), section_(section) {}
    IniFile::Document* doc_;
    std::size_t section_;
  };
  // Erases the section, as EraseSection does, and starts it anew at the end
  // of the file, for keys to be added without a lookup each: the whole
  // template section at every save. A name WriteString refuses gives a
  // writer that adds nothing.
  SectionWriter ReplaceSection(std::string_view section);

  // Replaces the file on disk with the content in memory. Fails, leaving the
  // file untouched, when the file is read-only or the folder not writable.
  // On failure `error` (when given) receives the system's short description
  // of the cause.
  bool Commit(std::string* error = nullptr);
  // The same, and the file it replaces becomes `backupPath` (a whole copy
  // of it, replacing any earlier one) just before the new one takes its
  // place. Where it can, the backup is a second name for the old file rather
  // than a copy of its bytes: the old file is never written to, only
  // replaced, so that name keeps it whole. Nothing is backed up when there
  // is no file yet or the save fails before it replaces the file.
  bool CommitKeepingOld(const std::string& backupPath, std::string* error = nullptr);

 private:
  std::string path_;
  std::unique_ptr<Document> doc_;
};

// Converts a value read as 32 bits into a 16-bit setting; throws
// SettingsError naming the key when it lies outside -32768 to 32767.
std::int16_t ToInt16(std::int32_t value, std::string_view key);

// Test builds only: the replacement pauses this long halfway through
// writing the new copy and again before it replaces the file, so that a
// test can kill the program in the middle of a save. 0, the default, is off.
void SetSlowSaveForTests(long milliseconds);

// Writes `content` to `path` atomically (temporary file, flush, rename), keeping
// the file's permissions. Refuses a read-only existing file.
bool ReplaceFileAtomically(const std::string& path, std::string_view content,
                           std::string* error = nullptr);
// The same, keeping the replaced file as `backupPath` (see CommitKeepingOld).
bool ReplaceFileKeepingOld(const std::string& path, std::string_view content,
                           const std::string& backupPath, std::string* error = nullptr);

// Copies a file atomically; false when the source cannot be read or the
// target cannot be written.
bool CopyFileAtomically(const std::string& from, const std::string& to);

// Reads a whole text file; nullopt-like failure signalled by the return value.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace alertwell
