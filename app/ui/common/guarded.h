#pragma once
// Every command and event handler of the windows runs through RunGuarded: an error reaches the
// person at the station in the error box with its own message, and the program goes on. No
// exception ever leaves a slot or an event handler into Qt's event loop.
#include <QString>
#include <exception>
#include <utility>

#include "app/ui/common/user_prompts.h"

// The text the error box shows for an error in flight: its own message.
QString ErrorMessage(const std::exception_ptr& error);

// Shows the error that is being handled (call inside a catch block); never throws.
void ShowCaughtError(UserPrompts& prompts) noexcept;

template <class Handler>
void RunGuarded(UserPrompts& prompts, Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    ShowCaughtError(prompts);
  }
}

// A slot without arguments that runs `handler` guarded, for QObject::connect.
template <class Handler>
auto Guarded(UserPrompts& prompts, Handler handler) {
  return [&prompts, handler = std::move(handler)]() mutable { RunGuarded(prompts, handler); };
}
