/*
 * Plays the firmware update dialogue for the unit that owns it. F0 and F1 come in as frame bodies
 * and switch the stage, after which bytes are taken raw until the end record. A false return
 * leaves the body or byte to the caller.
 */
#include "support/SimUnitBoot.h"

#include "support/SimUnit.h"

SimBoot &SimUnit::boot() {
  if (!boot_)
    boot_ = std::make_unique<SimBoot>(*this);
  return *boot_;
}

bool SimBoot::command(const QString &body) {
  const SimUnit::Shape shape = unit_.shapeFor(body);
  if (body == QLatin1String("F0")) {
    // A silenced F0 still counts as handled, but the stage and any earlier image stay as they
    // were.
    if (shape.none)
      return true;
    image_.clear();
    loader_.clear();
    record_.clear();
    dots_ = 0;
    unit_.reply({options.erasing}, shape);
    SimUnit::Shape later = shape;
    // The erase starts when the unit has said so.
    later.delay = shape.delay + options.eraseMs;
    unit_.reply({options.ready}, later);
    stage_ = Stage::Image;
    return true;
  }
  if (body == QLatin1String("F1")) {
    // Only a unit that holds a whole image takes the loader.
    if (shape.none || stage_ != Stage::AfterImage)
      return true;
    unit_.reply({options.ramReady}, shape);
    record_.clear();
    stage_ = Stage::Loader;
    return true;
  }
  return false;
}

bool SimBoot::feedRaw(char c) {
  switch (stage_) {
  case Stage::Image:
    return takeRaw(image_, c, Stage::AfterImage);
  case Stage::Loader:
    return takeRaw(loader_, c, Stage::AfterLoader);
  case Stage::AfterImage:
  case Stage::AfterLoader:
    // The line breaks after the end record still belong to the file.
    if (c != '\r' && c != '\n')
      return false;
    (stage_ == Stage::AfterImage ? image_ : loader_).append(c);
    return true;
  case Stage::Idle:
    break;
  }
  return false;
}

bool SimBoot::takeRaw(QByteArray &into, char c, Stage after) {
  into.append(c);
  // Latched before the end record can change stage_, so the checks below still treat that byte as
  // image.
  const bool image = stage_ == Stage::Image;
  // With dotsEvery 1024 and dotsUntil 8193, bytes 1024 to 8192 give eight texts and byte 9216
  // none.
  if (image && options.dotsEvery > 0 && into.size() % options.dotsEvery == 0 &&
      (options.dotsUntil < 0 || into.size() <= options.dotsUntil)) {
    unit_.enqueue(options.dotsText, options.dotsLateMs, 0);
    ++dots_;
  }
  // A colon restarts the match; the cap bounds long records yet leaves room for the 11 characters
  // compared.
  if (c == ':')
    record_ = ":";
  else if (!record_.isEmpty() && record_.size() < 16)
    record_.append(char(QChar::toUpper(uint(uchar(c)))));
  if (record_ == ":00000001FF") {
    record_.clear();
    stage_ = after;
    if (image && !options.imageEnd.isEmpty())
      unit_.reply({options.imageEnd}, SimUnit::Shape());
  }
  if (image && options.closeAfterImageBytes >= 0 && into.size() >= options.closeAfterImageBytes)
    unit_.closeMaster();
  return true;
}
