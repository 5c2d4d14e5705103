// Round trips page -> native -> page: keel's command bridge (`greet`, with the key, origin and
// grant checks) against the engine's plain script message with reply (no checks), interleaved
// in the same page so that both see the same machine. First sequential calls in blocks, then
// bursts of concurrent calls that all wait together.
//
// WebKitGTK rounds performance.now() to a millisecond, so per-call times are taken on the
// native side, as the gap between consecutive arrivals of sequential calls of one kind; the
// page reports each block's total, from which the mean follows, and each burst's duration.
//
// What it showed of the transport (keel/gtk/web_extension/): on WebKitGTK 2.50 a round trip over
// the page's own socket takes about 0.5 x a script message with reply; as the engine's user
// messages, which the bridge used before, it took 1.05-1.1 x.

#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_page.hpp"
#include "keel/fatal.hpp"
#include "src/commands.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBlocks = 10;
constexpr int kCallsPerBlock = 1000;
constexpr int kBursts = 3;  // of each kind
constexpr int kCallsPerBurst = 10000;

constexpr const char* kRounds = R"js(
  const totals = {keel: 0, plain: 0};
  for (let block = 0; block < blocks; block++) {
    for (const kind of block % 2 ? ["plain", "keel"] : ["keel", "plain"]) {
      const start = performance.now();
      for (let i = 0; i < calls; i++) {
        if (kind === "keel") {
          try { await window.__keel_bridge__.invoke("greet", {name: "bench"}); } catch (_) {}
        } else {
          await window.webkit.messageHandlers.plain.postMessage({name: "bench"});
        }
      }
      totals[kind] += performance.now() - start;
    }
  }
  const bursts = {keel: [], plain: []};
  for (let burst = 0; burst < burstCount; burst++) {
    for (const kind of burst % 2 ? ["plain", "keel"] : ["keel", "plain"]) {
      const start = performance.now();
      const calls = [];
      for (let i = 0; i < burstCalls; i++) {
        calls.push(kind === "keel"
            ? window.__keel_bridge__.invoke("greet", {name: "bench"}).catch(() => {})
            : window.webkit.messageHandlers.plain.postMessage({name: "bench"}));
      }
      await Promise.all(calls);
      bursts[kind].push(performance.now() - start);
    }
  }
  return {totals, bursts};
)js";

enum class Kind { keel, plain };
struct Arrival {
  Kind kind;
  Clock::time_point at;
};
std::vector<Arrival> arrivals;

struct Figures {
  double median_us = 0, p99_us = 0;
};

// From the sequential calls, which arrive before any burst starts.
Figures figures(Kind kind) {
  std::vector<double> gaps;
  size_t sequential = std::min(arrivals.size(), size_t{2 * kBlocks * kCallsPerBlock});
  for (size_t i = 1; i < sequential; ++i) {
    if (arrivals[i].kind == kind && arrivals[i - 1].kind == kind) {
      gaps.push_back(
          std::chrono::duration<double, std::micro>(arrivals[i].at - arrivals[i - 1].at).count());
    }
  }
  if (gaps.empty()) return {};
  std::sort(gaps.begin(), gaps.end());
  double median = gaps[gaps.size() / 2];
  double p99 = gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
  return {median, p99};
}

void report(GObject* view, GAsyncResult* result, gpointer) {
  auto page = bench::page_answer(view, result, "the bench page");

  auto burst_ms = [&](const char* kind) {
    std::vector<double> all = page["bursts"][kind].get<std::vector<double>>();
    std::sort(all.begin(), all.end());
    return all[all.size() / 2];
  };
  Figures keel = figures(Kind::keel), plain = figures(Kind::plain);
  double mean_keel = 1000.0 * page["totals"]["keel"].get<double>() / (kBlocks * kCallsPerBlock);
  double mean_plain = 1000.0 * page["totals"]["plain"].get<double>() / (kBlocks * kCallsPerBlock);
  double burst_keel = burst_ms("keel"), burst_plain = burst_ms("plain");

  std::printf("keel bridge (greet, every check) against the plain script message with reply\n");
  std::printf("%-40s %10s %10s %9s  %s\n", "", "keel", "plain", "ratio", "goal");
  struct Figure {
    const char* name;
    double keel, plain;
    const char* goal;
  };
  for (const auto& [name, ours, theirs, goal] : {
           Figure{"sequential, median round trip (us)", keel.median_us, plain.median_us,
                  "<= 0.90x"},
           Figure{"sequential, p99 round trip (us)", keel.p99_us, plain.p99_us, "<= 1.00x"},
           Figure{"sequential, page mean (us)", mean_keel, mean_plain, ""},
           Figure{"concurrent burst, median (ms)", burst_keel, burst_plain, "<= 1.00x"},
       }) {
    std::printf("%-40s %10.1f %10.1f %8.3fx  %s\n", name, ours, theirs,
                theirs > 0 ? ours / theirs : 0, goal);
  }
  std::printf("%-40s %10.0f %10.0f\n", "concurrent burst, calls per second",
              1000.0 * kCallsPerBurst / burst_keel, 1000.0 * kCallsPerBurst / burst_plain);
  std::printf("(%d blocks of %d sequential calls, %d bursts of %d concurrent calls, each kind)\n",
              kBlocks, kCallsPerBlock, kBursts, kCallsPerBurst);
  std::exit(0);
}

void start_rounds(WebKitWebView* view) {
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "blocks", "i", kBlocks);
  g_variant_dict_insert(&args, "calls", "i", kCallsPerBlock);
  g_variant_dict_insert(&args, "burstCount", "i", kBursts);
  g_variant_dict_insert(&args, "burstCalls", "i", kCallsPerBurst);
  webkit_web_view_call_async_javascript_function(view, kRounds, -1, g_variant_dict_end(&args),
                                                 nullptr, nullptr, nullptr, report, nullptr);
}

gboolean on_plain(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                  gpointer) {
  arrivals.push_back({Kind::plain, Clock::now()});
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "Hello, bench!");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

void on_webview(WebKitWebView* view) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "plain", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::plain", G_CALLBACK(on_plain),
                   nullptr);
}

}  // namespace

int main() {
  arrivals.reserve(2 * (kBlocks * kCallsPerBlock + 2 * kBursts * kCallsPerBurst));
  bench::run_on_app_page(on_webview, start_rounds, [](keel::Invocation& invocation) {
    arrivals.push_back({Kind::keel, Clock::now()});
    return corvane::dispatch_command(invocation);
  });
}
