/*
 * Checks the tables that keep resources, channels and event listeners for callers, and the two
 * command groups that reach them. An entry belongs to a web view, a frame and an origin together,
 * and a caller that differs in one of these is refused. Entries go when the owner closes them or
 * when `drop` reports that a frame or a whole page has gone. The tests fill a table directly, then
 * look at it through commands, later pushes and a count of live objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "group_calls.hpp"
#include "groups/groups.hpp"

namespace {

using nlohmann::json;

// Counts the live objects of its kind, to see when the table lets one go.
struct Counted final : keel::groups::Resource {
  explicit Counted(int& live) : live_(live) { ++live_; }
  ~Counted() override { --live_; }
  int& live_;
};

// An id held by someone else and an id nobody holds get different answers: the first is refused by
// the ACL, the second is reported as unknown.
TEST(ResourcesGroup, CloseReleasesTheCallersOwnResource) {
  keel::groups::ResourceTable table;
  auto group = keel::groups::make_resources_group(table);
  int live = 0;
  auto mine = table.add(local_frame(), std::make_shared<Counted>(live));
  auto theirs = table.add(local_frame("side"), std::make_shared<Counted>(live));
  EXPECT_NE(mine, theirs);

  // The three callers differ from the owner in one respect each: web view, frame, then origin.
  for (const auto& other : {local_frame("side"), local_frame("main", 2),
                            local_frame("main", 1, "https://app.example")}) {
    EXPECT_EQ(error_of(call(*group, "close", json{{"rid", mine}}, other)),
              "Command plugin:resources|close not allowed by ACL");
  }
  EXPECT_EQ(
      error_of(call(*group, "close", json{{"rid", theirs + 1}})),
      "plugin:resources|close: this page holds no resource with id " + std::to_string(theirs + 1));
  // The refused calls above must not have released anything.
  EXPECT_EQ(live, 2);
  EXPECT_EQ(value_of(call(*group, "close", json{{"rid", mine}})), json());
  EXPECT_EQ(live, 1);
  // A closed id is not valid a second time.
  EXPECT_FALSE(call(*group, "close", json{{"rid", mine}}).ok);
  EXPECT_EQ(error_of(call(*group, "close", json::object())),
            "plugin:resources|close: missing argument \"rid\"");

  // Without a frame number the departure covers the whole web view.
  table.drop({"side"});
  EXPECT_EQ(live, 0);
}

TEST(ChannelGroup, FetchTakesWhatHasQueuedOnTheCallersChannel) {
  keel::groups::ChannelTable table;
  auto group = keel::groups::make_channel_group(table);
  EXPECT_EQ(group->name(), "__keel");
  // The id is taken as JSON so that a test can also send one of the wrong type.
  auto fetch = [&](json id, const keel::bridge::Caller& from = local_frame()) {
    return call(*group, keel::groups::kChannelFetch, json{{"id", id}}, from);
  };

  auto id = table.open(local_frame());
  // An open channel with nothing queued answers an empty array, so it can be told from a channel
  // that does not exist.
  EXPECT_EQ(value_of(fetch(id)), json::array());
  EXPECT_TRUE(table.push(id, 1));
  EXPECT_TRUE(table.push(id, {{"chunk", "b"}}));
  // Another web view, another frame of this one, or the frame's next document of another
  // origin (a remote top document around a local frame, say) reads nothing.
  for (const auto& other : {local_frame("side"), local_frame("main", 2),
                            local_frame("main", 1, "https://app.example")}) {
    EXPECT_EQ(error_of(fetch(id, other)),
              "Command plugin:__keel|get_channel_data not allowed by ACL");
  }
  EXPECT_EQ(
      error_of(fetch(id + 1)),
      "plugin:__keel|get_channel_data: this page has no channel with id " + std::to_string(id + 1));
  // The messages come in the order they were pushed, and the refused fetches in between took none
  // of them. Reading empties the queue, so the next fetch finds nothing.
  EXPECT_EQ(value_of(fetch(id)), json({1, {{"chunk", "b"}}}));
  EXPECT_EQ(value_of(fetch(id)), json::array());

  EXPECT_FALSE(fetch(id + 1).ok);
  EXPECT_FALSE(fetch("x").ok);
  table.drop({"main"});
  EXPECT_FALSE(fetch(id).ok);
  // `push` reports `false` once the channel is gone, which tells the sender to stop.
  EXPECT_FALSE(table.push(id, 2));
}

// An iframe's document that goes takes what it held, and nothing of its page or of another
// frame; its page going takes everything of the web view.
TEST(ShellTables, WhatADocumentHeldGoesWithIt) {
  using keel::bridge::Departure;
  // `frame` and `side` share the number 7, so a table that matched the frame number without the
  // web view would drop too much.
  const keel::bridge::Caller top = local_frame("main", 1), frame = local_frame("main", 7),
                             other_frame = local_frame("main", 8), side = local_frame("side", 7);
  const std::vector<keel::bridge::Caller> everyone = {top, frame, other_frame, side};
  struct Case {
    Departure gone;
    std::vector<bool> kept;  // for `everyone`, in order
  } cases[] = {
      {{"main", 7}, {true, false, true, true}},
      {{"main"}, {false, false, false, true}},
      {{"elsewhere", 7}, {true, true, true, true}},
  };
  // The tables are built anew for each case, because a drop cannot be undone.
  for (const auto& c : cases) {
    keel::groups::ResourceTable resources;
    keel::groups::ChannelTable channels;
    std::vector<std::string> delivered;
    // The hub hands deliveries to this callback, which notes the owner as `webview/frame`, for
    // example `main/7`.
    keel::groups::EventHub events{[&](const keel::bridge::Caller& owner, uint64_t, const json&) {
      delivered.push_back(owner.webview + "/" + std::to_string(owner.frame));
      return true;
    }};
    int live = 0;
    std::vector<uint64_t> held;
    for (const auto& caller : everyone) {
      resources.add(caller, std::make_shared<Counted>(live));
      held.push_back(channels.open(caller));
      events.listen("tick", std::nullopt, caller, 1);
    }
    resources.drop(c.gone);
    channels.drop(c.gone);
    events.drop(c.gone);
    // Listeners dropped before this point must stay silent; the rest are noted in the order they
    // began to listen.
    events.emit("tick", json());
    std::vector<std::string> expected;
    for (size_t i = 0; i < everyone.size(); ++i) {
      // Pushing doubles as the test of whether the channel survived.
      EXPECT_EQ(channels.push(held[i], 1), c.kept[i]) << i;
      if (c.kept[i])
        expected.push_back(everyone[i].webview + "/" + std::to_string(everyone[i].frame));
    }
    // Each caller added one counted object, so the live count must equal the number of owners
    // kept: 3, 1 and 4.
    EXPECT_EQ(live, static_cast<int>(std::ranges::count(c.kept, true)));
    EXPECT_EQ(delivered, expected);
  }
}

}  // namespace
