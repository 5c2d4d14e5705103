/*
 * Tests how keel::serve_asset answers a request: it forms a key from the URL, tries fallbacks down
 * to the start page, picks a content type and, for pages, repairs the text and extends the policy.
 * Each test builds its store from an AssetFixture and sends requests through serve(), which fixes
 * the app's origin and the allowed origin. text() and header() read the response. Because an
 * unknown path is answered with the start page and status 200, the tests compare bodies and not
 * just the status.
 */
#include "keel/serve.hpp"

#include <gtest/gtest.h>

#include "asset_fixture.hpp"
#include "keel/app_origin.hpp"

namespace {

using namespace std::string_literals;
using keel::CspHash;
using keel_test::AssetFixture;
using keel_test::brotli;
using keel_test::bytes;

// Passed in as the allowed origin and expected back unchanged in the Access-Control-Allow-Origin
// header.
constexpr std::string_view kAllow = "https://app.corvane.dev";

// The carriage returns here and below show that line endings reach the client as they were stored.
const std::string kIndex = "<!doctype html>\r\n<html lang=\"en\"><title>start</title></html>\r\n";
const std::string kScript = "window.addEventListener(\"load\", () => {});\r\n";
const std::string kStyles = ":root {\r\n  color: #0f0f0f;\r\n}\r\n";
// Sniffs as XML: served as SVG all the same, by name alone.
const std::string kSvg = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>";
const std::string kAbout = "<html><p>about</p></html>";
// Begins with a comment rather than a tag, which is enough for it to be recognised as HTML.
const std::string kDocs = "<!-- docs --><p>docs</p>";
const std::string kDotDot = "reached only by its literal key";

// Leaves out the policy by default, in which case the response has no Content-Security-Policy
// header.
keel::AssetResponse serve(const keel::AssetStore& store, std::string_view uri,
                          const std::optional<std::string>& csp = std::nullopt) {
  return keel::serve_asset(store, uri, keel::kAppOrigin, kAllow, csp);
}

std::string text(const std::vector<uint8_t>& body) {
  return {body.begin(), body.end()};
}

// Gives the first header whose name matches exactly. The marker for a missing header keeps it
// apart from one that is present with an empty value.
std::string header(const keel::AssetResponse& response, std::string_view name) {
  for (const auto& h : response.headers) {
    if (h.name == name) return h.value;
  }
  return "(absent)";
}

// A path is tried as it stands, with ".html" added and as a directory holding "index.html"; if
// nothing is found, the start page answers. "/about" thus gives "/about.html" and "/docs" gives
// "/docs/index.html".
TEST(ServeAsset, FormsKeysAndFallsBack) {
  AssetFixture files;
  files.file("/index.html", kIndex)
      .file("/main.js", kScript)
      .file("/styles.css", kStyles)
      .file("/assets/javascript.svg", kSvg)
      .file("/about.html", kAbout)
      .file("/docs/index.html", kDocs)
      .file("/a/../b.txt", kDotDot);
  auto store = files.store();

  struct Case {
    std::string uri;
    const std::string& body;
    std::string type;
  };
  // Before the lookup the query and fragment are cut off, percent escapes decoded, backslashes
  // turned into slashes, and empty and "." segments and the trailing slash dropped. So
  // "/styles.css/?v=2" becomes "/styles.css", and "/assets%5Cjavascript.svg" becomes
  // "/assets/javascript.svg". Letter case is kept, which is why "/MAIN.JS" falls back to the start
  // page.
  const Case cases[] = {
      {"keel://localhost", kIndex, "text/html"},
      {"keel://localhost/", kIndex, "text/html"},
      {"keel://localhost//", kIndex, "text/html"},
      {"keel://localhost/index.html", kIndex, "text/html"},
      {"keel://localhost/main.js?v=2#top", kScript, "text/javascript"},
      {"keel://localhost/main.js#top?v=2", kScript, "text/javascript"},
      {"keel://localhost/styles.css/", kStyles, "text/css"},
      {"keel://localhost/styles.css/?v=2", kStyles, "text/css"},
      {"keel://localhost/main%2Ejs", kScript, "text/javascript"},
      {"keel://localhost/assets//javascript.svg", kSvg, "image/svg+xml"},
      {"keel://localhost/assets\\javascript.svg", kSvg, "image/svg+xml"},
      {"keel://localhost/assets%5Cjavascript.svg", kSvg, "image/svg+xml"},
      {"keel://localhost/./assets/./javascript.svg", kSvg, "image/svg+xml"},
      {"keel://localhost/assets", kIndex, "text/html"},
      {"keel://localhost/missing.png", kIndex, "text/html"},
      // The type goes by the requested path, so a missing picture is the page typed as one.
      {"keel://localhost/missing.svg", kIndex, "image/svg+xml"},
      {"keel://localhost/about", kAbout, "text/html"},
      {"keel://localhost/docs", kDocs, "text/html"},
      {"keel://localhost/docs/", kDocs, "text/html"},
      {"keel://localhost/MAIN.JS", kIndex, "text/html"},
      // ".." is not resolved: it is part of the key.
      {"keel://localhost/a/../b.txt", kDotDot, "text/plain"},
      {"keel://localhost/b.txt", kIndex, "text/html"},
      // Another origin, even one that merely starts like ours, gets the start page.
      {"https://app.corvane.dev/main.js", kIndex, "text/html"},
      {"keel://localhostmain.js", kIndex, "text/html"},
      {"", kIndex, "text/html"},
  };
  for (const auto& c : cases) {
    auto response = serve(store, c.uri);
    EXPECT_EQ(response.status, 200) << c.uri;
    EXPECT_EQ(text(response.body), c.body) << c.uri;
    EXPECT_EQ(header(response, "Content-Type"), c.type) << c.uri;
  }
}

// The headers come in a fixed order, and with no policy given there are exactly two.
TEST(ServeAsset, AnswersWithTypeAndAllowedOriginOnly) {
  AssetFixture files;
  files.file("/index.html", kIndex);
  auto response = serve(files.store(), "keel://localhost/");

  ASSERT_EQ(response.headers.size(), 2u);
  EXPECT_EQ(response.headers[0].name, "Content-Type");
  EXPECT_EQ(response.headers[1].name, "Access-Control-Allow-Origin");
  EXPECT_EQ(response.headers[1].value, kAllow);
}

// A damaged body counts as a missing file, so the search goes on to the next candidate. "/main.js"
// ends at the start page, while "/about" still finds "/about.html".
TEST(ServeAsset, MovesPastCorruptBodies) {
  auto truncated = brotli("cut short");
  truncated.pop_back();
  AssetFixture files;
  files.file("/index.html", kIndex)
      .raw("/main.js", bytes("not a Brotli stream"))
      .raw("/about", truncated)
      .file("/about.html", kAbout);
  auto store = files.store();

  EXPECT_EQ(text(serve(store, "keel://localhost/main.js").body), kIndex);
  EXPECT_EQ(text(serve(store, "keel://localhost/about").body), kAbout);
}

// The damaged start page counts as missing, so the last fallback fails too. The message names the
// tidied path without its leading slash, and the root is named as "index.html".
TEST(ServeAsset, Answers500WhenEvenTheStartPageIsMissing) {
  AssetFixture files;
  files.file("/main.js", kScript).raw("/index.html", bytes("damaged"));
  auto store = files.store();

  struct Case {
    std::string uri, message;
  };
  // In the last case "%FF" decodes to a byte that is not valid UTF-8 and is replaced by U+FFFD,
  // while "%2" is an incomplete escape and stays as written.
  for (const auto& c : {Case{"keel://localhost/", "asset not found: index.html"},
                        Case{"keel://localhost/nothing/here/?q#f", "asset not found: nothing/here"},
                        Case{"keel://localhost/caf%C3%A9", "asset not found: caf\xC3\xA9"},
                        Case{"keel://localhost/%FF%2", "asset not found: \xEF\xBF\xBD%2"}}) {
    auto response = serve(store, c.uri);
    EXPECT_EQ(response.status, 500) << c.uri;
    EXPECT_EQ(text(response.body), c.message) << c.uri;
    // The error has a content type and nothing else: the allowed origin is not sent with it.
    ASSERT_EQ(response.headers.size(), 1u);
    EXPECT_EQ(header(response, "Content-Type"), "text/plain");
  }
}

// Each body is served twice, as a page and as a binary file. The page has invalid sequences
// replaced by U+FFFD, while the binary file must arrive byte for byte.
TEST(ServeAsset, RepairsInvalidUtf8InPagesOnly) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  };
  // A sequence that begins correctly and is then cut short gives one replacement: F0 9F 98
  // followed by "!" becomes one U+FFFD and the "!". Where the second byte is already impossible
  // after the first, each byte is replaced by itself, so E0 80 AF gives three.
  const Case cases[] = {
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"\xFF", fffd},
      {"\x80\x80", fffd + fffd},
      {"\xC0\xAF", fffd + fffd},                        // overlong
      {"\xE0\x80\xAF", fffd + fffd + fffd},             // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},             // surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xF0\x9F\x98!", fffd + "!"},                    // one U+FFFD for the cut sequence
      {"a\xE2\x82", "a" + fffd},
  };
  for (const auto& c : cases) {
    AssetFixture files;
    // The leading "<p>" makes the first body recognisable as HTML whatever follows it.
    files.file("/index.html", "<p>" + c.in).file("/data.bin", c.in);
    auto store = files.store();
    EXPECT_EQ(text(serve(store, "keel://localhost/").body), "<p>" + c.out) << c.in;
    EXPECT_EQ(text(serve(store, "keel://localhost/data.bin").body), c.in) << c.in;
  }
}

