// The Windows half of keel's operating-system fence, run under Wine: the context thread's
// stack and name, and domain names without the system's ICU.

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "keel/fatal.hpp"
#include "keel/thread.hpp"
#include "keel/url.hpp"
#include "system/random_bytes.hpp"
#include "system/thread_name.hpp"
#include "url/idna.hpp"
#include "window_icon.hpp"

namespace {

// The body runs on the new thread and writes into this test's variables, so the checks rely on
// run_on_thread returning only once it has ended. The stack limits span the whole reservation,
// here 8388608 bytes.
TEST(Win32Thread, ReservesTheAskedStackAndKeepsItsName) {
  constexpr size_t kStack = 8 * 1024 * 1024;
  ULONG_PTR low = 0, high = 0;
  std::string name;
  auto run = keel::run_on_thread("create generated application context", kStack, [&] {
    GetCurrentThreadStackLimits(&low, &high);
    name = keel::system::current_thread_name();
  });
  ASSERT_FALSE(run.spawn_error);
  EXPECT_FALSE(run.failed);
  EXPECT_EQ(high - low, kStack);
  EXPECT_EQ(name, "create generated application context");
  // Naming the new thread must leave the calling thread's name alone.
  EXPECT_EQ(keel::system::current_thread_name(), "main");
}

TEST(Win32Thread, SystemSeesTheThreadsName) {
  using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  // Looked up at run time, so that the test still loads on a system whose kernel32 lacks the
  // function.
  auto get_description = reinterpret_cast<GetDescription>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  if (!get_description) GTEST_SKIP() << "this system does not name threads";
  std::wstring seen;
  auto run = keel::run_on_thread("named", 1 << 20, [&] {
    PWSTR description = nullptr;
    if (SUCCEEDED(get_description(GetCurrentThread(), &description))) {
      // Copied first, because the system allocated the description and the caller has to free it.
      seen = description;
      LocalFree(description);
    }
  });
  ASSERT_FALSE(run.spawn_error);
  EXPECT_EQ(seen, L"named");
}

// That the checks after the call run at all shows the process outlived the error. The thread did
// start, so the failure is reported in failed and not in spawn_error.
TEST(Win32Thread, AFatalErrorEndsOnlyTheThread) {
  auto run = keel::run_on_thread("failing", 1 << 20, [] { keel::fatal("stop here"); });
  EXPECT_FALSE(run.spawn_error);
  EXPECT_TRUE(run.failed);
}

TEST(Win32RandomBytes, FillsTheBuffer) {
  // Both start as zeros, so a call that reported success without writing would leave them equal
  // and fail the test. Two random 64-byte runs matching by chance is out of the question.
  std::array<uint8_t, 64> first{}, second{};
  ASSERT_FALSE(keel::system::random_bytes(first));
  ASSERT_FALSE(keel::system::random_bytes(second));
  EXPECT_NE(first, second);
}

// Wine has no icu.dll; on Windows 10 1903 and later the system's ICU answers instead.
bool system_has_icu() {
  // Searching System32 alone keeps an icu.dll beside the test or on the path from counting as the
  // system's.
  HMODULE icu = LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (icu) FreeLibrary(icu);
  return icu != nullptr;
}

TEST(Win32Idna, NonAsciiDomainsNeedTheSystemsIcu) {
  if (system_has_icu()) {
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the c of "cher" is one.
    EXPECT_EQ(keel::url::idna::domain_to_ascii("b\xC3\xBC"
                                               "cher.example"),
              "xn--bcher-kva.example");
  } else {
    EXPECT_FALSE(
        keel::url::idna::domain_to_ascii("b\xC3\xBC"
                                         "cher.example"));
    EXPECT_FALSE(
        keel::Url::parse("https://b\xC3\xBC"
                         "cher.example/"))
        << "without ICU the host is refused, never made up";
  }
  // An ASCII host must parse and be lowercased on either kind of system, with or without ICU.
  auto ascii = keel::Url::parse("https://Example.COM/corvane/");
  ASSERT_TRUE(ascii);
  EXPECT_EQ(ascii->host(), "example.com");
}

}  // namespace

namespace keel::win32 {
namespace {

TEST(Win32WindowIcon, RgbaBecomesAnAlphaIconOfTheSameSize) {
  std::vector<uint8_t> rgba(32 * 32 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 0x37, rgba[i + 1] = 0x72, rgba[i + 2] = 0xFF, rgba[i + 3] = 0xFF;
  }
  HICON icon = make_icon(Image{rgba, 32, 32});
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP colour{};
  GetObjectW(info.hbmColor, sizeof colour, &colour);
  EXPECT_EQ(colour.bmWidth, 32);
  EXPECT_EQ(colour.bmHeight, 32);
  EXPECT_EQ(colour.bmBitsPixel, 32);
  // GetIconInfo hands out copies of both bitmaps, which must be deleted apart from the icon.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
}

// A 32 by 32 image needs 32 * 32 * 4 = 4096 bytes, and only 100 are given.
TEST(Win32WindowIcon, APartialImageMakesNoIcon) {
  std::vector<uint8_t> rgba(100);
  EXPECT_EQ(make_icon(Image{rgba, 32, 32}), nullptr);
}

}  // namespace
}  // namespace keel::win32
