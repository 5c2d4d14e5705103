// How the bridge's cost grows with what a page sends: `greet` with a name of N characters (so
// that the reply is as large) against the engine's plain script message returning the same
// greeting, and N raw bytes (which `greet` refuses with a short error) against a Uint8Array
// posted as a plain script message. Interleaved per size, alternating the order; each figure is
// the median of the rounds' means. Plain bytes stop at 256 KiB: there the engine's own
// conversion of a typed array already takes seconds.
//
// The UI process's peak RSS growth is read around the 16 MiB JSON calls: the peak is reset
// (/proc/self/clear_refs) just before them and read just after. The untimed first round is
// watched too, and the largest growth is reported: later rounds find the buffers the first one
// grew.

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_page.hpp"
#include "keel/fatal.hpp"
#include "src/commands.hpp"

namespace {

constexpr int kRounds = 3;
constexpr int kMostPlainBytes = 256 << 10;

// Mostly ASCII, with what JSON escapes (a quote, a backslash, a newline, a tab) and a Latin-1
// letter, as text in a page's state often has.
constexpr const char* kSweep = R"js(
  const pattern = "Fjord \"quotes\" and a back\\slash,\nthen a\ttab, caf\u00e9 au lait; ";
  const text = (size) => pattern.repeat(Math.ceil(size / pattern.length)).slice(0, size);
  const bytes = (size) => { const b = new Uint8Array(size); b.fill(7); return b; };
  const sizes = sizeList.split(",").map(Number);
  const bridge = window.__keel_bridge__;
  const handlers = window.webkit.messageHandlers;
  const greetingExtra = (await bridge.invoke("greet", {name: ""})).length;

  async function once(kind, payload) {
    if (kind === "keelJson") {
      const greeting = await bridge.invoke("greet", {name: payload});
      if (greeting.length !== payload.length + greetingExtra) throw "keel: wrong greeting";
    } else if (kind === "plainJson") {
      const greeting = await handlers.plainJson.postMessage({name: payload});
      if (greeting.length !== payload.length + greetingExtra) throw "plain: wrong greeting";
    } else if (kind === "keelBytes") {
      let refused = false;
      try { await bridge.invoke("greet", payload); } catch (error) { refused = true; }
      if (!refused) throw "keel: bytes were not refused";
    } else {
      await handlers.plainBytes.postMessage(payload);
    }
  }

  function calls(kind, size) {
    const within = (budget, least, most) => Math.max(least, Math.min(most, Math.floor(budget / size)));
    if (kind === "keelBytes") return within(256 << 20, 8, 200);
    if (kind === "plainBytes") return size <= 1024 ? 10 : 2;
    return within(8 << 20, 2, 100);
  }

  const kinds = kindList.split(",");
  const ms = {}, growth = {keelJson: [], plainJson: []};
  for (const kind of kinds) ms[kind] = {};
  for (let round = -1; round < rounds; round++) {  // round -1 warms up, untimed
    for (const size of sizes) {
      for (const kind of round % 2 ? kinds : [...kinds].reverse()) {
        if (kind === "plainBytes" && size > mostPlainBytes) continue;
        const payload = kind.endsWith("Bytes") ? bytes(size) : text(size);
        const n = round < 0 ? 1 : calls(kind, size);
        const watched = size === sizes[sizes.length - 1] && kind in growth;
        if (watched) await handlers.peakRss.postMessage("reset");
        const start = performance.now();
        for (let i = 0; i < n; i++) await once(kind, payload);
        const took = (performance.now() - start) / n;
        if (watched) growth[kind].push(await handlers.peakRss.postMessage("read"));
        if (round >= 0) (ms[kind][size] ??= []).push(took);
      }
    }
  }
  return {ms, growth};
)js";

// PAYLOAD_SIZES=16777216 (a list, in bytes) sweeps only those, for profiling one size.
std::vector<double> sweep_sizes() {
  const char* chosen = std::getenv("PAYLOAD_SIZES");
  if (!chosen) return {1 << 10, 64 << 10, 1 << 20, 4 << 20, 16 << 20};
  std::vector<double> sizes;
  for (std::string_view list = chosen; !list.empty();) {
    auto comma = std::min(list.find(','), list.size());
    sizes.push_back(std::stod(std::string(list.substr(0, comma))));
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return sizes;
}

const std::vector<double> kSizes = sweep_sizes();

int64_t status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field)) return std::stoll(line.substr(line.find(':') + 1));
  }
  keel::fatal(std::string("no ") + field + " in /proc/self/status");
}

int64_t rss_before = 0;

// "reset" starts a watch over the UI process's peak RSS; "read" answers its growth in bytes.
gboolean on_peak_rss(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                     gpointer) {
  char* what = jsc_value_to_string(value);
  double answer = 0;
  if (std::string(what) == "reset") {
    std::ofstream("/proc/self/clear_refs") << "5";
    rss_before = status_kib("VmRSS");
  } else {
    answer = 1024.0 * double(status_kib("VmHWM") - rss_before);
  }
  g_free(what);
  JSCValue* number = jsc_value_new_number(jsc_value_get_context(value), answer);
  webkit_script_message_reply_return_value(reply, number);
  g_object_unref(number);
  return TRUE;
}

