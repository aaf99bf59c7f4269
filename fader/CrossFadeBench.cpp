// How fast a 3840 x 2160 frame is blended, against a plain copy of the same
// bytes in the same run: the blend must keep up with memory. Ends with the
// line "blend/memcpy: R".
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fader/CrossFade.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr std::size_t kRowBytes = kWidth * 4;  // 32-bit pixels, as the control keeps its frames
constexpr std::size_t kFrameBytes = kRowBytes * kHeight;

// Two frames, touched once before timing so that no page fault is counted.
struct Frames {
  Frames() : newer(kFrameBytes), older(kFrameBytes) {
    for (std::size_t i = 0; i < kFrameBytes; ++i) {
      newer[i] = static_cast<std::uint8_t>(i * 7);
      older[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
  }
  std::vector<std::uint8_t> newer, older;
};

Frames& SharedFrames() {
  static Frames frames;
  return frames;
}

template <auto Blend>
void BlendFrame(benchmark::State& state) {
  Frames& f = SharedFrames();
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y)
      Blend(f.newer.data() + y * kRowBytes, f.newer.data() + y * kRowBytes, f.older.data() + y * kRowBytes,
            kRowBytes, 37u);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}

void CopyFrame(benchmark::State& state) {
  Frames& f = SharedFrames();
  for (auto _ : state) {
    std::memcpy(f.newer.data(), f.older.data(), kFrameBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}

// Several runs each: the ratios take each one's fastest run, which other
// programs on the machine disturb least.
BENCHMARK(CopyFrame)->Name("memcpy_frame")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BlendFrame<fader::CrossFadeBytesInto>)->Name("blend_frame")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BlendFrame<fader::CrossFadeBytesReference>)
    ->Name("blend_frame_reference")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);

// The console report, keeping each benchmark's fastest processor time per
// frame for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const double time = run.GetAdjustedCPUTime();
      if (!times.count(name) || time < times[name]) times[name] = time;
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& t = reporter.times;
  if (!t.count("memcpy_frame") || !t.count("blend_frame")) return 0;
  if (t.count("blend_frame_reference"))
    std::printf("reference blend/memcpy: %.2f\n", t.at("blend_frame_reference") / t.at("memcpy_frame"));
  std::printf("blend/memcpy: %.2f\n", t.at("blend_frame") / t.at("memcpy_frame"));
  return 0;
}
