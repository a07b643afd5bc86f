/*
 * Checks the two ways a message can go: to a hook, here held by MessageCapture, which records it
 * and supplies the answer, or to normal delivery, which falls back to standard error when there is
 * no screen. The tests choose the surroundings through environment variables, and keep to headless
 * ones whenever no hook is in place, so no box waits for a person.
 */
#include "platform/window/MessageBox.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The capture is set to answer Yes, yet a box with only an OK button still returns Ok; the
// prepared answer counts for the question alone.
TEST(MessageBoxTest, HookReceivesEveryMessageAndAnswers) {
    MessageCapture capture(MessageAnswer::Yes);
    EXPECT_EQ(ShowMessageBox("data/Orvanta/pluto.jpg", "Nenájdený súbor", MessageButtons::Ok,
                             MessageIcon::Warning),
              MessageAnswer::Ok);
    EXPECT_EQ(
        ShowMessageBox("Fullscreen ?", "F1 menu", MessageButtons::YesNo, MessageIcon::Question),
        MessageAnswer::Yes);
    ASSERT_EQ(capture.messages.size(), 2u);
    // The caption must arrive as UTF-8 bytes. The b is written \x62 because a plain b after \xBA
    // would be read as another hex digit of that escape.
    EXPECT_EQ(capture.messages[0].caption, "Nen\xC3\xA1jden\xC3\xBD s\xC3\xBA\x62or");
    EXPECT_EQ(capture.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(capture.messages[1].text, "Fullscreen ?");
    EXPECT_EQ(capture.messages[1].buttons, MessageButtons::YesNo);
}

struct HeadlessCase {
    const char* name;
    const char* videoDriver;
    const char* display;
};

// With no display, or a driver that has no screen, the text goes to standard
// error and a question is answered No without waiting for anybody.
TEST(MessageBoxTest, HeadlessGoesToStandardErrorAndAnswersNo) {
    const HeadlessCase cases[] = {
        {"offscreen driver", "offscreen", ":0"},
        {"dummy driver", "dummy", ":0"},
        {"no display at all", nullptr, nullptr},
    };
    for (const HeadlessCase& c : cases) {
        ScopedEnv driver("SDL_VIDEODRIVER", c.videoDriver);
        ScopedEnv display("DISPLAY", c.display);
        // Cleared in every case, so that a Wayland session on the machine running the test does
        // not count as a display.
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        testing::internal::CaptureStderr();
        const MessageAnswer question =
            ShowMessageBox("Fullscreen ?", "F1 menu", MessageButtons::YesNo, MessageIcon::Question);
        const MessageAnswer notice = ShowMessageBox("Chyba pri tvorbe okna.", "ERROR",
                                                    MessageButtons::Ok, MessageIcon::Warning);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(question, MessageAnswer::No) << c.name;
        EXPECT_EQ(notice, MessageAnswer::Ok) << c.name;
        EXPECT_NE(err.find("F1 menu"), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find("Fullscreen ?"), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find("ERROR"), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find("Chyba pri tvorbe okna."), std::string::npos) << c.name << ": " << err;
    }
}

TEST(MessageBoxTest, RemovingTheHookRestoresNormalDelivery) {
    {
        // The capture's scope ends before the second message, which takes the hook away.
        MessageCapture capture;
        ShowMessageBox("one", "caption");
        EXPECT_EQ(capture.messages.size(), 1u);
    }
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    testing::internal::CaptureStderr();
    ShowMessageBox("two", "caption");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("two"), std::string::npos);
}

} // namespace
