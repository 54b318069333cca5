// Loads, saves and generates code for a settings file of 10,000 templates, and
// compares each figure with reading the same file and splitting it into lines.

#include <benchmark/benchmark.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codegen/CodeGenerator.h"
#include "model/GeneratorSettings.h"
#include "model/IniFile.h"
#include "model/TemplateRecord.h"
#include "model/TemplateStore.h"
#include "SettingsFixtures.h"

namespace {

using namespace alertwell;
namespace fs = std::filesystem;

class NullDesign : public DesignControls {
 public:
  std::string MessageText() const override { return message_; }
  void SetMessageText(const std::string& text) override { message_ = text; }
  std::string CaptionText() const override { return caption_; }
  void SetCaptionText(const std::string& text) override { caption_ = text; }
  int ButtonSetIndex() const override { return buttonSet_; }
  bool SetButtonSetIndex(int index) override {
    if (index < 0 || index > 5) return false;
    buttonSet_ = index;
    return true;
  }
  bool IconPressed(int element) const override { return element == icon_; }
  bool PressIcon(int element) override {
    if (element < 0 || element > 3) return false;
    icon_ = element;
    return true;
  }
  void ReleaseIcon(int element) override {
    if (element == icon_) icon_ = -1;
  }
  bool Default2Pressed() const override { return default2_; }
  bool Default3Pressed() const override { return default3_; }
  void SetDefault2Pressed(bool pressed) override { default2_ = pressed; }
  void SetDefault3Pressed(bool pressed) override { default3_ = pressed; }
  bool ModalPressed() const override { return modal_; }
  void SetModalPressed(bool pressed) override { modal_ = pressed; }

 private:
  std::string message_, caption_;
  int buttonSet_ = 0, icon_ = -1;
  bool default2_ = false, default3_ = false, modal_ = false;
};

// Unsorted: the list control's own sorting is not what is measured here.
class NullList : public TemplateList {
 public:
  std::string EditText() const override { return edit_; }
  void SetEditText(const std::string& text) override { edit_ = text; }
  int Count() const override { return static_cast<int>(entries_.size()); }
  void AddEntry(std::string_view name, int slot) override { entries_.emplace_back(name, slot); }
  void RemoveEntryAt(int position) override {
    entries_.erase(entries_.begin() + position);
  }
  int SlotAt(int position) const override {
    return entries_[static_cast<std::size_t>(position)].second;
  }
  int SelectedPosition() const override { return -1; }
  bool SelectPosition(int) override { return false; }
  void Clear() override { entries_.clear(); }

 private:
  std::string edit_;
  std::vector<std::pair<std::string, int>> entries_;
};

// The realistic settings file of each count, made before the first run.
struct Files {
  fs::path dir;
  std::string iniPath;
  std::string savePath;

  explicit Files(int count) {
    char pattern[] = "/tmp/alertwell-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir = pattern;
    iniPath = (dir / "Alertwell.ini").string();
    savePath = (dir / "Saved.ini").string();
    bench::WriteFixtureFile(iniPath, bench::Fixture::kRealistic, count);
    fs::copy_file(iniPath, savePath);
  }
  ~Files() { fs::remove_all(dir); }
};

constexpr int kCounts[] = {1000, 10000, 32767};

const Files& FilesOf(std::int64_t count) {
  static std::map<std::int64_t, std::unique_ptr<Files>> files;
  auto& f = files[count];
  if (!f) f = std::make_unique<Files>(static_cast<int>(count));
  return *f;
}

void BM_ReadAndSplitLines(benchmark::State& state) {
  for (auto _ : state) {
    std::string bytes;
    if (!ReadWholeFile(FilesOf(state.range(0)).iniPath, bytes)) state.SkipWithError("cannot read");
    std::vector<std::string_view> lines;
    std::string_view text = bytes;
    for (std::size_t from = 0; from < text.size();) {
      std::size_t end = text.find('\n', from);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(from, end - from);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.push_back(line);
      from = end + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
}

void BM_LoadTemplates(benchmark::State& state) {
  NullDesign design;
  NullList list;
  TemplateStore store(design, list);
  for (auto _ : state) {
    IniFile ini(FilesOf(state.range(0)).iniPath);
    store.Clear();
    store.LoadTemplates(ini);
    benchmark::DoNotOptimize(store.records.data());
  }
  state.counters["templates"] = static_cast<double>(store.records.size() - 1);
}

void BM_SaveTemplates(benchmark::State& state) {
  NullDesign design;
  NullList list;
  TemplateStore store(design, list);
  {
    IniFile source(FilesOf(state.range(0)).iniPath);
    store.LoadTemplates(source);
  }
  IniFile ini(FilesOf(state.range(0)).savePath);
  for (auto _ : state) {
    store.SaveTemplates(ini);
    if (!ini.Commit()) state.SkipWithError("cannot write");
  }
}

void BM_GenerateCode(benchmark::State& state) {
  NullDesign design;
  NullList list;
  TemplateStore store(design, list);
  IniFile ini(FilesOf(state.range(0)).iniPath);
  store.LoadTemplates(ini);
  GeneratorSettings settings;
  std::vector<MessageBoxDesign> designs;
  for (std::size_t i = 0; i + 1 < store.records.size(); ++i) {
    const TemplateRecord& r = store.records[i];
    MessageBoxDesign d;
    d.caption = r.caption();
    d.message = r.message();
    d.buttonSet = r.buttonSet;
    d.defaultButton = r.defaultIndex + 1;
    d.icon = r.iconIndex >= 0 && r.iconIndex <= 3 ? static_cast<MessageIcon>(r.iconIndex + 1)
                                                  : MessageIcon::None;
    d.systemModal = r.systemModal != 0;
    designs.push_back(std::move(d));
  }
  for (auto _ : state) {
    std::size_t total = 0;
    for (const MessageBoxDesign& d : designs) total += GenerateCode(d, settings).size();
    benchmark::DoNotOptimize(total);
  }
}

BENCHMARK(BM_ReadAndSplitLines)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(32767);
BENCHMARK(BM_LoadTemplates)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(32767);
BENCHMARK(BM_SaveTemplates)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(32767);
BENCHMARK(BM_GenerateCode)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(32767);

// Shows the runs as usual and keeps each time for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> times;  // milliseconds
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The user's locale, as the program takes it.
  const char* locale = std::setlocale(LC_ALL, "");
  for (const int count : kCounts) FilesOf(count);  // made before the first run is timed
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nRealistic settings files, locale %s\n", locale != nullptr ? locale : "C");
  for (const int count : kCounts) {
    const std::string arg = "/" + std::to_string(count);
    auto baseline = reporter.times.find("BM_ReadAndSplitLines" + arg);
    if (baseline == reporter.times.end() || baseline->second <= 0) continue;
    std::printf("%d templates, %ju bytes; baseline (read and split into lines): %.3f ms\n", count,
                static_cast<std::uintmax_t>(fs::file_size(FilesOf(count).iniPath)),
                baseline->second);
    for (const char* name : {"BM_LoadTemplates", "BM_SaveTemplates", "BM_GenerateCode"}) {
      auto it = reporter.times.find(name + arg);
      if (it == reporter.times.end()) continue;
      std::printf("  %-20s %10.3f ms  %6.2f x baseline\n", name + 3, it->second,
                  it->second / baseline->second);
    }
  }
  return 0;
}