// What a native handler of a plain script message does with a name: reads it, greets.
gboolean on_plain_json(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                       gpointer) {
  JSCValue* name = jsc_value_object_get_property(value, "name");
  char* text = jsc_value_to_string(name);
  JSCValue* greeting =
      jsc_value_new_string(jsc_value_get_context(value), corvane::greet(text).c_str());
  g_free(text);
  webkit_script_message_reply_return_value(reply, greeting);
  g_object_unref(greeting);
  g_object_unref(name);
  return TRUE;
}

gboolean on_plain_bytes(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                        gpointer) {
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "bytes taken");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

void on_webview(WebKitWebView* view) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  for (auto [name, signal, handler] : {
           std::tuple{"plainJson", "script-message-with-reply-received::plainJson",
                      G_CALLBACK(on_plain_json)},
           std::tuple{"plainBytes", "script-message-with-reply-received::plainBytes",
                      G_CALLBACK(on_plain_bytes)},
           std::tuple{"peakRss", "script-message-with-reply-received::peakRss",
                      G_CALLBACK(on_peak_rss)},
       }) {
    webkit_user_content_manager_register_script_message_handler_with_reply(content, name, nullptr);
    g_signal_connect(content, signal, handler, nullptr);
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string size_name(double size) {
  return size >= 1 << 20 ? std::to_string(int(size) >> 20) + " MiB"
                         : std::to_string(int(size) >> 10) + " KiB";
}

void report(GObject* view, GAsyncResult* result, gpointer) {
  auto page = bench::page_answer(view, result, "the payload sweep");

  auto figure = [&](const char* kind, double size) {
    const auto& rounds = page["ms"][kind][std::to_string(int(size))];
    return rounds.is_array() ? median(rounds.get<std::vector<double>>()) : 0.0;
  };
  std::printf("ms per round trip, median of %d interleaved rounds; keel bytes also as GB/s sent\n",
              kRounds);
  std::printf("%-8s %10s %10s %8s %-9s %10s %7s %-8s %11s\n", "size", "keel JSON", "plain JSON",
              "ratio", "goal", "keel bytes", "GB/s", "goal", "plain bytes");
  for (double size : kSizes) {
    double keel_json = figure("keelJson", size), plain_json = figure("plainJson", size);
    double keel_bytes = figure("keelBytes", size), plain_bytes = figure("plainBytes", size);
    char plain_bytes_text[32] = "(not run)";
    if (plain_bytes > 0)
      std::snprintf(plain_bytes_text, sizeof plain_bytes_text, "%.2f", plain_bytes);
    std::printf("%-8s %10.2f %10.2f %7.3fx %-9s %10.2f %7.2f %-8s %11s\n", size_name(size).c_str(),
                keel_json, plain_json, keel_json / plain_json, size >= 64 << 10 ? "<= 0.50x" : "",
                keel_bytes, size / keel_bytes / 1e6, size >= 4 << 20 ? ">= 1.5" : "",
                plain_bytes_text);
  }
  double payload = kSizes.back();
  for (const char* kind : {"keelJson", "plainJson"}) {
    const auto& watched = page["growth"][kind];
    if (watched.empty()) continue;
    auto growths = watched.get<std::vector<double>>();
    double growth = *std::max_element(growths.begin(), growths.end());
    std::printf(
        "largest peak UI RSS growth during the %s %s calls: %.1f MiB, %.2fx the payload%s\n",
        size_name(payload).c_str(), kind, growth / (1 << 20), growth / payload,
        std::string(kind) == "keelJson" ? "  (goal <= 4x)" : "");
  }
  std::exit(0);
}

void sweep(WebKitWebView* view) {
  // The engine passes no arrays to a script: the sizes go as a list in a string.
  std::string sizes;
  for (double size : kSizes)
    sizes += (sizes.empty() ? "" : ",") + std::to_string(int(size));
  // For profiling one road: PAYLOAD_KINDS=keelJson,plainJson (the default is all four).
  const char* kinds = std::getenv("PAYLOAD_KINDS");
  GVariantDict args;
  g_variant_dict_init(&args, nullptr);
  g_variant_dict_insert(&args, "rounds", "i", kRounds);
  g_variant_dict_insert(&args, "mostPlainBytes", "i", kMostPlainBytes);
  g_variant_dict_insert(&args, "sizeList", "s", sizes.c_str());
  g_variant_dict_insert(&args, "kindList", "s",
                        kinds ? kinds : "keelJson,plainJson,keelBytes,plainBytes");
  webkit_web_view_call_async_javascript_function(view, kSweep, -1, g_variant_dict_end(&args),
                                                 nullptr, nullptr, nullptr, report, nullptr);
}

}  // namespace

int main() {
  bench::run_on_app_page(on_webview, sweep, corvane::dispatch_command);
}
