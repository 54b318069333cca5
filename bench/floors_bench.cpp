// Saving, the shut-down save and loading, each beside the floor it is
// measured against in the same run: a plain durable replace of the same
// bytes (temporary file, fsync, rename, fsync of the folder) and a loader
// written by hand for exactly the template records. The contenders take
// turns, round after round, so that a slow moment of the machine falls on
// all of them alike. Also prints other INI readers and QSaveFile for
// reference, and the time of a Save, Save As and Delete at the template cap.
// Prints figures only; it passes or fails nothing.
//
// Usage: floors_bench [rounds]

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QSaveFile>
#include <QSettings>
#include <QString>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#ifdef ALERTWELL_BENCH_INIH
#include <ini.h>
#endif
#ifdef ALERTWELL_BENCH_GLIB
#include <glib.h>
#endif

#include "model/GeneratorSettings.h"
#include "model/IniFile.h"
#include "model/StoredSettings.h"
#include "model/TemplateRecord.h"
#include "model/TemplateStore.h"
#include "SettingsFixtures.h"

namespace {

using namespace alertwell;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCap = 32767;

// ---- the fixture ----

using bench::Fixture;
using bench::FixtureName;

std::string Title(const char* what, Fixture fixture, int count, std::uintmax_t bytes) {
  return std::string(what) + " " + std::to_string(count) + " templates, " + FixtureName(fixture) +
         " (" + std::to_string(bytes) + " bytes)";
}

std::string Slurp(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

// ---- the floors ----

// Temporary file, write, fsync, rename, fsync of the folder: the least a
// save that survives a crash can do.
void PlainDurableReplace(const std::string& path, std::string_view bytes) {
  const std::string folder = fs::path(path).parent_path().string();
  const std::string temp = path + ".plain";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) std::abort();
  if (::rename(temp.c_str(), path.c_str()) != 0) std::abort();
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  ::fsync(dir);
  ::close(dir);
}

std::int16_t HandNumber(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return static_cast<std::int16_t>(value);
}

// Reads the file and makes the same records as the store from the lines of
// [Templates] and [Template Flags], trusting the file: no case folding, no
// encodings, no checks.
std::vector<TemplateRecord> HandLoad(const std::string& path) {
  std::string bytes;
  {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
  }
  std::vector<TemplateRecord> records;
  std::unordered_map<std::string_view, std::int32_t> flagsOfName;
  const std::string_view text = bytes;
  bool inTemplates = false;
  bool inFlags = false;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[') {
      inTemplates = line == "[Templates]";
      inFlags = line == "[Template Flags]";
      continue;
    }
    if (inFlags) {
      const std::size_t eq = line.find('=');
      const std::size_t bar = line.rfind('|');
      flagsOfName.emplace(line.substr(eq + 1, bar - eq - 1), HandNumber(line.substr(bar + 1)));
      continue;
    }
    if (!inTemplates || line.compare(0, 8, "Template") != 0 || line.size() < 9 ||
        line[8] < '0' || line[8] > '9') {
      continue;
    }
    const std::string_view entry = line.substr(line.find('=') + 1);
    const std::size_t a = entry.find('|');
    const std::size_t b = entry.find('|', a + 1);
    std::size_t cut[4];
    std::size_t at = entry.size();
    for (int n = 3; n >= 0; --n) at = cut[n] = entry.rfind('|', at - 1);
    TemplateRecord& r = records.emplace_back();
    r.SetTexts(entry.substr(0, a), entry.substr(a + 1, b - a - 1),
               entry.substr(b + 1, cut[0] - b - 1));
    r.iconIndex = HandNumber(entry.substr(cut[0] + 1, cut[1] - cut[0] - 1));
    r.buttonSet = HandNumber(entry.substr(cut[1] + 1, cut[2] - cut[1] - 1));
    r.defaultIndex = HandNumber(entry.substr(cut[2] + 1, cut[3] - cut[2] - 1));
    r.systemModal = HandNumber(entry.substr(cut[3] + 1));
  }
  if (!flagsOfName.empty()) {
    for (TemplateRecord& r : records) {
      const auto found = flagsOfName.find(r.name());
      if (found != flagsOfName.end()) r.extraFlags = found->second;
    }
  }
  return records;
}

// ---- the harness ----

