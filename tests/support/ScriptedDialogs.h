// The scripted dialog seam of the tests. A test queues what it expects the
// program to ask, in order, with the answer; anything else fails the test and
// is answered with cancel. Installed fresh for every test by the listener.
#pragma once

#include "model/Dialogs.h"

#include <deque>
#include <functional>
#include <gtest/gtest.h>

class ScriptedDialogs final : public DialogSeam {
public:
  // Expect a message box whose text contains `textPart`; answer `answer`.
  ScriptedDialogs &expectMessage(const QString &textPart, MsgResult answer = MsgResult::Ok);
  // Expect a file dialog; answer with `path` (empty = cancel).
  ScriptedDialogs &expectFile(const QString &path, bool save);
  // Expect a prompt of the form `name`; nullopt = cancel.
  ScriptedDialogs &expectPrompt(const QString &name, std::optional<QString> answer);
  // Expect a list choice of the form `name`; -1 = cancel.
  ScriptedDialogs &expectChoice(const QString &name, int index);
  // Expect the modal form `name`; `drive` fills it and returns the result code.
  ScriptedDialogs &expectExec(const QString &name, std::function<int(QObject *)> drive);

  // Messages seen so far (title and text), for tests that look at them.
  QStringList seenMessages;
  QStringList seenTitles;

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
    int index = -1;
    std::function<int(QObject *)> drive;
  };
  std::deque<Step> queue_;
  bool next(Kind k, const QString &what, Step &out);
};

// Shorthand for the running test's seam.
inline ScriptedDialogs &scripted() { return ScriptedDialogs::current(); }
