#pragma once

#include "platform/Message.h"

namespace Platform {

// The message pump of the main thread: posted messages first, then the joystick poll, then
// the window system's events turned into input events.
bool PeekMessage(Message& out);

// Queues a message for the pump; safe from any thread. Tests feed events through this.
void PostMessage(Message message);
void PostQuit();
// Drops every queued message.
void ClearMessages();

}  // namespace Platform
