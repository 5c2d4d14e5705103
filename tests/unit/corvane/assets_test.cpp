/*
 * Compares the asset store returned by corvane_assets() with the frontend files on disk, which
 * `committed` reads afresh to give the expected bytes. The tests cover the stored keys and
 * contents, the line endings, the script hash given out for a page, and the responses that
 * keel::serve_asset makes from the store. The hash test relies on the script having CRLF line
 * endings, which the line ending test establishes.
 */
#include "corvane/assets.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "keel/app_origin.hpp"
#include "keel/serve.hpp"

namespace {

// The build has to define this macro as a string. Asset keys begin with a slash, so a key is
// appended to it directly.
const std::string kFrontend = CORVANE_FRONTEND_DIR;

// A file that cannot be opened gives an empty string, so callers that need the file must check for
// that.
std::string committed(std::string_view key) {
  std::ifstream in(kFrontend + std::string(key), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Works out the expected Content-Security-Policy source independently of the store: the digest in
// base64, inside the quoted 'sha256-...' form.
std::string sha256_source(const std::string& text) {
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> sha(g_checksum_new(G_CHECKSUM_SHA256),
                                                             g_checksum_free);
  g_checksum_update(sha.get(), reinterpret_cast<const guchar*>(text.data()),
                    static_cast<gssize>(text.size()));
  guint8 digest[32];
  // Passed in as the room in the buffer and set by the call to the number of bytes written, which
  // the encoder then uses.
  gsize size = sizeof digest;
  g_checksum_get_digest(sha.get(), digest, &size);
  std::unique_ptr<gchar, decltype(&g_free)> base64(g_base64_encode(digest, size), g_free);
  return "'sha256-" + std::string(base64.get()) + "'";
}

// Every CR is followed by LF and every LF follows a CR.
bool crlf_only(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // The end check comes first, so a CR as the last character is refused without reading past the
    // text.
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

std::string without_cr(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(CorvaneAssets, HoldsTheFiveFilesAsCommitted) {
  auto store = corvane_assets();
  std::vector<std::string_view> keys;
  for (const auto& entry : store.entries())
    keys.push_back(entry.key);
  // Sorted so that the comparison does not depend on the order in which the store lists its
  // entries.
  std::ranges::sort(keys);
  EXPECT_EQ(keys, (std::vector<std::string_view>{"/assets/javascript.svg", "/assets/shell.svg",
                                                 "/index.html", "/main.js", "/styles.css"}));

  for (auto key : keys) {
    auto file = committed(key);
    ASSERT_FALSE(file.empty()) << key;
    auto body = store.get(key);
    ASSERT_TRUE(body) << key;
    EXPECT_EQ(std::string(body->begin(), body->end()), file) << key;
  }
}

TEST(CorvaneAssets, FilesKeepTheirLineEndingsAndStayAscii) {
  for (auto key : {"/index.html", "/main.js", "/styles.css", "/assets/shell.svg"}) {
    auto file = committed(key);
    EXPECT_NE(file.find("\r\n"), std::string::npos) << key;
    EXPECT_TRUE(crlf_only(file)) << key;
    EXPECT_TRUE(file.ends_with("\r\n")) << key;
  }
  auto svg = committed("/assets/javascript.svg");
  // This file has no line break at all, which is why the loop above leaves it out.
  EXPECT_EQ(svg.find_first_of("\r\n"), std::string::npos);
  for (auto key :
       {"/index.html", "/main.js", "/styles.css", "/assets/shell.svg", "/assets/javascript.svg"}) {
    auto file = committed(key);
    // Together the two bounds refuse NUL, DEL and bytes from 0x80 up, whether char is signed or
    // not.
    EXPECT_TRUE(std::ranges::all_of(file, [](char c) { return c > 0 && c < 0x7F; })) << key;
  }
}

TEST(CorvaneAssets, HashesTheScriptWithLfLineEndings) {
  auto hashes = corvane_assets().hashes_for_page("/index.html");
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_EQ(hashes[0].kind, keel::CspHash::Kind::script);
  // 8 characters of 'sha256- with its opening quote, 44 of base64 for 32 bytes, and the closing
  // quote make 53.
  EXPECT_EQ(hashes[0].source.size(), 53u);

  auto script = committed("/main.js");
  EXPECT_EQ(hashes[0].source, sha256_source(without_cr(script)));
  // Shows that the line endings matter here: hashing the file with its CRs gives another value.
  EXPECT_NE(hashes[0].source, sha256_source(script));

  auto other = corvane_assets().hashes_for_page("/main.js");
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].source, hashes[0].source);
}

TEST(CorvaneAssets, ServesTheStartPage) {
  auto store = corvane_assets();
  struct Case {
    const char* path;
    const char* key;
    const char* type;
  };
  // The query and fragment of "/main.js?v=2#top" play no part in finding the file, and "/a/b",
  // which matches no key, is answered with the start page and status 200.
  for (const auto& c : {Case{"/", "/index.html", "text/html"},
                        Case{"/main.js?v=2#top", "/main.js", "text/javascript"},
                        Case{"/styles.css", "/styles.css", "text/css"},
                        Case{"/assets/shell.svg", "/assets/shell.svg", "image/svg+xml"},
                        Case{"/assets/javascript.svg", "/assets/javascript.svg", "image/svg+xml"},
                        Case{"/a/b", "/index.html", "text/html"}}) {
    auto response = keel::serve_asset(store, std::string(keel::kAppOrigin) + c.path,
                                      keel::kAppOrigin, "null", std::nullopt);
    EXPECT_EQ(response.status, 200) << c.path;
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), committed(c.key)) << c.path;
    // Reads the type by position, so a header placed ahead of it would fail this check.
    EXPECT_EQ(response.headers[0].value, c.type) << c.path;
  }
}

}  // namespace
