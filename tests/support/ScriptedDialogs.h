// The scripted dialog seam of the tests. A test queues what it expects the
// program to ask, in order, with the answer; anything else fails the test and
// is answered with cancel. Installed fresh for every test by the listener; an
// expectation that never came fails the test too.
//
// Every request is also kept whole (messages, files, prompts, choices), so a
// test can look at what was asked: the title, the buttons, whether a prompt
// was masked. An answer can be a function of the request, for a test that
// must look at the program's state at the moment it asks.
//
//   scripted().expectMessage("Lista llena");
//   scripted().expectFile(path, /*save=*/true);
//   scripted().expectPrompt("PWForm", QString("1234"));
//   scripted().expectChoice("Lang", [&](const ChoiceRequest &r) { ...; return 1; });
//   scripted().expectExec("ActEdit", [](QObject *dialog) { ...; return 1; });
//   EXPECT_TRUE(scripted().prompts.back().masked);
#pragma once

#include "model/Dialogs.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

class ScriptedDialogs final : public DialogSeam {
public:
  // Expect a message box whose text contains `textPart`; answer `answer`.
  ScriptedDialogs &expectMessage(const QString &textPart, MsgResult answer = MsgResult::Ok);
  // Expect a file dialog; answer with `path` (empty = cancel).
  ScriptedDialogs &expectFile(const QString &path, bool save);
  // Expect a prompt of the form `name`; nullopt = cancel.
  ScriptedDialogs &expectPrompt(const QString &name, std::optional<QString> answer);
  ScriptedDialogs &expectPrompt(const QString &name,
                                std::function<std::optional<QString>(const PromptRequest &)> answer);
  // Expect a list choice of the form `name`; -1 = cancel.
  ScriptedDialogs &expectChoice(const QString &name, int index);
  ScriptedDialogs &expectChoice(const QString &name, std::function<int(const ChoiceRequest &)> answer);
  // Expect the modal form `name`; `drive` fills it and returns the result code.
  ScriptedDialogs &expectExec(const QString &name, std::function<int(QObject *)> drive);

  // Messages seen so far (title and text), for tests that look at them.
  QStringList seenMessages;
  QStringList seenTitles;
  // Every request so far, whole, in order of kind.
  std::vector<MessageRequest> messages;
  std::vector<FileRequest> files;
  std::vector<PromptRequest> prompts;
  std::vector<ChoiceRequest> choices;

  bool allConsumed() const { return queue_.empty(); }
  void verifyConsumed();

  MsgResult message(const MessageRequest &r) override;
  QString file(const FileRequest &r) override;
  std::optional<QString> prompt(const PromptRequest &r) override;
  int choose(const ChoiceRequest &r) override;
  int exec(QObject *dialog, const QString &name) override;

  // The instance installed for the running test.
  static ScriptedDialogs &current();

  class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override;
    void OnTestEnd(const ::testing::TestInfo &) override;
  };

private:
  enum class Kind { Message, File, Prompt, Choice, Exec };
  struct Step {
    Kind kind = Kind::Message;
    QString match;
    MsgResult msg = MsgResult::Ok;
    QString text;
    bool save = false;
    std::optional<QString> answer;
    std::function<std::optional<QString>(const PromptRequest &)> promptAnswer;
    int index = -1;
    std::function<int(const ChoiceRequest &)> choiceAnswer;
    std::function<int(QObject *)> drive;
  };
  std::deque<Step> queue_;
  bool next(Kind k, const QString &what, Step &out);
};

// Shorthand for the running test's seam.
inline ScriptedDialogs &scripted() { return ScriptedDialogs::current(); }
