// Runs the document script that the Windows host gives the engine in a bare script context with
// a stand-in for the engine's message channel, as a page would, and checks the calls it posts
// and how replies settle them.
//
//   node document_script_check.js SCRIPT_FILE RUN_KEY

"use strict";
const assert = require("assert");
const fs = require("fs");
const vm = require("vm");

const [script, key] = process.argv.slice(2);

// A document of `origin` that has run the script: what it posted, and how to post to it. The
// engine's own base64 encoder for bytes is `toBase64`, or there is none.
function load(origin, toBase64) {
  const posted = [];
  const listeners = {};
  const page = {
    console,
    btoa,
    location: { origin },
    origin,
    addEventListener() {},
    chrome: {
      webview: {
        postMessage(message) {
          // What crosses to the host is JSON, as the engine's channel carries it.
          posted.push(JSON.parse(JSON.stringify(message)));
        },
        addEventListener(type, listener) {
          listeners[type] = listener;
        },
      },
    },
  };
  page.window = page;
  page.self = page;
  vm.createContext(page);
  const bytesPrototype = vm.runInContext("Uint8Array.prototype", page);
  if (toBase64) bytesPrototype.toBase64 = toBase64;
  else delete bytesPrototype.toBase64;
  vm.runInContext(fs.readFileSync(script, "utf8"), page);
  return {
    page,
    posted,
    listeners,
    bridge: vm.runInContext("window.__keel_bridge__", page),
    reply(data) {
      listeners.message({ data });
    },
  };
}

async function main() {
  const { page, posted, listeners, bridge, reply } = load("http://keel.localhost");
  assert.ok(bridge, "the bridge is installed");
  assert.ok(listeners.message, "the script listens for replies");
  // Before anything of the page runs, the bridge announces the new document with the run key.
  assert.deepStrictEqual(posted.shift(), { keel_document: true, key });

  const greeting = bridge.invoke("greet", { name: "Ada" });
  assert.deepStrictEqual(posted[0], {
    command: '"greet"',
    key,
    id: 1,
    body: '{"name":"Ada"}',
  });
  const bytes = bridge.invoke("upload", vm.runInContext("new Uint8Array([1, 2, 255])", page));
  assert.deepStrictEqual(posted[1], { command: '"upload"', key, id: 2, bytes: "AQL/" });

  // A message of the page's own, or a reply to no pending call, settles nothing.
  reply({ id: 1, ok: false, text: "forged" });
  reply({ keel_reply: true, id: 99, ok: true, text: "1" });
  reply({ keel_reply: true, id: 1, ok: true, text: '"Hello, Ada!"' });
  reply({ keel_reply: true, id: 2, ok: false, text: "Command upload not allowed by ACL" });
  assert.strictEqual(await greeting, "Hello, Ada!");
  await assert.rejects(bytes, (error) => error === "Command upload not allowed by ACL");
  // A second reply to a settled call changes nothing.
  reply({ keel_reply: true, id: 1, ok: true, text: '"again"' });
  assert.strictEqual(posted.length, 2);

  // Events run the registered callback, only for a document of the listener's origin.
  const heard = [];
  const callback = bridge.callback((payload) => heard.push(payload));
  reply({ keel_event: true, id: callback, origin: "https://elsewhere.example", payload: 1 });
  reply({ keel_event: true, id: callback, origin: page.location.origin, payload: 2 });
  assert.deepStrictEqual(heard, [2]);

  // An opaque origin is the same as no other: its document runs no event, even one marked
  // with its own origin's text.
  const opaque = load("null");
  const unheard = [];
  const unheardCallback = opaque.bridge.callback((payload) => unheard.push(payload));
  opaque.reply({ keel_event: true, id: unheardCallback, origin: "null", payload: 3 });
  assert.deepStrictEqual(unheard, []);

  // Bytes of several chunks, with and without the engine's encoder, whatever the page replaces
  // once the script is installed.
  let encoded = 0;
  function toBase64() {
    encoded++;
    return Buffer.from(this.buffer, this.byteOffset, this.byteLength).toString("base64");
  }
  for (const document of [load(page.location.origin), load(page.location.origin, toBase64)]) {
    const large = vm.runInContext("new Uint8Array(100000).map((_, i) => i * 7 + (i >> 8))",
                                  document.page);
    vm.runInContext(`String.fromCharCode = btoa = Uint8Array.prototype.toBase64 =
                       Uint8Array.prototype.subarray = () => "forged";
                     Uint8Array.prototype.constructor = Uint16Array;`, document.page);
    for (const body of [large, large.buffer]) {
      document.bridge.invoke("upload", body);
      assert.strictEqual(document.posted.at(-1).bytes, Buffer.from(large).toString("base64"));
    }
  }
  assert.strictEqual(encoded, 2);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
