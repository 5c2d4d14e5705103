// Sequential round trips page -> native -> page: keel's command bridge (`greet`, with the key,
// origin and grant checks) against the engine's plain script message with reply (no checks),
// interleaved in blocks in the same page so that both see the same machine.
//
// WebKitGTK rounds performance.now() to a millisecond, so per-call times are taken on the
// native side, as the gap between consecutive arrivals of sequential calls of one kind; the
// page reports each block's total, from which the mean follows.

#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/application_context.hpp"
#include "keel/builder.hpp"
#include "keel/fatal.hpp"
#include "keel/opener.hpp"
#include "src/commands.hpp"
#include "testing_hooks.hpp"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBlocks = 10;
constexpr int kCallsPerBlock = 1000;

// A page of the app-local origin, so that `greet` passes the checks and runs.
constexpr const char* kPageUri = "keel://localhost/bench.html";
constexpr const char* kPage = "<!doctype html><title>bridge bench</title>";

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
  return totals;
)js";

enum class Kind { keel, plain };
struct Arrival {
  Kind kind;
  Clock::time_point at;
};
std::vector<Arrival> arrivals;
bool page_loaded = false;

struct Figures {
  double median_us = 0, p99_us = 0, per_second = 0;
};

Figures figures(Kind kind) {
  std::vector<double> gaps;
  for (size_t i = 1; i < arrivals.size(); ++i) {
    if (arrivals[i].kind == kind && arrivals[i - 1].kind == kind) {
      gaps.push_back(
          std::chrono::duration<double, std::micro>(arrivals[i].at - arrivals[i - 1].at).count());
    }
  }
  if (gaps.empty()) return {};
  std::sort(gaps.begin(), gaps.end());
  double median = gaps[gaps.size() / 2];
  double p99 = gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
  double sum = 0;
  for (double gap : gaps)
    sum += gap;
  return {median, p99, 1e6 * static_cast<double>(gaps.size()) / sum};
}

void report(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* totals =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!totals) keel::fatal(std::string("the bench page failed: ") + error->message);
  char* json = jsc_value_to_json(totals, 0);
  auto page = nlohmann::json::parse(json);
  g_free(json);
  g_object_unref(totals);

  std::printf("%-34s %10s %10s %12s %14s\n", "round trip, sequential", "median us", "p99 us",
              "calls/s", "page mean us");
  for (auto [kind, name, label] : {std::tuple{Kind::keel, "keel", "keel bridge: greet, all checks"},
                                   std::tuple{Kind::plain, "plain", "script message with reply"}}) {
    auto f = figures(kind);
    double mean = 1000.0 * page[name].get<double>() / (kBlocks * kCallsPerBlock);
    std::printf("%-34s %10.1f %10.1f %12.0f %14.1f\n", label, f.median_us, f.p99_us, f.per_second,
                mean);
  }
  std::exit(0);
}

void start_rounds(WebKitWebView* view) {
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "blocks", "i", kBlocks);
  g_variant_dict_insert(&args, "calls", "i", kCallsPerBlock);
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

void on_webview(WebKitWebView* view, const std::string&) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "plain", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::plain", G_CALLBACK(on_plain),
                   nullptr);
  // The window opens on a blank page; the bench page then takes the app-local address.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event) {
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     if (!page_loaded) {
                       page_loaded = true;
                       webkit_web_view_load_html(v, kPage, kPageUri);
                     } else {
                       start_rounds(v);
                     }
                   }),
                   nullptr);
}

}  // namespace

int main() {
  arrivals.reserve(2 * kBlocks * kCallsPerBlock);
  keel::Context context = corvane::build_application_context(keel::AssetStore{});
  keel::WindowConfig window = context.config.app.windows.front();
  window.url = *keel::Url::parse("about:blank");
  context.config.app.windows = {window};

  keel::gtk::testing::set_webview_hook(on_webview);
  keel::Builder builder;
  builder.plugin(keel::make_opener_plugin());
  builder.invoke_handler([](keel::Invocation& invocation) {
    arrivals.push_back({Kind::keel, Clock::now()});
    return corvane::dispatch_command(invocation);
  });
  keel::Error error = std::move(builder).run(std::move(context));
  keel::fatal("running the bench failed: " + error.description);
}
