/*
 * Routes each message to an installed hook, an SDL box or standard error, in that order. The
 * hook's answer is returned as it is. Without a hook, a box is tried only where a display seems to
 * exist, and if SDL fails to show it the message still reaches standard error with the default
 * answer.
 */
#include "platform/window/MessageBox.h"

#include "platform/window/DisplayServer.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// A function-local static is built on first use, so a hook can be set even while other files'
// globals are still being initialised.
MessageHook& Hook() {
    static MessageHook hook;
    return hook;
}

bool HasEnv(const char* name) {
    const char* value = SDL_getenv(name);
    return value != nullptr && value[0] != '\0';
}

// True when a message box can be shown to a person. SDL can show one before
// video is initialised, so the environment decides until then.
bool DisplayAvailable() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    }
    // The hint is checked before the environment, so a headless driver chosen by hint wins even
    // when DISPLAY is set.
    if (IsHeadlessDriver(SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        return false;
    }
    return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY");
}

MessageAnswer DefaultAnswer(MessageButtons buttons) {
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

MessageAnswer WriteToStandardError(const MessageRecord& m) {
    const MessageAnswer answer = DefaultAnswer(m.buttons);
    std::fprintf(stderr, "[%s] %s%s\n", m.caption.c_str(), m.text.c_str(),
                 answer == MessageAnswer::No ? " (no display: answered No)" : "");
    std::fflush(stderr);
    return answer;
}

Uint32 IconFlags(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Warning:
        return SDL_MESSAGEBOX_WARNING;
    // SDL has no question icon, so questions share the information one.
    case MessageIcon::Information:
    case MessageIcon::Question:
        return SDL_MESSAGEBOX_INFORMATION;
    case MessageIcon::None:
        break;
    }
    return 0;
}

enum ButtonId : int { kOkId = 0, kYesId = 1, kNoId = 2 };

// Returns false when SDL could not show the box.
bool ShowSdlBox(const MessageRecord& m, MessageAnswer& answer) {
    // Enter accepts the first button; Esc (or closing the box) means No.
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kOkId,
         "OK"},
    };
    const SDL_MessageBoxButtonData yesNoButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYesId, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNoId, "No"},
    };
    const bool yesNo = m.buttons == MessageButtons::YesNo;
    SDL_MessageBoxData data{};
    data.flags = IconFlags(m.icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    // Without a parent the box does not depend on the main window existing.
    data.window = nullptr;
    data.title = m.caption.c_str();
    data.message = m.text.c_str();
    data.numbuttons = yesNo ? 2 : 1;
    data.buttons = yesNo ? yesNoButtons : okButtons;
    // Starts at a value no button uses. For a question anything other than kYesId becomes No, so
    // closing the box cannot count as consent.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        return false;
    }
    answer =
        yesNo ? (pressed == kYesId ? MessageAnswer::Yes : MessageAnswer::No) : MessageAnswer::Ok;
    return true;
}

} // namespace

MessageAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons, MessageIcon icon) {
    const MessageRecord record{text, caption, buttons, icon};
    if (Hook()) {
        return Hook()(record);
    }
    MessageAnswer answer = DefaultAnswer(buttons);
    if (DisplayAvailable() && ShowSdlBox(record, answer)) {
        return answer;
    }
    return WriteToStandardError(record);
}

void SetMessageHook(MessageHook hook) {
    Hook() = std::move(hook);
}
