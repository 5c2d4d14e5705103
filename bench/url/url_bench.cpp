// Times keel::Url::parse on every input of the URL Standard's test data, each against its base,
// and prints the median time per URL over the inputs. Each input takes the best of a few short
// runs, so that other work on a shared machine does not count against it.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "keel/url.hpp"

namespace {

struct Case {
  std::string input;
  std::optional<std::string> base_text;
  std::optional<keel::Url> base;
};

std::vector<Case> load_cases() {
  std::string path = std::string(CORVANE_TESTDATA_DIR) + "/url/urltestdata.json";
  std::ifstream file(path);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::vector<Case> cases;
  for (const auto& entry : nlohmann::json::parse(file)) {
    if (entry.is_string()) continue;  // a comment
    Case c{entry["input"].get<std::string>(), std::nullopt, std::nullopt};
    if (entry["base"].is_string()) {
      c.base_text = entry["base"].get<std::string>();
      c.base = keel::Url::parse(*c.base_text);
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

// Collects the per-input runs of each family, keeps each input's best repetition and prints
// the median over the inputs; other runs print as usual.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> others;
    for (const auto& run : runs) {
      std::string name = run.benchmark_name();
      size_t slash = name.find('/');
      if (slash == std::string::npos || run.error_occurred) {
        others.push_back(run);
        continue;
      }
      if (run.run_type != Run::RT_Iteration) continue;
      auto [best, inserted] = families_[name.substr(0, slash)].try_emplace(
          std::stoul(name.substr(slash + 1)), run.GetAdjustedRealTime());
      if (!inserted) best->second = std::min(best->second, run.GetAdjustedRealTime());
    }
    if (!others.empty()) ConsoleReporter::ReportRuns(others);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [family, best] : families_) {
      std::vector<std::pair<double, size_t>> times;
      for (const auto& [input, time] : best)
        times.push_back({time, input});
      std::sort(times.begin(), times.end());
      auto at = [&](double q) { return times[static_cast<size_t>(q * (times.size() - 1))].first; };
      double sum = 0;
      for (const auto& t : times)
        sum += t.first;
      std::printf(
          "%s: %zu inputs, ns per URL: median %.1f, mean %.1f, p90 %.1f, max %.1f (input %zu)\n",
          family.c_str(), times.size(), at(0.5), sum / times.size(), at(0.9), times.back().first,
          times.back().second);
    }
  }

 private:
  std::map<std::string, std::map<size_t, double>> families_;  // family, input: best ns
};

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<Case> cases = load_cases();

  benchmark::RegisterBenchmark("url_parse_all", [](benchmark::State& state) {
    for (auto _ : state) {
      for (const auto& c : cases) {
        if (c.base_text && !c.base) continue;
        benchmark::DoNotOptimize(keel::Url::parse(c.input, c.base ? &*c.base : nullptr));
      }
    }
    state.SetItemsProcessed(state.iterations() * cases.size());
  });
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (c.base_text && !c.base) continue;  // an invalid base: no URL to time
    // The input against its parsed base, as keel parses a link on a loaded page.
    benchmark::RegisterBenchmark(("url_parse/" + std::to_string(i)).c_str(),
                                 [&c](benchmark::State& state) {
                                   const keel::Url* base = c.base ? &*c.base : nullptr;
                                   for (auto _ : state) {
                                     benchmark::DoNotOptimize(keel::Url::parse(c.input, base));
                                   }
                                 })
        ->MinTime(0.002)
        ->Repetitions(5);
    // The base text parsed as well, as `new URL(input, base)` does in JavaScript.
    benchmark::RegisterBenchmark(
        ("url_parse_with_base_text/" + std::to_string(i)).c_str(),
        [&c](benchmark::State& state) {
          for (auto _ : state) {
            std::optional<keel::Url> base;
            if (c.base_text) base = keel::Url::parse(*c.base_text);
            benchmark::DoNotOptimize(keel::Url::parse(c.input, base ? &*base : nullptr));
          }
        })
        ->MinTime(0.002)
        ->Repetitions(5);
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
