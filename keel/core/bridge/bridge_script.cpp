#include "bridge/bridge_script.hpp"

#include "bridge/json_writer.hpp"
#include "bridge/page_scripts.hpp"

namespace keel::bridge {

// Everything the bridge uses is taken while it is installed, before any script of the page
// runs, so that a page that later replaces JSON.stringify or a prototype method changes nothing
// here. The callback registry has no prototype for the same reason.
//
// About the key. The transport function is a plain property of the window, `__keel_post__`, as
// every engine's message channel is (WebView2's postMessage cannot be hidden either), so a page
// script can call it directly, with anything. The key exists only in this closure; the shell
// discards every call that does not carry it, before the grant check, so the one way into the
// shell is `invoke` with its encoding. The key authorises nothing: every frame's bridge holds
// it and any page may call `invoke`; which commands run is decided by the grant check on the
// sending frame as the engine reports it. Nor does it stand against code inside the web
// content process, which holds the key in its memory.
namespace {

constexpr std::string_view kInstallerHead = R"js((function (post, key) {
  "use strict";
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const PromiseC = Promise;
  const isView = ArrayBuffer.isView;
  const byteLength = Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, "byteLength").get;
  const call = Function.prototype.call.bind(Function.prototype.call);
  const Bytes = Uint8Array;
  const reject = Promise.reject.bind(Promise);
  const freeze = Object.freeze;
  const define = Object.defineProperty;
  const TypeErrorC = TypeError;
  const prototypeOf = Object.getPrototypeOf;
  const ObjectProto = Object.prototype;
  const ArrayProto = Array.prototype;

  // The common arguments, an object or array literal, are told apart without the throwing test.
  function isArrayBuffer(value) {
    if (value === null || typeof value !== "object") return false;
    const prototype = prototypeOf(value);
    if (prototype === ObjectProto || prototype === ArrayProto) return false;
    try {
      call(byteLength, value);
      return true;
    } catch (_) {
      return false;
    }
  }

  function encode(args) {
    if (isView(args)) return new Bytes(args.buffer, args.byteOffset, args.byteLength);
    if (isArrayBuffer(args)) return args;
    const text = stringify(args);
    return text === undefined ? "null" : text;
  }

  // Calls waiting for their reply, by number. The transport settles them through `settle`,
  // which the installer hands back to it; kept here so that it lives as long as the bridge.
  const calls = Object.create(null);
  let nextCall = 1;
  function settle(id, ok, text) {
    const call = calls[id];
    if (call === undefined || typeof call === "function") return;
    delete calls[id];
    if (ok) call.resolve(parse(text));
    else call.reject(text);
  }
  calls.settle = settle;

  const callbacks = Object.create(null);
  let nextCallback = 1;

  const bridge = freeze({
    invoke(cmd, args = {}) {
      if (typeof cmd !== "string") return reject("the command name must be a string");
      let body;
      try {
        body = encode(args);
      } catch (error) {
        return reject("the arguments cannot be sent: " + error);
      }
      return new PromiseC((resolve, reject) => {
        const id = nextCall++;
        calls[id] = { resolve, reject };
        // As JSON text, the name crosses C strings whole: NULs and lone surrogates escaped.
        post(stringify(cmd), body, key, id);
      });
    },
    callback(fn, once = false) {
      if (typeof fn !== "function") throw new TypeErrorC("callback expects a function");
      const id = nextCallback++;
      callbacks[id] = freeze({ fn, once: !!once });
      return id;
    },
    dropCallback(id) {
      delete callbacks[id];
    },
    // The shell calls this to deliver an event to a registered callback.
    runCallback(id, payload) {
      const entry = callbacks[id];
      if (entry === undefined) return;
      if (entry.once) delete callbacks[id];
      entry.fn(payload);
    },
  });

  define(globalThis, "__keel_post__", { value: post });
  define(globalThis, ")js";

constexpr std::string_view kInstallerTail = R"js(", { value: bridge });
  return settle;
}))js";

}  // namespace

std::string_view bridge_script() {
  static const std::string script =
      std::string(kInstallerHead) + kBridgeGlobal + std::string(kInstallerTail);
  return script;
}

std::string reply_text(const Response& response) {
  if (!response.ok && response.value.is_string()) return response.value.get<std::string>();
  return json_text(response.value);
}

std::string callback_script(uint64_t callback_id, const nlohmann::json& payload) {
  // JSON text is a valid script expression; the bridge's registry is not writable by the page.
  return "window." + std::string(kBridgeGlobal) + ".runCallback(" + std::to_string(callback_id) +
         ", " + json_text(payload) + ")";
}

}  // namespace keel::bridge
