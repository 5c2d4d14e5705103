/*
 * Checks the HTML shown in place of a page that did not load or that crashed. Most tests build the
 * page for each kind of failure and search the text for exact markup, so a change to a tag, an id
 * or the order of attributes shows up here. The sentence and the button's label are taken from the
 * same functions the page is checked against, which ties the parts together.
 */
#include "pages/error_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "pages/png_data_uri.hpp"

namespace {

using keel::pages::error_page_html;
using keel::pages::load_failure_action;
using keel::pages::load_failure_sentence;
using keel::pages::LoadFailure;
using keel::pages::retried_when_network_returns;

// The loops below cover just what is listed here, so a new LoadFailure has to be added by hand.
constexpr LoadFailure kEveryFailure[] = {LoadFailure::unreachable, LoadFailure::insecure_connection,
                                         LoadFailure::server_error, LoadFailure::crashed};

// The package always has a name, which is the fallback when the product name is empty.
keel::Context product(std::optional<std::string> name) {
  keel::Context context;
  context.config.product_name = std::move(name);
  context.package.name = "package-name";
  return context;
}

std::string lower(std::string text) {
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

TEST(ErrorPage, SaysWhatHappenedInOneSentenceOfItsOwnForEachFailure) {
  std::set<std::string_view> sentences;
  for (auto failure : kEveryFailure) {
    auto sentence = load_failure_sentence(failure);
    sentences.insert(sentence);
    EXPECT_TRUE(sentence.ends_with('.')) << sentence;
    // Together with the check above, one full stop at the very end means one sentence.
    EXPECT_EQ(std::count(sentence.begin(), sentence.end(), '.'), 1) << sentence;
    auto page = error_page_html(product("Corvane"), failure, "https://app.corvane.dev/");
    EXPECT_NE(page.find("<p id=\"what\">" + std::string(sentence) + "</p>"), std::string::npos);
    for (auto other : kEveryFailure) {
      if (other != failure) {
        // No other failure's sentence may appear anywhere in the page, not even hidden.
        EXPECT_EQ(page.find(load_failure_sentence(other)), std::string::npos);
      }
    }
  }
  // The set drops duplicates, so its size matches only if each failure has a sentence of its own.
  EXPECT_EQ(sentences.size(), std::size(kEveryFailure));
}

TEST(ErrorPage, ShowsTheProductNameAndTheAddressTried) {
  auto page = error_page_html(product("Corvane"), LoadFailure::unreachable,
                              "https://app.corvane.dev/start?x=1");
  EXPECT_NE(page.find("<title>Corvane</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Corvane</h1>"), std::string::npos);
  EXPECT_NE(page.find("<p id=\"address\">https://app.corvane.dev/start?x=1</p>"),
            std::string::npos);
  // Without a product name, the package's.
  EXPECT_NE(error_page_html(product(std::nullopt), LoadFailure::unreachable, "https://a/")
                .find("<h1>package-name</h1>"),
            std::string::npos);
}

TEST(ErrorPage, EscapesEveryInsertedText) {
  // Holds all five characters that matter in HTML, and an "&amp;" that is already escaped: it must
  // come out as "&amp;amp;", so that the address reads just as it was given.
  std::string hostile = "https://a/\"><script>alert(1)</script><img src=x onerror='b'>&amp;";
  auto page = error_page_html(product("A & <B>"), LoadFailure::unreachable, hostile);
  EXPECT_NE(page.find("<p id=\"address\">https://a/&quot;&gt;&lt;script&gt;alert(1)&lt;/"
                      "script&gt;&lt;img src=x onerror=&#39;b&#39;&gt;&amp;amp;</p>"),
            std::string::npos);
  EXPECT_NE(page.find("<h1>A &amp; &lt;B&gt;</h1>"), std::string::npos);
  // This covers the page's own markup too, which therefore has no script element; the button
  // reloads through its onclick attribute.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img src=x"), std::string::npos);
}

TEST(ErrorPage, TheOneControlReadsReloadAfterACrashAndTryAgainOtherwise) {
  for (auto failure : kEveryFailure) {
    auto expected = failure == LoadFailure::crashed ? "Reload" : "Try again";
    EXPECT_EQ(load_failure_action(failure), expected);
    EXPECT_NE(error_page_html(product("Corvane"), failure, "https://a/")
                  .find(std::string(">") + expected + "</button>"),
              std::string::npos);
  }
}

TEST(ErrorPage, OnlyAPageThatCrashedIsNotRetriedWhenTheNetworkReturns) {
  for (auto failure : kEveryFailure) {
    EXPECT_EQ(retried_when_network_returns(failure), failure != LoadFailure::crashed);
  }
}

TEST(ErrorPage, TheActionIsTheFirstAndOnlyControlAndReloads) {
  for (auto failure : kEveryFailure) {
    // Lowered so that tags are found in either case; the label in the expected button is lowered
    // to match.
    auto page = lower(error_page_html(product("Corvane"), failure, "https://a/"));
    size_t first = std::string::npos;
    for (const char* control : {"<a ", "<a>", "<button", "<input", "<select", "<textarea",
                                "<details", "<iframe", "tabindex", "contenteditable"}) {
      // A control that is absent gives npos, the largest size_t, so std::min passes over it and
      // keeps the earliest one found.
      first = std::min(first, page.find(control));
    }
    EXPECT_EQ(first, page.find("<button type=\"button\" id=\"try-again\" "
                               "onclick=\"location.reload()\">" +
                               lower(std::string(load_failure_action(failure))) + "</button>"));
    // Starting one past the first button finds a second one if there is any.
    EXPECT_EQ(page.find("<button", first + 1), std::string::npos);
    // Focused by the first Tab, not before.
    EXPECT_EQ(page.find("autofocus"), std::string::npos);
  }
}

TEST(ErrorPage, NeverOffersToGoOnRegardless) {
  for (auto failure : kEveryFailure) {
    auto page = lower(error_page_html(product("Corvane"), failure, "https://a/"));
    // The words are sought in the whole page, attributes and styles included, so harmless markup
    // that contains one of them fails as well.
    for (const char* bypass : {"continue", "proceed", "anyway", "ignore", "accept the risk"}) {
      EXPECT_EQ(page.find(bypass), std::string::npos) << bypass;
    }
  }
}

TEST(ErrorPage, CarriesTheWindowIconWhenThereIsOne) {
  // Width 4 by height 4 by 4 bytes a pixel, 64 bytes in all.
  std::vector<uint8_t> rgba(4 * 4 * 4, 0x40);
  auto context = product("Corvane");
  EXPECT_EQ(error_page_html(context, LoadFailure::unreachable, "https://a/").find("<img"),
            std::string::npos);
  context.default_window_icon = keel::Image{rgba, 4, 4};
  auto page = error_page_html(context, LoadFailure::unreachable, "https://a/");
  // With no other sizes the tag closes right after src, without a srcset.
  EXPECT_NE(page.find("<img alt=\"\" src=\"" +
                      *keel::pages::png_data_uri(*context.default_window_icon) + "\">"),
            std::string::npos);
}

TEST(ErrorPage, OffersTheIconsWholeMultiplesForHigherScales) {
  auto image = [](uint32_t width, uint32_t height, std::vector<uint8_t>& rgba) {
    // The width is widened to size_t first, so the product is not computed in 32 bits.
    rgba.assign(size_t{width} * height * 4, 0x40);
    return keel::Image{rgba, width, height};
  };
  // Declared before the context, so the pixels outlast the images in it.
  std::vector<uint8_t> base_pixels, half, double_pixels, odd, wide, quadruple;
  auto context = product("Corvane");
  context.default_window_icon = image(4, 4, base_pixels);
  // Against the 4 by 4 base, 8 by 8 is 2x and 16 by 16 is 4x. The others are left out: 2 by 2 is
  // smaller, 6 by 6 is 1.5 times, and 12 by 8 is 3 times one way and 2 the other.
  context.window_icon_sizes = {image(2, 2, half), image(8, 8, double_pixels), image(6, 6, odd),
                               image(12, 8, wide), image(16, 16, quadruple)};
  auto uri = [&](size_t i) { return *keel::pages::png_data_uri(context.window_icon_sizes[i]); };
  std::string base = *keel::pages::png_data_uri(*context.default_window_icon);
  auto page = error_page_html(context, LoadFailure::unreachable, "https://a/");
  // Indexes 1 and 4 are the two sizes that fit; the base stands both as src and as the 1x entry.
  EXPECT_NE(page.find("<img alt=\"\" src=\"" + base + "\" srcset=\"" + base + " 1x, " + uri(1) +
                      " 2x, " + uri(4) + " 4x\">"),
            std::string::npos);
}

}  // namespace
