// Requests served per second for each start-page file, next to a bare Brotli decode of the same
// body into a ready buffer: the floor that serving can approach.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <string>

#include "corvane/assets.hpp"
#include "keel/app_origin.hpp"
#include "keel/serve.hpp"

namespace {

// Built on the first call and kept until exit, so both benchmarks and their registration share one
// store, and references into it stay valid.
const keel::AssetStore& store() {
  static const keel::AssetStore assets = corvane_assets();
  return assets;
}

const keel::Asset& entry(size_t index) {
  return store().entries()[index];
}

void Serve(benchmark::State& state) {
  const auto& asset = entry(static_cast<size_t>(state.range(0)));
  // Built before the loop, so that joining the strings is not timed.
  std::string uri = std::string(keel::kAppOrigin) + std::string(asset.key);
  state.SetLabel(std::string(asset.key));
  for (auto _ : state) {
    auto response =
        keel::serve_asset(store(), uri, keel::kAppOrigin, "https://app.corvane.dev", std::nullopt);
    if (response.status != 200) state.SkipWithError("not served");
    benchmark::DoNotOptimize(response);
  }
  state.SetItemsProcessed(state.iterations());
}

void RawDecode(benchmark::State& state) {
  const auto& asset = entry(static_cast<size_t>(state.range(0)));
  // Sized from the store's own decoded copy, outside the timing.
  std::vector<uint8_t> out(store().get(asset.key)->size());
  state.SetLabel(std::string(asset.key));
  for (auto _ : state) {
    // Brotli reads this as the buffer's capacity and overwrites it with the decoded length, so
    // each pass sets it again.
    size_t size = out.size();
    if (BrotliDecoderDecompress(asset.body.size(), asset.body.data(), &size, out.data()) !=
        BROTLI_DECODER_RESULT_SUCCESS) {
      state.SkipWithError("not decoded");
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// Registers one run per entry, passing its index: three files give 0, 1 and 2. This runs during
// static initialization, before main.
void EachFile(benchmark::internal::Benchmark* b) {
  for (size_t i = 0; i < store().entries().size(); ++i)
    b->Arg(static_cast<int64_t>(i));
}

BENCHMARK(Serve)->Apply(EachFile);
BENCHMARK(RawDecode)->Apply(EachFile);

}  // namespace
