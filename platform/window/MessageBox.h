#pragma once

// Message boxes: an SDL message box when a display exists; with no display
// (or SDL's offscreen driver) the caption and text go to standard error and a
// question takes the answer No, so nothing ever blocks a headless run.
// Tests install a hook that captures every message instead.

#include <functional>
#include <string>

enum class MessageIcon { None, Warning, Information, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRecord {
    std::string text;
    std::string caption;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
};

MessageAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons = MessageButtons::Ok,
                             MessageIcon icon = MessageIcon::None);

// While a hook is installed every message goes to it (and nowhere else).
// Pass an empty function to remove it.
using MessageHook = std::function<MessageAnswer(const MessageRecord&)>;
void SetMessageHook(MessageHook hook);
