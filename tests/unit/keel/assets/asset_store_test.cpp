/*
 * Tests the store that finds files by key, decompresses them and lists the Content-Security-Policy
 * hashes for a page. Each test fills an AssetFixture and takes a store from it; the store refers
 * to the fixture's data, so the fixture is declared first and lives longer.
 */
#include "keel/assets.hpp"

#include <gtest/gtest.h>

#include "asset_fixture.hpp"

namespace {

using keel::CspHash;
using keel_test::AssetFixture;
using keel_test::brotli;
using keel_test::bytes;

// Keys begin with a slash and are matched byte for byte. The store does not tidy them, so a
// missing or doubled slash, a trailing slash or another letter case finds nothing.
TEST(AssetStore, LooksUpRootedKeysExactly) {
  AssetFixture files;
  files.file("/main.js", "console.log(1);\r\n").file("/assets/logo.svg", "<svg/>");
  auto store = files.store();

  EXPECT_EQ(store.get("/main.js"), bytes("console.log(1);\r\n"));
  EXPECT_EQ(store.get("/assets/logo.svg"), bytes("<svg/>"));
  for (const char* key : {"main.js", "/Main.js", "/main.js/", "//main.js", "/main.j", ""})
    EXPECT_FALSE(store.get(key)) << key;
}

TEST(AssetStore, DecompressesBodiesLargerThanOneChunk) {
  std::string text;
  // The unsigned arithmetic wraps by definition and the start value is fixed, so the same 20000
  // bytes come out on each run.
  for (uint32_t i = 0, x = 1; i < 20000; ++i) {
    x = x * 1103515245 + 12345;  // noise, so the body stays large after compression
    text += static_cast<char>(x >> 24);
  }
  AssetFixture files;
  files.file("/noise.bin", text).file("/empty.txt", "");
  auto store = files.store();

  EXPECT_EQ(store.get("/noise.bin"), bytes(text));
  // An empty file is found and gives an empty body, which differs from the absent result for an
  // unknown key.
  EXPECT_EQ(store.get("/empty.txt"), std::vector<uint8_t>{});
}

// A body must be one complete stream with nothing after it. A stream cut by two bytes and one with
// a single extra byte are both rejected as a whole, with no partial text returned.
TEST(AssetStore, GivesNothingForACorruptBody) {
  auto good = brotli("body { color: red; }");
  auto truncated = std::vector<uint8_t>(good.begin(), good.end() - 2);
  auto trailing = good;
  trailing.push_back(0);
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
  };
  for (const auto& c : {Case{"empty", {}}, Case{"not brotli", bytes("plain text, not a stream")},
                        Case{"truncated", truncated}, Case{"trailing byte", trailing}}) {
    AssetFixture files;
    files.raw("/styles.css", c.body);
    EXPECT_FALSE(files.store().get("/styles.css")) << c.name;
  }
}

TEST(AssetStore, ListsEntriesCompressedInTableOrder) {
  AssetFixture files;
  files.file("/b.txt", "b").file("/a.txt", "a");
  auto entries = files.store().entries();

  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "/b.txt");
  EXPECT_EQ(entries[1].key, "/a.txt");
  // Entries carry the compressed bytes, so the expected body is compressed with the same settings.
  auto expected = brotli("b");
  EXPECT_TRUE(std::ranges::equal(entries[0].body, expected));
}

TEST(AssetStore, GivesGlobalHashesThenThoseOfThePage) {
  AssetFixture files;
  files.file("/index.html", "<p>")
      .global_hash(CspHash::Kind::script, "'sha256-global'")
      .page_hash("/admin.html", CspHash::Kind::style, "'sha256-admin'");
  auto store = files.store();

  auto sources = [&](std::string_view key) {
    std::vector<std::string_view> out;
    for (const auto& hash : store.hashes_for_page(key))
      out.push_back(hash.source);
    return out;
  };
  EXPECT_EQ(sources("/index.html"), std::vector<std::string_view>{"'sha256-global'"});
  // Neither "/missing.html" nor "/admin.html" has a file here: hashes are looked up by key alone,
  // and a page without a list of its own still gets the global ones.
  EXPECT_EQ(sources("/missing.html"), std::vector<std::string_view>{"'sha256-global'"});
  EXPECT_EQ(sources("/admin.html"),
            (std::vector<std::string_view>{"'sha256-global'", "'sha256-admin'"}));
  EXPECT_EQ(store.hashes_for_page("/admin.html")[1].kind, CspHash::Kind::style);
}

TEST(AssetStore, EmptyStoreFindsNothing) {
  keel::AssetStore store;
  EXPECT_FALSE(store.get("/index.html"));
  EXPECT_TRUE(store.entries().empty());
  EXPECT_TRUE(store.hashes_for_page("/index.html").empty());
}

}  // namespace
