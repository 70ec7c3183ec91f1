#include "platform/gui_hand_off.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>

// The receiver, while it lives. It is cleared under the lock when the receiver emits destroyed(),
// which happens before Qt removes the events still queued for it; a call is queued under the same
// lock, so it either lands before that removal (and is removed with the rest) or finds no receiver.
struct GuiHandOff::Channel {
  std::mutex mutex;
  QObject* receiver = nullptr;
};

GuiHandOff::GuiHandOff(QObject* receiver) : channel_(std::make_shared<Channel>()) {
  if (!receiver) return;
  channel_->receiver = receiver;
  // No context object: the closing runs at once on the thread that destroys the receiver.
  QObject::connect(receiver, &QObject::destroyed, [channel = channel_] {
    std::lock_guard lock(channel->mutex);
    channel->receiver = nullptr;
  });
}

bool GuiHandOff::Post(std::function<void()> call) const {
  std::lock_guard lock(channel_->mutex);
  if (!channel_->receiver) return false;
  return QMetaObject::invokeMethod(channel_->receiver, std::move(call), Qt::QueuedConnection);
}