struct Contender {
  std::string name;
  std::function<void()> run;
  std::vector<double> ms;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

// One warm-up run each, then `rounds` rounds in which every contender runs
// once, starting each round with the next one.
void RunAlternating(std::vector<Contender>& contenders, int rounds) {
  for (Contender& c : contenders) c.run();
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < contenders.size(); ++k) {
      Contender& c = contenders[(k + static_cast<std::size_t>(round)) % contenders.size()];
      const auto start = Clock::now();
      c.run();
      c.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
}

// Median and 10th to 90th percentile of each, and the ratio of each to the
// first (the floor): the median of the ratios round by round, with their
// 10th to 90th percentile.
void Report(const std::string& title, const std::vector<Contender>& contenders,
            const char* goal) {
  std::printf("\n%s\n", title.c_str());
  const Contender& floor = contenders.front();
  for (const Contender& c : contenders) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < c.ms.size() && i < floor.ms.size(); ++i) {
      ratios.push_back(c.ms[i] / floor.ms[i]);
    }
    std::printf("  %-44s %9.3f ms (%8.3f-%8.3f)", c.name.c_str(), Percentile(c.ms, 0.5),
                Percentile(c.ms, 0.1), Percentile(c.ms, 0.9));
    if (&c != &floor) {
      std::printf("  %5.2fx (%4.2f-%4.2f)", Percentile(ratios, 0.5), Percentile(ratios, 0.1),
                  Percentile(ratios, 0.9));
    }
    std::printf("\n");
  }
  if (goal != nullptr) std::printf("  goal: %s\n", goal);
}

// ---- what the program does ----

class NullDesign : public DesignControls {
 public:
  std::string MessageText() const override { return message; }
  void SetMessageText(const std::string& text) override { message = text; }
  std::string CaptionText() const override { return caption; }
  void SetCaptionText(const std::string& text) override { caption = text; }
  int ButtonSetIndex() const override { return 0; }
  bool SetButtonSetIndex(int) override { return true; }
  bool IconPressed(int) const override { return false; }
  bool PressIcon(int) override { return true; }
  void ReleaseIcon(int) override {}
  bool Default2Pressed() const override { return false; }
  bool Default3Pressed() const override { return false; }
  void SetDefault2Pressed(bool) override {}
  void SetDefault3Pressed(bool) override {}
  bool ModalPressed() const override { return false; }
  void SetModalPressed(bool) override {}
  std::string message = "A new message", caption = "A caption";
};

// Unsorted: the window's list is not what is measured here.
class NullList : public TemplateList {
 public:
  std::string EditText() const override { return edit; }
  void SetEditText(const std::string& text) override { edit = text; }
  int Count() const override { return static_cast<int>(entries.size()); }
  void AddEntry(std::string_view, int slot) override { entries.push_back(slot); }
  void RemoveEntryAt(int position) override { entries.erase(entries.begin() + position); }
  int SlotAt(int position) const override { return entries[static_cast<std::size_t>(position)]; }
  int SelectedPosition() const override { return -1; }
  bool SelectPosition(int) override { return false; }
  void Clear() override { entries.clear(); }
  std::string edit;
  std::vector<int> entries;
};

std::string BackupPathOf(const std::string& iniPath) {
  return iniPath.substr(0, iniPath.size() - 3) + "bak";
}

// What the window does for every write of the settings file: the file read
// afresh, the templates (and at shut-down the window's place) written into
// it, and the file replaced.
bool WriteFile(const std::string& path, TemplateStore& store, bool windowState,
               bool backUp = false) {
  IniFile ini(path);
  if (windowState) {
    ini.WriteString(kSettingsSection, "WindowX", "1000");
    ini.WriteString(kSettingsSection, "WindowY", "1000");
    ini.WriteString(kSettingsSection, "AlwaysOnTop", "0");
    ini.WriteString(kSettingsSection, "WindowZ", "0");
    ini.WriteString(kSettingsSection, "BigLayout", "1");
  }
  store.SaveTemplates(ini);
  return backUp ? ini.CommitKeepingOld(BackupPathOf(path)) : ini.Commit();
}

// Heap bytes in use, from the allocator.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

