/*
 * Picks the Content-Type of a served file from its name and leading bytes. content_type_for drives
 * the choice: sniff_content_type tries the table of fixed signatures, then sniff_markup looks for
 * an HTML tag or an XML declaration, and the extension table is used only when sniffing gives
 * nothing useful. The returned views refer to string literals, so they outlive the body and the
 * path.
 */
#include "assets/content_type.hpp"

#include <algorithm>
#include <array>

namespace keel::assets {
namespace {

using Bytes = std::span<const uint8_t>;

// Both `head` and `bytes` must match. WebP and WAV share the head "RIFF" and are told apart by the
// four bytes at offset 8. An empty head matches any body.
struct Signature {
  std::string_view type;
  std::string_view bytes;  // expected at `offset`
  size_t offset = 0;
  std::string_view head = {};  // also expected at the start: the container of the format
};

// Tried in order; the first match wins. The "sv" literals keep the NUL bytes of a pattern.
using namespace std::string_view_literals;
// "\x7F" and "ELF" are separate literals because a hex escape takes in every hex digit that
// follows, and E is one.
constexpr Signature kSignatures[] = {
    {"application/x-msdownload", "MZ"sv},
    {"application/x-executable",
     "\x7F"
     "ELF"sv},
    {"image/png", "\x89PNG\r\n\x1A\n"sv},
    {"image/jpeg", "\xFF\xD8\xFF"sv},
    {"image/gif", "GIF87a"sv},
    {"image/gif", "GIF89a"sv},
    {"image/webp", "WEBP"sv, 8, "RIFF"},
    {"image/bmp", "BM"sv},
    {"image/vnd.microsoft.icon", "\0\0\1\0"sv},
    {"application/pdf", "%PDF-"sv},
    {"application/zip", "PK\3\4"sv},
    {"application/gzip", "\x1F\x8B\x08"sv},
    {"application/x-7z-compressed", "7z\xBC\xAF\x27\x1C"sv},
    {"application/vnd.rar", "Rar!\x1A\x07"sv},
    {"font/woff", "wOFF"sv},
    {"font/woff2", "wOF2"sv},
    {"font/ttf", "\0\1\0\0\0"sv},
    {"font/otf", "OTTO"sv},
    {"audio/mpeg", "ID3"sv},
    {"audio/mpeg", "\xFF\xFB"sv},
    {"audio/mpeg", "\xFF\xF3"sv},
    {"audio/mpeg", "\xFF\xF2"sv},
    {"audio/ogg", "OggS\0"sv},
    {"audio/wav", "WAVE"sv, 8, "RIFF"},
    {"video/mp4", "ftyp"sv, 4},
    {"video/webm", "\x1A\x45\xDF\xA3"sv},
    {"text/x-shellscript", "#!"sv},
    // Byte order marks say only that the body is text.
    {"text/plain", "\xEF\xBB\xBF"sv},
    {"text/plain", "\xFE\xFF"sv},
    {"text/plain", "\xFF\xFE"sv},
};

// The tags of the HTML sniffing rule; each must be followed by a tag-terminating byte.
constexpr std::array<std::string_view, 17> kHtmlTags = {"<!DOCTYPE HTML",
                                                        "<HTML",
                                                        "<HEAD",
                                                        "<SCRIPT",
                                                        "<IFRAME",
                                                        "<H1",
                                                        "<DIV",
                                                        "<FONT",
                                                        "<TABLE",
                                                        "<A",
                                                        "<STYLE",
                                                        "<TITLE",
                                                        "<B",
                                                        "<BODY",
                                                        "<BR",
                                                        "<P",
                                                        "<!--"};

// The length test comes first, so a short body fails without being read past its end. The cast
// matters where char is signed: the pattern byte \x89 would be -119 there and never equal the
// body's 137.
bool starts_with_at(Bytes body, size_t offset, std::string_view bytes) {
  return body.size() >= offset + bytes.size() &&
         std::equal(bytes.begin(), bytes.end(), body.begin() + static_cast<ptrdiff_t>(offset),
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

bool is_whitespace(uint8_t b) {
  return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D || b == 0x20;
}

uint8_t ascii_upper(uint8_t b) {
  return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 'a' + 'A') : b;
}

bool is_html_tag_at(Bytes body, size_t at, std::string_view tag) {
  if (body.size() <= at + tag.size()) return false;  // the terminating byte is required too
  for (size_t i = 0; i < tag.size(); ++i) {
    // Only the body's byte is folded, so the tags in kHtmlTags must be written in upper case.
    if (ascii_upper(body[at + i]) != static_cast<uint8_t>(tag[i])) return false;
  }
  // The terminator keeps a short tag from matching a longer one: for "<body>", "<B" fails because
  // the next byte is `o`, and "<BODY" then matches with `>` after it.
  uint8_t terminator = body[at + tag.size()];
  return terminator == 0x20 || terminator == 0x3E;
}

std::optional<std::string_view> sniff_markup(Bytes body) {
  size_t at = 0;
  // Leading whitespace is skipped for markup only; the signatures need exact offsets. In an empty
  // or blank body `at` ends at the body's size and nothing below matches.
  while (at < body.size() && is_whitespace(body[at]))
    ++at;
  for (auto tag : kHtmlTags) {
    if (is_html_tag_at(body, at, tag)) return "text/html";
  }
  // Unlike the tags, this is matched in lower case only and needs no terminator.
  if (starts_with_at(body, at, "<?xml")) return "text/xml";
  return std::nullopt;
}

struct Extension {
  std::string_view extension;
  std::string_view type;
};

// Entries are in lower case and without the dot, as the lookup compares them exactly with the text
// after the last dot.
constexpr Extension kExtensions[] = {
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
};

}  // namespace

std::optional<std::string_view> sniff_content_type(Bytes body) {
  for (const auto& s : kSignatures) {
    if (starts_with_at(body, 0, s.head) && starts_with_at(body, s.offset, s.bytes)) return s.type;
  }
  return sniff_markup(body);
}

std::string_view content_type_for(std::string_view requested_path, Bytes body) {
  // This has to come before sniffing, since an SVG file that opens with an XML declaration would
  // be sniffed as "text/xml".
  if (requested_path.ends_with(".svg")) return "image/svg+xml";
  // A byte order mark is what yields "text/plain", so a style.css that starts with EF BB BF goes
  // on to the extension table and gets "text/css".
  if (auto sniffed = sniff_content_type(body); sniffed && *sniffed != "text/plain") return *sniffed;
  // The last dot of the whole path is taken, even one in a folder name: "v1.2/page" gives
  // "2/page", which is not in the table, so the type is "text/html".
  auto dot = requested_path.rfind('.');
  if (dot != std::string_view::npos) {
    auto extension = requested_path.substr(dot + 1);
    auto known = std::ranges::find(kExtensions, extension, &Extension::extension);
    if (known != std::end(kExtensions)) return known->type;
  }
  return "text/html";
}

}  // namespace keel::assets
