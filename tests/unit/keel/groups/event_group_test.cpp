/*
 * Checks how events travel from an emit command to the listeners that pages registered. The event
 * and app groups share one EventHub, so a listener added through either is reached by the same
 * emit. The hub hands each delivery to the fixture's callback, which records it, or returns false
 * for web views listed in gone. Tests register listeners, emit, then call take to read and clear
 * the deliveries. Listeners are tied to the caller that registered them, which decides who may
 * remove them and when they disappear.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../places/fake_environment.hpp"
#include "group_calls.hpp"
#include "groups/groups.hpp"

namespace {

using nlohmann::json;

// One delivery as the callback saw it. It keeps just the web view's name; the complete caller goes
// into frames.
struct Delivered {
  std::string webview;
  uint64_t callback;
  json message;
  friend bool operator==(const Delivered&, const Delivered&) = default;
};

class EventGroup : public ::testing::Test {
 protected:
  // Registers a listener from the given web view and returns its id. A refused call fails the test
  // without stopping it and yields 0, since the reply then holds no number to read.
  uint64_t listen(std::string webview, json args) {
    auto reply = call(*events, "listen", std::move(args), std::move(webview));
    EXPECT_TRUE(reply.ok) << reply.value;
    return reply.ok ? reply.value.get<uint64_t>() : 0;
  }
  json emit(std::string_view command, json args, std::string from = "main") {
    return value_of(call(*events, command, std::move(args), std::move(from)));
  }
  // Empties the list while returning it, so the next check sees only newer deliveries. frames is
  // not cleared.
  std::vector<Delivered> take() { return std::exchange(delivered, {}); }

  std::vector<Delivered> delivered;
  // The owner of each delivery, in order.
  std::vector<keel::bridge::Caller> frames;
  std::vector<std::string> gone;
  // Declared ahead of events and app because their initializers use it; members are built in order
  // of declaration and destroyed in reverse.
  keel::groups::EventHub hub{
      [this](const keel::bridge::Caller& owner, uint64_t callback, const json& m) {
        // False tells the hub that the web view could not be reached, and nothing is recorded.
        if (std::ranges::find(gone, owner.webview) != gone.end()) return false;
        delivered.push_back({owner.webview, callback, m});
        frames.push_back(owner);
        return true;
      }};
  std::unique_ptr<keel::Plugin> events = keel::groups::make_event_group(hub);
  keel::Context context;
  FakeEnvironment env;
  std::unique_ptr<keel::Plugin> app = keel::groups::make_app_group(context, env, hub);
};

TEST_F(EventGroup, EmitReachesEveryListenerOfTheEvent) {
  auto in_main = listen("main", {{"event", "saved"}, {"handler", 7}});
  auto in_side = listen("side", {{"event", "saved"}, {"handler", 3}});
  listen("side", {{"event", "other"}, {"handler", 4}});
  // Goes through the app group with the default caller, so its delivery shows up under "main" with
  // handler 9.
  auto reply = call(*app, "register_listener", json{{"event", "saved"}, {"handler", 9}});
  ASSERT_TRUE(reply.ok);
  auto in_app = reply.value.get<uint64_t>();

  EXPECT_EQ(emit("emit", {{"event", "saved"}, {"payload", {{"n", 1}}}}), json());
  json payload{{"n", 1}};
  // Deliveries follow the order of registration across web views and groups, and each message
  // carries the id that its own listener was given.
  EXPECT_EQ(take(), (std::vector<Delivered>{
                        {"main", 7, {{"event", "saved"}, {"id", in_main}, {"payload", payload}}},
                        {"side", 3, {{"event", "saved"}, {"id", in_side}, {"payload", payload}}},
                        {"main", 9, {{"event", "saved"}, {"id", in_app}, {"payload", payload}}},
                    }));
  // No payload arrives as null.
  emit("emit", {{"event", "other"}});
  EXPECT_EQ(take().at(0).message["payload"], json());
}

TEST_F(EventGroup, EmitToReachesTheListenersOfThatTarget) {
  listen("main", {{"event", "ping"}, {"handler", 1}});
  listen("side", {{"event", "ping"}, {"handler", 2}});
  // Lives in main but names side as its target, so it is reached along with the listener inside
  // side. Handlers 1 and 4 are not.
  listen("main", {{"event", "ping"}, {"handler", 3}, {"target", "side"}});
  call(*app, "register_listener", json{{"event", "ping"}, {"handler", 4}});

  emit("emit_to", {{"target", "side"}, {"event", "ping"}, {"payload", "hi"}});
  auto got = take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].callback, 2u);
  EXPECT_EQ(got[1].callback, 3u);
  EXPECT_EQ(got[1].webview, "main");

  emit("emit_to", {{"target", "nobody"}, {"event", "ping"}});
  EXPECT_TRUE(take().empty());
}

TEST_F(EventGroup, APageRemovesOnlyItsOwnListeners) {
  auto id = listen("main", {{"event", "tick"}, {"handler", 1}});
  // Each of these callers differs from the owner in one respect: another web view, another frame,
  // or another document in the same frame.
  for (const auto& other : {local_frame("side"), local_frame("main", 2),
                            local_frame("main", 1, "https://app.example")}) {
    EXPECT_EQ(error_of(call(*events, "unlisten", json{{"id", id}}, other)),
              "Command plugin:event|unlisten not allowed by ACL");
  }
  // An id that was not handed out gets its own message, distinct from the refusal for a listener
  // that belongs to someone else.
  EXPECT_EQ(error_of(call(*events, "unlisten", json{{"id", id + 100}})),
            "plugin:event|unlisten: this page has no listener with id " + std::to_string(id + 100));
  emit("emit", {{"event", "tick"}});
  // The listener still answers, so the refused removals had no effect.
  EXPECT_EQ(take().size(), 1u);

  EXPECT_EQ(value_of(call(*events, "unlisten", json{{"event", "tick"}, {"id", id}})), json());
  // The id is spent after the first removal, so repeating it fails.
  EXPECT_FALSE(call(*events, "unlisten", json{{"id", id}}).ok);
  emit("emit", {{"event", "tick"}});
  EXPECT_TRUE(take().empty());

  auto app_id = value_of(call(*app, "register_listener", json{{"event", "tick"}, {"handler", 2}}));
  EXPECT_EQ(value_of(call(*app, "remove_listener", json{{"id", app_id}})), json());
  emit("emit", {{"event", "tick"}});
  EXPECT_TRUE(take().empty());
}

TEST_F(EventGroup, ListenersGoWithTheirPage) {
  listen("main", {{"event", "tick"}, {"handler", 1}});
  listen("side", {{"event", "tick"}, {"handler", 2}});
  listen("gone", {{"event", "tick"}, {"handler", 3}});
  hub.drop({"side"});
  // From here the callback refuses this web view, the second way for listeners to go besides an
  // explicit drop.
  gone = {"gone"};
  emit("emit", {{"event", "tick"}});
  EXPECT_EQ(take().size(), 1u);
  // The web view that could not be reached was forgotten: nothing is tried again.
  gone.clear();
  emit("emit", {{"event", "tick"}});
  // The web view can be reached again, so a listener that had been kept would make this two
  // deliveries.
  EXPECT_EQ(take().size(), 1u);
}

// Each delivery names the frame and document that registered the listener, which alone may
// run its callback.
TEST_F(EventGroup, DeliveriesGoToTheListenersFrame) {
  const std::vector<keel::bridge::Caller> owners = {local_frame("main"), local_frame("main", 2),
                                                    local_frame("main", 2, "https://app.example")};
  // The same event and handler number are used for all three owners, so the deliveries can be told
  // apart only by their caller.
  for (const auto& owner : owners)
    call(*events, "listen", json{{"event", "tick"}, {"handler", 1}}, owner);
  emit("emit", {{"event", "tick"}});
  EXPECT_EQ(frames, owners);
}

// A delivery that found its document gone takes that document's listeners with it, and only
// those: the same frame's next document and the page's other frames keep theirs.
TEST_F(EventGroup, ListenersGoWithTheirDocument) {
  auto gone_document = local_frame("main", 2);
  listen("main", {{"event", "tick"}, {"handler", 1}});
  call(*events, "listen", json{{"event", "tick"}, {"handler", 2}}, gone_document);
  // Listens to a second event, to show that drop_caller clears a document's listeners across
  // events and not just for one.
  call(*events, "listen", json{{"event", "tock"}, {"handler", 3}}, gone_document);
  call(*events, "listen", json{{"event", "tick"}, {"handler", 4}},
       local_frame("main", 2, "https://app.example"));
  hub.drop_caller(gone_document);
  emit("emit", {{"event", "tick"}});
  emit("emit", {{"event", "tock"}});
  auto got = take();
  // Both emits are counted together: two deliveries for tick and none for tock, whose sole
  // listener was dropped.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].callback, 1u);
  EXPECT_EQ(got[1].callback, 4u);
}

TEST_F(EventGroup, BadArgumentsChangeNothing) {
  struct Bad {
    const char* command;
    json args;
    // Null means that the call must fail but its wording is not checked.
    const char* error;
  };
  for (const auto& [command, args, error] : std::initializer_list<Bad>{
           {"listen",
            {{"event", "a b"}, {"handler", 1}},
            "plugin:event|listen: invalid event name \"a b\": use letters, digits, \"-\", \"/\", "
            "\":\" and \"_\""},
           {"listen", {{"event", ""}, {"handler", 1}}, nullptr},
           {"listen", {{"event", "ok"}}, "plugin:event|listen: missing argument \"handler\""},
           {"listen",
            {{"event", "ok"}, {"handler", -1}},
            "plugin:event|listen: argument \"handler\" must be a non-negative integer"},
           {"listen", {{"event", "ok"}, {"handler", 1.5}}, nullptr},
           {"listen",
            {{"event", "ok"}, {"handler", 1}, {"target", ""}},
            "plugin:event|listen: argument \"target\" must name a window or web view"},
           {"emit", {{"payload", 1}}, "plugin:event|emit: missing argument \"event\""},
           {"emit_to", {{"event", "ok"}}, "plugin:event|emit_to: missing argument \"target\""},
           {"unlisten", {{"id", "1"}}, nullptr},
       }) {
    auto reply = call(*events, command, args);
    EXPECT_FALSE(reply.ok) << command << " " << args;
    if (error) {
      EXPECT_EQ(error_of(reply), error);
    }
  }
  // The refused listen rows used this name too, so silence shows that none of them left a listener
  // behind.
  emit("emit", {{"event", "ok"}});
  EXPECT_TRUE(take().empty());
}

}  // namespace