// The store holds a script hash for all pages and a style hash for the start page. Each must land
// in the directive of its own kind, and only if the policy already restricts that kind.
TEST(ServeAsset, AddsHashesToAConfiguredPolicyOnPagesOnly) {
  AssetFixture files;
  files.file("/index.html", kIndex)
      .file("/main.js", kScript)
      .global_hash(CspHash::Kind::script, "'sha256-s'")
      .page_hash("/index.html", CspHash::Kind::style, "'sha256-t'");
  auto store = files.store();

  struct Case {
    std::string policy, sent;
  };
  // Directive names are matched in any letter case and sent in lower case, runs of blanks shrink
  // to one space, and empty directives vanish. Added directives go at the end, script before
  // style. A lone 'none' gives way to the hash, since it has no meaning beside another source.
  // Where there is neither style-src nor default-src, the style hash is left out.
  const Case cases[] = {
      {"default-src 'self'; script-src 'self'; style-src 'self'",
       "default-src 'self'; script-src 'self' 'sha256-s'; style-src 'self' 'sha256-t'"},
      // Absent directives start from default-src, which they replace for their kind.
      {"default-src 'self' https://cdn.example",
       "default-src 'self' https://cdn.example; script-src 'self' https://cdn.example 'sha256-s'; "
       "style-src 'self' https://cdn.example 'sha256-t'"},
      // Without default-src nothing restricts scripts; a hash alone would.
      {"img-src *", "img-src *"},
      {"Script-Src 'none'; default-src 'self'",
       "script-src 'sha256-s'; default-src 'self'; style-src 'self' 'sha256-t'"},
      {" script-src  'self'\thttps://cdn.example ;; ",
       "script-src 'self' https://cdn.example 'sha256-s'"},
      {"upgrade-insecure-requests; script-src 'self'",
       "upgrade-insecure-requests; script-src 'self' 'sha256-s'"},
  };
  for (const auto& c : cases) {
    auto page = serve(store, "keel://localhost/", c.policy);
    EXPECT_EQ(header(page, "Content-Security-Policy"), c.sent) << c.policy;
    // Content type, allowed origin and policy.
    EXPECT_EQ(page.headers.size(), 3u);
    // The same policy is given for a script, but the header belongs to pages and must be missing
    // here.
    EXPECT_EQ(header(serve(store, "keel://localhost/main.js", c.policy), "Content-Security-Policy"),
              "(absent)");
  }
  // Hashes alone do not create a policy: without a configured one, the page is sent without the
  // header.
  EXPECT_EQ(header(serve(store, "keel://localhost/"), "Content-Security-Policy"), "(absent)");
}

