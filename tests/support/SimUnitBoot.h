// The simulated unit's boot code: the firmware update's dialogue. "#F0" is
// answered "#DWLD_ERASING" and, once the erase is done, "#DWLD_READY"; the
// bytes that follow are the image, recorded raw, with "..." sent back after
// every `dotsEvery` of them, up to the image's end record (the line breaks
// after it still belong to the image). "#F1" is then answered
// "#DWLD_RAM_READY" and the loader is taken the same way.
//
//   sim.boot().options.erasing = "DWLD_ERASING ";   // a wrong text
//   sim.boot().options.dotsEvery = 0;               // no "..."
//   sim.boot().options.dotsUntil = 8193;            // quiet after the first block
//   sim.boot().options.dotsLateMs = 2000;           // each "..." two seconds late
//   sim.addFault(SimUnit::Fault::NoReply, "F0");    // silent "#F0"
#pragma once

#include <QByteArray>
#include <QString>

class SimUnit;

struct BootOptions {
  // Frame bodies of the replies (tests put wrong texts here).
  QString erasing = "DWLD_ERASING";
  QString ready = "DWLD_READY";
  QString ramReady = "DWLD_RAM_READY";
  // From "#DWLD_ERASING" to "#DWLD_READY".
  int eraseMs = 30;
  // Image bytes received between two "..." (0: never any).
  int dotsEvery = 1024;
  // What the unit sends as its progress (tests put shorter texts here).
  QByteArray dotsText = "...";
  // No more progress once this many image bytes are in (-1: to the end).
  qint64 dotsUntil = -1;
  // Each progress text goes out this long after its byte came in.
  int dotsLateMs = 0;
  // Frame body sent once the image's end record is in ("": none).
  QString imageEnd = "DWLD_IMAGE_OK";
  // The unit goes away (closes the line) after this many image bytes; -1: never.
  qint64 closeAfterImageBytes = -1;
};

class SimBoot {
public:
  enum class Stage { Idle, Image, AfterImage, Loader, AfterLoader };

  explicit SimBoot(SimUnit &unit) : unit_(unit) {}

  BootOptions options;

  Stage stage() const { return stage_; }
  // The raw bytes taken as image and as loader since the last "#F0".
  const QByteArray &image() const { return image_; }
  const QByteArray &loader() const { return loader_; }
  int dotsSent() const { return dots_; }

  // A received byte while a raw stream runs: true when it was taken as one.
  bool feedRaw(char c);
  // "F0" and "F1"; false for other bodies.
  bool command(const QString &body);

private:
  bool takeRaw(QByteArray &into, char c, Stage after);

  SimUnit &unit_;
  Stage stage_ = Stage::Idle;
  QByteArray image_, loader_;
  QByteArray record_;   // the record being received, for the end record
  int dots_ = 0;
};