void BenchSaves(const fs::path& dir, Fixture fixture, int count, int rounds) {
  const std::string path = (dir / "Alertwell.ini").string();
  const std::string plainPath = (dir / "Plain.ini").string();
  const std::string qtPath = (dir / "QSaveFile.ini").string();
  bench::WriteFixtureFile(path, fixture, count);
  NullDesign design;
  NullList list;
  TemplateStore store(design, list);
  IniFile held(path);
  store.LoadTemplates(held);
  store.SaveTemplates(held);
  held.Commit();
  const std::string bytes = Slurp(path);

  std::vector<Contender> save = {
      {"plain durable replace (floor)", [&] { PlainDurableReplace(plainPath, bytes); }, {}},
      {"save: templates into the file, commit",
       [&] {
         store.SaveTemplates(held);
         if (!held.Commit()) std::abort();
       },
       {}},
      {"shut-down: backup, fresh read, writes, commit",
       [&] {
         if (!WriteFile(path, store, true, true)) std::abort();
       },
       {}},
      {"for reference: QSaveFile, the same bytes",
       [&] {
         QSaveFile file(QString::fromStdString(qtPath));
         if (!file.open(QIODevice::WriteOnly)) std::abort();
         file.write(bytes.data(), static_cast<qint64>(bytes.size()));
         if (!file.commit()) std::abort();
       },
       {}},
  };
  RunAlternating(save, rounds);
  Report(Title("Saving", fixture, count, bytes.size()), save,
         "save at most 1.3x, shut-down at most 1.4x");
}

void BenchLoads(const fs::path& dir, Fixture fixture, int count, int rounds) {
  const std::string path = (dir / "Alertwell.ini").string();
  bench::WriteFixtureFile(path, fixture, count);
  const std::string vbIni = (dir / "vb.ini").string();
  std::vector<Contender> load = {
      {"hand-written loader (floor)",
       [&] {
         if (HandLoad(path).size() != static_cast<std::size_t>(count)) std::abort();
       },
       {}},
      {"settings file into the store",
       [&] {
         if (ReadStoredSettings(path, vbIni).templates.size() != static_cast<std::size_t>(count)) {
           std::abort();
         }
       },
       {}},
#ifdef ALERTWELL_BENCH_INIH
      {"for reference: inih",
       [&] {
         std::vector<TemplateRecord> records;
         ini_parse(
             path.c_str(),
             [](void* user, const char* section, const char* name, const char* value) -> int {
               if (std::strcmp(section, "Templates") == 0 && std::strncmp(name, "Template", 8) == 0 &&
                   name[8] >= '0' && name[8] <= '9') {
                 // It cuts lines longer than its buffer; such a record
                 // counts as read, for the time it took.
                 auto& read = *static_cast<std::vector<TemplateRecord>*>(user);
                 try {
                   read.push_back(ParseTemplateEntry(value));
                 } catch (const TemplateFormatError&) {
                   read.emplace_back();
                 }
               }
               return 1;
             },
             &records);
         // The pieces of a cut line may read as more keys: no count to check.
         if (records.empty()) std::abort();
       },
       {}},
#endif
#ifdef ALERTWELL_BENCH_GLIB
      {"for reference: GKeyFile",
       [&] {
         GKeyFile* file = g_key_file_new();
         if (!g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr)) std::abort();
         std::vector<TemplateRecord> records;
         const int n = g_key_file_get_integer(file, "Templates", "TemplateCount", nullptr);
         for (int i = 0; i < n; ++i) {
           gchar* value = g_key_file_get_value(file, "Templates", TemplateKey(i).c_str(), nullptr);
           records.push_back(ParseTemplateEntry(value));
           g_free(value);
         }
         g_key_file_free(file);
         if (records.size() != static_cast<std::size_t>(count)) std::abort();
       },
       {}},
#endif
      {"for reference: QSettings",
       [&] {
         QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
         settings.beginGroup(QStringLiteral("Templates"));
         const int n = settings.value(QStringLiteral("TemplateCount")).toInt();
         std::vector<TemplateRecord> records;
         for (int i = 0; i < n; ++i) {
           // Its own reading of the values (quotes, commas) is its own; the
           // record made from the text is what counts here.
           const QByteArray value =
               settings.value(QString::fromStdString(TemplateKey(i))).toString().toUtf8();
           try {
             records.push_back(ParseTemplateEntry(std::string_view(value.data(), value.size())));
           } catch (const TemplateFormatError&) {
             records.emplace_back();
           }
         }
         if (records.size() != static_cast<std::size_t>(count)) std::abort();
       },
       {}},
  };
  RunAlternating(load, rounds);
  Report(Title("Loading", fixture, count, fs::file_size(path)), load, "at most 1.3x");
}

