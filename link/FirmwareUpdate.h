// The firmware update's dialogue with the unit's boot code: "#F0" (the unit
// erases its flash: "#DWLD_ERASING", then "#DWLD_READY"), the image file
// written raw with the unit's "..." checked after every 8193 bytes, a frame
// awaited but not judged, "#F1" ("#DWLD_RAM_READY"), then the loader file
// written raw. Of each file every byte but the last is sent.
//
// The link is held for the whole update: CommsBusy keeps every other command
// operation out, and an exclusive hold the plain exchange of everybody else. The bytes are paced to the wire (a
// few milliseconds ahead of the line, no more), so the check after each block
// judges bytes that have left the PC, and the waits pump window events.
#pragma once

#include "link/Comms.h"

#include <QByteArray>
#include <QString>
#include <functional>

class FirmwareUpdate {
public:
  enum class Phase { Erasing, Image, Loader };
  enum class Failure {
    None,
    Busy,             // another operation of the link is running
    EraseNotStarted,  // "#F0" not answered "#DWLD_ERASING"
    EraseNotFinished, // no "#DWLD_READY" after the erase
    NoProgress,       // a block of the image without "..." from the unit
    LoaderRefused,    // "#F1" not answered "#DWLD_RAM_READY"
    LinkLost,         // the port closed or stopped taking bytes
  };
  struct Result {
    Failure failure = Failure::None;
    // The reply judged (Comms.RxBuf) where a reply failed the update.
    QString reply;
    // Bytes of the image sent when the image stream stopped.
    qint64 sent = 0;
    bool ok() const { return failure == Failure::None; }
  };
  // Waits of the handshake, in milliseconds.
  struct Waits {
    qint32 eraseAck = 10000;  // "#F0" -> "#DWLD_ERASING" (each of the link's four tries)
    qint32 erased = 50000;    // -> "#DWLD_READY"
    qint32 afterImage = 10000;
    qint32 loaderAck = 20000; // "#F1" -> "#DWLD_RAM_READY" (each try)
  };
  // Image bytes between two progress checks.
  static constexpr int BlockBytes = 8193;

  explicit FirmwareUpdate(Comms &link) : link_(link) {}

  Waits waits;
  std::function<void(Phase)> onPhase;
  // The image stream: maximum = the file's length, value = bytes sent.
  Progress progress;

  Result run(const QByteArray &image, const QByteArray &loader);

private:
  bool stream(const QByteArray &file, bool image, Result &r);
  bool linkLost() const;

  Comms &link_;
};
