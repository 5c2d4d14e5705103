#include "window/prompt_queue.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace keel::window {
namespace {

// Questions shown by name, each answered when the test says.
struct Dialogs {
  std::shared_ptr<PromptQueue> queue = std::make_shared<PromptQueue>();
  std::vector<std::string> shown;
  std::map<std::string, PromptQueue::Answered> open;

  void ask(const std::string& name) {
    queue->ask([this, name](PromptQueue::Answered answered) {
      shown.push_back(name);
      open[name] = std::move(answered);
    });
  }
  void answer(const std::string& name) {
    auto answered = open.at(name);
    open.erase(name);
    answered();
  }
};

TEST(PromptQueue, OneQuestionAtATimeInTheOrderAsked) {
  // Each step: what is asked or answered, then what has been shown so far.
  struct Step {
    char action;  // 'a' ask, 'r' answer
    std::string name;
    std::vector<std::string> shown;
  } steps[] = {
      {'a', "camera", {"camera"}},
      {'a', "save", {"camera"}},
      {'a', "microphone", {"camera"}},
      {'r', "camera", {"camera", "save"}},
      {'r', "save", {"camera", "save", "microphone"}},
      {'r', "microphone", {"camera", "save", "microphone"}},
      {'a', "notice", {"camera", "save", "microphone", "notice"}},
  };
  Dialogs dialogs;
  for (const auto& step : steps) {
    if (step.action == 'a') {
      dialogs.ask(step.name);
    } else {
      dialogs.answer(step.name);
    }
    EXPECT_EQ(dialogs.shown, step.shown) << step.action << " " << step.name;
    EXPECT_LE(dialogs.open.size(), 1u) << "more than one question open";
  }
}

TEST(PromptQueue, AnsweringTwiceShowsNoQuestionOutOfTurn) {
  Dialogs dialogs;
  dialogs.ask("first");
  auto answered = dialogs.open.at("first");
  dialogs.ask("second");
  dialogs.ask("third");
  dialogs.answer("first");
  answered();
  EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"first", "second"}));
}

TEST(PromptQueue, AQuestionAnsweredAtOnceLetsTheNextShow) {
  auto queue = std::make_shared<PromptQueue>();
  std::vector<int> shown;
  for (int i = 0; i < 3; ++i) {
    queue->ask([&shown, i](PromptQueue::Answered answered) {
      shown.push_back(i);
      answered();
    });
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
}

TEST(PromptQueue, QuestionsWaitingAreStillPutOnceTheOwnerHasLetGo) {
  Dialogs dialogs;
  dialogs.ask("first");
  dialogs.ask("second");
  dialogs.queue.reset();  // the window has gone
  dialogs.answer("first");
  EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"first", "second"}));
  dialogs.answer("second");
}

}  // namespace
}  // namespace keel::window
