#include "model/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/TextEncoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace alertwell {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  std::size_t e = s.size();
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string ErrnoText(int err) { return std::strerror(err); }

enum class ReadResult { kOk, kMissing, kFailed };

ReadResult ReadFileBytes(const std::string& path, std::string& bytes, int& err) {
  bytes.clear();
  err = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    err = errno;
    return (err == ENOENT || err == ENOTDIR) ? ReadResult::kMissing : ReadResult::kFailed;
  }
  char buffer[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
    bytes.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  // A folder opens on some systems and only fails on reading.
  const bool failed = std::ferror(f) != 0;
  if (failed) err = errno != 0 ? errno : EIO;
  std::fclose(f);
  if (failed) {
    bytes.clear();
    return ReadResult::kFailed;
  }
  return ReadResult::kOk;
}

// One line of a section. Key lines keep their text as read so that an
// untouched file is written back as it was; the offsets locate the key and
// the value (blanks trimmed) inside it.
struct Line {
  std::string text;
  bool isKey = false;
  std::size_t keyPos = 0, keyLen = 0;
  std::size_t valuePos = 0, valueLen = 0;

  std::string_view Key() const { return std::string_view(text).substr(keyPos, keyLen); }
  std::string_view Value() const { return std::string_view(text).substr(valuePos, valueLen); }
};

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
  std::size_t vb = eq + 1;
  while (vb < text.size() && IsBlank(text[vb])) ++vb;
  std::size_t ve = text.size();
  while (ve > vb && IsBlank(text[ve - 1])) --ve;
  line.isKey = true;
  line.keyPos = b;
  line.keyLen = ke - b;
  line.valuePos = vb;
  line.valueLen = ve - vb;
  return true;
}

// The name of a "[name]" line; false for any other line.
bool ParseSectionLine(std::string_view text, std::string_view& name) {
  const std::string_view t = Trim(text);
  if (t.empty() || t.front() != '[') return false;
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

}  // namespace

struct IniFile::Document {
  struct Section {
    bool hasHeader = false;
    bool erased = false;
    std::string header;               // the "[name]" line as read or written
    std::vector<Line> lines;          // up to and including the last key
    std::vector<std::string> tail;    // blank lines and comments after the last key
    std::unordered_map<std::string, std::size_t> keys;  // lower-cased key -> first line

    // While reading, the lines since the previous key belong before this one;
    // a key written later goes after the last key, before the trailing lines.
    void AddKey(Line line, bool reading) {
      if (!reading) {
        keys.emplace(Lower(line.Key()), lines.size());
        lines.push_back(std::move(line));
        return;
      }
      for (std::string& pending : tail) {
        Line other;
        other.text = std::move(pending);
        lines.push_back(std::move(other));
      }
      tail.clear();
      keys.emplace(Lower(line.Key()), lines.size());
      lines.push_back(std::move(line));
    }
  };

  std::vector<Section> sections;  // sections[0] holds the lines before the first header
  std::unordered_map<std::string, std::size_t> index;  // lower-cased name -> first section
  bool crlf = true;
  bool bom = false;

  Document() { sections.emplace_back(); }

  void Parse(std::string_view bytes) {
    bom = bytes.substr(0, kBom.size()) == kBom;
    const std::string text = DecodeTextFile(bytes);
    const std::size_t firstEnd = text.find('\n');
    crlf = firstEnd == std::string::npos || (firstEnd > 0 && text[firstEnd - 1] == '\r');

    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::size_t stop = end;
      if (stop > pos && text[stop - 1] == '\r') --stop;
      AddLine(std::string_view(text).substr(pos, stop - pos));
      pos = end + 1;
    }
  }

  void AddLine(std::string_view text) {
    std::string_view name;
    if (ParseSectionLine(text, name)) {
      Section section;
      section.hasHeader = true;
      section.header = std::string(text);
      index.emplace(Lower(name), sections.size());
      sections.push_back(std::move(section));
      return;
    }
    Section& current = sections.back();
    Line line;
    line.text = std::string(text);
    // Keys before the first section cannot be reached; they are kept as text.
    if (current.hasHeader && ParseKeyLine(line)) {
      current.AddKey(std::move(line), true);
    } else {
      current.tail.push_back(std::move(line.text));
    }
  }

  const Section* Find(std::string_view name) const {
    const auto it = index.find(Lower(Trim(name)));
    return it == index.end() ? nullptr : &sections[it->second];
  }
  Section* Find(std::string_view name) {
    return const_cast<Section*>(std::as_const(*this).Find(name));
  }

  const Line* FindKey(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (s == nullptr) return nullptr;
    const auto it = s->keys.find(Lower(Trim(key)));
    return it == s->keys.end() ? nullptr : &s->lines[it->second];
  }

  std::string Serialize() const {
    const std::string_view eol = crlf ? "\r\n" : "\n";
    std::size_t size = kBom.size();
    for (const Section& s : sections) {
      if (s.erased) continue;
      size += s.header.size() + eol.size();
      for (const Line& l : s.lines) size += l.text.size() + eol.size();
      for (const std::string& t : s.tail) size += t.size() + eol.size();
    }
    std::string out;
    out.reserve(size);
    if (bom) out += kBom;
    for (const Section& s : sections) {
      if (s.erased) continue;
      if (s.hasHeader) {
        out += s.header;
        out += eol;
      }
      for (const Line& l : s.lines) {
        out += l.text;
        out += eol;
      }
      for (const std::string& t : s.tail) {
        out += t;
        out += eol;
      }
    }
    return out;
  }
};

