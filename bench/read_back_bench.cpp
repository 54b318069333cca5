// Reads a MsgBox call back from a 1,000-line selection: a procedure with
// declarations, comments, blocks and assignments, the prompt built up over
// many lines, then the call and its Select Case block. Not a test: it prints
// figures and passes or fails nothing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "codegen/CallReader.h"

namespace {

constexpr int kLines = 1000;

std::string Selection() {
  std::string text = "Private Sub cmdDelete_Click()\r\n    Dim sMsg As String, sCapt As String\r\n";
  int lines = 2;
  text += "    sMsg = \"These files will be deleted:\" & vbCrLf\r\n";
  ++lines;
  for (int i = 0; lines < kLines - 14; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0: text += "    ' file " + n + " of the list\r\n"; break;
      case 1: text += "    sMsg = sMsg & \"  file" + n + ".dat\" & vbCrLf\r\n"; break;
      case 2: text += "    lCount = lCount + 1: sLast = \"file" + n + "\"\r\n"; break;
      default:
        text += "    If lCount > " + n + " Then\r\n        bMany = True\r\n    End If\r\n";
        lines += 2;
    }
    ++lines;
  }
  for (; lines < kLines - 11; ++lines) text += "\r\n";
  text += "    sCapt = \"Delete files\"\r\n"
          "    Resp% = msgbox(sMsg, vbExclamation + vbYesNoCancel + vbDefaultButton2, sCapt)\r\n"
          "    Select Case Resp%\r\n"
          "        Case vbYes\r\n            ' your code for YES button\r\n"
          "        Case vbNo\r\n            ' your code for NO button\r\n"
          "        Case vbCancel\r\n            ' your code for CANCEL button\r\n"
          "    End Select\r\nEnd Sub\r\n";
  return text;
}

void BM_ReadBackSelection(benchmark::State& state) {
  const std::string text = Selection();
  for (auto _ : state) {
    alertwell::ReadBackResult read = alertwell::ReadMsgBoxCall(text, "vbLf");
    if (!read.ok()) state.SkipWithError(read.failure.c_str());
    benchmark::DoNotOptimize(read);
  }
}

void BM_ReadBackOneCall(benchmark::State& state) {
  const std::string text =
      "\tResp% = msgbox(\"Save changes?\" & vbLf & \"They will be lost.\", vbQuestion + "
      "vbYesNoCancel + vbDefaultButton2, \"Save\")\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(alertwell::ReadMsgBoxCall(text, "vbLf"));
}

BENCHMARK(BM_ReadBackSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBackOneCall)->Unit(benchmark::kMicrosecond);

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
  std::map<std::string, double> times;  // in each benchmark's own unit
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const std::string text = Selection();
  int lines = 0;
  for (char c : text) lines += c == '\n';
  if (auto it = reporter.times.find("BM_ReadBackSelection"); it != reporter.times.end()) {
    std::printf("\nreading back a %d-line selection (%zu bytes): %.3f ms (goal: under 10 ms)\n",
                lines, text.size(), it->second);
  }
  return 0;
}
