#include <benchmark/benchmark.h>

#include "keel/grant_checker.hpp"
#include "keel/permissions.hpp"

namespace {

// The program's shape of grant: the default sets for local content in "main".
keel::GrantChecker make_checker() {
  keel::Grant grant;
  grant.windows = {"main"};
  grant.members = {"core:default", "opener:default"};
  return keel::GrantChecker(std::get<keel::GrantTable>(
      keel::resolve_grants(keel::builtin_permissions(), std::vector{grant})));
}

void run_check(benchmark::State& state, std::string_view command, std::string_view page_url,
               keel::GrantCheck::Verdict expected) {
  auto checker = make_checker();
  auto page = *keel::Url::parse(page_url);
  if (checker.check(command, "main", "main", page).verdict != expected) {
    state.SkipWithError("unexpected verdict");
    return;
  }
  for (auto _ : state) {
    auto result = checker.check(command, "main", "main", page);
    benchmark::DoNotOptimize(result);
  }
}

// A granted plug-in command from local content: the lookup, a label match and the entry copy.
void BM_CheckDispatched(benchmark::State& state) {
  run_check(state, "plugin:window|inner_size", "keel://localhost/index.html",
            keel::GrantCheck::Verdict::dispatch);
}
BENCHMARK(BM_CheckDispatched);

// The same command from the page at the home URL: found, but no entry matches.
void BM_CheckRefused(benchmark::State& state) {
  run_check(state, "plugin:window|inner_size", "https://app.corvane.dev/corvane/",
            keel::GrantCheck::Verdict::refused);
}
BENCHMARK(BM_CheckRefused);

// The program's own command from local content: no lookup at all.
void BM_CheckProgramCommand(benchmark::State& state) {
  run_check(state, "greet", "keel://localhost/index.html", keel::GrantCheck::Verdict::dispatch);
}
BENCHMARK(BM_CheckProgramCommand);

}  // namespace