IniFile::IniFile(std::string path) : path_(std::move(path)), doc_(std::make_unique<Document>()) {
  std::string bytes;
  int err = 0;
  switch (ReadFileBytes(path_, bytes, err)) {
    case ReadResult::kMissing:
      return;
    case ReadResult::kFailed:
      // Reading such a file as empty would let the next save wipe it.
      throw SettingsError(ErrnoText(err));
    case ReadResult::kOk:
      doc_->Parse(bytes);
      return;
  }
}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  const Line* line = doc_->FindKey(section, key);
  if (line == nullptr || line->valueLen == 0) return std::string(fallback);
  return std::string(line->Value());
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
  const Line* line = doc_->FindKey(section, key);
  if (line == nullptr || line->valueLen == 0) return fallback;
  const std::string_view v = line->Value();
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

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string_view sectionName = Trim(section);
  const std::string_view keyName = Trim(key);
  // Names that the reader would split differently are refused rather than
  // written into a file that then reads back wrong.
  if (sectionName.find_first_of("]\r\n") != std::string_view::npos) return false;
  if (keyName.empty() || keyName.find_first_of("=\r\n") != std::string_view::npos ||
      keyName.front() == ';' || keyName.front() == '[') {
    return false;
  }

  Document::Section* s = doc_->Find(sectionName);
  if (s == nullptr) {
    Document::Section fresh;
    fresh.hasHeader = true;
    fresh.header = "[" + std::string(sectionName) + "]";
    doc_->index.emplace(Lower(sectionName), doc_->sections.size());
    doc_->sections.push_back(std::move(fresh));
    s = &doc_->sections.back();
  }

  Line line;
  const auto existing = s->keys.find(Lower(keyName));
  // An existing key keeps the spelling the file gave it.
  line.text = existing != s->keys.end() ? std::string(s->lines[existing->second].Key())
                                        : std::string(keyName);
  line.text += '=';
  const std::size_t valueStart = line.text.size();
  line.text += value;
  for (std::size_t i = valueStart; i < line.text.size(); ++i) {
    if (line.text[i] == '\r' || line.text[i] == '\n') line.text[i] = ' ';
  }
  ParseKeyLine(line);
  if (existing != s->keys.end()) {
    s->lines[existing->second] = std::move(line);
  } else {
    s->AddKey(std::move(line), false);
  }
  return true;
}

bool IniFile::EraseSection(std::string_view section) {
  const std::string name = Lower(Trim(section));
  if (doc_->index.erase(name) == 0) return true;
  // Every section of that name goes, so that no older copy resurfaces.
  for (Document::Section& s : doc_->sections) {
    if (s.erased || !s.hasHeader) continue;
    std::string_view header;
    if (ParseSectionLine(s.header, header) && Lower(header) == name) {
      s.erased = true;
      s.lines = {};
      s.tail = {};
      s.keys = {};
    }
  }
  return true;
}

bool IniFile::Commit(std::string* error) {
  return ReplaceFileAtomically(path_, doc_->Serialize(), error);
}

std::int16_t ToInt16(std::int32_t value, std::string_view key) {
  if (value < INT16_MIN || value > INT16_MAX) {
    throw SettingsError("The value " + std::to_string(value) + " of " + std::string(key) +
                        " is outside the range -32768 to 32767.");
  }
  return static_cast<std::int16_t>(value);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  int err = 0;
  return ReadFileBytes(path, bytes, err) == ReadResult::kOk;
}

bool CopyFileAtomically(const std::string& from, const std::string& to) {
  std::string bytes;
  if (!ReadWholeFile(from, bytes)) return false;
  return ReplaceFileAtomically(to, bytes);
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

bool ReplaceFileAtomically(const std::string& path, std::string_view content, std::string* error) {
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

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view content, std::string* error) {
  if (error != nullptr) error->clear();
  std::string target = path;
  struct stat st {};
  bool exists = false;
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      // Replace the file the link points to, not the link.
      char* real = ::realpath(path.c_str(), nullptr);
      if (real == nullptr) return Fail(error, ErrnoText(errno));
      target = real;
      std::free(real);
      if (::stat(target.c_str(), &st) != 0) return Fail(error, ErrnoText(errno));
    }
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

  const std::string folder = ParentFolder(target);
  std::string temp = folder + (folder == "/" ? "" : "/") + "." + BaseName(target) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(error, ErrnoText(errno));

  int err = 0;
  bool ok = WriteAll(fd, content, err);
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (ok && ::fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode()) != 0) {
    ok = false;
    err = errno;
  }
  if (ok && exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    // Best effort: only root can hand the file back to its owner.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
    }
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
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
  return true;
}

#endif

}  // namespace alertwell