// The type is taken from the first bytes if they are recognised and otherwise from the extension.
// ".svg" is the exception, where the name decides even for a PNG body. For unrecognised bytes
// ".bin" gives application/octet-stream, while an unknown or missing extension gives text/html.
TEST(ServeAsset, TypesBySignatureThenExtension) {
  struct Case {
    std::string path, body, type;
  };
  // The s suffix keeps the zero bytes inside the bodies, where a plain literal would end at the
  // first. Two bodies are split into adjacent literals because a hex escape takes in all hex
  // digits that follow: the E of "ELF" and the f of "ftyp" would otherwise become part of it. RIFF
  // files are told apart by the four letters after the size, so WEBP and WAVE are recognised and
  // AVI is not.
  const Case cases[] = {
      {"/f.bin", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "image/png"},
      {"/f.bin", "\xFF\xD8\xFF\xE0"s, "image/jpeg"},
      {"/f.bin", "GIF89a\1\0"s, "image/gif"},
      {"/f.bin", "RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
      {"/f.bin", "RIFF\x24\0\0\0WAVEfmt "s, "audio/wav"},
      {"/f.bin", "RIFF\x24\0\0\0AVI LIST"s, "application/octet-stream"},
      {"/f.bin", "BM\x36\0"s, "image/bmp"},
      {"/f.bin", "\0\0\1\0\1\0"s, "image/vnd.microsoft.icon"},
      {"/f.bin", "MZ\x90\0"s, "application/x-msdownload"},
      {"/f.bin",
       "\x7F"
       "ELF\2\1"s,
       "application/x-executable"},
      {"/f.bin", "%PDF-1.7"s, "application/pdf"},
      {"/f.bin", "PK\3\4\x14\0"s, "application/zip"},
      {"/f.bin", "\x1F\x8B\x08\0"s, "application/gzip"},
      {"/f.bin", "7z\xBC\xAF\x27\x1C\0\4"s, "application/x-7z-compressed"},
      {"/f.bin", "Rar!\x1A\x07\1\0"s, "application/vnd.rar"},
      {"/f.bin", "wOF2\0\1\0\0"s, "font/woff2"},
      {"/f.bin", "wOFF\0\1\0\0"s, "font/woff"},
      {"/f.bin", "\0\1\0\0\0\x0F"s, "font/ttf"},
      {"/f.bin", "OTTO\0\x0B"s, "font/otf"},
      {"/f.bin", "ID3\4\0"s, "audio/mpeg"},
      {"/f.bin", "\xFF\xFB\x90\x64"s, "audio/mpeg"},
      {"/f.bin", "OggS\0\2"s, "audio/ogg"},
      {"/f.bin",
       "\0\0\0\x18"
       "ftypmp42"s,
       "video/mp4"},
      {"/f.bin", "\x1A\x45\xDF\xA3\x9F"s, "video/webm"},
      {"/f.bin", "#!/bin/sh\n"s, "text/x-shellscript"},
      {"/f.bin", "<?xml version=\"1.0\"?>"s, "text/xml"},
      {"/f.bin", " \t<?xml version=\"1.0\"?>"s, "text/xml"},
      // HTML: leading white space skipped, any letter case, a space or ">" after the tag.
      {"/f.bin", "<!DOCTYPE html>"s, "text/html"},
      {"/f.bin", "\r\n\f\t <HtMl lang=en>"s, "text/html"},
      {"/f.bin", "<p>hello"s, "text/html"},
      {"/f.bin", "<br>"s, "text/html"},
      {"/f.bin", "<!-- note -->"s, "text/html"},
      {"/f.bin", "<b"s, "application/octet-stream"},
      {"/f.bin", "<bdi>"s, "application/octet-stream"},
      {"/f.bin", "<html\t>"s, "application/octet-stream"},
      {"/f.bin", "\v<p>"s, "application/octet-stream"},
      // A sniffed "text/plain" is not trusted; the extension decides.
      {"/f.bin", "\xEF\xBB\xBFtext"s, "application/octet-stream"},
      {"/f.css", "\xEF\xBB\xBF:root {}"s, "text/css"},
      {"/f.css", "\xFF\xFE:\0r\0"s, "text/css"},
      // The signature wins over the extension, but never over ".svg".
      {"/f.css", "<p>"s, "text/html"},
      {"/f.svg", "\x89PNG\r\n\x1A\n"s, "image/svg+xml"},
      // Extensions, compared exactly.
      {"/f.less", "a {}"s, "text/css"},
      {"/f.sass", "a {}"s, "text/css"},
      {"/f.styl", "a {}"s, "text/css"},
      {"/f.csv", "a,b"s, "text/csv"},
      {"/f.html", "plain words"s, "text/html"},
      {"/f.ico", "plain words"s, "image/vnd.microsoft.icon"},
      {"/f.mjs", "export {}"s, "text/javascript"},
      {"/f.json", "{}"s, "application/json"},
      {"/f.jsonld", "{}"s, "application/ld+json"},
      {"/f.mp4", "plain words"s, "video/mp4"},
      {"/f.rtf", "{\\rtf1}"s, "application/rtf"},
      {"/f.txt", "plain words"s, "text/plain"},
      {"/f.CSS", "a {}"s, "text/html"},
      {"/f.unknown", "plain words"s, "text/html"},
      {"/noextension", "plain words"s, "text/html"},
      {"/dir.d/noextension", "plain words"s, "text/html"},
  };
  for (const auto& c : cases) {
    // Paths repeat across the cases, so each needs a store of its own.
    AssetFixture files;
    files.file("/index.html", kIndex).file(c.path, c.body);
    auto response = serve(files.store(), "keel://localhost" + c.path);
    // Shows that the file itself was served. A failed lookup would return the start page, and the
    // type check below would then judge the wrong body.
    ASSERT_EQ(text(response.body), c.body) << c.path;
    EXPECT_EQ(header(response, "Content-Type"), c.type) << c.path << " " << c.body;
  }
}

}  // namespace