// The store's records against the bytes of their lines in the file.
void MemoryPerTemplate(const fs::path& dir, Fixture fixture, int count) {
  const std::string path = (dir / "Alertwell.ini").string();
  const std::size_t inFile = bench::WriteFixtureFile(path, fixture, count);
  malloc_trim(0);
  const std::size_t before = HeapInUse();
  auto records = std::make_unique<std::vector<TemplateRecord>>(
      ReadStoredSettings(path, (dir / "vb.ini").string()).templates);
  malloc_trim(0);
  const std::size_t held = HeapInUse() - before;
  std::printf(
      "\nMemory of %d templates (%s) in the store: %zu bytes, %.1f a template; in the "
      "file %.1f a template: %.2fx (goal: at most 1.5x)\n",
      count, FixtureName(fixture), held, static_cast<double>(held) / count,
      static_cast<double>(inFile) / count, static_cast<double>(held) / static_cast<double>(inFile));
}

// Save, Save As and Delete each write the file at once, as the window does.
void BenchCommandsAtCap(const fs::path& dir, int rounds) {
  const std::string path = (dir / "Alertwell.ini").string();
  bench::WriteFixtureFile(path, Fixture::kRealistic, kCap - 1);
  NullDesign design;
  NullList list;
  TemplateStore store(design, list);
  {
    IniFile ini(path);
    store.LoadTemplates(ini);
  }
  WriteFile(path, store, false, true);  // a run's first write takes its one backup
  int next = 0;
  std::vector<Contender> commands = {
      {"Save (over a template)",
       [&] {
         list.edit = std::string(store.records[7].name());
         store.StoreDesign(7);
         if (!WriteFile(path, store, false)) std::abort();
       },
       {}},
      {"Save As (a new template, the cap reached)",
       [&] {
         list.edit = "Added " + std::to_string(next++);
         store.StoreDesign(store.AddTemplate(list.edit));
         if (!WriteFile(path, store, false)) std::abort();
       },
       {}},
      {"Delete (it again)",
       [&] {
         store.DeleteTemplate(list.Count() - 1);
         if (!WriteFile(path, store, false)) std::abort();
       },
       {}},
  };
  // Save As and Delete take turns so that the count stays at the cap.
  commands[0].run();
  for (int round = 0; round < rounds; ++round) {
    for (Contender& c : commands) {
      const auto start = Clock::now();
      c.run();
      c.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }
  std::printf("\nCommands at %d templates, each writing the file (goal: under 50 ms each)\n", kCap);
  for (const Contender& c : commands) {
    std::printf("  %-44s %9.3f ms (%8.3f-%8.3f)\n", c.name.c_str(), Percentile(c.ms, 0.5),
                Percentile(c.ms, 0.1), Percentile(c.ms, 0.9));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The allocator as the program sets it at start (app/Program.cpp).
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 31;
  char pattern[] = "/var/tmp/alertwell-floors-XXXXXX";  // on disk, where fsync means something
  if (::mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = pattern;
  // The user's locale, as the program takes it; run under LANG=C and a
  // UTF-8 locale (scripts/bench-locales.sh does both).
  const char* locale = std::setlocale(LC_ALL, "");
  std::printf(
      "Median (10th-90th percentile) of %d rounds, contenders alternating; locale %s; "
      "folder %s\n",
      rounds, locale != nullptr ? locale : "C (the asked one is missing)", dir.c_str());
  for (const Fixture fixture : {Fixture::kRealistic, Fixture::kRealisticWithoutFlags}) {
    for (const int count : {1000, 10000, kCap}) BenchSaves(dir, fixture, count, rounds);
  }
  for (const int count : {10000, kCap}) BenchSaves(dir, Fixture::kUniform, count, rounds);
  for (const Fixture fixture : {Fixture::kRealistic, Fixture::kRealisticWithoutFlags}) {
    for (const int count : {1000, 10000, kCap}) BenchLoads(dir, fixture, count, rounds);
  }
  for (const int count : {10000, kCap}) BenchLoads(dir, Fixture::kUniform, count, rounds);
  for (const Fixture fixture :
       {Fixture::kRealistic, Fixture::kRealisticWithoutFlags, Fixture::kUniform}) {
    MemoryPerTemplate(dir, fixture, 10000);
  }
  BenchCommandsAtCap(dir, rounds);
  fs::remove_all(dir);
  return 0;
}
