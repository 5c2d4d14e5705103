/*
 * Checks that a function can run on a thread of its own with a chosen stack size, and that a
 * failure inside it or in starting it comes back in the result.
 */
#include "keel/thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>

#include "keel/fatal.hpp"

namespace {

TEST(RunOnThread, RunsWithTheRequestedStackAndJoins) {
  size_t stack = 0;
  bool ran = false;
  // The lambda writes to locals by reference; reading them afterwards is sound only because the
  // thread is joined first.
  auto run = keel::run_on_thread("worker", 8 * 1024 * 1024, [&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    ran = true;
  });
  EXPECT_FALSE(run.spawn_error);
  EXPECT_FALSE(run.failed);
  EXPECT_TRUE(ran);
  EXPECT_GE(stack, 8u * 1024 * 1024);
}

TEST(RunOnThread, AFatalErrorEndsTheThreadAfterItsReport) {
  testing::internal::CaptureStderr();
  bool after = false;
  // The name is longer than the 15 characters Linux keeps for a thread, yet the report must show
  // it whole.
  auto run = keel::run_on_thread("named worker thread", 1 << 20, [&] {
    keel::fatal("it broke");
    after = true;
  });
  std::string report = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(run.failed);
  EXPECT_FALSE(after);
  EXPECT_EQ(report.find("thread 'named worker thread' failed at "), 0u) << report;
  EXPECT_NE(report.find("thread_test.cpp:"), std::string::npos) << report;
  EXPECT_NE(report.find(":\nit broke\n"), std::string::npos) << report;
}

TEST(RunOnThread, ReportsWhyAThreadCannotBeCreated) {
  // No address space can hold a stack this large, so creation must fail.
  auto run = keel::run_on_thread("huge", SIZE_MAX / 2, [] {});
  ASSERT_TRUE(run.spawn_error);
  EXPECT_FALSE(run.spawn_error->description.empty());
}

TEST(FatalDeathTest, OnAnyOtherThreadEndsTheProcessWithStatus101) {
  EXPECT_EXIT(keel::fatal("boom"), testing::ExitedWithCode(101),
              "thread 'main' failed at .*\nboom");
}

}  // namespace
