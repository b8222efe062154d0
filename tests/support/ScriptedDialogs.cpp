/*
 * Answers the program's dialog requests from a queue that the running test fills. The expect
 * functions append steps; a request takes the front step through next(), is checked against it and
 * gets the step's answer. Steps of all kinds share one queue, so their order counts across kinds
 * as well. The listener installs a new instance when a test starts and reports the steps left over
 * when it ends.
 */
#include "support/ScriptedDialogs.h"

#include <memory>

namespace {
std::unique_ptr<ScriptedDialogs> g_current;

// Indexed by the value of Kind, so the names must stay in the order of that enum.
const char *kindName(int k) {
  static const char *names[] = {"message box", "file dialog", "prompt", "choice", "modal form"};
  return names[k];
}
} // namespace

ScriptedDialogs &ScriptedDialogs::current() {
  // Serves calls made while no test is running, when the listener has no instance installed.
  if (!g_current) {
    g_current = std::make_unique<ScriptedDialogs>();
    setDialogs(g_current.get());
  }
  return *g_current;
}

void ScriptedDialogs::Listener::OnTestStart(const ::testing::TestInfo &) {
  g_current = std::make_unique<ScriptedDialogs>();
  setDialogs(g_current.get());
}

void ScriptedDialogs::Listener::OnTestEnd(const ::testing::TestInfo &) {
  // An expectation left over fails the run (the test program's exit code).
  if (g_current)
    g_current->verifyConsumed();
  // The seam is cleared while the object it points to still exists.
  setDialogs(nullptr);
  g_current.reset();
}

void ScriptedDialogs::verifyConsumed() {
  for (const Step &s : queue_)
    ADD_FAILURE() << "expected " << kindName(int(s.kind)) << " \"" << s.match.toStdString() << "\" never came";
  // Emptied so that a second call does not report the same steps again.
  queue_.clear();
}

ScriptedDialogs &ScriptedDialogs::expectMessage(const QString &textPart, MsgResult answer) {
  Step s;
  s.kind = Kind::Message;
  s.match = textPart;
  s.msg = answer;
  queue_.push_back(s);
  return *this;
}

ScriptedDialogs &ScriptedDialogs::expectFile(const QString &path, bool save) {
  Step s;
  s.kind = Kind::File;
  s.match = QString();
  s.text = path;
  s.save = save;
  queue_.push_back(s);
  return *this;
}

ScriptedDialogs &ScriptedDialogs::expectPrompt(const QString &name, std::optional<QString> answer) {
  Step s;
  s.kind = Kind::Prompt;
  s.match = name;
  s.answer = std::move(answer);
  queue_.push_back(s);
  return *this;
}

ScriptedDialogs &ScriptedDialogs::expectPrompt(const QString &name,
                                               std::function<std::optional<QString>(const PromptRequest &)> answer) {
  // Queues a cancel step through the other overload, then gives that same step its function, which
  // prompt() prefers to the fixed answer.
  expectPrompt(name, std::nullopt);
  queue_.back().promptAnswer = std::move(answer);
  return *this;
}

ScriptedDialogs &ScriptedDialogs::expectChoice(const QString &name, std::function<int(const ChoiceRequest &)> answer) {
  expectChoice(name, -1);
  queue_.back().choiceAnswer = std::move(answer);
  return *this;
}

ScriptedDialogs &ScriptedDialogs::expectChoice(const QString &name, int index) {
  Step s;
  s.kind = Kind::Choice;
  s.match = name;
  s.index = index;
  queue_.push_back(s);
  return *this;
}

ScriptedDialogs &ScriptedDialogs::expectExec(const QString &name, std::function<int(QObject *)> drive) {
  Step s;
  s.kind = Kind::Exec;
  s.match = name;
  s.drive = std::move(drive);
  queue_.push_back(s);
  return *this;
}

bool ScriptedDialogs::next(Kind k, const QString &what, Step &out) {
  // A mismatch leaves the queue as it is: the front step goes on waiting for a request of its own
  // kind, and verifyConsumed() reports it too if none comes.
  if (queue_.empty() || queue_.front().kind != k) {
    ADD_FAILURE() << "unexpected " << kindName(int(k)) << ": " << what.toStdString()
                  << (queue_.empty() ? " (nothing expected)" : " (another dialog was expected)");
    return false;
  }
  out = queue_.front();
  queue_.pop_front();
  return true;
}

MsgResult ScriptedDialogs::message(const MessageRequest &r) {
  seenMessages << r.text;
  seenTitles << r.title;
  messages.push_back(r);
  Step s;
  // Without a step to answer from, a box with only an OK button gets Ok, the others Cancel.
  if (!next(Kind::Message, r.text, s))
    return r.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
  // A wrong text fails the test but does not stop it; the step is used up and its answer still
  // given.
  EXPECT_TRUE(r.text.contains(s.match)) << "message \"" << r.text.toStdString() << "\" lacks \""
                                        << s.match.toStdString() << "\"";
  return s.msg;
}

QString ScriptedDialogs::file(const FileRequest &r) {
  files.push_back(r);
  Step s;
  if (!next(Kind::File, r.title, s))
    return {};
  EXPECT_EQ(s.save, r.save) << "file dialog mode";
  return s.text;
}

std::optional<QString> ScriptedDialogs::prompt(const PromptRequest &r) {
  prompts.push_back(r);
  Step s;
  if (!next(Kind::Prompt, r.name, s))
    return std::nullopt;
  EXPECT_EQ(s.match.toStdString(), r.name.toStdString());
  return s.promptAnswer ? s.promptAnswer(r) : s.answer;
}

int ScriptedDialogs::choose(const ChoiceRequest &r) {
  choices.push_back(r);
  Step s;
  if (!next(Kind::Choice, r.name, s))
    return -1;
  EXPECT_EQ(s.match.toStdString(), r.name.toStdString());
  return s.choiceAnswer ? s.choiceAnswer(r) : s.index;
}

int ScriptedDialogs::exec(QObject *dialog, const QString &name) {
  Step s;
  if (!next(Kind::Exec, name, s))
    return 0;
  EXPECT_EQ(s.match.toStdString(), name.toStdString());
  // A step without a function returns 0, the same as an unexpected form.
  return s.drive ? s.drive(dialog) : 0;
}
